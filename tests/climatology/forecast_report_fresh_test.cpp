// Reports & Graphs after an input edit reports the outputs of the inputs
// as they stand: it calculates first, and says why when it cannot.

#include "forecast_fixture.h"

#include "climatology/CForecastDays.h"
#include "climatology/ui/CForcastGraphsDialog.h"
#include "climatology/ui/CForecastDialog.h"
#include "climatology/ui/CForecastGrids.h"
#include "platform/grid/GridCell.h"
#include "platform/text/CFormat.h"
#include "shell/CVantrelApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

// Own names: the test folder builds in unity batches.
namespace {

constexpr int kErcVarID = 13;

class ForecastReportFresh : public climtest::ForecastWindowTest
{
protected:
    void SetUp() override
    {
        ForecastWindowTest::SetUp();
        m_previousOpener = SetTextReportOpener([this](const QString& path, const QString&, bool) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
            m_report = QString::fromUtf8(f.readAll());
            return true;
        });
    }
    void TearDown() override
    {
        ForecastWindowTest::TearDown();
        SetTextReportOpener(m_previousOpener);
    }

    // Presses Reports & Graphs asking for the report only; whether the
    // choice of outputs was offered.
    bool PressReportsAndGraphs(CForecastDialog* dlg)
    {
        bool offered = false;
        QTimer::singleShot(0, [&offered] {
            auto* choose = qobject_cast<CForcastGraphsDialog*>(QApplication::activeModalWidget());
            if (!choose)
                return;
            offered = true;
            choose->m_pReport->setChecked(true);
            choose->accept();
        });
        m_report.clear();
        dlg->m_pReports->click();
        QCoreApplication::processEvents(); // the check above, had nothing been offered
        return offered;
    }

    static void TypeTemp(CForecastDialog* dlg, long row, const char* text)
    {
        GridCell typed;
        dlg->m_pWxGrid->GetCell(1 + kFxTemp, row, typed);
        typed.text = QLatin1String(text);
        typed.hasNumber = false;
        dlg->m_pWxGrid->SetCell(1 + kFxTemp, row, typed);
    }

    // The report's output line of a day: its date, then ERC.
    static QString OutputLine(const ForecastOutRow& row)
    {
        return QStringLiteral("%1/%2/%3")
                   .arg(row.date.GetMonth())
                   .arg(row.date.GetDay())
                   .arg(row.date.GetYear()) +
               CFormat(" %5.1f", row.values[size_t(ForecastOutputColumn(kErcVarID) - 1)]);
    }

    QString m_report;

private:
    TextReportOpener m_previousOpener;
};

} // namespace

TEST_F(ForecastReportFresh, AReportAfterAnInputEditIsOfTheEditedInputs)
{
    m_dialog = new CForecastDialog(nullptr, p.ws.get(), p.Compile(QStringLiteral("ST1")));
    CForecastDialog* dlg = m_dialog;
    dlg->m_options.m_outputVarIDs = {kErcVarID};
    dlg->ShowOutputColumns();
    for (int i = 0; i < 3; ++i)
        dlg->m_pAddDay->click();
    dlg->m_pCalculate->click();
    const std::vector<ForecastOutRow> before = dlg->OutputRows();
    ASSERT_EQ(before.size(), 3u);

    TypeTemp(dlg, 0, "40"); // was 95
    ASSERT_FALSE(dlg->m_pStale->isHidden());
    ASSERT_TRUE(dlg->m_pReports->isEnabled());
    std::vector<ForecastOutRow> fresh;
    QString error;
    ASSERT_TRUE(CalculateForecast(p.db(), theApp.m_strDataDir, QStringLiteral("ST1"),
                                  dlg->m_canadianState, dlg->WeatherRows(), fresh, error))
        << error.toStdString();
    ASSERT_NE(OutputLine(fresh[0]), OutputLine(before[0])); // the edit changes the first day's ERC

    EXPECT_TRUE(PressReportsAndGraphs(dlg));
    ASSERT_FALSE(m_report.isEmpty());
    EXPECT_TRUE(m_report.contains(QStringLiteral("\n7/1/2002   40 "))) << m_report.toStdString();
    for (const ForecastOutRow& row : fresh)
        EXPECT_TRUE(m_report.contains(QLatin1Char('\n') + OutputLine(row) + QLatin1Char('\n')))
            << OutputLine(row).toStdString() << "\n"
            << m_report.toStdString();
    // The window shows what was reported.
    EXPECT_TRUE(dlg->m_pStale->isHidden());
    ASSERT_EQ(dlg->OutputRows().size(), fresh.size());
    EXPECT_EQ(OutputLine(dlg->OutputRows()[0]), OutputLine(fresh[0]));
    EXPECT_TRUE(m_boxes.empty());
}

// When the outputs cannot be brought up to date, nothing is reported from
// the old ones: the window says why and offers no choice of outputs.
TEST_F(ForecastReportFresh, AnEditThatCannotBeCalculatedIsRefusedWithWords)
{
    m_dialog = new CForecastDialog(nullptr, p.ws.get(), p.Compile(QStringLiteral("ST1")));
    CForecastDialog* dlg = m_dialog;
    dlg->m_options.m_outputVarIDs = {kErcVarID};
    dlg->ShowOutputColumns();
    for (int i = 0; i < 3; ++i)
        dlg->m_pAddDay->click();
    dlg->m_pCalculate->click();
    TypeTemp(dlg, 1, "50");
    DeleteForecastStateFiles(p.Folder(), {QStringLiteral("ST1")});

    EXPECT_FALSE(PressReportsAndGraphs(dlg));
    EXPECT_TRUE(m_report.isEmpty()) << m_report.toStdString();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].contains(QStringLiteral("ST1"))) << m_boxes[0].toStdString();
    EXPECT_FALSE(dlg->m_pReports->isEnabled());
}
