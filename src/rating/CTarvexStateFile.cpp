#include "CTarvex.h"
#include "RatingState.h"
#include "SavedStates.h"
#include "StateFileFormat.h"
#include "StateFileReport.h"

#include "platform/file/FileIdentity.h"
#include "platform/file/SystemFileCalls.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileCalls.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Who hears of a state that could not be saved; quiet after a failure was
// reported until a state is saved again, so a compile of many stations on a
// full disk says it once.
std::atomic<StateFileReporter> g_reporter{nullptr};
std::atomic<bool> g_bReported{false};

void ReportOnce(const std::string& message)
{
    const StateFileReporter reporter = g_reporter.load();
    if (!reporter || g_bReported.exchange(true))
        return;
    reporter(message.c_str());
}

void ReportSaveFailure(const char* path, int error)
{
    ReportOnce(std::string("ERROR: The rating state could not be saved to\n") + path + "\n" +
               std::strerror(error) +
               "\n\nProjections start from this state: make room on the disk or make the folder "
               "writable, then compile the station again. Until a state is saved, further failures "
               "are not shown.");
}

// The state is in place but its folder could not be synced: a power cut may
// still take the new name away.
void ReportNotDurable(const char* path, int error)
{
    ReportOnce(std::string("ERROR: The rating state is in place but not made durable:\n") + path +
               "\n" + std::strerror(error) +
               "\n\nA power cut may lose it; compile the station again to save it anew. Until a "
               "state is saved, further failures are not shown.");
}

// Opens what stands at path without waiting: a pipe nobody reads fails at
// once instead of hanging the program.
int OpenInPlace(const char* path)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd >= 0) {
        const int flags = calls.fileFlags(fd, F_GETFL, 0);
        if (flags != -1)
            calls.fileFlags(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

// A descriptor on the temporary that written has open, or -1. Opened before
// the rename, while the temporary is surely ours.
int HoldOpen(const std::string& temp, int written)
{
    const WholeFileCalls& calls = GetWholeFileCalls();
    const int fd = calls.open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0);
    if (fd >= 0 && !IsSameFile(IdentityOfDescriptor(fd), IdentityOfDescriptor(written))) {
        calls.close(fd);
        return -1;
    }
    return fd;
}

// Creates the temporary beside path, named by the temporaries' rule so that
// the program can remove what a killed save left: created as any new file
// is, so its mode follows the umask. Its name holds the folder's marker
// until the save is over.
int CreateTemporary(const char* path, TemporaryNameHold& temp)
{
    const std::string folder = FolderPrefixOf(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = MakeTemporaryName(folder, TemporaryKind::State);
        const int fd = GetWholeFileCalls().open(temp.Path().c_str(),
                                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

StateFileReporter SetStateFileReporter(StateFileReporter reporter)
{
    g_bReported = false;
    return g_reporter.exchange(reporter);
}

short CTarvex::SaveState(const char* path)
{
    if (!m_pState || !path)
        return -1;
    const auto fail = [path](int error) -> short {
        ReportSaveFailure(path, error ? error : EIO);
        return -1;
    };
    // The lines are gathered first, so nothing is written of a state that
    // cannot be.
    std::string text;
    if (!FormatStateText(*m_pState, text))
        return fail(EIO);

    // A regular file (or none) is replaced whole: the lines go to a fresh
    // name beside it, renamed over it once every byte is on disk, and the
    // folder is synced so the name lasts. Anything else at the path (a
    // device, a pipe) is written as it is.
    const WholeFileCalls& calls = GetWholeFileCalls();
    struct stat st {};
    const bool exists = calls.lstat(path, &st) == 0;
    if (!exists && errno != ENOENT)
        return fail(errno);
    const bool replace = !exists || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
    if (!replace) {
        // What this process saved here before is no longer what stands.
        ForgetSaved(path);
        const int fd = OpenInPlace(path);
        if (fd < 0)
            return fail(errno);
        int error = WriteEveryByte(fd, text.data(), text.size(), calls.write);
        if (calls.close(fd) != 0 && !error)
            error = errno;
        if (error)
            return fail(error);
    } else {
        TemporaryNameHold temp;
        const int fd = CreateTemporary(path, temp);
        if (fd < 0)
            return fail(errno);
        // A file replaced keeps its mode; best effort, as a file system
        // without modes keeps its own.
        if (exists && S_ISREG(st.st_mode))
            (void)calls.fchmod(fd, st.st_mode & 07777);
        int error = WriteEveryByte(fd, text.data(), text.size(), calls.write);
        if (!error && calls.sync(fd) != 0 && errno != EINVAL)
            error = errno;
        // Pinned before the rename, while the temporary is surely ours: a
        // link where no descriptor is left.
        const int held = error ? -1 : HoldOpen(temp.Path(), fd);
        TemporaryNameHold link = error || held >= 0 ? TemporaryNameHold() : LinkPin(temp.Path(), path, fd);
        if (calls.close(fd) != 0 && !error)
            error = errno;
        if (!error && calls.rename(temp.Path().c_str(), path) != 0)
            error = errno;
        if (error) {
            if (held >= 0)
                calls.close(held);
            if (!link.Empty())
                calls.unlink(link.Path().c_str());
            calls.unlink(temp.Path().c_str());
            return fail(error);
        }
        NoteSaved(path, held, std::move(link), text);
        if (const int folderError = SyncFolderOfPath(path)) {
            ReportNotDurable(path, folderError);
            return 0;
        }
    }
    g_bReported = false;
    return 0;
}

short CTarvex::LoadState(const char* path)
{
    if (!m_pState || !path)
        return -1;
    // A state this process saved is read as it wrote it, whatever another
    // program put at the name since. Any other file is read at the
    // path, and only a regular one: a pipe or a device would keep the
    // program waiting. The open itself does not wait either.
    std::string text;
    if (!ReadSavedText(path, text)) {
        const WholeFileCalls& calls = GetWholeFileCalls();
        const int fd = calls.open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        struct stat st {};
        const bool ok = calls.fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadStateText(fd, text);
        calls.close(fd);
        if (!ok)
            return -1;
    }

    // A line that is missing, too long, not a number or out of its field's
    // range (an implausible tons factor included) stops the load with its
    // number. Line 1 cannot be told apart from success by its number: a file
    // whose first line is unusable (an empty file too) is reported as
    // unreadable.
    const int failedLine = ParseStateText(text, *m_pState);
    if (failedLine == 1)
        return -1;
    if (failedLine)
        return static_cast<short>(failedLine);
    return 1;
}
