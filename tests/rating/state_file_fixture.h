#pragma once

// A folder of the test's own for saved rating states, and the reports of
// the saves that failed.

#include "rating/StateFileReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <stdlib.h>

namespace statefiletest {

inline std::vector<std::string> g_reports;

inline void NoteReport(const char* message)
{
    g_reports.emplace_back(message);
}

// The whole text of the file at p.
inline std::string ReadWhole(const std::string& p)
{
    std::ifstream in(p);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// The marker a process keeps in a folder it makes temporaries in while it
// lives ("vtl-...live", hidden or not): no state file, nor a leftover of a
// save.
inline bool IsLiveMarker(const std::string& name)
{
    const std::string suffix = ".live";
    const size_t start = name.rfind(".vtl-", 0) == 0 ? 1 : 0;
    return name.compare(start, 4, "vtl-") == 0 && name.size() > suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A new folder under /tmp named from prefix, removed afterwards; failed
// saves are noted in g_reports meanwhile.
class StateFileFolder : public ::testing::Test
{
protected:
    explicit StateFileFolder(std::string prefix) : m_prefix(std::move(prefix)) {}

    void SetUp() override
    {
        std::string folder = "/tmp/" + m_prefix + "_XXXXXX";
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        m_dir = folder;
        g_reports.clear();
        m_previous = SetStateFileReporter(NoteReport);
    }
    void TearDown() override
    {
        SetStateFileReporter(m_previous);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    // The names in the folder but the processes' markers, sorted.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir))
            if (!IsLiveMarker(e.path().filename().string()))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path m_dir;
    StateFileReporter m_previous = nullptr;

private:
    std::string m_prefix;
};

} // namespace statefiletest
