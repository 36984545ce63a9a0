#pragma once

#include "platform/file/FolderWriterLock.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileOutcome.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class WholeFileSetList;

// Files that are replaced together, each as WriteWholeFile replaces one: the
// bytes of every file go into a new file beside its target first, checked
// through write, sync and close; only when all of them are whole does Commit
// put them in place. A device or a pipe at a target is written in place at
// the commit, before anything is renamed, so a pipe nobody reads fails the
// set with every target as it was.
//
// Two or more files renamed into place are all new or all old. The set
// first takes its folder's writer lock (FolderWriterLock.h): another set
// there waits, and past a bound is refused with words that name the lock
// file and the folder. Then every old file is set aside before any new one
// takes a name, each new one takes a name only where it is free, and the old ones
// are put back when a step is refused: only where the name still holds the
// set's own new file (held open), or nothing, so a file another program
// (one that takes no lock) put there meanwhile stays. What the set does is
// written down first, and each rename as it is done, then the set's end
// (see WholeFileSetList.h), so a set cut short by a kill is undone, or
// finished where its list proves it whole, by the next writer in its
// folder, or the next sweep of it. The set's way is decided once, by that
// end: written, the set goes on (told NotDurable where its sync failed);
// not written, its list goes back for every reader, and a writer whose
// list cannot be written undoes what it did from what it holds. Their
// folder is synced once the names are in place. The files of such a set
// lie in one folder. A file alone goes in by one rename, which sets
// nothing aside and takes no lock.
//
// The temporaries are named in the target's folder by the rule of
// TemporaryNames.h: short, and carrying the writer's host and pid, so that
// what a killed writer left can be told from what a running one is still
// writing. Before the first file of a folder, Add sweeps from that folder
// what writers of this machine left when they ended.
class WholeFileSet
{
public:
    WholeFileSet();
    ~WholeFileSet(); // removes the temporaries of a set not committed
    WholeFileSet(const WholeFileSet&) = delete;
    WholeFileSet& operator=(const WholeFileSet&) = delete;

    // Writes bytes beside path. False when that failed (*reason, when given,
    // gets the system's words); the set then commits nothing.
    bool Add(const QString& path, const QByteArray& bytes, QString* reason = nullptr);
    // The same with the bytes of the file at from, read a piece at a time;
    // the new file gets from's mode. With onlyIfFree, path must not exist
    // (EEXIST) and the commit never replaces a file that took the name
    // meanwhile.
    bool AddCopy(const QString& path, const QString& from, QString* reason = nullptr,
                 bool onlyIfFree = false);
    // A wait for the folder another writer holds goes behind the progress
    // dialog (RunWithProgress) under caption, saying what it waits for,
    // and may be cancelled there (*outcome: Cancelled); without, it waits
    // where Commit is called.
    // For a set committed on the window's thread.
    void ShowWaitsAs(const QString& caption);
    // Puts every file in place. False when one could not be put in place:
    // *reason and *failedPath name it; every target is then as it was (a
    // device or a pipe keeps what it was given) and no temporary is left.
    // False too when the folder could not be synced after the renames: the
    // set is then undone where it had set old files aside, and stands where
    // it was one new file (*outcome: NotDurable). False as well, the set
    // standing (*outcome: NotDurable), when the record of its end was
    // written but its sync refused.
    bool Commit(QString* reason = nullptr, QString* failedPath = nullptr,
                WholeFileOutcome* outcome = nullptr);

private:
    friend bool MoveWholeFile(const QString& from, const QString& to, QString* reason,
                              WholeFileOutcome* outcome);

    struct Entry
    {
        QString path;
        QByteArray target;
        QByteArray temp;     // empty for a target written in place
        QByteArray bytes;    // kept for a target written in place only
        QByteArray from;     // a copy's source, kept for a target written in place
        QByteArray setAside; // where the old target goes while the set goes in
        bool onlyIfFree = false;
    };
    // Whose mode a copy takes where it replaces a regular file: its source's,
    // or, for a move, the file's it replaces.
    enum class CopyMode { Source, Target };
    bool Put(const QString& path, const QByteArray* bytes, const QString* from, bool onlyIfFree,
             CopyMode mode, QString* reason);
    void Discard();
    // Commit in two steps, so a move can still take the set back once it
    // stands: Place puts every file in place (undoable when asked, or when
    // more than one file is renamed); Undo or Finish follows, which decides
    // the set's way once. Finish takes the set back only where its end
    // cannot be written and mayGoBack (true, false, *outcome as Commit).
    bool Place(bool undoable, QString* reason, QString* failedPath, WholeFileOutcome* outcome);
    bool PlaceOne(Entry& entry, QString* reason, QString* failedPath, WholeFileOutcome* outcome);
    bool PlaceListed(const std::vector<Entry*>& renamed, QString* reason, QString* failedPath,
                     WholeFileOutcome* outcome);
    // True where the earlier files all stand again.
    bool Undo();
    bool Finish(bool mayGoBack, QString* reason = nullptr, QString* failedPath = nullptr,
                WholeFileOutcome* outcome = nullptr);
    FolderWriterLock::Taken TakeFolder(const std::string& folder, FolderLockRefusal* refusal);
    bool UndoAfter(const Entry& entry, int error, QString* reason, QString* failedPath);
    bool Failed(const Entry* entry, int error, QString* reason, QString* failedPath);
    // The system's words for error into *reason, when given; false.
    // False, with reason the words of error; where earlierWhole is false,
    // saying that the earlier files are not all back yet.
    static bool FailWith(QString* reason, int error, bool earlierWhole = true);
    // The folder part of a path, with its '/' ("" for a bare name).
    static QByteArray FolderOf(const QByteArray& path);

    HandedOutNames m_names; // its temporaries' and set-asides' names, given back when it ends
    std::vector<Entry> m_entries;
    std::unique_ptr<FolderWriterLock> m_lock; // its folder's, held until its last rename
    std::unique_ptr<WholeFileSetList> m_list; // held while an undoable set stands
    QString m_lastPlaced; // the path of its last file put in place by a list
    QString m_waitCaption;
    bool m_bFailed = false;
};
