// Two writers of one set of files over an earlier one, on two threads that
// take turns at the steps that change the folder.

#include "platform/file/WholeFileSet.h"

#include "file_bytes.h"
#include "writer_lock_wait.h"

#include "platform/file/FolderWriterLock.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/WholeFileCalls.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace setturns {

using folderentries::EntriesOf;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

// Installs a wait for locked names while it lives.
const char* const kNames[] = {"a.dbf", "a.prj", "a.shp", "a.shx"};
const char* const kWriters[] = {"first", "second"};

QByteArray ExportBytes(const char* writer, const char* name)
{
    return QByteArray(writer) + ' ' + name;
}

// Whose turn it is. The first writer makes handOver[0] steps, the second
// then handOver[1], the first goes on to its end, and the second to its
// own; only one of them runs at a time. A step is a call that changes the
// folder: a rename (either kind), a link, an unlink.
struct Turns
{
    std::mutex mutex;
    std::condition_variable changed;
    int turn = 0;
    int steps[2] = {0, 0};
    int handOver[2] = {-1, -1};
    bool ended[2] = {false, false};
    bool refused[2] = {false, false}; // its new file's placement onto a.shx is refused
};

Turns* g_turns = nullptr;
thread_local int t_writer = -1;

// Waits for the writer's turn; holds the lock of g_turns while it returns.
std::unique_lock<std::mutex> AwaitTurn()
{
    std::unique_lock<std::mutex> lock(g_turns->mutex);
    const int other = 1 - t_writer;
    g_turns->changed.wait(lock, [&] { return g_turns->turn == t_writer || g_turns->ended[other]; });
    return lock;
}

void Step()
{
    if (t_writer < 0)
        return;
    std::unique_lock<std::mutex> lock = AwaitTurn();
    Turns& turns = *g_turns;
    if (turns.steps[t_writer] == turns.handOver[t_writer]) {
        turns.handOver[t_writer] = -1;
        turns.turn = 1 - t_writer;
        turns.changed.notify_all();
        lock.unlock();
        lock = AwaitTurn();
    }
    ++turns.steps[t_writer];
}

// A writer that finds the folder held lets the other go on until it is
// this one's turn again.
bool TurnWait(int)
{
    if (t_writer < 0)
        return false;
    std::unique_lock<std::mutex> lock(g_turns->mutex);
    g_turns->turn = 1 - t_writer;
    g_turns->changed.notify_all();
    const int other = 1 - t_writer;
    g_turns->changed.wait(lock, [&] { return g_turns->turn == t_writer || g_turns->ended[other]; });
    return true;
}

void End()
{
    std::lock_guard<std::mutex> lock(g_turns->mutex);
    g_turns->ended[t_writer] = true;
    g_turns->turn = 1 - t_writer;
    g_turns->changed.notify_all();
}

int TurnRename(const char* from, const char* to)
{
    Step();
    return SystemRename(from, to);
}

int TurnRenameNoReplace(const char* from, const char* to)
{
    Step();
    if (t_writer >= 0 && g_turns->refused[t_writer] && QFile::decodeName(from).endsWith(QLatin1String(".tmp")) &&
        QFileInfo(QFile::decodeName(to)).fileName() == QLatin1String("a.shx")) {
        errno = EACCES;
        return -1;
    }
    return SystemRenameNoReplace(from, to);
}

int TurnLink(const char* from, const char* to)
{
    Step();
    return SystemLink(from, to);
}

int TurnUnlink(const char* path)
{
    Step();
    return SystemUnlink(path);
}

// The disk is not what is tested here.
int NoSync(int)
{
    return 0;
}

WholeFileCalls TurnCalls()
{
    WholeFileCalls calls;
    calls.sync = NoSync;
    calls.rename = TurnRename;
    calls.renameNoReplace = TurnRenameNoReplace;
    calls.link = TurnLink;
    calls.unlink = TurnUnlink;
    return calls;
}

