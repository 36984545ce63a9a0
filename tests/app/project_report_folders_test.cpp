// With two projects open, the term report, the class-definitions report and
// the import log each land in the folder of the project they were made for,
// not in the folder of the project opened last.

#include "database/ProjectFolder.h"
#include "database/common/TempReportFile.h"
#include "exchange/ui/ImportRoad.h"
#include "fireanalysis/FireSummaryReports.h"
#include "platform/db/Database.h"
#include "season/CTermAnalysis.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Names of the files directly in the folder that begin with VTL, sorted; other files do not count.
QStringList ReportFiles(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList({QStringLiteral("VTL*")}, QDir::Files, QDir::Name);
}

TEST(ProjectReportFolders, EachWriterWritesIntoItsOwnProjectsFolder)
{
    QTemporaryDir firstDir, secondDir, lastOpened;
    ASSERT_TRUE(firstDir.isValid() && secondDir.isValid() && lastOpened.isValid());
    const QString start = QDir::currentPath();
    // The shared folder and the current directory belong to the whole process, so both are noted
    // here and put back at the end for later tests.
    const QString savedFolder = GetTempReportFolder();
    Database first, second;
    SetProjectFolder(&first, firstDir.path());
    SetProjectFolder(&second, secondDir.path());
    // The shared folder follows whichever project was opened last.
    SetTempReportFolder(lastOpened.path());

    struct Writer
    {
        const char* name;
        std::function<QString(const Database*)> write;
    };
    const Writer writers[] = {
        {"term report", [](const Database* db) { return CTermAnalysis().WriteTermReport(db); }},
        {"class definitions", [](const Database* db) { return WriteFireSummaryClassDefinitions(db); }},
        {"import log",
         [](const Database* db) {
             ImportLog log(db);
             // A log that does not open gives an empty path, which the loop below reports under
             // the writer's name.
             if (!log.Open("Import Log %s\n"))
                 return QString();
             log.Finish();
             return log.Path();
         }},
    };
    for (const Writer& w : writers) {
        // Each writer runs for one project and then the other, so one that held on to its first
        // folder would fail on the second.
        for (const auto& [db, dir] : {std::pair{&first, &firstDir}, std::pair{&second, &secondDir}}) {
            const QString path = w.write(db);
            ASSERT_FALSE(path.isEmpty()) << w.name;
            EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(dir->path()).absoluteFilePath()) << w.name;
            EXPECT_TRUE(QFileInfo::exists(path)) << w.name;
        }
    }
    // One file from each of the three writers; two writers sharing a file name would leave fewer.
    EXPECT_EQ(ReportFiles(firstDir).size(), 3);
    EXPECT_EQ(ReportFiles(secondDir).size(), 3);
    EXPECT_TRUE(ReportFiles(lastOpened).isEmpty()) << ReportFiles(lastOpened).join(u' ').toStdString();

    // Reset while both databases still exist, since the folder is set by database pointer.
    SetProjectFolder(&first, QString());
    SetProjectFolder(&second, QString());
    SetTempReportFolder(savedFolder);
    QDir::setCurrent(start);
}

} // namespace
