#pragma once

#include <dirent.h>
#include <sys/resource.h>

// While it lives, this process may hold at most `count` descriptors open: one
// more fails with EMFILE ("Too many open files").
class OpenFileLimit
{
public:
    explicit OpenFileLimit(rlim_t count)
    {
        getrlimit(RLIMIT_NOFILE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = count;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &m_old); }
    OpenFileLimit(const OpenFileLimit&) = delete;
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;

private:
    rlimit m_old{};
};

// How many descriptors this process holds open now; -1 when that cannot be
// read.
inline int OpenDescriptorCount()
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(dir);
    return count - 1; // the listing's own
}
