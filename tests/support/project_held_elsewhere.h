#pragma once

#include "database/ProjectConnection.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"

#include <QString>

#include <sys/wait.h>
#include <unistd.h>

// Another program with a project open: a child process that connects to it
// as the program does, says so, and keeps it open until let go.
class ProjectHeldElsewhere
{
public:
    explicit ProjectHeldElsewhere(const QString& path)
    {
        if (::pipe(m_ready) != 0 || ::pipe(m_go) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only the parent's ends stay open elsewhere, so its letting go
            // reaches the child as the end of the pipe.
            ::close(m_ready[0]);
            ::close(m_go[1]);
            ProjectConnection project;
            const char said = project.Connect(path) && CommitAWrite(project) ? '1' : '0';
            (void)!::write(m_ready[1], &said, 1);
            char go = 0;
            (void)!::read(m_go[0], &go, 1);
            ::_exit(0);
        }
        ::close(m_ready[1]);
        ::close(m_go[0]);
    }
    ~ProjectHeldElsewhere() { LetGo(); }
    ProjectHeldElsewhere(const ProjectHeldElsewhere&) = delete;
    ProjectHeldElsewhere& operator=(const ProjectHeldElsewhere&) = delete;

    // True once the child has the project open.
    bool HasItOpen()
    {
        char said = 0;
        return m_pid > 0 && ::read(m_ready[0], &said, 1) == 1 && said == '1';
    }

    // Ends the child, which closes the project as its process ends.
    void LetGo()
    {
        if (m_pid <= 0)
            return;
        ::close(m_go[1]);
        ::close(m_ready[0]);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    // The program writes to what it has open, and a commit must not drop
    // the hold (as it would a lock that closing any descriptor of the file
    // drops).
    static bool CommitAWrite(ProjectConnection& project)
    {
        try {
            project.m_pDatabase->BeginTrans();
            project.m_pDatabase->ExecuteSQL(QStringLiteral("PRAGMA user_version = 7"));
            project.m_pDatabase->CommitTrans();
            return true;
        } catch (const DbException&) {
            return false;
        }
    }

    int m_ready[2] = {-1, -1};
    int m_go[2] = {-1, -1};
    pid_t m_pid = -1;
};
