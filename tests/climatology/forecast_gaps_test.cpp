// Projected days filled from a record with gaps keep the gaps as blanks and
// are not rated from 0; output calculated before the input days changed is
// marked as such.

#include "forecast_fixture.h"

#include "climatology/CForecastDays.h"
#include "climatology/ui/CForecastDialog.h"
#include "climatology/ui/CForecastGrids.h"
#include "platform/grid/GridCell.h"

#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

// Own names: the test folder builds in unity batches.
namespace {

bool GapBlank(GridCtrl* grid, int col, long row)
{
    GridCell cell;
    grid->GetCell(col, row, cell);
    return !cell.hasNumber && cell.text.trimmed().isEmpty();
}

double GapNumber(GridCtrl* grid, int col, long row)
{
    GridCell cell;
    grid->GetCell(col, row, cell);
    return cell.GetNumber();
}

QString GapShown(int y, int m, int d)
{
    return QLocale().toString(QDate(y, m, d), QLocale::ShortFormat);
}

class ForecastGaps : public ::testing::Test
{
protected:
    void TearDown() override { delete m_dialog.data(); }

    CForecastDialog* Open()
    {
        m_dialog = new CForecastDialog(nullptr, p.ws.get(), p.Compile(QStringLiteral("ST1")));
        return m_dialog;
    }

    climtest::ForecastProject p;
    QPointer<CForecastDialog> m_dialog;
};

} // namespace

// The record has no wind from June 20 on, in both years (so the last data
// day, June 30 2002, has none either). Either way of filling a day leaves
// the wind blank beside the other weather, and such a day is not rated.
TEST_F(ForecastGaps, ADayWithSomeWeatherAndNoWindIsNotRatedFromZero)
{
    p.db()->ExecuteSQL(QStringLiteral("UPDATE WXObs SET WS = NULL WHERE substr(ObsDate, 9, 2) >= '20'"));
    struct Case
    {
        int addType;
        QDate start;
        double temp; // the first day's
    };
    const Case cases[] = {
        {0, QDate(2002, 7, 1), 95},  // June 30 2002, same on the days after
        {2, QDate(2003, 6, 25), 90}, // 90th percentile of June 25's 85 and 90
    };
    for (const Case& c : cases) {
        CForecastDialog* dlg = Open();
        dlg->m_options.AddType = c.addType;
        dlg->m_options.TempPct = 0.9;
        dlg->m_pStartDate->setDate(c.start);
        for (int i = 0; i < 3; ++i)
            dlg->m_pAddDay->click();
        EXPECT_EQ(GapNumber(dlg->m_pWxGrid, 1 + kFxTemp, 0), c.temp) << c.addType;
        for (long row = 0; row < 3; ++row) {
            EXPECT_FALSE(GapBlank(dlg->m_pWxGrid, 1 + kFxTemp, row)) << c.addType << " " << row;
            EXPECT_FALSE(GapBlank(dlg->m_pWxGrid, 1 + kFxRH, row)) << c.addType << " " << row;
            EXPECT_TRUE(GapBlank(dlg->m_pWxGrid, 1 + kFxWindSpd, row)) << c.addType << " " << row;
        }
        dlg->m_pCalculate->click();
        ASSERT_EQ(dlg->m_pVarGrid->GetNumberRows(), 3);
        for (long row = 0; row < 3; ++row)
            for (int col = 1; col < FxVarCUG::kCols; ++col)
                EXPECT_TRUE(GapBlank(dlg->m_pVarGrid, col, row)) << c.addType << " " << row << " " << col;
        EXPECT_FALSE(dlg->m_pReports->isEnabled());
        const QDate last = c.start.addDays(2);
        EXPECT_EQ(dlg->m_pUnrated->text(),
                  QStringLiteral("Not rated: %1 to %2, no Wind Spd.")
                      .arg(GapShown(c.start.year(), c.start.month(), c.start.day()),
                           GapShown(last.year(), last.month(), last.day())))
            << c.addType;
        delete dlg;
    }
}

// The last data day has a temperature and a humidity (a compile needs both)
// and nothing else: "Same as previous day" leaves the rest blank on every
// day it adds, and rates none of them.
TEST_F(ForecastGaps, SameAsPreviousDayOfALastDataDayWithoutTheOtherWeather)
{
    p.db()->ExecuteSQL(QStringLiteral("UPDATE WXObs SET RHMax = NULL, RHMin = NULL, WS = NULL, TmpMax = NULL, "
                                      "TmpMin = NULL, PPTAMT = NULL, PPTDUR = NULL WHERE ObsDate >= '2002-06-30'"));
    CForecastDialog* dlg = Open();
    dlg->m_options.AddType = 0;
    EXPECT_EQ(dlg->m_pStartDate->date(), QDate(2002, 7, 1));
    for (int i = 0; i < 2; ++i)
        dlg->m_pAddDay->click();
    for (long row = 0; row < 2; ++row) {
        EXPECT_EQ(GapNumber(dlg->m_pWxGrid, 1 + kFxTemp, row), 95) << row;
        for (int col = kFxMaxTmp; col <= kFxPcpDur; ++col)
            EXPECT_EQ(GapBlank(dlg->m_pWxGrid, 1 + col, row), col != kFxRH) << row << " " << col;
    }
    dlg->m_pCalculate->click();
    ASSERT_EQ(dlg->m_pVarGrid->GetNumberRows(), 2);
    for (long row = 0; row < 2; ++row)
        EXPECT_TRUE(GapBlank(dlg->m_pVarGrid, 2, row)) << row; // no ERC
    EXPECT_FALSE(dlg->m_pReports->isEnabled());
    EXPECT_FALSE(dlg->m_pUnrated->isHidden());
    EXPECT_EQ(dlg->m_pUnrated->text(),
              QStringLiteral("Not rated: %1 to %2, no MaxTmp, MinTmp, MaxRH, MinRH, Wind Spd, Pcp Amt, Pcp Dur.")
                  .arg(GapShown(2002, 7, 1), GapShown(2002, 7, 2)));
}

// Output calculated for other input days says so until the next Calculate.
TEST_F(ForecastGaps, OutputOfChangedInputDaysIsMarkedUntilCalculated)
{
    CForecastDialog* dlg = Open();
    dlg->show();
    for (int i = 0; i < 3; ++i)
        dlg->m_pAddDay->click();
    EXPECT_TRUE(dlg->m_pStale->isHidden()); // nothing calculated yet
    dlg->m_pCalculate->click();
    EXPECT_TRUE(dlg->m_pStale->isHidden());

    const std::function<void()> changes[] = {
        [dlg] { dlg->m_pAddDay->click(); },
        [dlg] { dlg->m_pRemoveDay->click(); },
        [dlg] {
            GridCell typed;
            dlg->m_pWxGrid->GetCell(1, 0, typed);
            typed.text = QStringLiteral("40");
            typed.hasNumber = false;
            dlg->m_pWxGrid->SetCell(1, 0, typed);
        },
    };
    int i = 0;
    for (const auto& change : changes) {
        change();
        EXPECT_FALSE(dlg->m_pStale->isHidden()) << i;
        dlg->m_pCalculate->click();
        EXPECT_TRUE(dlg->m_pStale->isHidden()) << i;
        ++i;
    }
}
