/*
 * Drives the working set dialog against a project database and checks what it shows, refuses and
 * stores. The tests build the dialog on a fake holder, set its widgets directly and call accept()
 * instead of running a modal loop. Afterwards result() is Accepted for a changed working set and 0
 * otherwise. A hook gathers message box texts in a list, and stored values are checked after a
 * requery. The dialog and the fixture share one recordset, and the two application-wide switches
 * are cleared before each test.
 */
#include "ProjectDbFixture.h"

#include "database/CSIGStationSet.h"
#include "database/CVantrelSet.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/CWorkingSetDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>

#include <string>
#include <vector>

namespace {

// Answers the dialog's questions about its owner from plain public fields, which a test may change
// between two dialogs. It owns neither pointer; the fixture must keep the database and the
// recordset alive.
class FakeHolder : public WorkingSetHolder
{
public:
    QString SigStation() const override { return sigStation; }
    int FirstRawYear() const override { return first; }
    int RawYearCount() const override { return count; }
    Database* GetDatabase() const override { return db; }
    CVantrelSet* WorkingSet() const override { return set; }

    QString sigStation;
    // 1990 with a count of 11 ends at 1990 + 11 - 1 = 2000, in step with the weather given to
    // station 100.
    int first = 1990, count = 11;
    Database* db = nullptr;
    CVantrelSet* set = nullptr;
};

// Station 100 (G) with weather 1990..2000, station 200 (V) with daily
// weather only; the quick batch's row for 100 covers 1992..1998, June 1 to
// August 31, period 7.
class WorkingSetDialogTest : public ProjectDbTest
{
protected:
    void SetUp() override
    {
        ProjectDbTest::SetUp();
        AddStation(QStringLiteral("100"), QStringLiteral("Pine"), QStringLiteral("G"));
        AddWeather(QStringLiteral("100"), 1990, 2000);
        AddStation(QStringLiteral("200"), QStringLiteral("Grass"), QStringLiteral("V"));
        AddWeather(QStringLiteral("200"), 1995, 2000);
        // Must run before the recordset is opened below, so that its fields start with 1992 to
        // 1998 and not with the row the project was made with.
        Exec(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = '100', StartYear = 1992, "
                            "EndYear = 1998, StartMonth = 'June', StartDay = 1, EndMonth = 'August', "
                            "EndDay = 31, PeriodLength = '7'"));
        m_set = std::make_unique<CVantrelSet>(&m_db);
        m_set->Open();
        m_holder.sigStation = QStringLiteral("100");
        m_holder.db = &m_db;
        m_holder.set = m_set.get();
        // The hook records the text and answers 1 at once, so no box waits for a user. It captures
        // this, which is why TearDown has to put the previous hook back.
        m_previous = SetMessageBoxHook([this](const QString& text, MsgButtons, MsgIcon) {
            m_boxes.push_back(text);
            return 1;
        });
        // theApp is shared by the tests of the process, and a dialog accepted with a switch set
        // leaves its value there.
        theApp.m_bForceNFDRS4Recompute = 0;
        theApp.m_bUseDailyExtremes = 0;
    }
    void TearDown() override
    {
        SetMessageBoxHook(m_previous);
        // The recordset points at the base fixture's database, so it goes first.
        m_set.reset();
        ProjectDbTest::TearDown();
    }

    // The stored row, read afresh.
    CVantrelSet& Stored()
    {
        // The returned reference is m_set itself, the object the dialogs work on, not a copy.
        // Requery replaces field values that were changed but not written.
        m_set->Requery();
        return *m_set;
    }

    std::unique_ptr<CVantrelSet> m_set;
    FakeHolder m_holder;
    std::vector<QString> m_boxes;
    MessageBoxHook m_previous;
};

} // namespace

