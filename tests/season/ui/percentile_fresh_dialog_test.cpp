// The percentile weather window shows, and "Done (3)" reports, figures of
// what the window holds: Percent in Class from the breaks from the first
// showing, and ratings from the averages as typed.

#include "climatology/clim_fixture.h"

#include "database/common/TempReportFile.h"
#include "output/TextReport.h"
#include "season/PercentileWeather.h"
#include "season/percentile_fixture.h"
#include "season/QuorraFreqTable.h"
#include "season/ui/CQuorraDialog.h"
#include "season/ui/typed_value_scopes.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <cmath>
#include <memory>
#include <string>

// Own names: the test folder builds in unity batches.
namespace {

using PW = PercentileWeather;

constexpr int kPwBreakIds[3] = {1241, 1242, 1244};
constexpr int kPwFromIds[3] = {1240, 1243, 1245};
constexpr int kPwPercentIds[PW::kClasses] = {1247, 1248, 1249, 1250};

int PwShown(CQuorraDialog& dlg, int id)
{
    return dlg.Edit(id)->text().toInt();
}

// Percent in Class as the window shows it and as the breaks give it.
void ExpectPercentsOfTheBreaks(CQuorraDialog& dlg, const char* when)
{
    const int low = PwShown(dlg, kPwBreakIds[0]), mod = PwShown(dlg, kPwBreakIds[1]),
              high = PwShown(dlg, kPwBreakIds[2]);
    const int shown[PW::kClasses] = {PwShown(dlg, kPwPercentIds[0]), PwShown(dlg, kPwPercentIds[1]),
                                     PwShown(dlg, kPwPercentIds[2]),
                                     PwShown(dlg, kPwPercentIds[3])};
    const int given[PW::kClasses] = {low, mod - low, high - mod, 100 - high};
    for (int c = 0; c < PW::kClasses; ++c)
        EXPECT_EQ(shown[c], given[c]) << when << " class " << c;
    EXPECT_EQ(dlg.Edit(kPwFromIds[0])->text(), QString::asprintf("%d -", low + 1)) << when;
    EXPECT_EQ(dlg.Edit(kPwFromIds[1])->text(), QString::asprintf("%d -", mod + 1)) << when;
    EXPECT_EQ(dlg.Edit(kPwFromIds[2])->text(), QString::number(high + 1)) << when;
}

void PwTypeBreak(CQuorraDialog& dlg, int which, int value)
{
    QLineEdit* e = dlg.Edit(kPwBreakIds[which]);
    e->setText(QString::number(value));
    emit e->editingFinished();
}

// Twenty days 1..20, south winds below 11 and north from it.
void FreshDialogRun(PW& pw)
{
    pwtest::TwentyDays(pw, 3.0);
}

QString PwReportLine(const QString& text, const QString& start)
{
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(start))
            return line;
    return QString();
}

} // namespace

TEST(PercentileWeatherWindow, PercentInClassAtOpenIsTheBreaksDifferences)
{
    CQuorraDialog dlg(nullptr, nullptr, 13);
    ExpectPercentsOfTheBreaks(dlg, "at open");
    // A break typed away and back gives what the window showed at open.
    const int shownAtOpen = PwShown(dlg, kPwPercentIds[PW::Mod]);
    PwTypeBreak(dlg, 1, 88);
    PwTypeBreak(dlg, 1, 89);
    EXPECT_EQ(PwShown(dlg, kPwPercentIds[PW::Mod]), shownAtOpen);
    ExpectPercentsOfTheBreaks(dlg, "after 88 and 89");
}

