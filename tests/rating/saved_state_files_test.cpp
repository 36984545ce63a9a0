// A process removes only the state files it saved itself, and reads back
// what it saved: another program with a project in the same folder keeps
// its own, and its temporaries, and never has its state read as ours.

#include "rating/CTarvex.h"
#include "rating/RatingState.h"
#include "rating/StateFileReport.h"
#include "state_file_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A low limit of descriptors, so that a test reaches the held states' share
// (a quarter of it) soon.
constexpr rlim_t kLowLimit = 64;
constexpr size_t kShare = kLowLimit / 4;

class SavedStateFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (fs::path* dir : {&m_project, &m_other}) {
            char folder[] = "/tmp/saved_states_XXXXXX";
            ASSERT_NE(::mkdtemp(folder), nullptr);
            *dir = folder;
        }
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_project, ec);
        fs::remove_all(m_other, ec);
    }

    // The names in dir but the processes' markers, sorted.
    static std::vector<std::string> Entries(const fs::path& dir)
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (!statefiletest::IsLiveMarker(e.path().filename().string()))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Joined(const std::vector<std::string>& names)
    {
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : " ") + name;
        return text.empty() ? "nothing" : text;
    }
    // Closes dir: what this process left there, as a fault, or "".
    static std::string LeftAtClose(const fs::path& dir)
    {
        RemoveSavedStateFiles(dir.c_str());
        const std::vector<std::string> left = Entries(dir);
        return left.empty() ? std::string() : "left at close: " + Joined(left);
    }
    static void Save(const fs::path& path)
    {
        CTarvex tarvex;
        ASSERT_EQ(tarvex.SaveState(path.c_str()), 0) << path;
    }
    // Saves a state whose KBDI is kbdi (-1: the initial one) at path.
    static bool SavedWithKbdi(const fs::path& path, int kbdi)
    {
        CTarvex tarvex;
        if (kbdi >= 0)
            tarvex.State()->m_nKBDI = kbdi;
        return tarvex.SaveState(path.c_str()) == 0;
    }
    static void SaveWithKbdi(const fs::path& path, int kbdi) { ASSERT_TRUE(SavedWithKbdi(path, kbdi)) << path; }
    // Saves path from a process of its own, as another program would; what
    // went wrong, or "".
    static std::string SavedElsewhere(const fs::path& path, int kbdi = -1)
    {
        return InChild([&] { return SavedWithKbdi(path, kbdi) ? "" : path.string() + ": not saved elsewhere"; });
    }
    static void SaveElsewhere(const fs::path& path) { ASSERT_EQ(SavedElsewhere(path), ""); }
    static void SaveElsewhereWithKbdi(const fs::path& path, int kbdi) { ASSERT_EQ(SavedElsewhere(path, kbdi), ""); }

    // The KBDI of the state a load of path gives, or -1 when it gives none.
    static int LoadedKbdi(const fs::path& path)
    {
        CTarvex tarvex;
        return tarvex.LoadState(path.c_str()) == 1 ? tarvex.State()->m_nKBDI : -1;
    }
    static ino_t NumberOf(const fs::path& path)
    {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // Creates a new file in dir, as another program would; its path.
    static fs::path MakeFile(const fs::path& dir, const std::string& name, const std::string& text)
    {
        const fs::path path = dir / name;
        std::ofstream(path) << text;
        return path;
    }
    // Creates files in dir until one gets number, keeping the others so the
    // free numbers below it fill up (the file system gives the lowest free
    // one); the name of the file with that number, or an empty path. The
    // files kept are named in kept.
    static fs::path FileWithNumber(const fs::path& dir, ino_t number, const std::string& text,
                                   std::vector<fs::path>& kept)
    {
        for (int i = 0; i < 4096; ++i) {
            const fs::path path = MakeFile(dir, "other-" + std::to_string(i), text);
            if (NumberOf(path) == number)
                return path;
            kept.push_back(path);
        }
        return {};
    }
    static std::string InChild(const std::function<std::string()>& check) { return statefiletest::InChild(check); }
    // Lowers this process's limit of descriptors to kLowLimit; what went
    // wrong, or "".
    static std::string LowerDescriptorLimit() { return statefiletest::LowerDescriptorLimit(kLowLimit); }
    // How many descriptors of this process have one of files open.
    static size_t DescriptorsOn(const std::vector<fs::path>& files)
    {
        std::vector<std::pair<dev_t, ino_t>> wanted;
        for (const fs::path& file : files) {
            struct stat st {};
            if (::lstat(file.c_str(), &st) == 0)
                wanted.emplace_back(st.st_dev, st.st_ino);
        }
        size_t count = 0;
        for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
            struct stat st {};
            const int fd = std::atoi(e.path().filename().c_str());
            if (::fstat(fd, &st) == 0 &&
                std::find(wanted.begin(), wanted.end(), std::make_pair(st.st_dev, st.st_ino)) != wanted.end())
                ++count;
        }
        return count;
    }
    // Saves count states named prefix0.nfd... in dir; the paths, or empty
    // after a failure.
    static std::vector<fs::path> SaveStates(const fs::path& dir, const std::string& prefix, int count, int kbdi)
    {
        std::vector<fs::path> states;
        for (int i = 0; i < count; ++i) {
            states.push_back(dir / (prefix + std::to_string(i) + ".nfd"));
            if (!SavedWithKbdi(states.back(), kbdi))
                return {};
        }
        return states;
    }

    fs::path m_project;
    fs::path m_other;
};

} // namespace

