#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct WholeFileSetItem;

// Files that are replaced together, each as WriteWholeFile replaces one: the
// bytes of every file go into a new file beside its target first, checked
// through write, sync and close; only when all of them are whole does Commit
// put them in place, in the order they were added. A device or a pipe at a
// target is written in place at the commit, before anything is renamed, so a
// pipe nobody reads fails the set with every target as it was.
//
// Two or more files renamed into place are all new or all old: each old
// file is set aside before its new one takes the name, and put back when a
// later rename is refused. What the set does is written down first (see
// WholeFileSetList.h), so a set cut short by a kill is finished by the next
// sweep of its folder. Their folder is synced once the names are in place.
// The files of such a set lie in one folder.
//
// The temporaries are named in the target's folder by the rule of
// TemporaryNames.h: short, and carrying the writer's host and pid, so that
// what a killed writer left can be told from what a running one is still
// writing. Before the first file of a folder, Add sweeps from that folder
// what writers of this machine left when they ended.
class WholeFileSet
{
public:
    WholeFileSet() = default;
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
    bool AddCopy(const QString& path, const QString& from, QString* reason = nullptr, bool onlyIfFree = false);
    // Puts every file in place. False when one could not be put in place:
    // *reason and *failedPath name it; every target is then as it was (a
    // device or a pipe keeps what it was given) and no temporary is left.
    // False too when the folder could not be synced after the renames: the
    // set is then undone where it had set old files aside, and stands where
    // it was one new file.
    bool Commit(QString* reason = nullptr, QString* failedPath = nullptr);

private:
    friend bool MoveWholeFile(const QString& from, const QString& to, QString* reason);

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
    bool Put(const QString& path, const QByteArray* bytes, const QString* from, bool onlyIfFree,
             QString* reason);
    void Discard();
    // Commit in two steps, so a move can still take the set back once it
    // stands: Place puts every file in place (undoable when asked, or when
    // more than one file is renamed); Undo or Finish follows.
    bool Place(bool undoable, QString* reason, QString* failedPath);
    void Undo();
    void Finish();
    bool UndoAfter(const Entry& entry, int error, QString* reason, QString* failedPath);
    std::vector<WholeFileSetItem> ListItems() const;

    std::vector<Entry> m_entries;
    QByteArray m_folder; // of the renamed files, with its '/'
    QByteArray m_list;   // the list of an undoable set in place
    bool m_bFailed = false;
};
