#include "SavedStates.h"

#include "StateFileReport.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/FolderMarkers.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

// The folder part of path ("." for a bare name).
std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder that holds path as it stands now (a link to a folder followed).
FileIdentity FolderIdentityOf(const std::string& path)
{
    return IdentityAtPath((FolderOfPath(path) + "/.").c_str());
}

// The state files this process saved. A load of such a path reads the text
// this process wrote, whatever now stands at the name (the fixed name stays
// for readers outside the program). At close a name is removed only while
// it is still the very file written, so each file is pinned: by a
// descriptor held open on it, or, beyond this library's share of
// descriptors or with none left, by a second name of ours for it (a hard
// link named as this process's temporary, beside it). Either keeps the file
// alive, so no other file can take its number meanwhile: a number noted at
// the save would pass to the next new file once another program saved over
// ours. A killed process leaves its links to the sweep. Where neither pin
// can be had (a file system without links), the file stays at close.
struct SavedState
{
    int fd = -1;            // held open on the file written, or -1
    TemporaryNameHold link; // our other name of that file, or empty
    std::string text;
};
std::mutex g_savedMutex;
std::map<std::string, SavedState> g_saved;
// The marker of each folder with a state saved there (by its prefix): held
// from the first save there until the project there closes, so a save
// there needs no descriptor for it and a run that opens project after
// project keeps none for the folders it left.
std::map<std::string, FolderMarkerHold> g_savedFolders;
// The process whose saves g_saved lists: a forked child inherits the list
// of its parent, whose files are not the child's.
pid_t g_savedBy = 0;

// How many descriptors the held states may take: a quarter of the process's
// limit, so a compile of many stations leaves the rest of the program its
// own.
size_t HoldLimit()
{
    constexpr rlim_t kMostHeld = 1024;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMostHeld / 4;
    return size_t(std::min(limit.rlim_cur / 4, kMostHeld));
}

// Whether path still stands for the file saved: the one held open, or the
// one our link names (its number cannot pass to another file while the
// link stands).
bool StillSaved(const std::string& path, const SavedState& saved)
{
    if (saved.fd >= 0)
        return PathIsHeldFile(path.c_str(), saved.fd);
    return !saved.link.Empty() &&
           IsSameFile(IdentityAtPath(path.c_str()), IdentityAtPath(saved.link.Path().c_str()));
}

// Lets go of what pins a saved state; the file at its name stays.
void Unpin(SavedState& saved)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    if (saved.fd >= 0)
        calls.close(saved.fd);
    if (!saved.link.Empty())
        calls.unlink(saved.link.Path().c_str());
    saved.fd = -1;
    saved.link = TemporaryNameHold();
}

// Under g_savedMutex: in a forked child, forgets what the parent saved.
// Only the child's copies of the descriptors go; the files, the links and
// the markers stay the parent's.
void ForgetInherited()
{
    const pid_t self = ::getpid();
    if (g_savedBy == self)
        return;
    for (auto& entry : g_saved)
        if (entry.second.fd >= 0)
            GetWholeFileCalls().close(entry.second.fd);
    g_saved.clear();
    g_savedFolders.clear();
    g_savedBy = self;
}

// Under g_savedMutex: gives back the marker of each folder no saved state
// is left in.
void LetGoOfEmptyFolders()
{
    std::erase_if(g_savedFolders, [](const auto& folder) {
        return std::none_of(g_saved.begin(), g_saved.end(),
                            [&](const auto& entry) { return FolderPrefixOf(entry.first) == folder.first; });
    });
}

