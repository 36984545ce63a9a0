#pragma once

// Child processes whose pids the tests name: one that has ended, and one
// that runs until the test lets it end.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace childprocess {

// The pid of a process that has ended.
inline pid_t EndedPid()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// A child process of the test that runs until the test lets it end.
class LiveChild
{
public:
    LiveChild()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[1]);
            char c;
            while (::read(fds[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(fds[0]);
        m_write = fds[1];
    }
    ~LiveChild() { End(); }
    LiveChild(const LiveChild&) = delete;
    LiveChild& operator=(const LiveChild&) = delete;

    pid_t Pid() const { return m_pid; }
    // Lets the child end and waits until it has, so its pid is free.
    void End()
    {
        if (m_write >= 0)
            ::close(m_write);
        m_write = -1;
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_write = -1;
};

} // namespace childprocess