TEST_F(SavedStateFiles, OnlyThisProcesssStateFilesOfTheFolderGo)
{
    Save(m_project / "042401.nfd");
    Save(m_project / "SIG.nfd");
    Save(m_other / "042401.nfd");
    // Saved here, then saved over by another program: theirs now.
    Save(m_project / "042402.nfd");
    SaveElsewhere(m_project / "042402.nfd");
    SaveElsewhere(m_project / "OTHER.nfd");
    // A state another running program is saving.
    const std::string saving = "vtl-0badcafe-" + std::to_string(::getppid()) + "-a1B2c3.nfd";
    std::ofstream(m_project / saving) << "1\n";

    // Any spelling of the folder is the folder.
    RemoveSavedStateFiles((m_project.string() + "/./").c_str());
    EXPECT_EQ(Entries(m_project), (std::vector<std::string>{"042402.nfd", "OTHER.nfd", saving}));
    EXPECT_EQ(Entries(m_other), std::vector<std::string>{"042401.nfd"});

    RemoveSavedStateFiles(m_other.c_str());
    EXPECT_EQ(Entries(m_other), std::vector<std::string>{});
    // A file saved again after the removal is this process's again.
    Save(m_project / "SIG.nfd");
    RemoveSavedStateFiles(m_project.c_str());
    EXPECT_EQ(Entries(m_project), (std::vector<std::string>{"042402.nfd", "OTHER.nfd", saving}));

    RemoveSavedStateFiles(nullptr);
    RemoveSavedStateFiles("");
}

