#pragma once

// What a writer is told when a folder's lock is not taken: the words name
// the lock and the folder, and say what was refused in the system's own
// words.

#include <string>

#include <sys/types.h>

namespace folderlock {

// Why a lock cannot be used. Draft: this writer's own lock could not be
// made.
enum class Why { None, System, Draft, NotALock, CannotName, EndedStays, OwnedStays, NoFolderRename };

struct Refusal
{
    Why why = Why::None;
    int error = 0;
    std::string path; // what refuses
    uid_t owner = 0;  // OwnedStays: whose it is
};

void Refuse(Refusal* refusal, Why why, int error, const std::string& path);

// The folder as the words show it: "." for "", no '/' at its end.
std::string ShownFolder(const std::string& folder);

// A lock that cannot be used, or this writer's own that cannot be made.
std::string UnusableLockWords(const std::string& folder, const Refusal& refusal);
// A folder another writer holds, past the wait or cancelled while waiting.
std::string HeldLockWords(const std::string& folder, const std::string& path, bool cancelled);

// The errno a refusal is told with.
int RefusalError(const Refusal& refusal);

} // namespace folderlock
