// What the library holds for the states it saved goes when their project
// closes: a run that opens project after project keeps nothing of the
// folders it left, and a folder whose file system has no hard links still
// saves, reloads and closes.

#include "rating/CTarvex.h"
#include "rating/RatingState.h"
#include "rating/StateFileCalls.h"
#include "rating/StateFileReport.h"
#include "state_file_fixture.h"
#include "support/file_calls.h"
#include "support/open_file_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace stateholds {

namespace fs = std::filesystem;

using statefiletest::InChild;
using statefiletest::LowerDescriptorLimit;
using ScopedStateCalls = filecalls::ScopedCalls<StateFileCalls, SetStateFileCalls>;

bool SavedWithKbdi(const fs::path& path, int kbdi)
{
    CTarvex tarvex;
    tarvex.State()->m_nKBDI = kbdi;
    return tarvex.SaveState(path.c_str()) == 0;
}

// The KBDI of the state a load of path gives, or -1 when it gives none.
int LoadedKbdi(const fs::path& path)
{
    CTarvex tarvex;
    return tarvex.LoadState(path.c_str()) == 1 ? tarvex.State()->m_nKBDI : -1;
}

// Every name in dir, markers too, sorted.
std::vector<std::string> AllNames(const fs::path& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text.empty() ? "nothing" : text;
}

int g_links = 0;

// A file system without hard links.
int NoHardLinks(const char*, const char*)
{
    ++g_links;
    errno = EPERM;
    return -1;
}

class StateFileHolds : public statefiletest::StateFileFolder
{
protected:
    StateFileHolds() : StateFileFolder("state_holds") {}
};

// Hundreds of projects, one after another, each with its states saved,
// read back and closed, under a limit of 256 descriptors: every save
// works, each close leaves its folder empty (no marker either), and the
// run ends holding no more descriptors than it began with.
TEST_F(StateFileHolds, EachClosedProjectsFolderIsGivenBack)
{
    EXPECT_EQ(InChild([&]() -> std::string {
                  if (std::string fault = LowerDescriptorLimit(256); !fault.empty())
                      return fault;
                  const int before = OpenDescriptorCount();
                  for (int i = 0; i < 400; ++i) {
                      const fs::path project = m_dir / std::to_string(i);
                      fs::create_directory(project);
                      const std::string at = "project " + std::to_string(i) + ": ";
                      for (const char* station : {"042401.nfd", "SIG.nfd"})
                          if (!SavedWithKbdi(project / station, i))
                              return at + station + " not saved";
                      if (LoadedKbdi(project / "SIG.nfd") != i)
                          return at + "SIG.nfd not read back";
                      RemoveSavedStateFiles(project.c_str());
                      if (const auto left = AllNames(project); !left.empty())
                          return at + "left at close: " + Joined(left);
                  }
                  if (const int after = OpenDescriptorCount(); after > before)
                      return std::to_string(after - before) + " descriptors more held after the projects closed";
                  return {};
              }),
              "");
}

// Where the folder takes no hard links, the states beyond the descriptors'
// share cannot be pinned: each is still saved and read back as saved, no
// temporary is left beside them, and the close removes every state it can
// know for its own (those held open) and leaves the others, with no marker.
TEST_F(StateFileHolds, AFolderWithoutHardLinksSavesReloadsAndCloses)
{
    EXPECT_EQ(InChild([&]() -> std::string {
                  if (std::string fault = LowerDescriptorLimit(64); !fault.empty())
                      return fault;
                  constexpr int kShare = 64 / 4;
                  constexpr int kStates = kShare + 8;
                  const ScopedStateCalls calls(StateFileCalls{.link = NoHardLinks});
                  std::vector<std::string> saved;
                  std::vector<std::string> unpinned;
                  for (int i = 0; i < kStates; ++i) {
                      const std::string name = "S" + std::to_string(i) + ".nfd";
                      if (!SavedWithKbdi(m_dir / name, 100 + i))
                          return name + ": not saved";
                      saved.push_back(name);
                      if (i >= kShare)
                          unpinned.push_back(name);
                  }
                  if (g_links == 0)
                      return "no link went through the calls";
                  std::sort(saved.begin(), saved.end());
                  std::sort(unpinned.begin(), unpinned.end());
                  if (const auto names = Entries(); names != saved)
                      return "beside the states: " + Joined(names);
                  for (int i = 0; i < kStates; ++i)
                      if (LoadedKbdi(m_dir / ("S" + std::to_string(i) + ".nfd")) != 100 + i)
                          return "S" + std::to_string(i) + ".nfd: not read back as saved";
                  RemoveSavedStateFiles(m_dir.c_str());
                  if (const auto left = AllNames(m_dir); left != unpinned)
                      return "left at close: " + Joined(left) + "; only " + Joined(unpinned) + " should be";
                  return {};
              }),
              "");
}

// The first state saved into a folder, with a single descriptor left, is
// saved and read back, and goes at close with nothing left beside it.
TEST_F(StateFileHolds, AFirstSaveIntoAFolderWithOneDescriptorLeftWorks)
{
    EXPECT_EQ(InChild([&]() -> std::string {
                  if (std::string fault = LowerDescriptorLimit(64); !fault.empty())
                      return fault;
                  const fs::path state = m_dir / "042401.nfd";
                  std::vector<int> taken;
                  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
                      taken.push_back(fd);
                  ::close(taken.back());
                  taken.pop_back();
                  const bool saved = SavedWithKbdi(state, 77);
                  const int loaded = LoadedKbdi(state);
                  for (const int fd : taken)
                      ::close(fd);
                  if (!saved)
                      return "not saved with one descriptor left";
                  if (loaded != 77)
                      return "not read back with one descriptor left";
                  RemoveSavedStateFiles(m_dir.c_str());
                  if (const auto left = AllNames(m_dir); !left.empty())
                      return "left at close: " + Joined(left);
                  return {};
              }),
              "");
}

// A file system without locks (NFS without its lock service).
int NoLocks(int, int, struct flock*)
{
    errno = ENOLCK;
    return -1;
}

// Where the folder takes no locks, the library's marker beside its states
// holds its record alone (no kernel's lock): each state is saved and read
// back as saved, and the close removes them all, marker too, leaving the
// folder empty.
TEST_F(StateFileHolds, AFolderWithoutLocksHoldsARecordOnlyMarker)
{
    const std::vector<std::string> states = {"042401.nfd", "042402.nfd", "SIG.nfd"};
    {
        const ScopedStateCalls calls(StateFileCalls{.lock = NoLocks});
        for (size_t i = 0; i < states.size(); ++i)
            ASSERT_TRUE(SavedWithKbdi(m_dir / states[i], 200 + int(i))) << states[i];
        std::vector<std::string> held = AllNames(m_dir);
        ASSERT_EQ(held.size(), states.size() + 1) << Joined(held);
        const std::string marker = held.front(); // hidden: sorted first
        held.erase(held.begin());
        EXPECT_EQ(held, states);
        const std::string own = "-" + std::to_string(::getpid()) + "-";
        EXPECT_TRUE(marker.starts_with(".vtl-") && marker.ends_with(".live") && marker.find(own) != std::string::npos)
            << marker;
        std::ifstream in(m_dir / marker);
        const std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(record.find("\nkernel 0\n"), std::string::npos) << record;
        for (size_t i = 0; i < states.size(); ++i)
            EXPECT_EQ(LoadedKbdi(m_dir / states[i]), 200 + int(i)) << states[i];
        RemoveSavedStateFiles(m_dir.c_str());
    }
    EXPECT_EQ(AllNames(m_dir), std::vector<std::string>());
}

} // namespace stateholds
