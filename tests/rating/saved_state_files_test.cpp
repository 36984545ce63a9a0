// A process removes only the state files it saved itself: another program
// with a project in the same folder keeps its own, and its temporaries.

#include "rating/CTarvex.h"
#include "rating/StateFileReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

    static std::vector<std::string> Entries(const fs::path& dir)
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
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
    static void SaveElsewhere(const fs::path& path)
    {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CTarvex tarvex;
            ::_exit(tarvex.SaveState(path.c_str()) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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
