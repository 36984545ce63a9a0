// An open projection follows its station: a catalogue edit after it was
// opened marks its outputs stale, and Calculate, the report and its header
// are of the station as it stands.

#include "forecast_fixture.h"

#include "climatology/CForecastDays.h"
#include "climatology/ui/CForcastGraphsDialog.h"
#include "climatology/ui/CForecastDialog.h"
#include "database/CSIGStationSet.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"
#include "platform/ui/MessageBox.h"
#include "stations/StationEdits.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

// Own names: the test folder builds in unity batches.
namespace {

constexpr int kStationErcVarID = 13;
constexpr int kStationBiVarID = 14;

class ForecastStationChange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousBox = SetMessageBoxHook([this](const QString& text, MsgButtons, MsgIcon) {
            m_boxes.push_back(text);
            return 1;
        });
        SetProjectFolder(p.db(), p.Folder());
    }
    void TearDown() override
    {
        delete m_dialog.data();
        SetProjectFolder(p.db(), QString());
        SetMessageBoxHook(m_previousBox);
    }

    // A window on ST1 (fuel model G) with three calculated days of ERC and BI.
    CForecastDialog* OpenCalculated()
    {
        m_dialog = new CForecastDialog(nullptr, p.ws.get(), p.Compile(QStringLiteral("ST1")));
        m_dialog->m_options.m_outputVarIDs = {kStationErcVarID, kStationBiVarID};
        m_dialog->ShowOutputColumns();
        for (int i = 0; i < 3; ++i)
            m_dialog->m_pAddDay->click();
        m_dialog->m_pCalculate->click();
        return m_dialog;
    }

    // Data > Stations > Edit, OK: the catalogue row written as the editor
    // writes it.
    void EditFuelModel(const QString& model)
    {
        CSIGStationSet st(p.db());
        st.m_strFilter = QStringLiteral("[StationID] = 'ST1'");
        st.Open();
        ASSERT_FALSE(st.IsEOF());
        const long hour = st.m_RegSchedObs;
        st.Edit();
        st.m_NFDRSFM = model;
        WriteStationRow(p.db(), st, false, hour, false);
        st.Close();
    }

    // What a projections window opened now calculates from the same days.
    std::vector<ForecastOutRow> FreshOutputs(const std::vector<ForecastWxRow>& days)
    {
        const std::unique_ptr<CClimAnalysis> engine = p.Compile(QStringLiteral("ST1"));
        std::vector<ForecastOutRow> rows;
        QString error;
        EXPECT_TRUE(CalculateForecast(p.db(), p.Folder(), QStringLiteral("ST1"), engine->m_canadianEnd, days, rows,
                                      error))
            << error.toStdString();
        return rows;
    }

    // A day's ERC and BI as the report writes them.
    static QString ReportLine(const ForecastOutRow& row)
    {
        const auto value = [&](int varID) { return row.values[size_t(ForecastOutputColumn(varID) - 1)]; };
        return QStringLiteral("%1/%2/%3").arg(row.date.GetMonth()).arg(row.date.GetDay()).arg(row.date.GetYear()) +
               CFormat(" %5.1f %5.1f", value(kStationErcVarID), value(kStationBiVarID));
    }

    static std::vector<std::string> ReportLines(const std::vector<ForecastOutRow>& rows)
    {
        std::vector<std::string> lines;
        for (const ForecastOutRow& row : rows)
            lines.push_back(ReportLine(row).toStdString());
        return lines;
    }

    static bool HasLine(const QString& report, const std::string& line)
    {
        return report.contains(QLatin1Char('\n') + QString::fromStdString(line) + QLatin1Char('\n'));
    }

    climtest::ForecastProject p;
    QPointer<CForecastDialog> m_dialog;
    std::vector<QString> m_boxes;

private:
    MessageBoxHook m_previousBox;
};

} // namespace

