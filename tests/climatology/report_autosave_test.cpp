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
    const QString temp = dir.filePath(QStringLiteral("VTL00001.txt"));
    {
        QFile f(temp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("report\n");
    }
    const QString saved = FinishReport(engine, temp, QStringLiteral("Summary.txt"), false, QStringLiteral("t"));
    EXPECT_EQ(saved, dir.filePath(QStringLiteral("Summary.txt")));
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("Summary.txt")));
}
