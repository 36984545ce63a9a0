#include "platform/file/WholeFileSetRecovery.h"

#include "platform/feedback/Prompt.h"
#include "platform/file/FileIdentity.h"
#include "platform/file/TemporaryNameRule.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileRename.h"
#include "platform/file/WholeFileSetList.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>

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

// A step of an undo recorded where the list can still be written; one
// that cannot goes on from what this process holds, and an undo is the
// same again from any record it left.
void Remember(WholeFileSetList& list, WholeFileSetStep step, size_t i)
{
    (void)list.Record(step, i);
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

// Whether the set's own new file of item i stands at path as the set made
// it: known by its kept name held open, so a file another program put there
// never passes for it, and by its recorded identity, so one another program
// wrote into in place is not the set's any more.
bool IsSetsFile(const WholeFileSetList& list, size_t i, const std::string& path)
{
    const int held = list.Held(i);
    return held >= 0 && PathIsHeldFile(path.c_str(), held) &&
           (list.Items()[i].identity.empty() || list.IsRecordedFile(i, held));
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
    const WholeFileCalls& calls = GetWholeFileCalls();
    if (list.Held(i) < 0) {
        // Nothing held to know it by: one still under its temporary's name
        // never left it; a placement recorded is trusted only while the
        // file at the name is still the one placed, as the list recorded
        // it (a list of the oldest form records nothing to know it by).
        // Any other file there stays. Once moved it is known by what was
        // seen just before: a rename may stamp a file anew.
        if (Exists(paths.temporary) || !Exists(paths.target))
            return 0;
        const std::string seen = IdentityTextAt(paths.target);
        if (!list.Items()[i].placed || !IsSameIdentityText(list.Items()[i].identity, seen))
            return EEXIST;
        if (calls.rename(paths.target.c_str(), paths.temporary.c_str()) != 0)
            return errno == ENOENT ? 0 : Errno();
        return IsSameIdentityText(seen, IdentityTextAt(paths.temporary)) ? 0
                                                                        : PutBackOthers(paths.temporary, paths.target);
    }
    // Placed by a link whose removal of the temporary's name never came:
    // that name goes first, so the file is moved off the target below.
    if (IsSetsFile(list, i, paths.temporary) && IsSetsFile(list, i, paths.target) &&
        calls.unlink(paths.temporary.c_str()) != 0 && errno != ENOENT)
        return Errno();
    if (IsSetsFile(list, i, paths.temporary))
        return 0;
    // Another's file, taken off by an undo cut short.
    if (Exists(paths.temporary))
        return PutBackOthers(paths.temporary, paths.target);
    if (!IsSetsFile(list, i, paths.target))
        return Exists(paths.target) ? EEXIST : 0;
    if (calls.rename(paths.target.c_str(), paths.temporary.c_str()) != 0)
        return errno == ENOENT ? 0 : Errno();
    // The held file, judged just before the move.
    return PathIsHeldFile(paths.temporary.c_str(), list.Held(i)) ? 0 : PutBackOthers(paths.temporary, paths.target);
}

// Removes the name setAside where target holds the very file it names (a
// link put the old file there, and the removal of its other name never
// came). 0 once the name is gone; EEXIST where another file stands at
// target; else the errno.
int DropSetAsideName(const std::string& setAside, const std::string& target)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(setAside.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0)
        return errno == ENOENT ? 0 : Errno();
    int error = EEXIST;
    if (PathIsHeldFile(target.c_str(), fd) && PathIsHeldFile(setAside.c_str(), fd))
        error = calls.unlink(setAside.c_str()) == 0 || errno == ENOENT ? 0 : Errno();
    calls.close(fd);
    return error;
}

