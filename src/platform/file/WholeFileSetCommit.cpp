// The commit of a WholeFileSet: its files put in place, and taken back or
// finished.

#include "platform/file/WholeFileSet.h"

#include "platform/file/FolderWriterLock.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileRename.h"
#include "platform/file/WholeFileSetList.h"
#include "platform/file/WholeFileSetRecovery.h"

#include "platform/feedback/ProgressSink.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A device or a pipe cannot be replaced by a file: it gets the bytes (or
// those of the file from) as it is. Opened without waiting, so a pipe
// nobody reads fails instead of hanging.
int WriteInPlace(const QByteArray& target, const QByteArray& bytes, const QByteArray& from)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int source =
        from.isEmpty() ? -1 : calls.open(from.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC, 0);
    if (!from.isEmpty() && source < 0)
        return errno;
    const int fd = calls.open(target.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) {
        const int error = errno;
        if (source >= 0)
            calls.close(source);
        return error;
    }
    const int flags = calls.fileFlags(fd, F_GETFL, 0);
    if (flags != -1)
        calls.fileFlags(fd, F_SETFL, flags & ~O_NONBLOCK);
    int error = source >= 0 ? CopyEveryByte(source, fd, calls.read, calls.write)
                            : WriteEveryByte(fd, bytes.constData(), size_t(bytes.size()), calls.write);
    if (source >= 0)
        calls.close(source);
    if (calls.close(fd) != 0 && !error)
        error = errno;
    return error;
}

// A wait for a folder, said through a progress sink, which may cancel it.
class LockWaitShown : public FolderLockWatch
{
public:
    // A wait has no measure of how far it is.
    explicit LockWaitShown(ProgressSink& sink) : m_sink(sink) { m_sink.ShowProgressBar(false); }

    bool Waiting(const std::string& folder) override
    {
        if (!m_bSaid)
            m_sink.SetText(QStringLiteral("Waiting for another program writing in %1...")
                               .arg(QFile::decodeName(QByteArray::fromStdString(folder))));
        m_bSaid = true;
        return !m_sink.IsCancelled();
    }

private:
    ProgressSink& m_sink;
    bool m_bSaid = false;
};

} // namespace

void WholeFileSet::ShowWaitsAs(const QString& caption)
{
    m_waitCaption = caption;
}

bool WholeFileSet::Commit(QString* reason, QString* failedPath, WholeFileOutcome* outcome)
{
    if (outcome)
        *outcome = WholeFileOutcome::NotInPlace;
    return Place(false, reason, failedPath, outcome) && Finish(true, reason, failedPath, outcome);
}

bool WholeFileSet::Failed(const Entry* entry, int error, QString* reason, QString* failedPath)
{
    if (entry && failedPath)
        *failedPath = entry->path;
    m_bFailed = true;
    m_lock.reset();
    Discard();
    return FailWith(reason, error);
}

bool WholeFileSet::Place(bool undoable, QString* reason, QString* failedPath,
                         WholeFileOutcome* outcome)
{
    if (m_bFailed)
        return FailWith(reason, ECANCELED);
    // What can refuse goes first: a pipe nobody reads leaves every target
    // as it was.
    for (Entry& entry : m_entries) {
        if (!entry.temp.isEmpty())
            continue;
        if (const int error = WriteInPlace(entry.target, entry.bytes, entry.from))
            return Failed(&entry, error, reason, failedPath);
        entry.bytes.clear();
    }
    std::vector<Entry*> renamed;
    for (Entry& entry : m_entries)
        if (!entry.temp.isEmpty())
            renamed.push_back(&entry);
    if (renamed.empty()) {
        m_entries.clear();
        return true;
    }
    // One file is put in place by one rename, which a kill cannot cut.
    if (renamed.size() == 1 && !undoable)
        return PlaceOne(*renamed.front(), reason, failedPath, outcome);
    return PlaceListed(renamed, reason, failedPath, outcome);
}

bool WholeFileSet::PlaceOne(Entry& entry, QString* reason, QString* failedPath,
                            WholeFileOutcome* outcome)
{
    const int refused =
        entry.onlyIfFree ? RenameIfFree(entry.temp.constData(), entry.target.constData())
        : GetWholeFileCalls().rename(entry.temp.constData(), entry.target.constData()) == 0 ? 0
                                                                                            : errno;
    if (refused)
        return Failed(&entry, refused, reason, failedPath);
    const QString path = entry.path;
    const int error = SyncFolderOfPath(entry.target.constData());
    entry.temp.clear();
    m_entries.clear();
    if (!error)
        return true;
    if (outcome)
        *outcome = WholeFileOutcome::NotDurable;
    if (failedPath)
        *failedPath = path;
    return FailWith(reason, error);
}

