#include "report_fixture.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/ClimReportFrame.h"

#include <QFile>
#include <QTemporaryDir>

using climtest::ReportProject;

// The auto-save folder as the options store it, without a separator at its
// end: the report still lands inside it.
TEST(ClimReportAutoSave, FolderWithoutATrailingSeparatorHoldsTheReport)
{
    ReportProject p;
    CClimAnalysis engine(p.db());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    engine.m_bAutoSave = 1;
    engine.m_strAutoSaveDir = dir.path();
    ReportFile rf;
    ASSERT_TRUE(rf.Open(p.db()));
    rf << QStringLiteral("report\n");
    const QString saved = FinishReport(engine, rf, QStringLiteral("Summary.txt"), false, QStringLiteral("t"));
    EXPECT_EQ(saved, dir.filePath(QStringLiteral("Summary.txt")));
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("Summary.txt")));
}
