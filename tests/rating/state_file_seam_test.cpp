#include "rating/CTarvex.h"
#include "rating/StateFileCalls.h"
#include "rating/StateFileReport.h"
#include "state_file_fixture.h"
#include "support/file_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace statefileseam {

namespace fs = std::filesystem;

using statefiletest::g_reports;
using statefiletest::NoteReport;
using statefiletest::ReadWhole;

bool IsFolder(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

int FailingFileSync(int fd)
{
    if (IsFolder(fd))
        return ::fsync(fd);
    errno = EIO;
    return -1;
}

int FailingFolderSync(int fd)
{
    if (!IsFolder(fd))
        return ::fsync(fd);
    errno = EIO;
    return -1;
}

int FailingFileClose(int fd)
{
    const bool folder = IsFolder(fd);
    ::close(fd);
    if (folder)
        return 0;
    errno = EIO;
    return -1;
}

int FailingRename(const char*, const char*)
{
    errno = EIO;
    return -1;
}

// The temporary lies beside the state, yet a state file that is a mount
// of its own (a bind mount) is on another disk than its folder.
int RenameAcrossDisks(const char*, const char*)
{
    errno = EXDEV;
    return -1;
}

using ScopedStateCalls = filecalls::ScopedCalls<StateFileCalls, SetStateFileCalls>;

class StateFileSeam : public statefiletest::StateFileFolder
{
protected:
    StateFileSeam() : StateFileFolder("state_seam") {}
};

// A sync, close or rename of the state's temporary that fails is a failed
// save, reported with its path and reason: the old state stays byte for
// byte and no temporary is left. A folder that cannot be synced after the
// rename leaves the new state in place, saved, and says it is not made
// durable rather than not saved.
TEST_F(StateFileSeam, AFailedFinishingStepIsAFailedSave)
{
    const struct
    {
        const char* name;
        StateFileCalls calls;
        bool newInPlace;
        int error = EIO;
    } cases[] = {
        {"sync", {.sync = FailingFileSync}, false},
        {"close", {.close = FailingFileClose}, false},
        {"rename", {.rename = FailingRename}, false},
        {"rename across disks", {.rename = RenameAcrossDisks}, false, EXDEV},
        {"folder sync", {.sync = FailingFolderSync}, true},
    };
    const std::string notSaved = "could not be saved";
    const std::string notDurable = "in place but not made durable";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = Path("042401.nfd");
        std::ofstream(p) << "older\n";
        g_reports.clear();
        SetStateFileReporter(NoteReport);
        CTarvex t;
        short saved = 0;
        {
            ScopedStateCalls calls(c.calls);
            saved = t.SaveState(p.c_str());
        }
        EXPECT_EQ(saved, c.newInPlace ? 0 : -1);
        ASSERT_EQ(g_reports.size(), 1u);
        EXPECT_NE(g_reports[0].find(p + "\n" + std::strerror(c.error)), std::string::npos) << g_reports[0];
        EXPECT_NE(g_reports[0].find(c.newInPlace ? notDurable : notSaved), std::string::npos) << g_reports[0];
        EXPECT_EQ(g_reports[0].find(c.newInPlace ? notSaved : notDurable), std::string::npos) << g_reports[0];
        const std::string text = ReadWhole(p);
        if (c.newInPlace) {
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 86);
            CTarvex loaded;
            EXPECT_EQ(loaded.LoadState(p.c_str()), 1);
        } else {
            EXPECT_EQ(text, "older\n");
        }
        EXPECT_EQ(Entries(), std::vector<std::string>{"042401.nfd"});
        ASSERT_EQ(::unlink(p.c_str()), 0);
    }
}

// A new state file is made as any new file is: its mode follows the umask.
TEST_F(StateFileSeam, ANewStateFileFollowsTheUmask)
{
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
        SCOPED_TRACE(mask);
        const std::string p = Path("042401.nfd");
        const mode_t previous = ::umask(mask);
        CTarvex t;
        const short saved = t.SaveState(p.c_str());
        ::umask(previous);
        ASSERT_EQ(saved, 0);
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0666 & ~mask));
        ASSERT_EQ(::unlink(p.c_str()), 0);
    }
}

} // namespace statefileseam
