#include "platform/file/WholeFileSetRecovery.h"

#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/file/WholeFileRename.h"
#include "platform/file/WholeFileSetList.h"

#include <cerrno>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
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

// Once every item is settled: the renames made to last, then the
// temporaries and set-asides go (none is a file the set still needs), then
// the list.
int CloseSettledSet(WholeFileSetList& list)
{
    const std::string& folder = list.Folder();
    if (const int error = SyncFolderOfPath((folder.empty() ? std::string("./") : folder).c_str()))
        return error;
    int error = 0;
    for (const WholeFileSetItem& item : list.Items())
        for (const std::string* name : {&item.temporary, &item.setAside})
            if (!name->empty() && ::unlink((folder + *name).c_str()) != 0 && errno != ENOENT)
                Note(error, Errno());
    if (error)
        return error;
    list.Remove();
    return 0;
}

} // namespace

// A record refused stops the recovery, which the next sweep takes up from
// what is recorded.
int FinishWholeFileSet(WholeFileSetList& list)
{
    const std::string& folder = list.Folder();
    int error = 0;
    for (size_t i = 0; i < list.Items().size() && !error; ++i) {
        const WholeFileSetItem& item = list.Items()[i];
        if (item.placed || item.settled)
            continue;
        const std::string target = folder + item.target;
        const std::string temporary = folder + item.temporary;
        const int renamed = RenameIfFree(temporary.c_str(), target.c_str());
        if (renamed == 0) {
            error = list.Record(WholeFileSetStep::Placed, i);
        } else if (renamed == EEXIST) {
            // Another program has written the name since: its file stays.
            error = list.Record(WholeFileSetStep::GivenUp, i);
        } else if (renamed == ENOENT && Exists(target)) {
            // Renamed by a writer cut short before it could record it.
            error = list.Record(WholeFileSetStep::Placed, i);
        } else if (renamed == ENOENT) {
            // The new file is lost: the old one, where it still stands, is
            // better than none.
            const std::string setAside = folder + item.setAside;
            const int back = item.setAside.empty() || !Exists(setAside)
                                 ? 0
                                 : RenameIfFree(setAside.c_str(), target.c_str());
            error = back && back != EEXIST ? back : list.Record(WholeFileSetStep::GivenUp, i);
        } else {
            error = renamed;
        }
    }
    return error ? error : CloseSettledSet(list);
}

int UndoWholeFileSet(WholeFileSetList& list)
{
    const std::string& folder = list.Folder();
    const WholeFileCalls& calls = GetWholeFileCalls();
    int error = 0;
    for (size_t i = list.Items().size(); i-- > 0 && !error;) {
        const WholeFileSetItem& item = list.Items()[i];
        if (item.settled)
            continue;
        const std::string target = folder + item.target;
        const std::string temporary = folder + item.temporary;
        const std::string setAside = item.setAside.empty() ? std::string() : folder + item.setAside;
        if (item.placed) {
            // The new file at target is the set's own: the old one takes
            // its place again, or, where there was none, it goes back under
            // its temporary's name. A set-aside gone, or a temporary there
            // again, was put back before a cut.
            const std::string& from = setAside.empty() ? target : setAside;
            const std::string& to = setAside.empty() ? temporary : target;
            const bool done = setAside.empty() ? Exists(temporary) : !Exists(setAside);
            if (!done && calls.rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT) {
                error = Errno();
                break;
            }
            error = list.Record(WholeFileSetStep::Undone, i);
        } else if (!setAside.empty() && Exists(setAside)) {
            // Set aside, the new file never in: the name stays free for the
            // old one unless another program has written it since.
            const int back = RenameIfFree(setAside.c_str(), target.c_str());
            if (back && back != EEXIST) {
                error = back;
                break;
            }
            error = list.Record(back ? WholeFileSetStep::GivenUp : WholeFileSetStep::Undone, i);
        }
    }
    return error ? error : CloseSettledSet(list);
}

void RecoverWholeFileSets(const std::string& folder, std::vector<std::string>* needed)
{
    if (folder.empty())
        return;
    const std::string dir = folder.back() == '/' ? folder : folder + '/';
    std::vector<std::string> lists;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(d)) {
            const std::string name = entry->d_name;
            TemporaryName parsed;
            // Another machine's locks may not reach this one: its lists
            // are left to it.
            if (ParseTemporaryName(name, &parsed) && parsed.kind == TemporaryKind::SetList &&
                IsOwnHost(parsed.host))
                lists.push_back(name);
        }
        ::closedir(d);
    }
    // The list's own lock tells whether anyone is at work on it: its writer
    // holds it from before the list can be read until it is removed, so
    // the writer's liveness adds nothing.
    const auto keepNames = [needed](const std::vector<WholeFileSetItem>& items) {
        if (!needed)
            return;
        for (const WholeFileSetItem& item : items)
            for (const std::string* name : {&item.temporary, &item.setAside})
                if (!name->empty())
                    needed->push_back(*name);
    };
    for (const std::string& name : lists) {
        WholeFileSetList list;
        switch (list.Take(dir, name)) {
        case WholeFileSetList::Taken::NotAList:
            // Cut short while it was written, before anything was renamed.
            list.Remove();
            break;
        case WholeFileSetList::Taken::Busy: {
            std::vector<WholeFileSetItem> items;
            if (ReadWholeFileSetList(dir, name, &items))
                keepNames(items);
            break;
        }
        case WholeFileSetList::Taken::Yes: {
            const int error = list.Way() == WholeFileSetWay::Forward ? FinishWholeFileSet(list)
                                                                     : UndoWholeFileSet(list);
            if (error)
                keepNames(list.Items());
            break;
        }
        }
    }
}
