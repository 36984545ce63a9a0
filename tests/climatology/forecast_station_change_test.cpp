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

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

// Own names: the test folder builds in unity batches.
namespace {

constexpr int kStationErcVarID = 13;
constexpr int kStationBiVarID = 14;

class ForecastStationChange : public climtest::ForecastWindowTest
{
protected:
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

};

} // namespace

TEST_F(ForecastStationChange, AFuelModelEditMarksTheOutputsAndCalculateRatesTheNewModel)
{
    CForecastDialog* dlg = OpenCalculated();
    const std::vector<std::string> asG = ReportLines(dlg->OutputRows());
    ASSERT_TRUE(dlg->m_pStale->isHidden());

    EditStation([](CSIGStationSet& st) { st.m_NFDRSFM = QStringLiteral("A"); });
    EXPECT_FALSE(dlg->m_pStale->isHidden());

    dlg->m_pCalculate->click();
    const std::vector<std::string> asA = ReportLines(FreshOutputs(QStringLiteral("ST1"), dlg->WeatherRows()));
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
    for (const std::string& line : ReportLines(FreshOutputs(QStringLiteral("ST1"), dlg->WeatherRows())))
        EXPECT_TRUE(HasLine(report, line)) << line << "\n" << report.toStdString();
    EXPECT_TRUE(m_boxes.empty());
}

// A SIG's projection reports its own SIG, its members and their weights,
// after the working set has moved on to another SIG.
TEST_F(ForecastStationChange, ASigReportListsItsOwnSigAfterTheWorkingSetChanged)
{
    p.Station(QStringLiteral("ST3"), QStringLiteral("Elsewhere"));
    p.Daily(QStringLiteral("ST3"), 2001, 6, 1, 70, 30);
    p.Insert("vtlSIGS", {{"SIG", QStringLiteral("Other")}, {"DESCRIPTION", QString()}, {"WEIGHTED", 1}});
    p.Member(QStringLiteral("Other"), QStringLiteral("ST3"), 5.0);
    m_dialog = new CForecastDialog(nullptr, p.ws.get(), p.Compile(QStringLiteral("SIG - Pair")));
    m_dialog->m_pAddDay->click();
    m_dialog->m_pCalculate->click();
    p.WorkingSet(QStringLiteral("SIG - Other"), 2001, 2001, "June", 1, "June", 30, "7");

    const QString report = climtest::WrittenReport(*m_dialog, p.db(), p.Folder());
    EXPECT_TRUE(report.contains(QStringLiteral("\nStations in SIG - Pair\n"))) << report.toStdString();
    for (const char* member : {"   ST1 - Pine Ridge", "   ST2 - Cedar Flat"})
        EXPECT_TRUE(report.contains(QLatin1String(member))) << member << "\n" << report.toStdString();
    EXPECT_FALSE(report.contains(QLatin1String("Other"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QLatin1String("Elsewhere"))) << report.toStdString();
    EXPECT_EQ(p.ws->m_SIGStation, QStringLiteral("SIG - Other")); // the working set as the user left it
    EXPECT_TRUE(m_boxes.empty());
}

// What a projection is rated from, besides its days, as the rating reads
// it: each change below is seen under its own name; a change to a station
// outside the projection, to a station's name alone, to a year before the
// projection's, or to what the rating does not read of a value (a time of
// day on a date, the fraction of a degree of latitude) is not.
TEST(ForecastInputs, ChangeWithWhatTheSigIsRatedFrom)
{
    climtest::ForecastProject p;
    p.Station(QStringLiteral("ST3"), QStringLiteral("Elsewhere"));
    p.Daily(QStringLiteral("ST3"), 2001, 6, 1, 70, 30);
    p.Daily(QStringLiteral("ST1"), 1995, 6, 1, 70, 30);
    struct Case
    {
        const char* sql;
        const char* seen; // the name of the input changed, or null
    };
    const Case cases[] = {
        {"UPDATE WxStation SET NFDRSFM = 'C' WHERE StationID = 'ST2'", "the fuel model of ST2"},
        {"UPDATE WxStation SET ClimateCls = 4 WHERE StationID = 'ST1'", "the climate class of ST1"},
        {"UPDATE vtlSIGCatalog SET WeightFactor = 2 WHERE StationID = 'ST2'", "the members and weights of SIG - Pair"},
        {"INSERT INTO vtlInit (SIG_Station, Year, StartKBDI, Enabled) VALUES ('ST1', 2002, 300, 1)",
         "the yearly initialisations of ST1"},
        {"UPDATE WXObs SET PPTAMT = 0.3 WHERE StationID = 'ST1' AND ObsDate = '2001-06-12 13:00:00'",
         "the weather of ST1"},
        {"DELETE FROM WXObs WHERE StationID = 'ST2' AND ObsDate >= '2002-06-30'", "the weather of ST2"},
        {"UPDATE WxStation SET NFDRSFM = 'C' WHERE StationID = 'ST3'", nullptr},
        {"UPDATE WXObs SET Temp = 20 WHERE StationID = 'ST3'", nullptr},
        {"UPDATE WxStation SET Name = 'Pine Ridge North' WHERE StationID = 'ST1'", nullptr},
        {"UPDATE WXObs SET Temp = 95, PPTAMT = 2 WHERE StationID = 'ST1' AND ObsDate < '2001-01-01'", nullptr},
        {"UPDATE WXObs SET ObsType = 'R' WHERE StationID = 'ST2' AND ObsDate = '2002-06-29 13:00:00'",
         "the weather of ST2"},
        // Three values of one row, each moved to the next column.
        {"UPDATE WXObs SET SOW = RH, Temp = SOW, RH = Temp WHERE StationID = 'ST1' AND ObsDate = '2001-06-10 13:00:00'",
         "the weather of ST1"},
        {"UPDATE WxStation SET GreenJulian = '2000-04-15 04:09:43' WHERE StationID = 'ST1'", nullptr},
        {"UPDATE WxStation SET GreenJulian = '2000-04-16 00:00:00' WHERE StationID = 'ST1'",
         "the green-up date of ST1"},
        {"UPDATE WxStation SET FreezeJulian = '2000-10-15 13:34:28' WHERE StationID = 'ST2'", nullptr},
        {"UPDATE WxStation SET LatDegrees = 45.69444 WHERE StationID = 'ST2'", nullptr},
        {"UPDATE WxStation SET LatDegrees = 46.5 WHERE StationID = 'ST2'", "the latitude of ST2"},
    };
    const ForecastScope sig{QStringLiteral("SIG - Pair"), 2001, 2002, QStringLiteral("June"), QStringLiteral("June"), 1, 30};
    for (const Case& c : cases) {
        const std::vector<ForecastInput> before = ReadForecastInputs(p.db(), sig);
        p.db()->ExecuteSQL(QLatin1String(c.sql));
        const QStringList changed = ChangedForecastInputs(before, ReadForecastInputs(p.db(), sig));
        EXPECT_EQ(changed, c.seen ? QStringList{QLatin1String(c.seen)} : QStringList()) << c.sql;
    }
}