// One writer's whole export, on its turns: told "done" or not.
bool Export(const QTemporaryDir& dir, int writer)
{
    t_writer = writer;
    {
        std::unique_lock<std::mutex> lock = AwaitTurn();
    }
    bool done = true;
    {
        WholeFileSet set;
        for (const char* name : kNames)
            done = done && set.Add(dir.filePath(QLatin1String(name)), ExportBytes(kWriters[writer], name));
        done = done && set.Commit();
    }
    End();
    t_writer = -1;
    return done;
}

struct Outcome
{
    bool done[2] = {false, false};
    int lastDone = -1; // the one told "done", when one is
    int steps[2] = {0, 0};
};

Outcome RunWriters(const QTemporaryDir& dir, int firstSteps, int secondSteps, int refused)
{
    Turns turns;
    turns.handOver[0] = firstSteps;
    turns.handOver[1] = secondSteps;
    if (refused >= 0)
        turns.refused[refused] = true;
    g_turns = &turns;
    Outcome outcome;
    std::mutex doneMutex;
    const auto run = [&](int writer) {
        const bool done = Export(dir, writer);
        std::lock_guard<std::mutex> lock(doneMutex);
        outcome.done[writer] = done;
        if (done)
            outcome.lastDone = writer;
    };
    {
        std::thread second(run, 1);
        run(0);
        second.join();
    }
    g_turns = nullptr;
    outcome.steps[0] = turns.steps[0];
    outcome.steps[1] = turns.steps[1];
    return outcome;
}

// Two programs export the same four files over earlier ones at the same
// moment, their steps in every order where the second cuts into the first
// once and the first into the second once. Whatever each is told, the four
// names hold one whole set: the writer's told "done" (either one's when
// both are), or, when neither is, the earlier set; and nothing else is
// left. A writer that finds the folder held waits for the other, so only
// a refused placement refuses a writer.
TEST(WholeFileSetTurns, TwoWritersRefusedLeaveTheEarlierSetWhole)
{
    const ScopedCalls calls(TurnCalls());
    const ScopedFolderLockWait wait(TurnWait);
    // Nothing refused, or the second refused at its last file.
    for (const int refused : {-1, 1}) {
        // How many steps a writer makes alone: the bound of the hand-overs.
        int alone = 0;
        {
            QTemporaryDir dir;
            for (const char* name : kNames)
                Put(dir.filePath(QLatin1String(name)), ExportBytes("earlier", name));
            alone = RunWriters(dir, -1, -1, -1).steps[0];
            ASSERT_GT(alone, 8);
        }
        for (int firstSteps = 0; firstSteps <= alone; ++firstSteps) {
            for (int secondSteps = 1; secondSteps <= alone; ++secondSteps) {
                SCOPED_TRACE(testing::Message() << "refused: " << refused << ", first alone for " << firstSteps
                                                << " steps, then the second for " << secondSteps);
                QTemporaryDir dir;
                for (const char* name : kNames)
                    Put(dir.filePath(QLatin1String(name)), ExportBytes("earlier", name));
                const Outcome outcome = RunWriters(dir, firstSteps, secondSteps, refused);
                for (int writer = 0; writer < 2; ++writer)
                    EXPECT_EQ(outcome.done[writer], writer != refused) << writer;
                // Told "done" both, each had its whole set in place once:
                // the one that stands is whichever went in last.
                const QByteArray first = Content(dir.filePath(QLatin1String(kNames[0])));
                const char* stands = outcome.done[0] && outcome.done[1]
                                         ? kWriters[first.startsWith("first") ? 0 : 1]
                                     : outcome.lastDone >= 0 ? kWriters[outcome.lastDone]
                                                             : "earlier";
                for (const char* name : kNames)
                    EXPECT_EQ(Content(dir.filePath(QLatin1String(name))), ExportBytes(stands, name)) << name;
                EXPECT_EQ(EntriesOf(dir).join(QLatin1Char(' ')).toStdString(), "a.dbf a.prj a.shp a.shx");
                if (testing::Test::HasFailure())
                    return;
                // Later hand-overs than the writers made repeat this order.
                if (outcome.steps[1] < secondSteps)
                    break;
            }
        }
    }
}

} // namespace setturns
