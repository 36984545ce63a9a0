// A run's discards listing under its own report name is shown and removed
// only while that name still stands for the file the run wrote.
#include "clim_fixture.h"

#include "climatology/HeldDiscards.h"
#include "database/common/TempReportFile.h"
#include "platform/file/WholeFileCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/types.h>

namespace {

const QByteArray kOurs = "Discards for Station: ST1\n 6/15/2001\t2 lightning caused fires\n";
const QByteArray kTheirs = "Discards for Station: OTHER PROGRAM'S STATION\n";
// Another program's listing for the same station, with a fire more.
const QByteArray kOursAndMore = kOurs + " 7/02/2001\t1 human caused fires\n";

QByteArray HeldBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Puts another program's file holding bytes at path, as a writer of its
// own would: a new file renamed over the name.
void PutAt(const QString& path, const QByteArray& bytes)
{
    const QString theirs = path + QStringLiteral(".theirs");
    QFile file(theirs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_EQ(std::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(path).constData()), 0);
}

void PutTheirsAt(const QString& path)
{
    PutAt(path, kTheirs);
}

// The writer's rename goes through, and another program's file then takes
// the name before the listing is held.
int RenameThenReplaced(const char* from, const char* to)
{
    if (std::rename(from, to) != 0)
        return -1;
    PutTheirsAt(QFile::decodeName(to));
    return 0;
}

// The same with another program's listing that begins as ours and goes on.
int RenameThenLengthened(const char* from, const char* to)
{
    if (std::rename(from, to) != 0)
        return -1;
    PutAt(QFile::decodeName(to), kOursAndMore);
    return 0;
}

int RenameRefused(const char*, const char*)
{
    errno = EACCES;
    return -1;
}

// The listing written cannot be opened again to be read.
int ListingOpenFails(const char* path, int flags, mode_t mode)
{
    const QString name = QFileInfo(QFile::decodeName(path)).fileName();
    if ((flags & O_ACCMODE) == O_RDONLY && !(flags & O_PATH) && (flags & O_NOFOLLOW) &&
        name.startsWith(QLatin1String("VTL")) &&
        name.endsWith(QLatin1String(".txt"))) {
        errno = EIO;
        return -1;
    }
    return ::open(path, flags, mode);
}

// Nothing can be read back.
ssize_t ReadFails(int, void*, size_t)
{
    errno = EIO;
    return -1;
}

} // namespace

TEST(HeldDiscards, ShownAndRemovedOnlyWhileTheNameIsTheListingWritten)
{
    const QString notWritten = QStringLiteral("Error: The file %1 could not be written.\n\n%2");
    const QString notReadBack = QStringLiteral("Error: The file %1 was written but could not be read back.\n\n%2");
    const QString removed = notReadBack + QStringLiteral("\n\nThe file was removed.");
    const struct
    {
        const char* name;
        WholeFileCalls calls;  // while the listing is written and held
        bool replaceAfter;     // another file takes the name once held
        bool held;
        QByteArray left;  // at the name once the listing is removed
        QString reason;   // of the message; empty: none
        QString message;  // its form: %1 the file, %2 the reason
    } cases[] = {
        {"written", {}, false, true, "<missing>", QString(), QString()},
        {"replaced while shown", {}, true, false, kTheirs, QString(), QString()},
        {"replaced as written", {.rename = RenameThenReplaced}, false, false, kTheirs,
         QStringLiteral("Another file stands at its name."), notReadBack},
        {"replaced as written by one that goes on past ours", {.rename = RenameThenLengthened}, false, false,
         kOursAndMore, QStringLiteral("Another file stands at its name."), notReadBack},
        {"write refused", {.rename = RenameRefused}, false, false, "<missing>",
         QString::fromLocal8Bit(std::strerror(EACCES)), notWritten},
        // Written but not read back: said as such, and what was written goes.
        {"not opened again", {.open = ListingOpenFails}, false, false, "<missing>",
         QString::fromLocal8Bit(std::strerror(EIO)), removed},
        {"not read back", {.read = ReadFails}, false, false, "<missing>", QString::fromLocal8Bit(std::strerror(EIO)),
         removed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        climtest::Project p;
        char* name = GetTempReportFileName(p.Folder());
        ASSERT_NE(name, nullptr);
        const QString path = QString::fromUtf8(name);
        std::free(name);

        SetWholeFileCalls(c.calls);
        HeldDiscards listing = HeldDiscards::Write(path, kOurs);
        SetWholeFileCalls(WholeFileCalls());
        if (c.replaceAfter)
            PutTheirsAt(path);

        EXPECT_EQ(listing.StillHeld(), c.held);
        if (c.held) {
            EXPECT_EQ(HeldBytes(listing.Path()), kOurs);
        }
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(p.prompt.m_shown.empty());
        } else {
            EXPECT_TRUE(listing.IsEmpty());
            ASSERT_EQ(p.prompt.m_shown.size(), 1u);
            EXPECT_EQ(p.prompt.m_shown[0].text, c.message.arg(QDir::toNativeSeparators(path), c.reason));
        }
        listing.Remove();
        EXPECT_TRUE(listing.IsEmpty());
        EXPECT_EQ(HeldBytes(path), c.left);
    }
}
