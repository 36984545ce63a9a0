#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Files that are replaced together, each as WriteWholeFile replaces one: the
// bytes of every file go into a new file beside its target first, checked
// through write, sync and close; only when all of them are whole does Commit
// put them in place, in the order they were added. A device or a pipe at a
// target is written in place at the commit, before anything is renamed, so a
// pipe nobody reads fails the set with every target as it was.
//
// The temporaries are named "vtl<pid>-<n>.tmp" in the target's folder: short,
// so they fit wherever the target's name fits, and carrying the writer's pid,
// so that what a killed writer left can be told from what a running one is
// still writing.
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
    // Puts every file in place. False when one could not be put in place:
    // *reason and *failedPath name it; the files renamed before it stay in
    // place, the others are as they were, and no temporary is left.
    bool Commit(QString* reason = nullptr, QString* failedPath = nullptr);

private:
    struct Entry
    {
        QString path;
        QByteArray target;
        QByteArray temp;  // empty for a target written in place
        QByteArray bytes; // kept for a target written in place only
    };
    void Discard();

    std::vector<Entry> m_entries;
    bool m_bFailed = false;
};
