// The percentile weather report is made from the figures of the breaks and
// mid-points it prints: averages and ratings a class lacks are calculated
// first, and a break out of its range refuses the report.

#include "climatology/clim_fixture.h"

#include "database/common/TempReportFile.h"
#include "output/TextReport.h"
#include "season/PercentileWeather.h"
#include "season/percentile_fixture.h"
#include "season/QuorraFreqTable.h"

#include <QDir>
#include <QFile>

using climtest::Project;

// Own names: the test folder builds in unity batches.
namespace {

using PW = PercentileWeather;

// Twenty days, south winds below 11 and north from it; both sectors checked.
void FreshReportRun(PW& pw)
{
    pwtest::TwentyDays(pw, 4.0);
    pw.m_bDir[4] = pw.m_bDir[8] = true;
    pw.Reclassify();
}

class PercentileReportFresh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
        p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 30, "7");
        m_savedFolder = GetTempReportFolder();
        SetTempReportFolder(p.Folder());
        m_before = SetTextReportOpener([this](const QString& path, const QString&, bool) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
            m_written = QString::fromUtf8(f.readAll());
            ++m_opened;
            return true;
        });
    }
    void TearDown() override
    {
        SetTextReportOpener(m_before);
        SetTempReportFolder(m_savedFolder);
    }

    // What "Done (3)" writes.
    QString Written(PW& pw)
    {
        m_written.clear();
        EXPECT_TRUE(pw.WriteReport());
        return m_written;
    }

    Project p;
    QString m_written;
    int m_opened = 0;

private:
    QString m_savedFolder;
    TextReportOpener m_before;
};

} // namespace

// Each way to the report leaves out one of the steps; the report is that of
// the same run with "Calculate (1)" and "Calculate (2)" pressed last.
TEST_F(PercentileReportFresh, ClassesLackingAveragesOrRatingsAreCalculatedFirst)
{
    struct Case
    {
        const char* what;
        bool averagesFirst; // "Calculate (1)" and "(2)" before the change
        bool moveMidPoint;  // Moderate's mid-point range becomes 9 - 12
    };
    const Case cases[] = {
        {"no calculation since the directions", false, false},
        {"a mid-point range moved after both", true, true},
        {"a mid-point range moved, no calculation", false, true},
    };
    for (const Case& c : cases) {
        PW pw(p.ws.get(), 13);
        FreshReportRun(pw);
        if (c.averagesFirst) {
            ASSERT_EQ(pw.CalculateAverages(), QString());
            pw.CalculateIndexes();
        }
        if (c.moveMidPoint) {
            pw.SetMidPoint(PW::Mod, false, 9);
            pw.SetMidPoint(PW::Mod, true, 12);
        }
        const QString report = Written(pw);

        PW fresh(p.ws.get(), 13);
        FreshReportRun(fresh);
        if (c.moveMidPoint) {
            fresh.SetMidPoint(PW::Mod, false, 9);
            fresh.SetMidPoint(PW::Mod, true, 12);
        }
        ASSERT_EQ(fresh.CalculateAverages(), QString());
        fresh.CalculateIndexes();
        ASSERT_GT(fresh.m_nERC[PW::Mod], 0);
        EXPECT_EQ(report.toStdString(), fresh.ReportText().toStdString()) << c.what;
        // The run holds what it reported.
        EXPECT_EQ(pw.m_dAvg, fresh.m_dAvg) << c.what;
        EXPECT_EQ(pw.m_nERC, fresh.m_nERC) << c.what;
    }
    EXPECT_TRUE(p.prompt.m_shown.empty());
}

// A break refused when typed stays in its box; the report is refused with
// the same words, and no file is left.
TEST_F(PercentileReportFresh, ABreakOutOfItsRangeRefusesTheReport)
{
    struct Case
    {
        int which, value;
        const char* message;
    };
    const Case cases[] = {
        {0, 1, "ERROR: Value out of range for LOW."},
        {1, 97, "ERROR: Value out of range for MOD."},
        {2, 90, "ERROR: Value out of range for HIGH."},
    };
    for (const Case& c : cases) {
        PW pw(p.ws.get(), 13);
        FreshReportRun(pw);
        const QString error = c.which == 0   ? pw.SetLowBreak(c.value)
                              : c.which == 1 ? pw.SetModBreak(c.value)
                                             : pw.SetHighBreak(c.value);
        ASSERT_EQ(error, QLatin1String(c.message));
        p.prompt.m_shown.clear();
        m_opened = 0;
        EXPECT_FALSE(pw.WriteReport()) << c.message;
        EXPECT_EQ(m_opened, 0) << c.message;
        ASSERT_EQ(p.prompt.m_shown.size(), 1u) << c.message;
        EXPECT_EQ(p.prompt.m_shown[0].text, QLatin1String(c.message));
        EXPECT_EQ(QDir(p.Folder()).entryList({QStringLiteral("VTL*")}, QDir::Files), QStringList())
            << c.message;
    }
}
