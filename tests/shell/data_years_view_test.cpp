#include "ShellFixture.h"

#include "output/ReportHeader.h"
#include "platform/db/Database.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CVantrelView.h"
#include "shell/ui/MainViewHooks.h"
#include "shell/ui/VTLViewCUG.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include <string>

// What the project window makes of the data years of a SIG with a member on
// an NFDRS 2016 model: the caption, the year boxes and so the years that the
// reports and graphs of the stored working set cover.
namespace {

class DataYearsViewTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        m_path = MakeProject(QStringLiteral("years.vtdb"));
        Database db;
        db.Open(m_path);
        db.ExecuteSQL(QStringLiteral("INSERT INTO WxStation (StationID, Name, NFDRSFM, SlopeCls, ClimateCls) VALUES "
                                     "('452701', 'Ridge', 'W', 2, 3), ('452918', 'Creek', 'G', 2, 3)"));
        // 452701: daily 2011-2019 and one complete hourly record in 2020;
        // 452918: one complete hourly record in 2020.
        for (int y = 2011; y <= 2019; ++y)
            db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, DailyObs, Temp, RH) VALUES "
                                         "('452701', '%1-07-01 13:00:00', 1, 80, 20)")
                              .arg(y));
        for (const char* id : {"452701", "452918"})
            db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, DailyObs, Temp, RH, PPTAMT, WS, "
                                         "TmpMax, TmpMin, RHMin, HourlyPrecip, SolarRadiation) VALUES "
                                         "('%1', '2020-07-02 13:00:00', 0, 80, 20, 0, 5, 90, 60, 15, 0, 500)")
                              .arg(QLatin1String(id)));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGS (SIG, DESCRIPTION, WEIGHTED) VALUES ('Mixed', '', 0)"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGCatalog (SIG, StationID) VALUES ('Mixed', '452701'), "
                                     "('Mixed', '452918')"));
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = 'SIG - Mixed', StartYear = 2011, "
                                     "EndYear = 2020"));
    }

    void TearDown() override
    {
        GetMainViewHooks() = MainViewHooks();
        ShellTest::TearDown();
    }

    // The project opened and its window on SIG - Mixed.
    void OpenMixedView(CVantrelView*& view)
    {
        auto* doc = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(m_path));
        ASSERT_NE(doc, nullptr);
        Flush();
        view = qobject_cast<CVantrelView*>(doc->GetFirstView());
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->m_pSIGStation->currentText(), "SIG - Mixed");
    }

    QString m_path;
};

} // namespace

TEST_F(DataYearsViewTest, ASigWithA2016MemberOffersOnlyTheYearsItsStationsGive)
{
    CVantrelView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenMixedView(view));

    EXPECT_EQ(view->m_pDataYears->title(), "Data Years (2020 - 2020)");
    EXPECT_TRUE(view->m_pDataYears->toolTip().contains(QLatin1String("complete hourly"))) << qPrintable(
        view->m_pDataYears->toolTip());
    // The mouse over the caption finds the group, so the tip shows.
    EXPECT_EQ(view->childAt(view->m_pDataYears->geometry().topLeft() + QPoint(8, 4)), view->m_pDataYears);
    // The stored 2011 - 2020 is pulled into the years there are.
    EXPECT_EQ(view->m_pStartYear->text(), "2020");
    EXPECT_EQ(view->m_pEndYear->text(), "2020");

    // Stored, the working set gives the reports their years.
    ASSERT_TRUE(view->OnFileSave());
    EXPECT_EQ(Query(m_path, QStringLiteral("SELECT StartYear || '-' || EndYear FROM vtlDescription")).toString(),
              "2020-2020");
    QString header;
    FormatWorkingSetHeader(&header, view->OnGetRecordset());
    EXPECT_TRUE(header.contains(QLatin1String("   Data years:  2020 - 2020\n"))) << qPrintable(header);

    // The lone 2016 station says why ten daily years give none.
    view->m_pSIGStation->setCurrentIndex(view->m_pSIGStation->findText(QStringLiteral("452701 - Ridge")));
    view->OnSelchangeSIGStation();
    EXPECT_EQ(view->m_pDataYears->title(), "Data Years (2020 - 2020)");
    EXPECT_TRUE(view->m_pDataYears->toolTip().contains(QLatin1String("NFDRS 2016"))) << qPrintable(
        view->m_pDataYears->toolTip());
    view->m_pSIGStation->setCurrentIndex(view->m_pSIGStation->findText(QStringLiteral("452918 - Creek")));
    view->OnSelchangeSIGStation();
    EXPECT_TRUE(view->m_pDataYears->toolTip().isEmpty());
}

// A fuel model chosen in the station grid counts for its own station: the
// data years follow the model each row shows, both from a 2016 model to an
// older one and back.
TEST_F(DataYearsViewTest, AModelChosenInTheGridCountsForItsOwnStation)
{
    CVantrelView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenMixedView(view));
    VTLViewCUG& grid = view->m_stationGrid;
    auto rowOf = [&](const char* id) {
        for (long row = 0; row < grid.GetNumberRows(); ++row)
            if (grid.QuickGetText(0, row).trimmed() == QLatin1String(id))
                return row;
        return -1L;
    };

    const struct
    {
        const char* station;
        const char* model;
        const char* caption;
    } steps[] = {
        // 452918 from G to H: 452701 on W still gives its hourly 2020 only.
        {"452918", "H - ", "Data Years (2020 - 2020)"},
        // 452701 from W to G: its daily years count.
        {"452701", "G - ", "Data Years (2011 - 2020)"},
        // 452918 from H to V: 452701's daily years stay.
        {"452918", "V - ", "Data Years (2011 - 2020)"},
        // 452701 back to W: the hourly year alone.
        {"452701", "W - ", "Data Years (2020 - 2020)"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.station) + " to " + s.model);
        const long row = rowOf(s.station);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(grid.StartEdit(2, row));
        auto* combo = grid.findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(QLatin1String(s.model), Qt::MatchStartsWith);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        Flush();
        EXPECT_TRUE(grid.QuickGetText(2, row).startsWith(QLatin1String(s.model)));
        EXPECT_EQ(view->m_pDataYears->title(), s.caption);
    }
}
