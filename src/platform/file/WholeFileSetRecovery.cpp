#include "platform/file/WholeFileSetRecovery.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileRename.h"
#include "platform/file/WholeFileSetList.h"

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

bool Exists(const std::string& path)
{
    return PathExists(path.c_str());
}

void Note(int& error, int step)
{
    if (!error)
        error = step;
}

int Errno()
{
    return errno ? errno : EIO;
}

struct ItemPaths
{
    std::string target;
    std::string temporary;
    std::string setAside; // "" when there was no old file
};

ItemPaths PathsOf(const WholeFileSetList& list, size_t i)
{
    const WholeFileSetItem& item = list.Items()[i];
    const std::string& folder = list.Folder();
    return {folder + item.target, folder + item.temporary,
            item.setAside.empty() ? std::string() : folder + item.setAside};
}

// Whether the set's own new file of item i stands at path: known by its
// kept name held open, so a file another program put there never passes
// for it.
bool IsSetsFile(const WholeFileSetList& list, size_t i, const std::string& path)
{
    const int held = list.Held(i);
    return held >= 0 && PathIsHeldFile(path.c_str(), held);
}

// Another program's file, taken off target by mistake, goes back where the
// name is still free; where it was taken again, the newer file stays.
// EEXIST once settled so, else the errno.
int PutBackOthers(const std::string& from, const std::string& target)
{
    const int back = RenameIfFree(from.c_str(), target.c_str());
    return back == 0 || back == EEXIST || back == ENOENT ? EEXIST : back;
}

// Takes the set's new file of item i off its target, onto its temporary's
// name: moved first and looked at after, so a file another program put
// there between the look and the move goes back. 0 once the target is free
// of the set's file (or never had it); EEXIST where another's file stands
// there, which stays; else the errno.
int TakeNewFileOff(const WholeFileSetList& list, size_t i)
{
    const ItemPaths paths = PathsOf(list, i);
    if (list.Held(i) < 0)
        // Nothing to know it by: one still under its temporary's name never
        // left it; at the target it cannot be told from another's.
        return Exists(paths.temporary) || !Exists(paths.target) ? 0 : EEXIST;
    if (IsSetsFile(list, i, paths.temporary))
        return 0;
    // Another's file, taken off by an undo cut short.
    if (Exists(paths.temporary))
        return PutBackOthers(paths.temporary, paths.target);
    if (!IsSetsFile(list, i, paths.target))
        return Exists(paths.target) ? EEXIST : 0;
    if (GetWholeFileCalls().rename(paths.target.c_str(), paths.temporary.c_str()) != 0)
        return errno == ENOENT ? 0 : Errno();
    return IsSetsFile(list, i, paths.temporary) ? 0 : PutBackOthers(paths.temporary, paths.target);
}

// Another program's file stands at item i's target. What of the set waits
// for the name (at waiting: the old file going back, the new one going
// on) stays while another set at work may still take its file off again:
// EINPROGRESS. Else the file there is one whose writer was told "done",
// and the item is given up to it.
int GiveUpOrWait(WholeFileSetList& list, size_t i, OtherSets waitFor, const std::string& waiting)
{
    if (!waiting.empty() && Exists(waiting) && AnotherSetAtWork(list, list.Items()[i].target, waitFor))
        return EINPROGRESS;
    return list.Record(WholeFileSetStep::GivenUp, i);
}

// Back to the old file of item i: the set's new one off the target, then
// the old one onto it where the name is free. A name another program has
// written since keeps that file, and the old one is given up once no other
// set at work may take that file off again. 0, EINPROGRESS or the errno.
int UndoItem(WholeFileSetList& list, size_t i, OtherSets waitFor)
{
    const ItemPaths paths = PathsOf(list, i);
    const int off = TakeNewFileOff(list, i);
    if (off == EEXIST)
        return GiveUpOrWait(list, i, waitFor, paths.setAside);
    if (off)
        return off;
    // A set-aside gone was never made, or is back already.
    if (!paths.setAside.empty()) {
        const int back = RenameIfFree(paths.setAside.c_str(), paths.target.c_str());
        if (back == EEXIST)
            return GiveUpOrWait(list, i, waitFor, paths.setAside);
        if (back && back != ENOENT)
            return back;
    }
    return list.Record(WholeFileSetStep::Undone, i);
}

// On to the new file of item i, onto its target where the name is free.
// 0, EINPROGRESS or the errno.
int FinishItem(WholeFileSetList& list, size_t i, OtherSets waitFor)
{
    const ItemPaths paths = PathsOf(list, i);
    const int placed = RenameIfFree(paths.temporary.c_str(), paths.target.c_str());
    if (placed == 0)
        return list.Record(WholeFileSetStep::Placed, i);
    if (placed != EEXIST && placed != ENOENT)
        return placed;
    if (Exists(paths.target)) {
        // Renamed by a writer cut short before it could record it, or
        // another program's file, which stays.
        const bool sets = list.Held(i) >= 0 ? IsSetsFile(list, i, paths.target) : placed == ENOENT;
        return sets ? list.Record(WholeFileSetStep::Placed, i)
                    : GiveUpOrWait(list, i, waitFor, paths.temporary);
    }
    if (placed == EEXIST)
        return placed;
    // The new file is lost: the old one, where it still stands, is better
    // than none.
    if (!paths.setAside.empty()) {
        const int back = RenameIfFree(paths.setAside.c_str(), paths.target.c_str());
        if (back && back != EEXIST && back != ENOENT)
            return back;
    }
    return list.Record(WholeFileSetStep::GivenUp, i);
}

