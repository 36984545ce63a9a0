// A set whose own list cannot be written: refused, and the earlier set
// stands whole, then and after the next sweep.

#include "platform/file/WholeFileSet.h"

#include "file_bytes.h"

#include "platform/file/LeftoverSweep.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileOutcome.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <unistd.h>

namespace setlistfailures {

using folderentries::EntriesOf;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

const char* const kNames[] = {"a.dbf", "a.prj", "a.shp", "a.shx"};

QByteArray Bytes(const char* whose, const char* name)
{
    return QByteArray(whose) + ' ' + name;
}

// Every call of one kind on the set's list fails from the nth on.
int g_calls = 0;
int g_failsFrom = 0;
int g_error = 0;

bool IsList(int fd)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)).endsWith(QLatin1String(".set"));
}

bool Fails(int fd)
{
    if (!IsList(fd) || ++g_calls < g_failsFrom)
        return false;
    errno = g_error;
    return true;
}

ssize_t ListWriteFails(int fd, const void* data, size_t size)
{
    return Fails(fd) ? -1 : SystemWrite(fd, data, size);
}

int ListSyncFails(int fd)
{
    return Fails(fd) ? -1 : SystemSync(fd);
}

int NoLink(const char*, const char*)
{
    errno = EPERM;
    return -1;
}

// An export of four files over an earlier set, the list's writes or syncs
// failing from any one on with what a full, failing or refusing disk says,
// with hard links or without: refused, it leaves the earlier set whole;
// told its files stand (done, or in place with the disk's words for a
// sync of its end refused), it leaves them whole; and so does the sweep
// the next export runs, which leaves nothing else.
TEST(WholeFileSetListFailures, ARefusedSetLeavesTheEarlierSetWhole)
{
    const struct
    {
        const char* name;
        WholeFileCalls calls;
    } kinds[] = {
        {"writes", {.write = ListWriteFails}},
        {"syncs", {.sync = ListSyncFails}},
    };
    for (const bool links : {true, false}) {
        for (const auto& kind : kinds) {
            for (const int error : {ENOSPC, EIO, EPERM}) {
                bool done = false;
                for (int n = 1; !done; ++n) {
                    SCOPED_TRACE(testing::Message() << kind.name << " failing from the " << n << "th with "
                                                    << std::strerror(error) << (links ? "" : ", no links"));
                    ASSERT_LT(n, 40);
                    QTemporaryDir dir;
                    for (const char* name : kNames)
                        Put(dir.filePath(QLatin1String(name)), Bytes("earlier", name));
                    WholeFileSet set;
                    QString reason;
                    for (const char* name : kNames)
                        ASSERT_TRUE(set.Add(dir.filePath(QLatin1String(name)), Bytes("new", name), &reason))
                            << reason.toStdString();
                    g_calls = 0;
                    g_failsFrom = n;
                    g_error = error;
                    WholeFileCalls calls = kind.calls;
                    if (!links)
                        calls.link = NoLink;
                    WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
                    {
                        const ScopedCalls scoped(calls);
                        done = set.Commit(&reason, nullptr, &outcome);
                    }
                    const char* whose = done || outcome == WholeFileOutcome::NotDurable ? "new" : "earlier";
                    if (!done) {
                        EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(error)));
                    }
                    for (const char* name : kNames)
                        EXPECT_EQ(Content(dir.filePath(QLatin1String(name))), Bytes(whose, name)) << name;

                    RemoveLeftovers(QFile::encodeName(dir.path()).toStdString());
                    for (const char* name : kNames)
                        EXPECT_EQ(Content(dir.filePath(QLatin1String(name))), Bytes(whose, name)) << name;
                    EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.prj"),
                                                         QStringLiteral("a.shp"), QStringLiteral("a.shx")}));
                }
            }
        }
    }
}

} // namespace setlistfailures
