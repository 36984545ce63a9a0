/*
 * Turns a refusal, or a wait that ended at a held lock, into the sentence a user reads and the
 * errno a caller gets. Refuse records the reason where a call failed; UnusableLockWords and
 * RefusalError read that record later, so the errno is kept in it and not taken from the global
 * one. Nothing is kept here between calls.
 */
#include "platform/file/FolderLockWords.h"

#include "platform/file/WholeFileCalls.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/types.h>

namespace folderlock {

namespace {

// The user of uid by name, or by number where it has none.
std::string UserName(uid_t uid)
{
    passwd entry {};
    passwd* found = nullptr;
    // The entry's strings lie in this buffer, so the name is returned as a copy. An entry too
    // large for it fails the call, and the number is shown.
    std::vector<char> buffer(4096);
    if (GetWholeFileCalls().userEntry(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        return found->pw_name;
    return std::to_string(uid);
}

} // namespace

// Sets owner back to 0; OwnedInSharedFolder, which knows the owner, fills the record itself.
void Refuse(Refusal* refusal, Why why, int error, const std::string& path)
{
    *refusal = {why, error, path};
}

std::string ShownFolder(const std::string& folder)
{
    if (folder.empty())
        return ".";
    // "logs/" shows as "logs"; the size check keeps "/" whole.
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

std::string UnusableLockWords(const std::string& folder, const Refusal& refusal)
{
    // Told apart first: the writer's own lock failed, so there is no standing lock to say who may
    // remove.
    if (refusal.why == Why::Draft)
        return "The lock " + refusal.path + " cannot be made: " + std::strerror(refusal.error) +
               ". Nothing is written in " + ShownFolder(folder) + ".";
    std::string why;
    std::string who = "it may be removed when no program writes there";
    switch (refusal.why) {
    case Why::NotALock: why = "it is not a lock of this program"; break;
    case Why::CannotName:
        why = "the folder takes no locks, and this program cannot name itself there for other programs "
              "(its /proc is not its own, or the machine has no boot id)";
        break;
    case Why::EndedStays:
        why = "its writer has ended, but it may not be removed (" + std::string(std::strerror(refusal.error)) + ")";
        break;
    case Why::OwnedStays:
        why = "its writer has ended, but this user may not remove it from the shared folder";
        who = "its owner (user " + UserName(refusal.owner) + ") or the administrator may remove it";
        break;
    case Why::NoFolderRename:
        why = "the disk refuses to rename a folder (" + std::string(std::strerror(refusal.error)) + ")";
        break;
    default: why = std::strerror(refusal.error); break;
    }
    return "The lock " + refusal.path + " cannot be used: " + why + ". Nothing is written in " +
           ShownFolder(folder) + " while it stands there; " + who + ".";
}

std::string HeldLockWords(const std::string& folder, const std::string& path, bool cancelled)
{
    const std::string lock = " lock " + path + " may be removed when no program writes there.";
    return cancelled ? "Cancelled while another program is writing in " + ShownFolder(folder) +
                           ": nothing was written. Its" + lock
                     : "Another program is writing in " + ShownFolder(folder) + ": its" + lock;
}

int RefusalError(const Refusal& refusal)
{
    // MakeHolderFile records CannotName with error 0, which would read as success, so that reason
    // gets a fixed errno.
    return refusal.why == Why::NotALock ? EEXIST : refusal.why == Why::CannotName ? ENOLCK : refusal.error;
}

} // namespace folderlock