TEST_F(WorkingSetDialogTest, ShowsTheRowAndTheDataYears)
{
    CWorkingSetDialog dlg(nullptr, &m_holder);
    EXPECT_EQ(dlg.m_pStartYear->text(), "1992");
    EXPECT_EQ(dlg.m_pEndDay->text(), "31");
    EXPECT_EQ(dlg.m_pPeriod->currentText(), "7");
    EXPECT_EQ(dlg.m_pDataYears->title(), "Data Years (1990 - 2000)");
    EXPECT_EQ(dlg.m_stationGrid.GetNumberRows(), 1);
    // Grey switches say why, as grey commands do.
    for (QCheckBox* box : {dlg.m_pForceRecompute, dlg.m_pUseDailyExtremes}) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_TRUE(box->toolTip().startsWith(
            QStringLiteral("Every station of the selection needs an NFDRS 2016 fuel model (V to Z): ")))
            << box->toolTip().toStdString();
        EXPECT_EQ(box->statusTip(), box->toolTip());
    }

    struct Case
    {
        const char* station;
        const char* caption;
        const char* startYear;
    };
    // Year boxes are replaced only outside the data years.
    for (const Case& c : {Case{"200", "No Suitable Hourly Data", "0"}, Case{"300", "No Weather Data", "2030"}}) {
        m_holder.sigStation = QString::fromLatin1(c.station);
        CWorkingSetDialog other(nullptr, &m_holder);
        EXPECT_EQ(other.m_pDataYears->title(), QString::fromLatin1(c.caption)) << c.station;
        // The stored 1992 lies outside both ranges and gives way to the first data year: 0 where
        // station 200 lacks suitable hourly data, 2030 where the unknown station 300 has no
        // weather.
        EXPECT_EQ(other.m_pStartYear->text(), QString::fromLatin1(c.startYear)) << c.station;
        // NFDRS 2016 stations only, or none: the switches are offered.
        EXPECT_TRUE(other.m_pForceRecompute->isEnabled()) << c.station;
        EXPECT_TRUE(other.m_pUseDailyExtremes->toolTip().isEmpty()) << c.station;
    }
}

TEST_F(WorkingSetDialogTest, OkChecksInOrderAndStaysOpen)
{
    struct Case
    {
        const char *startYear, *endYear, *startDay, *endDay, *message;
    };
    // Several rows hold more than one fault to pin the order. The first also has end year 1980 and
    // both days 0, yet the start year alone is reported. In the second, 1989 is below the data
    // years as well as before the start year 1990, and the data years win.
    const Case cases[] = {
        {"1989", "1980", "0", "0", "Error: Start Year 1989 less than raw data start year of 1990"},
        {"1990", "1989", "0", "0", "Error: End Year 1989 less than raw data start year of 1990"},
        {"2001", "2001", "0", "0", "Error: Start Year 2001 greater than raw data end year of 2000"},
        {"1995", "2001", "0", "0", "Error: End Year 2001 greater than raw data end year of 2000"},
        {"1998", "1995", "1", "1", "ERROR: End year can not be less then Start Year.\n\n"},
        {"1995", "1996", "0", "0", "Error: Start Day must be greater than zero"},
        {"1995", "1996", "32", "0", "Error: Start Day must be less than or equal to 31"},
        {"1995", "1996", "1", "0", "Error: End Day must be greater than zero"},
        {"1995", "1996", "1", "32", "Error: End Day must be less than or equal to 31"},
        {"19x5", "1996", "1", "1", "Start Year: \"19x5\" is not a number."},
        {"1995", "1996", "", "1", "Please enter an integer."},
    };
    for (const Case& c : cases) {
        CWorkingSetDialog dlg(nullptr, &m_holder);
        dlg.m_pStartYear->setText(QString::fromLatin1(c.startYear));
        dlg.m_pEndYear->setText(QString::fromLatin1(c.endYear));
        dlg.m_pStartDay->setText(QString::fromLatin1(c.startDay));
        dlg.m_pEndDay->setText(QString::fromLatin1(c.endDay));
        m_boxes.clear();
        dlg.accept();
        EXPECT_EQ(dlg.result(), 0) << c.message;
        ASSERT_EQ(m_boxes.size(), 1u) << c.message;
        EXPECT_EQ(m_boxes[0], QString::fromLatin1(c.message));
    }
    // None of the refused attempts may have reached the database: the row still has the fixture's
    // start year.
    EXPECT_EQ(Stored().m_StartYear, 1992);
}

TEST_F(WorkingSetDialogTest, TypedYearsAndDaysAreReadByTheOneReader)
{
    struct Case
    {
        const char *locale, *startYear, *startDay;
        const char* message; // empty: taken and stored
    };
    // A mark that could group thousands or start decimals is refused, not guessed: "1,995" in
    // en_US, "1.995" in de_DE. A decimal text with a whole value is taken, so the German "1995,0"
    // and "3,0" are stored as 1995 and 3.
    const Case cases[] = {
        {"en_US", "1,995", "1", "Start Year: \"1,995\" may be 1995 or 1.995: type one of them."},
        {"de_DE", "1.995", "1", "Start Year: \"1.995\" may be 1995 or 1,995: type one of them."},
        {"C", "1995", "1.5", "Start Day: \"1.5\" is not a whole number."},
        {"de_DE", "1995", "2,5", "Start Day: \"2,5\" is not a whole number."},
        {"de_DE", "1995,0", "3,0", ""},
    };
    // Holds the default locale from before the loop. setDefault works for the whole process, so it
    // must be put back for later tests.
    const QLocale before;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.startYear + " " + c.startDay);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        CWorkingSetDialog dlg(nullptr, &m_holder);
        dlg.m_pStartYear->setText(QString::fromLatin1(c.startYear));
        dlg.m_pStartDay->setText(QString::fromLatin1(c.startDay));
        m_boxes.clear();
        dlg.accept();
        EXPECT_EQ(dlg.result(), *c.message ? 0 : int(QDialog::Accepted));
        EXPECT_EQ(m_boxes, *c.message ? std::vector<QString>{QString::fromLatin1(c.message)} : std::vector<QString>{});
    }
    QLocale::setDefault(before);
    EXPECT_EQ(Stored().m_StartYear, 1995);
    EXPECT_EQ(Stored().m_StartDay, 3);
}