// An old file whose name another file holds now (another program's, or,
// without a second name of the set's new file, one the set cannot know for
// its own) is never removed with the set: it is kept beside the target
// under a name that says so, and the user told. 0, or the errno (the list
// then stays).
int KeepOldFile(const WholeFileSetList& list, size_t i)
{
    const ItemPaths paths = PathsOf(list, i);
    if (paths.setAside.empty() || !Exists(paths.setAside))
        return 0;
    for (int n = 1; n < 100; ++n) {
        const std::string kept = paths.target + ".earlier" + (n > 1 ? std::to_string(n) : std::string());
        int moved = RenameIfFree(paths.setAside.c_str(), kept.c_str());
        if (moved == EEXIST)
            moved = DropSetAsideName(paths.setAside, kept);
        if (moved == EEXIST)
            continue;
        if (moved)
            return moved;
        GetPrompt().Message(QStringLiteral("%1 could not be put back as it was: another file stands there now. "
                                           "The earlier file is kept as %2.")
                                .arg(QFile::decodeName(paths.target.c_str()), QFile::decodeName(kept.c_str())),
                            MsgIcon::Exclamation);
        return 0;
    }
    return EEXIST;
}

// The old file of item i given up to the file at its target.
int GiveUp(WholeFileSetList& list, size_t i)
{
    if (const int error = KeepOldFile(list, i))
        return error;
    Remember(list, WholeFileSetStep::GivenUp, i);
    return 0;
}

// The old file at setAside back at target, onto a free name only, or found
// there already. 0, or the errno (EEXIST: another file holds the name).
int PutBackOldFile(const std::string& setAside, const std::string& target)
{
    const int back = RenameIfFree(setAside.c_str(), target.c_str());
    return back == EEXIST ? DropSetAsideName(setAside, target) : back;
}

// Back to the old file of item i: the set's new one off the target, then
// the old one onto it where the name is free. A name another program has
// written since keeps that file, and the old one is kept beside it. 0 or
// the errno.
int UndoItem(WholeFileSetList& list, size_t i)
{
    const ItemPaths paths = PathsOf(list, i);
    const int off = TakeNewFileOff(list, i);
    if (off == EEXIST)
        return GiveUp(list, i);
    if (off)
        return off;
    // A set-aside gone was never made, or is back already.
    if (!paths.setAside.empty()) {
        const int back = PutBackOldFile(paths.setAside, paths.target);
        if (back == EEXIST)
            return GiveUp(list, i);
        if (back && back != ENOENT)
            return back;
    }
    Remember(list, WholeFileSetStep::Undone, i);
    return 0;
}

// Whether the old file of item i still stands aside.
bool StandsAside(const WholeFileSetList& list, size_t i)
{
    const std::string& setAside = list.Items()[i].setAside;
    return !setAside.empty() && Exists(list.Folder() + setAside);
}

// Once every item is settled: the renames made to last, then the
// temporaries, set-asides and kept names go (none is a file the set still
// needs; going back, a set-aside goes only as a second name of the old
// file at its target), then the list.
int CloseSettledSet(WholeFileSetList& list, WholeFileSetWay way)
{
    const std::string& folder = list.Folder();
    if (const int error = SyncFolderOfPath((folder.empty() ? std::string("./") : folder).c_str()))
        return error;
    int error = 0;
    for (const WholeFileSetItem& item : list.Items()) {
        for (const std::string* name : {&item.temporary, &item.kept})
            if (!name->empty() && GetWholeFileCalls().unlink((folder + *name).c_str()) != 0 && errno != ENOENT)
                Note(error, Errno());
        if (item.setAside.empty())
            continue;
        if (way == WholeFileSetWay::Back)
            Note(error, DropSetAsideName(folder + item.setAside, folder + item.target));
        else if (GetWholeFileCalls().unlink((folder + item.setAside).c_str()) != 0 && errno != ENOENT)
            Note(error, Errno());
    }
    if (error)
        return error;
    return list.Remove();
}

} // namespace

// A step refused stops the recovery, which the next one takes up from what
// is recorded.
int FinishWholeFileSet(WholeFileSetList& list)
{
    return CloseSettledSet(list, WholeFileSetWay::Forward);
}