// A process that ends normally takes its links along (the files stay);
// one killed leaves them to the sweep. Skipped while a save is under way.
void LetGoOfLinksAtExit()
{
    const std::unique_lock<std::mutex> lock(g_savedMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    ForgetInherited();
    for (auto& entry : g_saved)
        if (!entry.second.link.Empty()) {
            GetWholeFileCalls().unlink(entry.second.link.Path().c_str());
            entry.second.link = TemporaryNameHold();
        }
}

// Under g_savedMutex: what this process saved at path (any spelling of its
// folder), or the end.
std::map<std::string, SavedState>::iterator FindSaved(const std::string& path)
{
    ForgetInherited();
    const auto exact = g_saved.find(path);
    if (exact != g_saved.end() || g_saved.empty())
        return exact;
    const std::string name = path.substr(path.rfind('/') + 1);
    const FileIdentity folder = FolderIdentityOf(path);
    for (auto it = g_saved.begin(); it != g_saved.end(); ++it)
        if (it->first.substr(it->first.rfind('/') + 1) == name &&
            IsSameFile(FolderIdentityOf(it->first), folder))
            return it;
    return g_saved.end();
}

// Under g_savedMutex: removes the saved state's file while it is still the
// file saved, then forgets it.
void RemoveSaved(std::map<std::string, SavedState>::iterator it)
{
    if (StillSaved(it->first, it->second))
        GetWholeFileCalls().unlink(it->first.c_str());
    Unpin(it->second);
    g_saved.erase(it);
}

} // namespace

std::string FolderPrefixOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

TemporaryNameHold LinkPin(const std::string& from, const std::string& path, int fd)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const std::string folder = FolderPrefixOf(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        TemporaryNameHold link = MakeTemporaryName(folder, TemporaryKind::State);
        if (calls.link(from.c_str(), link.Path().c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        if (PathIsHeldFile(link.Path().c_str(), fd))
            return link;
        calls.unlink(link.Path().c_str());
        return {};
    }
    return {};
}

void NoteSaved(const std::string& path, int fd, TemporaryNameHold link, std::string text)
{
    const std::lock_guard<std::mutex> lock(g_savedMutex);
    const auto found = FindSaved(path);
    if (found != g_saved.end()) {
        Unpin(found->second);
        g_saved.erase(found);
    }
    if (fd >= 0) {
        const size_t held = size_t(std::count_if(g_saved.begin(), g_saved.end(),
                                                 [](const auto& entry) { return entry.second.fd >= 0; }));
        if (held >= HoldLimit()) {
            link = LinkPin(path, path, fd);
            GetWholeFileCalls().close(fd);
            fd = -1;
        }
    }
    if (!link.Empty()) {
        static const bool atExit = std::atexit(LetGoOfLinksAtExit) == 0;
        (void)atExit;
    }
    const std::string folder = FolderPrefixOf(path);
    if (g_savedFolders.find(folder) == g_savedFolders.end())
        g_savedFolders.emplace(folder, FolderMarkerHold(folder));
    g_saved[path] = SavedState{fd, std::move(link), std::move(text)};
    LetGoOfEmptyFolders();
}

void ForgetSaved(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(g_savedMutex);
    const auto found = FindSaved(path);
    if (found == g_saved.end())
        return;
    Unpin(found->second);
    g_saved.erase(found);
    LetGoOfEmptyFolders();
}

bool ReadSavedText(const std::string& path, std::string& text)
{
    const std::lock_guard<std::mutex> lock(g_savedMutex);
    const auto found = FindSaved(path);
    if (found == g_saved.end())
        return false;
    text = found->second.text;
    return true;
}

void RemoveSavedStateFiles(const char* folder)
{
    if (!folder || !*folder)
        return;
    const FileIdentity dir = IdentityAtPath((std::string(folder) + "/.").c_str());
    if (!dir.valid)
        return;
    const std::lock_guard<std::mutex> lock(g_savedMutex);
    ForgetInherited();
    for (auto it = g_saved.begin(); it != g_saved.end();) {
        const auto next = std::next(it);
        if (IsSameFile(FolderIdentityOf(it->first), dir))
            RemoveSaved(it);
        it = next;
    }
    LetGoOfEmptyFolders();
}

void RemoveSavedStateFile(const char* path)
{
    if (!path || !*path)
        return;
    const std::lock_guard<std::mutex> lock(g_savedMutex);
    const auto found = FindSaved(path);
    if (found != g_saved.end())
        RemoveSaved(found);
    LetGoOfEmptyFolders();
}
