// An open projection follows what it is rated from: its weather as edited
// or deleted, here or by another program on the same project file, and its
// station's rating fields; its note names what changed, and Calculate gives
// what a projection opened now gives from the same days.

#include "forecast_fixture.h"

#include "climatology/CForecastDays.h"
#include "climatology/ui/CForecastDialog.h"
#include "climatology/ui/CForecastGrids.h"
#include "database/CSIGStationSet.h"
#include "platform/db/Database.h"
#include "platform/grid/GridCell.h"
#include "stations/ui/CEditStationDialog.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <vector>

// Own names: the test folder builds in unity batches.
namespace {

class ForecastFollows : public climtest::ForecastWindowTest
{
protected:
    // A window on the station or SIG with three calculated days.
    CForecastDialog* OpenCalculated(const QString& sigStation)
    {
        m_dialog = new CForecastDialog(nullptr, p.ws.get(), p.Compile(sigStation));
        for (int i = 0; i < 3; ++i)
            m_dialog->m_pAddDay->click();
        m_dialog->m_pCalculate->click();
        return m_dialog;
    }

    // The window brought back, as after working in another window.
    static void Activate(CForecastDialog* dlg)
    {
        dlg->show();
        QApplication::setActiveWindow(dlg);
        QCoreApplication::processEvents();
    }

    static void ExpectSameOutputs(const std::vector<ForecastOutRow>& shown, const std::vector<ForecastOutRow>& fresh)
    {
        ASSERT_EQ(shown.size(), fresh.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].date, fresh[i].date) << i;
            for (int k = 0; k < kFxOutputs; ++k)
                EXPECT_DOUBLE_EQ(shown[i].values[size_t(k)], fresh[i].values[size_t(k)]) << "day " << i << " output " << k;
        }
    }
};

constexpr const char* kWetEndOfJune =
    "UPDATE WXObs SET PPTAMT = 1.6, PPTDUR = 12, RH = 90 WHERE StationID = 'ST1' AND ObsDate >= '2002-06-27'";

} // namespace

// Rain put on the last days of the record, by this program (no window is
// told) or by another program on the same file, is seen when the window is
// brought back and rated from by Calculate.
TEST_F(ForecastFollows, WeatherChangedUnderTheWindowIsSeenAndRatedFrom)
{
    const std::function<void(climtest::ForecastProject&)> edits[] = {
        [](climtest::ForecastProject& project) { project.db()->ExecuteSQL(QLatin1String(kWetEndOfJune)); },
        [](climtest::ForecastProject& project) {
            Database other;
            other.Open(QDir(project.Folder()).filePath(QStringLiteral("clim.vtdb")));
            other.ExecuteSQL(QLatin1String(kWetEndOfJune));
            other.Close();
        },
    };
    for (size_t i = 0; i < std::size(edits); ++i) {
        p.db()->ExecuteSQL(QStringLiteral("UPDATE WXObs SET PPTAMT = 0, PPTDUR = 0, RH = 50 WHERE StationID = 'ST1' "
                                          "AND ObsDate >= '2002-06-27'"));
        CForecastDialog* dlg = OpenCalculated(QStringLiteral("ST1"));
        const std::vector<ForecastOutRow> dry = dlg->OutputRows();
        ASSERT_TRUE(dlg->m_pStale->isHidden()) << i;

        edits[i](p);
        Activate(dlg);
        EXPECT_FALSE(dlg->m_pStale->isHidden()) << i;
        EXPECT_TRUE(dlg->m_pStale->text().contains(QLatin1String("the weather of ST1")))
            << i << " " << dlg->m_pStale->text().toStdString();

        dlg->m_pCalculate->click();
        EXPECT_TRUE(dlg->m_pStale->isHidden()) << i;
        const std::vector<ForecastOutRow> wet = FreshOutputs(QStringLiteral("ST1"), dlg->WeatherRows());
        ASSERT_NE(wet[0].values, dry[0].values) << i; // the rain changes what the days rate
        ExpectSameOutputs(dlg->OutputRows(), wet);
        delete m_dialog.data();
    }
    EXPECT_TRUE(m_boxes.empty());
}

