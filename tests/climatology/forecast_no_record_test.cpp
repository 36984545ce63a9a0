// Days the weather record has never had are not projected from historic
// percentiles of nothing: they stay unrated, and the window, the report and
// the graph say why.

#include "forecast_fixture.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/CForecast.h"
#include "climatology/CForecastDays.h"
#include "climatology/CForecastOptions.h"
#include "climatology/ui/CForecastDialog.h"
#include "climatology/ui/CForecastGrids.h"
#include "platform/grid/GridCell.h"

#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr int kERC = 12;

// A station whose record stops on December 12 in every year, 2014 and 2015,
// compiled as the projections command compiles it over all of December.
class RecordEndsDec12 : public climtest::Project
{
public:
    RecordEndsDec12()
    {
        Transaction rows(*db());
        Station(QStringLiteral("ST1"), QStringLiteral("Pine Ridge"));
        for (int y : {2014, 2015})
            for (int d = 1; d <= 12; ++d)
                Daily(QStringLiteral("ST1"), y, 12, d, 40 + d, 60 - d, 6 + d % 4);
        rows.Commit();
    }
    std::unique_ptr<CClimAnalysis> Compile()
    {
        CVantrelSet& set = WorkingSet(QStringLiteral("ST1"), 2014, 2015, "December", 1, "December", 31, "1");
        auto engine = std::make_unique<CClimAnalysis>(db());
        engine->m_bCompileFireDays = 0;
        EXPECT_EQ(engine->CompileWithProgress({0, 2, 3, 4, 6, 7, 8, 9, 10, 19, 30}, &set), 1);
        return engine;
    }
};

CForecastOptions HistoricPercentiles()
{
    CForecastOptions o;
    o.AddType = 2;
    o.TempPct = 0.9;
    o.RHPct = 0.1;
    o.WindPct = 0.9;
    o.m_outputVarIDs = {13, 14};
    return o;
}

QString Shown(int y, int m, int d)
{
    return QLocale().toString(QDate(y, m, d), QLocale::ShortFormat);
}

const QString kWhy = QStringLiteral("no weather in the record for these days");

} // namespace

TEST(ForecastNoRecord, APercentileOfNoValuesIsNoValue)
{
    RecordEndsDec12 p;
    auto engine = p.Compile();
    struct Case
    {
        int day;
        PercentileFill fill;
    };
    const Case cases[] = {{12, PercentileFill::Filled}, {13, PercentileFill::NoRecord},
                          {15, PercentileFill::NoRecord}, {31, PercentileFill::NoRecord}};
    for (const Case& c : cases) {
        ForecastWxRow row;
        row.date = DateTime(2015, 12, c.day, 14, 0, 0);
        row.values.fill(-5);
        EXPECT_EQ(FillFromPercentiles(*engine, HistoricPercentiles(), row), c.fill) << c.day;
        // December 12: 90th percentile of 52 and 52 F, the 10th of 48 %.
        EXPECT_EQ(row.values[kFxTemp], c.fill == PercentileFill::Filled ? 52 : -5) << c.day;
        EXPECT_EQ(row.values[kFxRH], c.fill == PercentileFill::Filled ? 48 : -5) << c.day;
    }
    EXPECT_EQ(NoHistoryReason(PercentileFill::NoRecord), kWhy);
}

class ForecastNoRecordDialog : public ::testing::Test
{
protected:
    void TearDown() override { delete m_dialog.data(); }
    RecordEndsDec12 p;
    QPointer<CForecastDialog> m_dialog;
};

TEST_F(ForecastNoRecordDialog, DaysAfterTheRecordAreNotRatedAndTheWindowReportAndGraphSayWhy)
{
    m_dialog = new CForecastDialog(nullptr, p.ws.get(), p.Compile());
    CForecastDialog* dlg = m_dialog;
    dlg->m_options = HistoricPercentiles();
    dlg->ShowOutputColumns();
    // The window offers the day after the record's last.
    EXPECT_EQ(dlg->m_pStartDate->date(), QDate(2015, 12, 13));
    for (int i = 0; i < 3; ++i)
        dlg->m_pAddDay->click();
    for (long row = 0; row < 3; ++row)
        for (int col = 1; col <= kFxWxValues; ++col) {
            GridCell cell;
            dlg->m_pWxGrid->GetCell(col, row, cell);
            EXPECT_FALSE(cell.hasNumber) << row << " " << col; // no 0 F, 0 %, 0 mph
        }
    dlg->m_pCalculate->click();

    // The window: nothing rated, nothing to report, and why.
    ASSERT_EQ(dlg->m_pVarGrid->GetNumberRows(), 3);
    for (long row = 0; row < 3; ++row)
        for (int col = 1; col < FxVarCUG::kCols; ++col) {
            GridCell cell;
            dlg->m_pVarGrid->GetCell(col, row, cell);
            EXPECT_FALSE(cell.hasNumber) << row << " " << col;
        }
    EXPECT_FALSE(dlg->m_pReports->isEnabled());
    EXPECT_FALSE(dlg->m_pUnrated->isHidden());
    EXPECT_EQ(dlg->m_pUnrated->text(), QStringLiteral("Not rated: %1 to %2, %3.")
                                           .arg(Shown(2015, 12, 13), Shown(2015, 12, 15), kWhy));

    const QString line = QStringLiteral("Not rated: 12/13/2015 to 12/15/2015, ") + kWhy + QLatin1Char('.');

    // The report lists the days blank and says the same.
    const QString report = climtest::WrittenReport(*dlg, p.db(), p.Folder());
    EXPECT_TRUE(report.contains(QLatin1Char('\n') + line + QLatin1Char('\n'))) << report.toStdString();
    for (const QString& l : report.split(QLatin1Char('\n'))) {
        if (l.startsWith(QLatin1String("12/1"))) {
            EXPECT_TRUE(l.mid(10).trimmed().isEmpty()) << l.toStdString();
        }
    }

    // The graph draws no projected value and carries the note.
    CClimAnalysis& engine = *dlg->GetEngine();
    engine.m_nVars = 1;
    engine.m_pVarIndexes = {kERC};
    dlg->FillProjection(engine, {kERC});
    EXPECT_EQ(engine.m_forecast.m_nDays, 0);
    EXPECT_EQ(engine.m_forecast.m_nPeriods, 0);
    EXPECT_EQ(UnratedDaysNote(engine.m_forecast), line);
}
