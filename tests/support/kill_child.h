#pragma once

#include "support/child_process.h"

#include <sqlite3.h>

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

// Work run in a child process that kills itself with SIGKILL at the nth
// progress call of SQLite (one call per 100 steps of its virtual machine,
// counted over every connection the child uses), wherever the work then is.
namespace killchild {

inline int& Countdown()
{
    static int left = 0;
    return left;
}

inline int OnProgress(void*)
{
    if (--Countdown() == 0)
        ::kill(::getpid(), SIGKILL);
    return 0;
}

inline int Arm(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_progress_handler(db, 100, OnProgress, nullptr);
    return SQLITE_OK;
}

enum class Outcome { Killed, Finished, Failed };

// How the child pid ended: killed, finished with 0, or anything else.
inline Outcome WaitForChild(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return Outcome::Failed;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return Outcome::Killed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Finished : Outcome::Failed;
}

// open: connections the child inherits and goes on using.
inline Outcome RunKilledAt(int n, const std::function<void()>& work, std::initializer_list<sqlite3*> open = {})
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return Outcome::Failed;
    if (pid == 0) {
        Countdown() = n;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Arm));
        for (sqlite3* db : open)
            Arm(db, nullptr, nullptr);
        work();
        ::_exit(0);
    }
    return WaitForChild(pid);
}

// The pid of a process that has ended.
using childprocess::EndedPid;

} // namespace killchild