bool WholeFileSet::PlaceListed(const std::vector<Entry*>& renamed, QString* reason, QString* failedPath,
                               WholeFileOutcome* outcome)
{
    const QByteArray folder = FolderOf(renamed.front()->target);
    const std::string dir = folder.toStdString();
    const auto bare = [&](const QByteArray& path) { return path.mid(folder.size()).toStdString(); };
    for (Entry* entry : renamed)
        if (FolderOf(entry->target) != folder)
            return Failed(entry, EXDEV, reason, failedPath);
    // One writer in the folder at a time: the lock comes before anything
    // is set aside, and what a killed writer left is put right under it
    // before this set starts. No set goes in unlocked.
    m_lock = std::make_unique<FolderWriterLock>();
    FolderLockRefusal refusal;
    if (TakeFolder(dir, &refusal) != FolderWriterLock::Taken::Held) {
        Failed(renamed.front(), refusal.error ? refusal.error : EAGAIN, reason, failedPath);
        if (reason)
            *reason = QString::fromLocal8Bit(refusal.words.c_str());
        if (outcome && refusal.cancelled)
            *outcome = WholeFileOutcome::Cancelled;
        return false;
    }
    // A set left unsettled may hold a target's earlier file aside: nothing
    // goes in over it until it is put right.
    if (const int unsettled = RecoverWholeFileSets(dir.empty() ? std::string("./") : dir))
        return Failed(renamed.front(), unsettled, reason, failedPath);
    // What stands at a target now is the earlier file.
    std::vector<WholeFileSetItem> items;
    for (Entry* entry : renamed) {
        if (!entry->onlyIfFree && PathExists(entry->target.constData()))
            entry->setAside = QByteArray::fromStdString(m_names.Make(dir, TemporaryKind::SetAside));
        WholeFileSetItem& item = items.emplace_back();
        item.target = bare(entry->target);
        item.temporary = bare(entry->temp);
        if (!entry->setAside.isEmpty())
            item.setAside = bare(entry->setAside);
    }
    m_list = std::make_unique<WholeFileSetList>();
    if (const int created = m_list->Create(dir, items)) {
        m_list.reset();
        return Failed(renamed.front(), created, reason, failedPath);
    }
    // Every old file aside first, then every new one onto its free name;
    // each step recorded before the next, and every new file held by the
    // list, so an undo touches only what this set did.
    const WholeFileCalls& calls = GetWholeFileCalls();
    for (size_t i = 0; i < renamed.size(); ++i) {
        const Entry& entry = *renamed[i];
        if (entry.setAside.isEmpty())
            continue;
        if (calls.rename(entry.target.constData(), entry.setAside.constData()) != 0)
            return UndoAfter(entry, errno, reason, failedPath);
        if (const int step = m_list->Record(WholeFileSetStep::SetAside, i))
            return UndoAfter(entry, step, reason, failedPath);
    }
    for (size_t i = 0; i < renamed.size(); ++i) {
        const Entry& entry = *renamed[i];
        if (const int step = RenameIfFree(entry.temp.constData(), entry.target.constData()))
            return UndoAfter(entry, step, reason, failedPath);
        if (const int step = m_list->Record(WholeFileSetStep::Placed, i))
            return UndoAfter(entry, step, reason, failedPath);
    }
    if (const int step = SyncFolderOfPath(renamed.back()->target.constData()))
        return UndoAfter(*renamed.back(), step, reason, failedPath);
    m_lastPlaced = renamed.back()->path;
    return true;
}

FolderWriterLock::Taken WholeFileSet::TakeFolder(const std::string& folder, FolderLockRefusal* refusal)
{
    FolderWriterLock::Taken taken = m_lock->Take(folder, false, refusal);
    if (taken != FolderWriterLock::Taken::Busy)
        return taken;
    if (m_waitCaption.isEmpty())
        return m_lock->Take(folder, true, refusal);
    // Another writer has the folder: the wait goes behind the progress
    // dialog, which says so and may cancel it.
    bool ran = false;
    RunWithProgress(m_waitCaption, [&](ProgressSink& sink) {
        ran = true;
        LockWaitShown shown(sink);
        taken = m_lock->Take(folder, true, refusal, &shown);
        return taken == FolderWriterLock::Taken::Held;
    });
    return ran ? taken : m_lock->Take(folder, true, refusal);
}

bool WholeFileSet::UndoAfter(const Entry& entry, int error, QString* reason, QString* failedPath)
{
    if (failedPath)
        *failedPath = entry.path;
    const bool whole = Undo();
    return FailWith(reason, error, whole);
}

bool WholeFileSet::Undo()
{
    bool whole = true;
    if (m_list) {
        // Never after the set's end is written: a list without it goes
        // back for every reader, so the undo goes on where this record
        // cannot be written.
        m_list->Record(WholeFileSetStep::Back);
        // A step refused keeps the list, and what it names, for the next
        // writer in the folder or the sweep.
        if (UndoWholeFileSet(*m_list) != 0) {
            whole = false;
            for (Entry& entry : m_entries)
                entry.temp.clear();
        }
        m_list.reset();
    }
    m_lock.reset();
    m_bFailed = true;
    Discard();
    return whole;
}

bool WholeFileSet::Finish(bool mayGoBack, QString* reason, QString* failedPath, WholeFileOutcome* outcome)
{
    int error = 0;
    if (m_list) {
        // The set's way is decided here, once: on, by its end record. An
        // end not written leaves a list that goes back for every reader,
        // and nothing more is written to it: the set goes back, or, where
        // it may not, on once the list is gone.
        error = m_list->Record(WholeFileSetStep::End);
        if (error && !m_list->EndWritten() && (mayGoBack || m_list->Remove() != 0)) {
            if (failedPath)
                *failedPath = m_lastPlaced;
            const bool whole = Undo();
            return FailWith(reason, error, whole);
        }
        // Every new file stands: only the old ones and the list go. What
        // cannot go stays for the sweep, which goes on as well.
        FinishWholeFileSet(*m_list);
        m_list.reset();
    }
    m_lock.reset();
    for (Entry& entry : m_entries)
        entry.temp.clear();
    m_entries.clear();
    if (outcome)
        *outcome = error ? WholeFileOutcome::NotDurable : WholeFileOutcome::Durable;
    // The end written but its sync refused: the set stands, and the disk's
    // words say what it reported.
    if (!error)
        return true;
    if (failedPath)
        *failedPath = m_lastPlaced;
    return FailWith(reason, error);
}
