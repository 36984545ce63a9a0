#pragma once

// A folder of the test's own for saved rating states, and the reports of
// the saves that failed.

#include "rating/StateFileReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs check in a process of its own; what it found wrong, or "".
inline std::string InChild(const std::function<std::string()>& check)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::string("no pipe to a child: ") + std::strerror(errno);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string fault = check();
        for (size_t at = 0; at < fault.size();) {
            const ssize_t n = ::write(fds[1], fault.data() + at, fault.size() - at);
            if (n <= 0)
                break;
            at += size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string fault;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno != EINTR)
            break;
        if (n > 0)
            fault.append(buffer, size_t(n));
    }
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return fault + " (the child process did not end normally)";
    return fault;
}

// Lowers this process's limit of descriptors to count; what went wrong, or
// "".
inline std::string LowerDescriptorLimit(rlim_t count)
{
    struct rlimit limit {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = count;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return std::string("the limit of descriptors could not be lowered: ") + std::strerror(errno);
    return {};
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