// An average typed over after "Calculate (2)": the report rates the class
// from the average it prints, not from the one before.
TEST(PercentileWeatherWindow, DoneRatesAClassFromItsTypedAverages)
{
    climtest::Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 30, "7");
    const QString savedFolder = GetTempReportFolder();
    SetTempReportFolder(p.Folder());
    QString report;
    const TextReportOpener before =
        SetTextReportOpener([&report](const QString& path, const QString&, bool) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
            report = QString::fromUtf8(f.readAll());
            return true;
        });

    CQuorraDialog dlg(nullptr, p.ws.get(), 13);
    FreshDialogRun(dlg.Engine());
    dlg.Direction(4)->click();
    dlg.Direction(8)->click();
    ASSERT_TRUE(dlg.Engine().HasDays(PW::High));
    dlg.Calculate1()->click();
    dlg.Calculate2()->click();
    const int ercBefore = dlg.Engine().m_nERC[PW::High];
    QLineEdit* fm1 = dlg.Edit(1264); // High's 1-hour moisture
    fm1->setText(QStringLiteral("30"));
    dlg.accept();
    SetTextReportOpener(before);
    SetTempReportFolder(savedFolder);
    ASSERT_FALSE(report.isEmpty());

    // The same run rated by hand from the averages as shown, High's typed.
    PW fresh(p.ws.get(), 13);
    FreshDialogRun(fresh);
    fresh.m_bDir[4] = fresh.m_bDir[8] = true;
    fresh.Reclassify();
    ASSERT_EQ(fresh.CalculateAverages(), QString());
    for (auto& row : fresh.m_dAvg)
        for (double& v : row)
            v = std::round(v * 100.0) / 100.0;
    fresh.m_dAvg[PW::High][PW::AvgFM1] = 30.0;
    fresh.CalculateIndexes();
    ASSERT_NE(fresh.m_nERC[PW::High], ercBefore); // the typed moisture changes the rating
    const QString expected = fresh.ReportText();
    for (const char* start : {"        1 Hour Fuel Moisture", "     Calculated Spread Comp.",
                              "              Calculated ERC"})
        EXPECT_EQ(PwReportLine(report, QLatin1String(start)).toStdString(),
                  PwReportLine(expected, QLatin1String(start)).toStdString());
}

// A break or mid-point typed is the whole number the one reader reads in the
// user's locale; a text it refuses is said in its words, naming the box, and
// the value before stays.
TEST(PercentileWeatherWindow, TypedBreaksAreReadTheOneWay)
{
    struct Case
    {
        const char* locale;
        int id;
        const char* text;
        int value; // the member afterwards
        const char* message; // empty when taken
    };
    const Case cases[] = {
        {"C", 1242, "88.0", 88, ""},
        {"de_DE", 1242, "88,0", 88, ""},
        {"en_US", 1242, "8.8e1", 88, ""},
        {"en_US", 1241, "2,0", 2, ""},
        // A text that is no whole number is said as it is, naming the break.
        {"en_US", 1242, "88.5", 89, "ERROR: MOD: \"88.5\" is not a whole number."},
        {"C", 1241, "15,5", 15, "ERROR: LOW: \"15,5\" is not a whole number."},
        {"en_US", 1241, "1,500", 15, "ERROR: LOW: \"1,500\" may be 1500 or 1.500: type one of them."},
        {"de_DE", 1241, "1.000", 15, "ERROR: LOW: \"1.000\" may be 1000 or 1,000: type one of them."},
        {"C", 1244, "abc", 97, "ERROR: HIGH: \"abc\" is not a number."},
        // A whole number out of range is kept and said out of range.
        {"C", 1241, "95", 95, "ERROR: Value out of range for LOW."},
        {"de_DE", 1244, "1.500,0", 1500, "ERROR: Value out of range for HIGH."},
        {"C", 1241, "", 15, "ERROR: Value out of range for LOW."},
        {"C", 1251, "3,0", 3, ""},
        {"C", 1251, "3,5", 5, "ERROR: Low mid-point: \"3,5\" is not a whole number."},
        {"en_US", 1251, "abc", 5, "ERROR: Low mid-point: \"abc\" is not a number."},
        {"C", 1251, "", 5, "ERROR: The mid-point must be a whole number.\n"},
    };
    const QLocale before;
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        ScopedMessageBoxes boxes;
        CQuorraDialog dlg(nullptr, nullptr, 13);
        dlg.Engine().m_nMidTo[0] = 5;
        QLineEdit* e = dlg.Edit(c.id);
        e->setText(QLatin1String(c.text));
        emit e->editingFinished();
        const PW& engine = dlg.Engine();
        const int member = c.id == 1241   ? engine.m_nLowBreak
                           : c.id == 1242 ? engine.m_nModBreak
                           : c.id == 1244 ? engine.m_nHighBreak
                                          : engine.m_nMidTo[0];
        EXPECT_EQ(member, c.value) << c.locale << " " << c.text;
        EXPECT_EQ(boxes.texts.join(QLatin1Char('|')).toStdString(), c.message) << c.locale << " " << c.text;
    }
    QLocale::setDefault(before);
}

