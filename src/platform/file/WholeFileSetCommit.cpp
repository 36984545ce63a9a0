// The commit of a WholeFileSet: its files put in place, and taken back or
// finished.

#include "platform/file/WholeFileSet.h"

#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileRename.h"
#include "platform/file/WholeFileSetList.h"
#include "platform/file/WholeFileSetRecovery.h"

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

} // namespace

bool WholeFileSet::Commit(QString* reason, QString* failedPath, WholeFileOutcome* outcome)
{
    if (outcome)
        *outcome = WholeFileOutcome::NotInPlace;
    if (!Place(false, reason, failedPath, outcome))
        return false;
    Finish();
    if (outcome)
        *outcome = WholeFileOutcome::Durable;
    return true;
}

bool WholeFileSet::Failed(const Entry* entry, int error, QString* reason, QString* failedPath)
{
    if (entry && failedPath)
        *failedPath = entry->path;
    m_bFailed = true;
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
    return PlaceListed(renamed, reason, failedPath);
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

bool WholeFileSet::PlaceListed(const std::vector<Entry*>& renamed, QString* reason,
                               QString* failedPath)
{
    const QByteArray folder = FolderOf(renamed.front()->target);
    std::vector<WholeFileSetItem> items;
    const auto bare = [&](const QByteArray& path) { return path.mid(folder.size()).toStdString(); };
    for (Entry* entry : renamed) {
        if (FolderOf(entry->target) != folder)
            return Failed(entry, EXDEV, reason, failedPath);
        if (!entry->onlyIfFree && PathExists(entry->target.constData()))
            entry->setAside =
                QByteArray::fromStdString(m_names.Make(folder.toStdString(), TemporaryKind::SetAside));
        WholeFileSetItem& item = items.emplace_back();
        item.target = bare(entry->target);
        item.temporary = bare(entry->temp);
        if (!entry->setAside.isEmpty())
            item.setAside = bare(entry->setAside);
    }
    m_list = std::make_unique<WholeFileSetList>();
    if (const int error = m_list->Create(folder.toStdString(), items)) {
        m_list.reset();
        return Failed(renamed.front(), error, reason, failedPath);
    }
    // Every old file aside first, then every new one onto its free name;
    // each step recorded before the next, and every new file held by the
    // list, so an undo touches only what this set did, and a name only while
    // it still holds this set's file.
    const WholeFileCalls& calls = GetWholeFileCalls();
    for (size_t i = 0; i < renamed.size(); ++i) {
        const Entry& entry = *renamed[i];
        if (entry.setAside.isEmpty())
            continue;
        if (calls.rename(entry.target.constData(), entry.setAside.constData()) != 0)
            return UndoAfter(entry, errno, reason, failedPath);
        if (const int error = m_list->Record(WholeFileSetStep::SetAside, i))
            return UndoAfter(entry, error, reason, failedPath);
    }
    for (size_t i = 0; i < renamed.size(); ++i) {
        const Entry& entry = *renamed[i];
        if (const int error = RenameIfFree(entry.temp.constData(), entry.target.constData()))
            return UndoAfter(entry, error, reason, failedPath);
        if (const int error = m_list->Record(WholeFileSetStep::Placed, i))
            return UndoAfter(entry, error, reason, failedPath);
    }
    if (const int error = SyncFolderOfPath(renamed.back()->target.constData()))
        return UndoAfter(*renamed.back(), error, reason, failedPath);
    return true;
}

bool WholeFileSet::UndoAfter(const Entry& entry, int error, QString* reason, QString* failedPath)
{
    if (failedPath)
        *failedPath = entry.path;
    Undo();
    return FailWith(reason, error);
}

void WholeFileSet::Undo()
{
    if (m_list) {
        m_list->Record(WholeFileSetStep::Back);
        const std::string folder = m_list->Folder();
        // A step refused keeps the list, and what it names, for the sweep;
        // so does an old file waiting for its name.
        if (UndoWholeFileSet(*m_list) != 0)
            for (Entry& entry : m_entries)
                entry.temp.clear();
        m_list.reset();
        RecoverAfterSet(folder);
    }
    m_bFailed = true;
    Discard();
}

void WholeFileSet::Finish()
{
    if (m_list) {
        // Every new file stands: only the old ones and the list go.
        const std::string folder = m_list->Folder();
        FinishWholeFileSet(*m_list);
        m_list.reset();
        RecoverAfterSet(folder);
    }
    for (Entry& entry : m_entries)
        entry.temp.clear();
    m_entries.clear();
}

void WholeFileSet::RecoverAfterSet(const std::string& folder)
{
    // Once this set's list is let go: another set waiting for a name this
    // one held gets it, or gives its old file up to this one's; and this
    // one, waiting, is taken up again should the other have ended between
    // its look and the letting go.
    RecoverWholeFileSets(folder.empty() ? std::string("./") : folder);
}
