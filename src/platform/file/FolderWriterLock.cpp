/*
 * Takes and gives back the one writer's lock of a folder. Take runs rounds of judging what stands
 * at the lock's name and then placing its own lock there, and between unsuccessful attempts it
 * asks the watch and the wait whether to go on. The descriptor, lock path and holder path kept
 * from a successful Take are what Release needs to undo it.
 */
#include "platform/file/FolderWriterLock.h"

#include "platform/file/FolderLockDisk.h"
#include "platform/file/FolderLockJudging.h"
#include "platform/file/FolderLockNames.h"
#include "platform/file/FolderLockTaking.h"
#include "platform/file/FolderLockWaiting.h"
#include "platform/file/FolderLockWords.h"
#include "platform/file/WholeFileCalls.h"

#include <cerrno>
#include <string>

namespace folderlock {

namespace {

// This writer's own lock refused, but not for good: made anew within the
// wait.
bool MadeAnew(const std::string& folder, const Refusal& refused)
{
    return (refused.why == Why::Draft && !MakingRefusedForGood(refused.error, folder)) ||
           refused.why == Why::NoFolderRename;
}

// A look first, as nothing is made while another holds the folder; then,
// with the name free, this writer's own lock, a few rounds while what
// stood there goes. *madeAnew: Busy, as the disk refused this writer's own
// lock a while.
FolderWriterLock::Taken LookAndPlace(const std::string& folder, const std::string& path, int* fd,
                                     std::string* holder, Refusal* refused, bool* madeAnew)
{
    using Taken = FolderWriterLock::Taken;
    // A round is spent when ClearLock says Again or when another writer places its lock between
    // our look and our PlaceLock. After 16 such rounds the answer is Busy, which leaves it to
    // Take's wait whether to go on.
    for (int round = 0; round < 16; ++round) {
        const Look look = ClearLock(folder, path, refused);
        if (look == Look::Busy || look == Look::Failed)
            return look == Look::Busy ? Taken::Busy : Taken::Failed;
        if (look == Look::Again)
            continue;
        const Taken taken = PlaceLock(folder, path, fd, holder, refused);
        // Turned into Busy so that Take's wait covers it too; refused keeps the cause for the
        // words if the wait runs out.
        if (taken == Taken::Failed && MadeAnew(folder, *refused)) {
            *madeAnew = true;
            return Taken::Busy;
        }
        if (taken != Taken::Busy)
            return taken;
    }
    return Taken::Busy;
}

} // namespace

} // namespace folderlock

const char* FolderLockFileName()
{
    return folderlock::kLockFile;
}

FolderWriterLock::~FolderWriterLock()
{
    Release();
}

FolderWriterLock::Taken FolderWriterLock::Take(const std::string& folder, bool wait, FolderLockRefusal* refusal,
                                               FolderLockWatch* watch)
{
    // An object holds one folder at most, and its own lock still standing would be in the way of
    // taking the same folder again.
    Release();
    if (refusal)
        *refusal = {};
    const std::string path = folder + folderlock::kLockFile;
    for (int attempt = 0;; ++attempt) {
        folderlock::Refusal refused;
        bool madeAnew = false;
        const Taken taken = folderlock::LookAndPlace(folder, path, &m_fd, &m_holder, &refused, &madeAnew);
        if (taken == Taken::Held) {
            m_path = path;
            return taken;
        }
        if (taken == Taken::Failed) {
            if (refusal) {
                refusal->error = folderlock::RefusalError(refused);
                refusal->words = folderlock::UnusableLockWords(folder, refused);
            }
            return taken;
        }
        // The watch is asked first, so a cancel ends the loop without another sleep in LookAgain.
        // Without wait neither is called, and the first Busy is final.
        const bool cancelled = wait && watch && !watch->Waiting(folderlock::ShownFolder(folder));
        if (cancelled || !wait || !folderlock::LookAgain(attempt)) {
            if (refusal) {
                const bool draft = madeAnew && !cancelled;
                refusal->error = draft ? folderlock::RefusalError(refused) : EAGAIN;
                refusal->cancelled = cancelled;
                refusal->words = draft ? folderlock::UnusableLockWords(folder, refused)
                                       : folderlock::HeldLockWords(folder, path, cancelled);
            }
            return Taken::Busy;
        }
    }
}

void FolderWriterLock::Release()
{
    if (m_fd >= 0) {
        // The holder file goes first, since rmdir removes only an empty folder.
        folderlock::DropHolder(m_holder, m_fd);
        GetWholeFileCalls().rmdir(m_path.c_str());
    }
    m_fd = -1;
    m_path.clear();
    m_holder.clear();
}
