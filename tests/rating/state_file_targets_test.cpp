#include "rating/CTarvex.h"
#include "rating/RatingState.h"
#include "rating/StateFileReport.h"
#include "state_file_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using statefiletest::g_reports;
using statefiletest::ReadWhole;

// A folder of the test's own, and the reports of failed saves.
class StateTargets : public statefiletest::StateFileFolder
{
protected:
    StateTargets() : StateFileFolder("state_targets") {}

    std::string MakePipe(const char* name) const
    {
        const std::string p = Path(name);
        EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
        return p;
    }

    // What the pipe's reader has waiting (read once), and closes it.
    static std::string ReadAndClose(int reader)
    {
        std::string got(65536, '\0');
        const ssize_t n = ::read(reader, got.data(), got.size());
        ::close(reader);
        got.resize(n > 0 ? size_t(n) : 0);
        return got;
    }
};

// A pipe at the name is neither read nor waited for: a load fails at once
// and leaves the state alone.
TEST_F(StateTargets, APipeIsNotReadAndNotWaitedFor)
{
    const std::string pipe = MakePipe("042401.nfd");
    CTarvex t;
    const short before = t.GetMXD();
    EXPECT_EQ(t.LoadState(pipe.c_str()), -1);
    EXPECT_EQ(t.GetMXD(), before);
}

// A pipe nobody reads refuses the state at once and stays a pipe; with a
// reader the 86 lines go through it.
TEST_F(StateTargets, APipeIsWrittenInPlaceWithoutWaiting)
{
    const std::string pipe = MakePipe("042401.nfd");
    CTarvex t;
    EXPECT_EQ(t.SaveState(pipe.c_str()), -1);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(Entries(), std::vector<std::string>{"042401.nfd"});

    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(t.SaveState(pipe.c_str()), 0);
    const std::string got = ReadAndClose(reader);
    EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 86);
    EXPECT_TRUE(fs::is_fifo(pipe));
}

// A pipe that took the name of a state this process saved is written in
// place: the new state goes through it, and a load never gives the older
// state saved there.
TEST_F(StateTargets, APipeAtASavedStatesNameGetsTheNewStateAndTheOlderIsNotRead)
{
    const std::string p = Path("042401.nfd");
    CTarvex older;
    older.State()->m_nKBDI = 111;
    ASSERT_EQ(older.SaveState(p.c_str()), 0);
    ASSERT_EQ(::unlink(p.c_str()), 0);
    MakePipe("042401.nfd");
    const int reader = ::open(p.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    CTarvex newer;
    newer.State()->m_nKBDI = 222;
    EXPECT_EQ(newer.SaveState(p.c_str()), 0);
    const std::string got = ReadAndClose(reader);
    ASSERT_FALSE(got.empty());
    const std::string copy = Path("through-the-pipe.nfd");
    std::ofstream(copy) << got;
    CTarvex passed;
    ASSERT_EQ(passed.LoadState(copy.c_str()), 1);
    EXPECT_EQ(passed.State()->m_nKBDI, 222);

    CTarvex loaded;
    EXPECT_EQ(loaded.LoadState(p.c_str()), -1);
    EXPECT_NE(loaded.State()->m_nKBDI, 111);
    EXPECT_TRUE(fs::is_fifo(p));
}

// A state that cannot be saved is reported once, with its path and the
// reason; a compile of many stations on a full disk does not say it for
// each. A saved state makes the next failure heard again.
TEST_F(StateTargets, AFailedSaveIsReportedOnceUntilAStateIsSaved)
{
    const std::string pipe = MakePipe("042401.nfd");
    const std::string missing = Path("gone/042402.nfd");
    const std::string good = Path("042403.nfd");
    CTarvex t;
    EXPECT_EQ(t.SaveState(pipe.c_str()), -1);
    EXPECT_EQ(t.SaveState(missing.c_str()), -1);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].rfind("ERROR: The rating state could not be saved to\n" + pipe + "\n", 0), 0u)
        << g_reports[0];
    EXPECT_NE(g_reports[0].find("No such device or address"), std::string::npos) << g_reports[0];

    EXPECT_EQ(t.SaveState(good.c_str()), 0);
    EXPECT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(t.SaveState(missing.c_str()), -1);
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[1].rfind("ERROR: The rating state could not be saved to\n" + missing + "\n", 0), 0u)
        << g_reports[1];
}

// The state is written beside its name under a short temporary name, so
// the longest name a folder takes is saved, a regular file keeps its mode,
// and nothing is left beside it.
TEST_F(StateTargets, TheLongestNameIsSavedAndAFileKeepsItsMode)
{
    const long longest = ::pathconf(m_dir.c_str(), _PC_NAME_MAX);
    const std::string name = std::string(size_t(longest > 0 ? longest : 255) - 4, 'n') + ".nfd";
    const std::string p = Path(name);
    std::ofstream(p) << "older\n";
    ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
    CTarvex t;
    ASSERT_EQ(t.SaveState(p.c_str()), 0);
    const std::string text = ReadWhole(p);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 86);
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
    EXPECT_EQ(Entries(), std::vector<std::string>{name});
    EXPECT_TRUE(g_reports.empty());
}

} // namespace