int UndoWholeFileSet(WholeFileSetList& list)
{
    int error = 0;
    // An old file still aside is put back whatever the records say.
    for (size_t i = list.Items().size(); i-- > 0 && !error;)
        if (!list.Items()[i].settled || StandsAside(list, i))
            error = UndoItem(list, i);
    return error ? error : CloseSettledSet(list, WholeFileSetWay::Back);
}

namespace {

// Every list in folder a writer of this machine left: each put right
// (settle), or only read. 0, or the errno of the first that stays
// unsettled; a folder that cannot be listed gives no judgement either.
int EachList(const std::string& folder, std::vector<std::string>* needed, bool settle)
{
    if (folder.empty())
        return 0;
    const std::string dir = folder.back() == '/' ? folder : folder + '/';
    std::vector<std::string> names;
    if (GetWholeFileCalls().readFolder(dir.c_str(), &names) != 0)
        return Errno();
    int unsettled = 0;
    const auto keepNames = [needed](const std::vector<WholeFileSetItem>& items) {
        if (!needed)
            return;
        for (const WholeFileSetItem& item : items)
            for (const std::string* name : {&item.temporary, &item.setAside, &item.kept})
                if (!name->empty())
                    needed->push_back(*name);
    };
    // The names in the listing of the list's writer.
    const auto writersNames = [&](const TemporaryName& writer) {
        std::vector<std::pair<const std::string*, TemporaryKind>> found;
        for (const std::string& name : names) {
            TemporaryName parsed;
            if (ParseTemporaryName(name, &parsed) && parsed.pid == writer.pid && parsed.host == writer.host)
                found.emplace_back(&name, parsed.kind);
        }
        return found;
    };
    // Of a list that cannot be read whole, nothing its writer left is
    // known not to be needed.
    const auto keepWritersNames = [&](const TemporaryName& writer) {
        for (const auto& [name, kind] : writersNames(writer))
            if (needed)
                needed->push_back(*name);
    };
    const auto setAsideStands = [&](const TemporaryName& writer) {
        const auto found = writersNames(writer);
        return std::any_of(found.begin(), found.end(), [&](const auto& named) {
            return named.second == TemporaryKind::SetAside && Exists(dir + *named.first);
        });
    };
    for (const std::string& name : names) {
        TemporaryName parsed;
        // Another machine's lists are left to it.
        if (!ParseTemporaryName(name, &parsed) || parsed.kind != TemporaryKind::SetList || !IsOwnHost(parsed.host))
            continue;
        if (!settle) {
            std::vector<WholeFileSetItem> items;
            if (ReadWholeFileSetList(dir, name, &items))
                keepNames(items);
            else if (Exists(dir + name))
                keepWritersNames(parsed);
            continue;
        }
        WholeFileSetList list;
        switch (list.Take(dir, name)) {
        case WholeFileSetList::Taken::NotAList:
            // Cut short while it was written, before anything was renamed;
            // an old file its writer set aside says otherwise, and stays
            // with the list for whoever puts it right.
            Note(unsettled, setAsideStands(parsed) ? EIO : list.Remove());
            continue;
        case WholeFileSetList::Taken::Unreadable:
            // It may read another time.
            keepWritersNames(parsed);
            Note(unsettled, EIO);
            continue;
        case WholeFileSetList::Taken::Busy:
            continue;
        case WholeFileSetList::Taken::Yes:
            break;
        }
        const int error = list.Way() == WholeFileSetWay::Forward ? FinishWholeFileSet(list) : UndoWholeFileSet(list);
        if (error)
            keepNames(list.Items());
        Note(unsettled, error);
    }
    return unsettled;
}

} // namespace

int RecoverWholeFileSets(const std::string& folder, std::vector<std::string>* needed)
{
    return EachList(folder, needed, true);
}

void NamesListsNeed(const std::string& folder, std::vector<std::string>* needed)
{
    (void)EachList(folder, needed, false);
}