// With the record's last year deleted the window projects from the last
// day that stands, as a window opened now does.
TEST_F(ForecastFollows, AfterTheLastYearIsDeletedTheDaysStartAfterTheLastDayLeft)
{
    CForecastDialog* dlg = OpenCalculated(QStringLiteral("ST1"));
    ASSERT_EQ(dlg->m_pStartDate->date(), QDate(2002, 7, 1));

    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM WXObs WHERE StationID = 'ST1' AND ObsDate >= '2002-01-01'"));
    dlg->m_pCalculate->click();

    EXPECT_EQ(dlg->m_pStartDate->date(), QDate(2001, 7, 1));
    const std::vector<ForecastWxRow> days = dlg->WeatherRows();
    ASSERT_EQ(days.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(days[size_t(i)].date, DateTime(2001, 7, 1 + i, 14, 0, 0)) << i;
    ExpectSameOutputs(dlg->OutputRows(), FreshOutputs(QStringLiteral("ST1"), days));
    EXPECT_TRUE(m_boxes.empty());
}

// Only what the rating reads counts: a new name is no change of input and
// compiles nothing again.
TEST_F(ForecastFollows, ANewNameAloneChangesNothing)
{
    CForecastDialog* dlg = OpenCalculated(QStringLiteral("ST1"));
    const CClimAnalysis* compiled = dlg->GetEngine();
    EditStation([](CSIGStationSet& st) { st.m_Name = QStringLiteral("Pine Ridge North"); });
    EXPECT_TRUE(dlg->m_pStale->isHidden()) << dlg->m_pStale->text().toStdString();
    Activate(dlg);
    EXPECT_TRUE(dlg->m_pStale->isHidden()) << dlg->m_pStale->text().toStdString();
    dlg->m_pCalculate->click();
    EXPECT_EQ(dlg->GetEngine(), compiled);
}

// OK in the station editor, with nothing changed or a new name only, again
// and again, changes nothing the projection is rated from: no note, and
// Calculate compiles nothing again.
TEST_F(ForecastFollows, AnEditorOKThatChangesNoRatingInputChangesNothing)
{
    const std::function<void(CEditStationDialog&)> edits[] = {
        [](CEditStationDialog&) {},
        [](CEditStationDialog& editor) { editor.m_name->setText(QStringLiteral("Pine Ridge North")); },
    };
    for (size_t i = 0; i < std::size(edits); ++i) {
        CForecastDialog* dlg = OpenCalculated(QStringLiteral("ST1"));
        const CClimAnalysis* compiled = dlg->GetEngine();
        for (int ok = 0; ok < 2; ++ok) {
            CSIGStationSet st(p.db());
            st.m_strFilter = QStringLiteral("[StationID] = 'ST1'");
            st.Open();
            CEditStationDialog editor(nullptr, &st, false);
            edits[i](editor);
            editor.OnOK();
            ASSERT_EQ(editor.result(), QDialog::Accepted) << i;
            EXPECT_TRUE(dlg->m_pStale->isHidden()) << i << " " << dlg->m_pStale->text().toStdString();
        }
        Activate(dlg);
        EXPECT_TRUE(dlg->m_pStale->isHidden()) << i << " " << dlg->m_pStale->text().toStdString();
        dlg->m_pCalculate->click();
        EXPECT_EQ(dlg->GetEngine(), compiled) << i;
        delete m_dialog.data();
    }
    EXPECT_TRUE(m_boxes.empty());
}

// The note names what changed, and nothing else.
TEST_F(ForecastFollows, TheNoteNamesWhatChanged)
{
    struct Case
    {
        const char* sql;
        const char* named;
    };
    const Case cases[] = {
        {"UPDATE WXObs SET WS = WS + 3 WHERE StationID = 'ST2' AND ObsDate = '2002-06-30 13:00:00'",
         "the weather of ST2"},
        {"UPDATE WxStation SET NFDRSFM = 'C' WHERE StationID = 'ST1'", "the fuel model of ST1"},
        {"UPDATE WxStation SET SlopeCls = 4 WHERE StationID = 'ST2'", "the slope class of ST2"},
        {"UPDATE vtlSIGCatalog SET WeightFactor = 2 WHERE StationID = 'ST2'", "the members and weights of SIG - Pair"},
        {"INSERT INTO vtlInit (SIG_Station, Year, StartKBDI, Enabled) VALUES ('ST1', 2002, 300, 1)",
         "the yearly initialisations of ST1"},
    };
    const QString sig = QStringLiteral("SIG - Pair");
    for (const Case& c : cases) {
        CForecastDialog* dlg = OpenCalculated(sig);
        p.db()->ExecuteSQL(QLatin1String(c.sql));
        Activate(dlg);
        const QString note = dlg->m_pStale->text();
        EXPECT_FALSE(dlg->m_pStale->isHidden()) << c.sql;
        EXPECT_EQ(note.count(QLatin1String(" of ")), 1) << c.sql << "\n" << note.toStdString();
        EXPECT_TRUE(note.contains(QLatin1String(c.named))) << c.sql << "\n" << note.toStdString();
        dlg->m_pCalculate->click();
        ExpectSameOutputs(dlg->OutputRows(), FreshOutputs(sig, dlg->WeatherRows()));
        delete m_dialog.data();
    }
    EXPECT_TRUE(m_boxes.empty());
}

// A Calculate that rates no day leaves nothing to report or graph.
TEST_F(ForecastFollows, ReportsAndGraphsIsOffAfterACalculateThatRatedNothing)
{
    CForecastDialog* dlg = OpenCalculated(QStringLiteral("ST1"));
    ASSERT_TRUE(dlg->m_pReports->isEnabled());
    for (long row = 0; row < 3; ++row) {
        GridCell blank;
        dlg->m_pWxGrid->GetCell(1 + kFxTemp, row, blank);
        blank.text.clear();
        blank.hasNumber = false;
        dlg->m_pWxGrid->SetCell(1 + kFxTemp, row, blank);
    }
    dlg->m_pCalculate->click();
    EXPECT_FALSE(dlg->m_pReports->isEnabled());
    EXPECT_FALSE(dlg->m_pUnrated->isHidden());
}
