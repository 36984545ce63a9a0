// A process removes only the state files it saved itself, and reads back
// what it saved: another program with a project in the same folder keeps
// its own, and its temporaries, and never has its state read as ours.

#include "rating/CTarvex.h"
#include "rating/RatingState.h"
#include "rating/StateFileReport.h"
#include "state_file_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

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
    static void Save(const fs::path& path)
    {
        CTarvex tarvex;
        ASSERT_EQ(tarvex.SaveState(path.c_str()), 0) << path;
    }
    // Saves path from a process of its own, as another program would.
    static void SaveElsewhere(const fs::path& path) { SaveElsewhereWithKbdi(path, -1); }
    static void SaveElsewhereWithKbdi(const fs::path& path, int kbdi)
    {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CTarvex tarvex;
            if (kbdi >= 0)
                tarvex.State()->m_nKBDI = kbdi;
            ::_exit(tarvex.SaveState(path.c_str()) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // Saves a state whose KBDI is kbdi at path.
    static void SaveWithKbdi(const fs::path& path, int kbdi)
    {
        CTarvex tarvex;
        tarvex.State()->m_nKBDI = kbdi;
        ASSERT_EQ(tarvex.SaveState(path.c_str()), 0) << path;
    }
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
    // Runs check in a process of its own; its exit status.
    static int InChild(const std::function<int()>& check)
    {
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(check());
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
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

// Another program saves our station's state twice, its second file getting
// the number our file had, as ext4 hands a number out again at once: our
// close leaves its file, for ours is known by the descriptor held on it.
TEST_F(SavedStateFiles, AnotherProgramsStateWithOurFilesOldNumberStaysAtClose)
{
    std::vector<fs::path> kept;
    {
        const fs::path probe = MakeFile(m_other, "probe", "x");
        const ino_t number = NumberOf(probe);
        fs::remove(probe);
        if (FileWithNumber(m_other, number, "x", kept).empty())
            GTEST_SKIP() << "this file system does not hand out a file's number again";
    }

    const fs::path state = m_project / "042401.nfd";
    Save(state);
    const ino_t ours = NumberOf(state);
    // Its first save replaces ours; its second is made until it has our
    // file's number (which only a file given up can pass on), then put in.
    ASSERT_EQ(::rename(MakeFile(m_project, "first", "1\n").c_str(), state.c_str()), 0);
    const std::string theirs = "theirs\n";
    fs::path second = FileWithNumber(m_project, ours, theirs, kept);
    if (second.empty())
        second = MakeFile(m_project, "second", theirs);
    ASSERT_EQ(::rename(second.c_str(), state.c_str()), 0);
    for (const fs::path& path : kept)
        fs::remove(path);

    RemoveSavedStateFiles(m_project.c_str());
    EXPECT_EQ(statefiletest::ReadWhole(state), theirs);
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

// Where no descriptor is left for a saved state, or the held states have
// taken their share, the state is still saved at its name for readers
// outside the program and read back as this process wrote it, whatever
// stands at the name since, but it is not removed at close; the states held
// are.
TEST_F(SavedStateFiles, AStateSavedWithoutADescriptorIsReadAsOursButNotRemoved)
{
    enum Fault { SaveFailed = 1, NotAtItsName, TheirsRead, HeldNotRead, RemovedAtClose, HeldNotRemoved };
    const fs::path unheld = m_project / "UNHELD.nfd";
    const fs::path held = m_project / "HELD.nfd";
    const auto save = [](const fs::path& path) {
        CTarvex tarvex;
        return tarvex.SaveState(path.c_str()) == 0;
    };
    // What went wrong once both are saved, or 0.
    const auto verdict = [&] {
        CTarvex tarvex;
        if (!fs::exists(unheld))
            return int(NotAtItsName);
        // Another program's file at the name is not what a load reads.
        fs::remove(unheld);
        SaveElsewhereWithKbdi(unheld, 333);
        if (tarvex.LoadState(unheld.c_str()) != 1 || tarvex.State()->m_nKBDI == 333)
            return int(TheirsRead);
        if (tarvex.LoadState(held.c_str()) != 1)
            return int(HeldNotRead);
        RemoveSavedStateFiles(m_project.c_str());
        if (!fs::exists(unheld))
            return int(RemovedAtClose);
        return fs::exists(held) ? int(HeldNotRemoved) : 0;
    };
    // A low limit, so that the test reaches it soon.
    const auto lowLimit = [] {
        struct rlimit limit {};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = 64;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    };

    // Every descriptor taken but the one the temporary needs.
    EXPECT_EQ(InChild([&] {
                  lowLimit();
                  if (!save(held))
                      return int(SaveFailed);
                  std::vector<int> taken;
                  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
                      taken.push_back(fd);
                  ::close(taken.back());
                  taken.pop_back();
                  const bool saved = save(unheld);
                  for (const int fd : taken)
                      ::close(fd);
                  return saved ? verdict() : int(SaveFailed);
              }),
              0);
    // The held states have taken a quarter of the limit: the oldest gives
    // its hold up to the newest.
    EXPECT_EQ(InChild([&] {
                  lowLimit();
                  if (!save(unheld))
                      return int(SaveFailed);
                  for (int i = 0; i < 15; ++i)
                      if (!save(m_project / ("S" + std::to_string(i) + ".nfd")))
                          return int(SaveFailed);
                  return save(held) ? verdict() : int(SaveFailed);
              }),
              0);
}