namespace {

const char* const kPwLocales[] = {"he_IL", "ar_EG", "fa_IR", "sv_SE", "fr_FR",
                                  "es_ES", "uk_UA", "de_DE", "C"};

// The window over the twenty days with south and north winds, averaged.
struct AveragedWindow
{
    explicit AveragedWindow(const char* locale)
    {
        QLocale::setDefault(QLocale(QLatin1String(locale)));
        p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
        p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 30, "7");
        dlg = std::make_unique<CQuorraDialog>(nullptr, p.ws.get(), 13);
        FreshDialogRun(dlg->Engine());
        dlg->Direction(4)->click();
        dlg->Direction(8)->click();
        dlg->Calculate1()->click();
    }
    ~AveragedWindow()
    {
        dlg.reset();
        QLocale::setDefault(before);
    }

    QLocale before;
    climtest::Project p;
    std::unique_ptr<CQuorraDialog> dlg;
};

constexpr int kPwAvgIds[PW::kAvgRows][PW::kClasses] = {{1259, 1263, 1264, 1265}, {1266, 1267, 1268, 1269},
                                                       {1270, 1271, 1272, 1273}, {1274, 1275, 1276, 1277},
                                                       {1278, 1279, 1280, 1281}, {1282, 1283, 1284, 1285},
                                                       {1286, 1287, 1288, 1289}};
constexpr int kPwHighFm1 = 1264;

} // namespace

// The averages as shown, taken unchanged, are the numbers they show; one
// typed as the user's locale writes it is that number.
TEST(PercentileWeatherWindow, AveragesShownOrTypedInTheLocaleAreTheirNumbers)
{
    for (const char* locale : kPwLocales) {
        SCOPED_TRACE(locale);
        AveragedWindow w(locale);
        ASSERT_TRUE(w.dlg->Engine().HasDays(PW::High));
        ScopedMessageBoxes boxes;
        w.dlg->Calculate2()->click();
        EXPECT_EQ(boxes.texts.join(QLatin1Char('|')).toStdString(), "");
        const PW& e = w.dlg->Engine();
        for (int c = 0; c < PW::kClasses; ++c)
            for (int r = 0; r < PW::kAvgRows && e.HasDays(c); ++r) {
                const QString shown = w.dlg->Edit(kPwAvgIds[r][c])->text();
                EXPECT_EQ(e.m_dAvg[c][r], QLocale::c().toDouble(shown)) << c << " " << r << " " << shown.toStdString();
            }
        for (const double typed : {12.5, 0.25, 199.99}) {
            const QString text = QLocale().toString(typed, 'f', 2);
            SCOPED_TRACE(text.toStdString());
            w.dlg->Edit(kPwHighFm1)->setText(text);
            w.dlg->Calculate2()->click();
            EXPECT_EQ(boxes.texts.join(QLatin1Char('|')).toStdString(), "");
            EXPECT_EQ(e.m_dAvg[PW::High][PW::AvgFM1], typed);
        }
    }
}

// A text the reader refuses is said in its words, naming the box; a number
// out of 0 to 200 in the averages' words. The average before stays.
TEST(PercentileWeatherWindow, ARefusedAverageIsSaidAsItIs)
{
    const struct
    {
        const char* locale;
        const char* typed;
        const char* message;
    } cases[] = {
        {"de_DE", "2.500", "ERROR: High 1 - Hr FM: \"2.500\" may be 2500 or 2,500: type one of them."},
        {"C", "2,500", "ERROR: High 1 - Hr FM: \"2,500\" may be 2500 or 2.500: type one of them."},
        {"C", "abc", "ERROR: High 1 - Hr FM: \"abc\" is not a number."},
        {"fr_FR", "1,5,0", "ERROR: High 1 - Hr FM: \"1,5,0\" is not a number."},
        {"C", "250", "ERROR: Averages must be numbers from 0 to 200.\n"},
        {"de_DE", "-0,5", "ERROR: Averages must be numbers from 0 to 200.\n"},
        {"C", "", "ERROR: Averages must be numbers from 0 to 200.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.typed + "\"");
        AveragedWindow w(c.locale);
        const double before = w.dlg->Engine().m_dAvg[PW::High][PW::AvgFM1];
        ScopedMessageBoxes boxes;
        w.dlg->Edit(kPwHighFm1)->setText(QLatin1String(c.typed));
        w.dlg->Calculate2()->click();
        EXPECT_EQ(boxes.texts.join(QLatin1Char('|')).toStdString(), c.message);
        EXPECT_EQ(w.dlg->Engine().m_dAvg[PW::High][PW::AvgFM1], before);
    }
}