// Another program's close removes every state file of the folder, then it
// saves our station's state twice, its second file getting the number our
// file had, as ext4 hands a number out again at once: our close leaves its
// file, for ours is known by what pins it (a descriptor held on it, or,
// beyond the descriptors' share, a link of ours), never by a number.
TEST_F(SavedStateFiles, AnotherProgramsStateWithOurFilesOldNumberStaysAtClose)
{
    {
        std::vector<fs::path> kept;
        const fs::path probe = MakeFile(m_other, "probe", "x");
        const ino_t number = NumberOf(probe);
        fs::remove(probe);
        if (FileWithNumber(m_other, number, "x", kept).empty())
            GTEST_SKIP() << "this file system does not hand out a file's number again";
    }
    for (const bool beyondShare : {false, true}) {
        SCOPED_TRACE(beyondShare ? "beyond the descriptors' share" : "held open");
        EXPECT_EQ(InChild([&]() -> std::string {
                      if (std::string fault = LowerDescriptorLimit(); !fault.empty())
                          return fault;
                      if (beyondShare && SaveStates(m_project, "F", int(kShare), -1).empty())
                          return "the states that fill the share were not saved";
                      const fs::path state = m_project / "042401.nfd";
                      if (!SavedWithKbdi(state, -1))
                          return state.string() + ": not saved";
                      const ino_t ours = NumberOf(state);
                      for (const auto& e : fs::directory_iterator(m_project))
                          if (e.path().extension() == ".nfd")
                              fs::remove(e.path());
                      // Its first save takes the name; its second is made
                      // until it has our file's number (which only a file
                      // given up can pass on), then put in.
                      if (::rename(MakeFile(m_project, "first", "1\n").c_str(), state.c_str()) != 0)
                          return std::string("their first save: ") + std::strerror(errno);
                      const std::string theirs = "theirs\n";
                      std::vector<fs::path> kept;
                      fs::path second = FileWithNumber(m_project, ours, theirs, kept);
                      if (second.empty())
                          second = MakeFile(m_project, "second", theirs);
                      if (::rename(second.c_str(), state.c_str()) != 0)
                          return std::string("their second save: ") + std::strerror(errno);
                      for (const fs::path& path : kept)
                          fs::remove(path);

                      RemoveSavedStateFiles(m_project.c_str());
                      if (statefiletest::ReadWhole(state) != theirs)
                          return state.string() + ": another program's state was removed at our close";
                      return {};
                  }),
                  "");
        std::error_code ec;
        fs::remove_all(m_project, ec);
        fs::create_directory(m_project);
    }
}

// A state this process saved is read back as it saved it, whatever another
// program did at the name meanwhile; a state it did not save, or gave up,
// is read at the name.
TEST_F(SavedStateFiles, ALoadReadsWhatThisProcessSavedNotWhatStandsAtTheName)
{
    const struct
    {
        const char* name;
        std::function<void(const fs::path&)> meanwhile;
        int kbdi; // what the load gives
    } cases[] = {
        {"saved over by another program", [](const fs::path& p) { SaveElsewhereWithKbdi(p, 222); }, 111},
        {"removed", [](const fs::path& p) { fs::remove(p); }, 111},
        {"given up, then saved over",
         [](const fs::path& p) {
             RemoveSavedStateFile(p.c_str());
             SaveElsewhereWithKbdi(p, 222);
         },
         222},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path state = m_project / "042401.nfd";
        SaveWithKbdi(state, 111);
        c.meanwhile(state);
        EXPECT_EQ(LoadedKbdi(state), c.kbdi);
        // Any spelling of the path is the path.
        EXPECT_EQ(LoadedKbdi(m_project / "." / "042401.nfd"), c.kbdi);
        RemoveSavedStateFiles(m_project.c_str());
        fs::remove(state);
    }
    // Never saved here: the file at the name.
    SaveElsewhereWithKbdi(m_project / "OTHER.nfd", 333);
    EXPECT_EQ(LoadedKbdi(m_project / "OTHER.nfd"), 333);
}

