// A report or a discards listing (held, or the folder's discards.dat) whose
// name is in place but whose folder could not be synced still stands, with
// the warning naming it and why.
#include "clim_fixture.h"

#include "climatology/ClimReportFrame.h"
#include "climatology/DiscardsFile.h"
#include "climatology/HeldDiscards.h"
#include "database/common/TempReportFile.h"
#include "platform/file/WholeFile.h"
#include "platform/file/WholeFileCalls.h"
#include "support/file_calls.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

QByteArray ShownBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(ShownFiles, InPlaceButNotDurableIsShownWithTheWarning)
{
    // What a listing of no working set holds after one day's fires.
    const QByteArray text = " 6/15/2001\t2 lightning caused fires\n";
    const struct
    {
        const char* name;
        // Writes text as the shown file; its path, or empty when not shown.
        std::function<QString(const QString& folder)> write;
    } cases[] = {
        {"report",
         [&](const QString& folder) {
             SetTempReportFolder(folder);
             ReportFile report;
             const bool opened = report.Open(nullptr);
             SetTempReportFolder(QString());
             if (!opened)
                 return QString();
             report << QString::fromUtf8(text);
             return report.Close() ? report.m_strPath : QString();
         }},
        {"discards listing",
         [&](const QString& folder) {
             char* name = GetTempReportFileName(folder);
             const QString path = name ? QString::fromUtf8(name) : QString();
             std::free(name);
             HeldDiscards listing = HeldDiscards::Write(path, text);
             return listing.StillHeld() ? listing.Path() : QString();
         }},
        {"the folder's discards.dat",
         [&](const QString& folder) {
             DiscardsFile listing(nullptr, QStringLiteral("ERC"));
             listing.AddFires(6, 15, 2001, 2, "lightning");
             return listing.Write(folder) ? DiscardsFile::PathIn(folder) : QString();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        climtest::Project p;
        QString shown;
        {
            WholeFileCalls calls;
            calls.sync = filecalls::FolderSyncFails;
            const filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls> failing(calls);
            shown = c.write(p.Folder());
        }

        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(ShownBytes(shown), text);
        ASSERT_EQ(p.prompt.m_shown.size(), 1u);
        EXPECT_EQ(p.prompt.m_shown[0].text, NotDurableMessage(shown, QString::fromLocal8Bit(std::strerror(EIO))));
        QFile::remove(shown);
    }
}