// Once every item is settled: the renames made to last, then the
// temporaries, set-asides and kept names go (none is a file the set still
// needs), then the list.
int CloseSettledSet(WholeFileSetList& list)
{
    const std::string& folder = list.Folder();
    if (const int error = SyncFolderOfPath((folder.empty() ? std::string("./") : folder).c_str()))
        return error;
    int error = 0;
    for (const WholeFileSetItem& item : list.Items())
        for (const std::string* name : {&item.temporary, &item.setAside, &item.kept})
            if (!name->empty() && GetWholeFileCalls().unlink((folder + *name).c_str()) != 0 &&
                errno != ENOENT)
                Note(error, Errno());
    if (error)
        return error;
    list.Remove();
    return 0;
}

} // namespace

// A record refused stops the recovery, which the next sweep takes up from
// what is recorded. An item waiting stops nothing: the rest are put right,
// and the list is kept.
int FinishWholeFileSet(WholeFileSetList& list, OtherSets waitFor)
{
    int error = 0;
    bool waits = false;
    for (size_t i = 0; i < list.Items().size() && !error; ++i)
        if (!list.Items()[i].placed && !list.Items()[i].settled) {
            error = FinishItem(list, i, waitFor);
            waits = waits || error == EINPROGRESS;
            error = error == EINPROGRESS ? 0 : error;
        }
    return error ? error : waits ? EINPROGRESS : CloseSettledSet(list);
}

int UndoWholeFileSet(WholeFileSetList& list, OtherSets waitFor)
{
    int error = 0;
    bool waits = false;
    for (size_t i = list.Items().size(); i-- > 0 && !error;)
        if (!list.Items()[i].settled) {
            error = UndoItem(list, i, waitFor);
            waits = waits || error == EINPROGRESS;
            error = error == EINPROGRESS ? 0 : error;
        }
    return error ? error : waits ? EINPROGRESS : CloseSettledSet(list);
}

void RecoverWholeFileSets(const std::string& folder, std::vector<std::string>* needed)
{
    if (folder.empty())
        return;
    const std::string dir = folder.back() == '/' ? folder : folder + '/';
    std::vector<std::string> lists;
    std::vector<std::string> names;
    if (GetWholeFileCalls().readFolder(dir.c_str(), &names) == 0)
        for (const std::string& name : names) {
            TemporaryName parsed;
            // Another machine's locks may not reach this one: its lists
            // are left to it.
            if (ParseTemporaryName(name, &parsed) && parsed.kind == TemporaryKind::SetList &&
                IsOwnHost(parsed.host))
                lists.push_back(name);
        }
    // The list's own lock tells whether anyone is at work on it: its writer
    // holds it from before the list can be read until it is removed, so
    // the writer's liveness adds nothing.
    const auto keepNames = [needed](const std::vector<WholeFileSetItem>& items) {
        if (!needed)
            return;
        for (const WholeFileSetItem& item : items)
            for (const std::string* name : {&item.temporary, &item.setAside, &item.kept})
                if (!name->empty())
                    needed->push_back(*name);
    };
    const auto keepNamesOf = [&](const std::string& name) {
        std::vector<WholeFileSetItem> items;
        if (ReadWholeFileSetList(dir, name, &items))
            keepNames(items);
    };
    // A set waiting for a name another of these lists still names is taken
    // up again once another was put right; when none was, only a set held
    // at work is waited for.
    OtherSets waitFor = OtherSets::HeldOrThisHosts;
    while (!lists.empty()) {
        std::vector<std::string> waiting;
        bool closed = false;
        for (const std::string& name : lists) {
            WholeFileSetList list;
            switch (list.Take(dir, name)) {
            case WholeFileSetList::Taken::NotAList:
                // Cut short while it was written, before anything was renamed.
                list.Remove();
                break;
            case WholeFileSetList::Taken::Busy:
                keepNamesOf(name);
                break;
            case WholeFileSetList::Taken::Yes: {
                const int error = list.Way() == WholeFileSetWay::Forward
                                      ? FinishWholeFileSet(list, waitFor)
                                      : UndoWholeFileSet(list, waitFor);
                closed = closed || !error;
                if (error == EINPROGRESS)
                    waiting.push_back(name);
                else if (error)
                    keepNames(list.Items());
                break;
            }
            }
        }
        if (!closed) {
            if (waitFor == OtherSets::Held) {
                for (const std::string& name : waiting)
                    keepNamesOf(name);
                break;
            }
            waitFor = OtherSets::Held;
        }
        lists = std::move(waiting);
    }
}
