#include "platform/file/WholeFile.h"

#include "file_bytes.h"
#include "file_stand_ins.h"

#include "platform/feedback/Prompt.h"
#include "platform/file/ShownFile.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileStream.h"
#include "support/file_calls.h"
#include "support/folder_entries.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace notdurable {

using filestandins::CrossFolderRenameFails;
using filecalls::FolderSyncFails;
using folderentries::EntriesOf;
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

// A file whose rename into place was made, but whose folder could not be
// synced, is in place but not made durable: said so, with the file and the
// reason, for a single write and for a move. A move that must copy takes
// its copy back instead and keeps its source.
TEST(WholeFileOutcome, InPlaceButNotDurableIsSaidApart)
{
    enum class Call { Write, Move, MoveAcross };
    const struct
    {
        const char* name;
        Call call;
        WholeFileOutcome outcome;
    } cases[] = {
        {"a write", Call::Write, WholeFileOutcome::NotDurable},
        {"a move", Call::Move, WholeFileOutcome::NotDurable},
        {"a move across file systems", Call::MoveAcross, WholeFileOutcome::NotInPlace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QTemporaryDir from;
        const QString target = dir.filePath(QStringLiteral("report.txt"));
        const QString source = from.filePath(QStringLiteral("staged.txt"));
        Put(target, "old");
        Put(source, "new");
        QString reason;
        WholeFileOutcome outcome = WholeFileOutcome::Durable;
        bool done = true;
        {
            ScopedCalls calls(
                {.sync = FolderSyncFails, .rename = c.call == Call::MoveAcross ? CrossFolderRenameFails : nullptr});
            done = c.call == Call::Write ? WriteWholeFile(target, "new", &reason, &outcome)
                                         : MoveWholeFile(source, target, &reason, &outcome);
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(EIO)));
        const bool placed = c.outcome == WholeFileOutcome::NotDurable;
        EXPECT_EQ(Content(target), placed ? QByteArray("new") : QByteArray("old"));
        EXPECT_EQ(EntriesOf(dir), QStringList{QStringLiteral("report.txt")});
        if (c.call != Call::Write) {
            EXPECT_EQ(EntriesOf(from), placed ? QStringList() : QStringList{QStringLiteral("staged.txt")});
        }
        const QString message = NotDurableMessage(target, reason);
        EXPECT_TRUE(message.contains(QLatin1String("in place but not made durable")));
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(target)));
        EXPECT_TRUE(message.contains(reason));
    }
}

// Without a failure every call says its file is in place and durable; a
// failure before the rename says it is not in place.
TEST(WholeFileOutcome, DurableOrNotInPlace)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("report.txt"));
    WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
    ASSERT_TRUE(WriteWholeFile(target, "one", nullptr, &outcome));
    EXPECT_EQ(outcome, WholeFileOutcome::Durable);
    QString reason;
    {
        ScopedCalls calls({.sync = filecalls::FailingSync});
        EXPECT_FALSE(WriteWholeFile(target, "two", &reason, &outcome));
    }
    EXPECT_EQ(outcome, WholeFileOutcome::NotInPlace);
    EXPECT_EQ(Content(target), QByteArray("one"));
}

// A log or report the user is shown, committed from a stream or written
// whole, stands when it is in place, durable or not; the one not made
// durable is said, with the file and the reason, and a failure before the
// rename is no file to show.
TEST(ShownFile, StandsInPlaceAndSaysWhenNotDurable)
{
    const struct
    {
        const char* name;
        int (*sync)(int fd);
        bool stands;
    } cases[] = {
        {"durable", nullptr, true},
        {"the folder not synced", FolderSyncFails, true},
        {"the file not synced", filecalls::FailingSync, false},
    };
    for (const auto& c : cases) {
        for (const bool fromStream : {true, false}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(fromStream ? "from a stream" : "written whole");
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("import.log"));
            ScriptedPrompt prompt;
            ScopedPrompt shown(&prompt);
            WholeFileStream stream;
            ASSERT_NE(stream.File(), nullptr);
            std::fputs("3 records imported\n", stream.File());
            QString reason;
            bool stands = false;
            {
                ScopedCalls calls({.sync = c.sync});
                stands = fromStream ? CommitShownStream(stream, path, &reason)
                                    : WriteShownFile(path, "3 records imported\n", &reason);
            }
            EXPECT_EQ(stands, c.stands);
            EXPECT_EQ(reason, c.sync ? QString::fromLocal8Bit(std::strerror(EIO)) : QString());
            EXPECT_EQ(Content(path), c.stands ? QByteArray("3 records imported\n") : QByteArray("<missing>"));
            if (c.sync == FolderSyncFails) {
                ASSERT_EQ(prompt.m_shown.size(), size_t(1));
                EXPECT_EQ(prompt.m_shown[0].text, NotDurableMessage(path, QString::fromLocal8Bit(std::strerror(EIO))));
            } else {
                EXPECT_TRUE(prompt.m_shown.empty());
            }
        }
    }
}

} // namespace notdurable