TEST_F(ForecastStationChange, AFuelModelEditMarksTheOutputsAndCalculateRatesTheNewModel)
{
    CForecastDialog* dlg = OpenCalculated();
    const std::vector<std::string> asG = ReportLines(dlg->OutputRows());
    ASSERT_TRUE(dlg->m_pStale->isHidden());

    EditFuelModel(QStringLiteral("A"));
    EXPECT_FALSE(dlg->m_pStale->isHidden());

    dlg->m_pCalculate->click();
    const std::vector<std::string> asA = ReportLines(FreshOutputs(dlg->WeatherRows()));
    ASSERT_NE(asA, asG); // the models rate these days apart
    EXPECT_EQ(ReportLines(dlg->OutputRows()), asA);
    EXPECT_TRUE(dlg->m_pStale->isHidden());

    const QString report = climtest::WrittenReport(*dlg, p.db(), p.Folder());
    EXPECT_TRUE(report.contains(QStringLiteral(" Model: 7A1PE2\n"))) << report.toStdString();
    for (const std::string& line : asA)
        EXPECT_TRUE(HasLine(report, line)) << line << "\n" << report.toStdString();
    EXPECT_TRUE(m_boxes.empty());
}

// A change the window was not told of (the working set's station grid
// writes the catalogue too) is found when the window is brought back and
// when a report is asked for: the report is of the station as it stands,
// its header and outputs alike.
TEST_F(ForecastStationChange, AReportAfterAnUnannouncedChangeIsOfTheStationAsItStands)
{
    CForecastDialog* dlg = OpenCalculated();
    p.db()->ExecuteSQL(QStringLiteral("UPDATE WxStation SET NFDRSFM = 'A' WHERE StationID = 'ST1'"));
    // Brought back (the command chosen again), the window says so.
    dlg->show();
    QApplication::setActiveWindow(dlg);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dlg->m_pStale->isHidden());

    QString report;
    const TextReportOpener previous = SetTextReportOpener([&report](const QString& path, const QString&, bool) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        report = QString::fromUtf8(f.readAll());
        return true;
    });
    QTimer::singleShot(0, [] {
        if (auto* choose = qobject_cast<CForcastGraphsDialog*>(QApplication::activeModalWidget())) {
            choose->m_pReport->setChecked(true);
            choose->accept();
        }
    });
    dlg->m_pReports->click();
    SetTextReportOpener(previous);

    ASSERT_FALSE(report.isEmpty());
    EXPECT_TRUE(report.contains(QStringLiteral(" Model: 7A1PE2\n"))) << report.toStdString();
    for (const std::string& line : ReportLines(FreshOutputs(dlg->WeatherRows())))
        EXPECT_TRUE(HasLine(report, line)) << line << "\n" << report.toStdString();
    EXPECT_TRUE(m_boxes.empty());
}

// What a projection is rated from, besides its days: each change below is
// seen, a change to a station outside the projection is not.
TEST(ForecastInputsStamp, ChangesWithWhatTheSigIsRatedFrom)
{
    climtest::ForecastProject p;
    p.Station(QStringLiteral("ST3"), QStringLiteral("Elsewhere"));
    struct Case
    {
        const char* sql;
        bool seen;
    };
    const Case cases[] = {
        {"UPDATE WxStation SET NFDRSFM = 'C' WHERE StationID = 'ST2'", true},
        {"UPDATE WxStation SET ClimateCls = 4 WHERE StationID = 'ST1'", true},
        {"UPDATE vtlSIGCatalog SET WeightFactor = 2 WHERE StationID = 'ST2'", true},
        {"INSERT INTO vtlInit (SIG_Station, Year, StartKBDI, Enabled) VALUES ('ST1', 2002, 300, 1)", true},
        {"UPDATE WxStation SET NFDRSFM = 'C' WHERE StationID = 'ST3'", false},
    };
    const QString sig = QStringLiteral("SIG - Pair");
    for (const Case& c : cases) {
        const QString before = ForecastInputsStamp(p.db(), sig);
        p.db()->ExecuteSQL(QLatin1String(c.sql));
        EXPECT_EQ(ForecastInputsStamp(p.db(), sig) != before, c.seen) << c.sql;
    }
}