TEST_F(WorkingSetDialogTest, DaysFollowTheirMonths)
{
    CWorkingSetDialog dlg(nullptr, &m_holder);
    // Month indexes count from 0. The handler is called directly, so the test does not depend on
    // the box's signal; it cuts the stored 31 to 28.
    dlg.m_pEndMonth->setCurrentIndex(1); // February
    dlg.OnSelchangeEndMonth();
    EXPECT_EQ(dlg.m_pEndDay->text(), "28");

    // A 31 typed after choosing April is cut at OK.
    dlg.m_pStartMonth->setCurrentIndex(3);
    dlg.OnSelchangeStartMonth();
    dlg.m_pStartDay->setText(QStringLiteral("31"));
    dlg.accept();
    // April 30 to February 28 is accepted: the end of the season may come earlier in the calendar
    // than its start.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    CVantrelSet& row = Stored();
    EXPECT_EQ(row.m_StartMonth, "April");
    EXPECT_EQ(row.m_StartDay, 30);
    EXPECT_EQ(row.m_EndMonth, "February");
    EXPECT_EQ(row.m_EndDay, 28);
}

TEST_F(WorkingSetDialogTest, UnchangedOkEndsAsCancelledButForceRecomputeCounts)
{
    {
        CWorkingSetDialog dlg(nullptr, &m_holder);
        dlg.accept();
        // Rejected is 0, which is also the result of a dialog that was refused and stayed open.
        // The empty box list on the next line tells the two apart.
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_TRUE(m_boxes.empty());
    }
    {
        // A name change alone is written but is no change of the working set.
        CWorkingSetDialog dlg(nullptr, &m_holder);
        // The column comes first: column 1, the name, of row 0, the single station's row.
        dlg.m_stationGrid.QuickSetText(1, 0, QStringLiteral("Renamed"));
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        CSIGStationSet st(&m_db);
        st.m_strFilter = QStringLiteral("[StationID] = '100'");
        st.Open();
        EXPECT_EQ(st.m_Name, "Renamed");
    }
    {
        CWorkingSetDialog dlg(nullptr, &m_holder);
        // The box is grey for a G station, but setChecked also works on a disabled widget, and
        // accept() goes by the check mark.
        dlg.m_pForceRecompute->setChecked(true);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(theApp.m_bForceNFDRS4Recompute, 1);
    }
    {
        CWorkingSetDialog dlg(nullptr, &m_holder);
        dlg.m_pPeriod->setCurrentIndex(0);
        // This dialog was built while the switch was still 1 from the block above. Clearing both
        // the switch and the box leaves the period, 7 to 1, as the one change that can give
        // Accepted.
        theApp.m_bForceNFDRS4Recompute = 0;
        dlg.m_pForceRecompute->setChecked(false);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(Stored().m_PeriodLength, "1");
    }
}

TEST_F(WorkingSetDialogTest, DatabaseErrorIsShownAndKeepsTheDialogOpen)
{
    CWorkingSetDialog dlg(nullptr, &m_holder);
    dlg.m_pEndYear->setText(QStringLiteral("1999"));
    // Created after the dialog has read its row. From here on an UPDATE that touches a row of the
    // table is aborted with the text "locked", so the failure comes from the write inside
    // accept().
    Exec(QStringLiteral("CREATE TRIGGER nope BEFORE UPDATE ON vtlDescription BEGIN "
                        "SELECT RAISE(ABORT, 'locked'); END"));
    std::vector<QString> errors;
    DbErrorReporter previous = SetDbErrorReporter([&](const QString& text) { errors.push_back(text); });
    dlg.accept();
    // The reporter refers to the local list, so it must be replaced before the test ends.
    SetDbErrorReporter(previous);
    EXPECT_EQ(dlg.result(), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("locked"))) << errors[0].toStdString();
    Exec(QStringLiteral("DROP TRIGGER nope"));
    EXPECT_EQ(Stored().m_EndYear, 1998);
}