// A compile of more stations than the held states' share of descriptors
// holds that share and no more, yet every state this process saved goes at
// close, but those another program saved over since, which are never read
// as ours either.
TEST_F(SavedStateFiles, EveryStateSavedBeyondTheDescriptorsShareGoesAtClose)
{
    EXPECT_EQ(InChild([&]() -> std::string {
                  if (std::string fault = LowerDescriptorLimit(); !fault.empty())
                      return fault;
                  const std::vector<fs::path> states = SaveStates(m_project, "S", 40, 111);
                  if (states.empty())
                      return "the states were not saved";
                  if (const size_t held = DescriptorsOn(states); held != kShare)
                      return std::to_string(held) + " descriptors held on 40 saved states, not the share of " +
                             std::to_string(kShare);
                  // Another program saves over one state held open and one
                  // beyond the share.
                  const std::vector<fs::path> theirs = {states.front(), states.back()};
                  for (const fs::path& state : theirs) {
                      if (std::string fault = SavedElsewhere(state, 333); !fault.empty())
                          return fault;
                      if (LoadedKbdi(state) != 111)
                          return state.string() + ": another program's state was read as ours";
                  }
                  RemoveSavedStateFiles(m_project.c_str());
                  if (const auto left = Entries(m_project); left != std::vector<std::string>{"S0.nfd", "S39.nfd"})
                      return "left at close: " + Joined(left) +
                             "; only S0.nfd and S39.nfd, saved over by another program, should be";
                  for (const fs::path& state : theirs)
                      if (LoadedKbdi(state) != 333)
                          return state.string() + ": another program's state was changed at our close";
                  return {};
              }),
              "");
}

// With no descriptor left to hold it, a state is still saved, and removed
// at close.
TEST_F(SavedStateFiles, AStateSavedWithNoDescriptorLeftGoesAtClose)
{
    EXPECT_EQ(InChild([&]() -> std::string {
                  if (std::string fault = LowerDescriptorLimit(); !fault.empty())
                      return fault;
                  const fs::path held = m_project / "HELD.nfd";
                  const fs::path unheld = m_project / "UNHELD.nfd";
                  if (!SavedWithKbdi(held, -1))
                      return held.string() + ": not saved";
                  // Every descriptor taken but the one the temporary needs.
                  std::vector<int> taken;
                  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
                      taken.push_back(fd);
                  ::close(taken.back());
                  taken.pop_back();
                  const bool saved = SavedWithKbdi(unheld, -1);
                  for (const int fd : taken)
                      ::close(fd);
                  if (!saved)
                      return unheld.string() + ": not saved with one descriptor left";
                  if (DescriptorsOn({unheld}) != 0)
                      return unheld.string() + ": held open although no descriptor was left";
                  return LeftAtClose(m_project);
              }),
              "");
}

// A child forked after the saves inherits its parent's list of them, and
// its descriptors: its close removes its own states only, and leaves the
// parent's close whole.
TEST_F(SavedStateFiles, AForkedChildLeavesItsParentsStates)
{
    EXPECT_EQ(InChild([&]() -> std::string {
                  if (std::string fault = LowerDescriptorLimit(); !fault.empty())
                      return fault;
                  // Held open, and beyond the share.
                  const std::vector<fs::path> states = SaveStates(m_project, "S", int(kShare) + 4, 111);
                  if (states.empty())
                      return "the parent's states were not saved";
                  const std::string childFault = InChild([&]() -> std::string {
                      RemoveSavedStateFile(states.back().c_str());
                      RemoveSavedStateFiles(m_project.c_str());
                      const fs::path own = m_project / "CHILD.nfd";
                      if (!SavedWithKbdi(own, 222))
                          return own.string() + ": not saved by the child";
                      RemoveSavedStateFiles(m_project.c_str());
                      if (fs::exists(own))
                          return own.string() + ": the child's own state was left at its close";
                      return {};
                  });
                  if (!childFault.empty())
                      return childFault;
                  for (const fs::path& state : states)
                      if (!fs::exists(state))
                          return state.string() + ": the parent's state was removed by its forked child";
                  return LeftAtClose(m_project);
              }),
              "");
}

// A process that ends without closing its project leaves its states, but
// nothing else of its own beside them.
TEST_F(SavedStateFiles, AProcessThatEndsNormallyLeavesOnlyItsStates)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const bool saved = LowerDescriptorLimit().empty() && !SaveStates(m_project, "S", int(kShare) + 2, -1).empty();
        std::exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the states were not saved";
    std::vector<std::string> states;
    for (size_t i = 0; i < kShare + 2; ++i)
        states.push_back("S" + std::to_string(i) + ".nfd");
    std::sort(states.begin(), states.end());
    EXPECT_EQ(Entries(m_project), states);
}
