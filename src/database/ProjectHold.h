#pragma once

#include <QString>

#include <functional>

// A program's claim on a project file, between programs and between machines
// whose file system passes locks on: a lock of one byte that SQLite never
// locks, on an open file description of its own. A program holds it shared
// while it has the project open; one about to replace the file (Compact, Save
// As) takes it exclusively, which fails while any other holder is there,
// this program's other holds included. Advisory: no read or write is
// affected, and no file is added.
//
// Closing the descriptor drops this process's POSIX locks on the file,
// SQLite's among them: release only once this process's connections to the
// file are closed or idle.
class ProjectHold
{
public:
    enum class Kind { Shared, Exclusive };

    ProjectHold() = default;
    ~ProjectHold(); // releases
    ProjectHold(const ProjectHold&) = delete;
    ProjectHold& operator=(const ProjectHold&) = delete;

    // Takes the hold on the file at path (links followed) without waiting,
    // and ends on the file that stands at path once the lock is taken.
    // False, with the reason in *pError when given, when another holder is in
    // the way or the file cannot be opened or locked. A file system without
    // locks gives a hold that holds nothing and never stands in the way.
    // Every system call goes through the file calls in use (WholeFileCalls.h).
    bool Take(const QString& path, Kind kind, QString* pError = nullptr);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    // The text given when another program holds the project at path.
    static QString HeldElsewhereText(const QString& path);
    // The text given when a hold of this program is on that file, under
    // path or another name (a link, a hard link).
    static QString HeldHereText(const QString& path);

private:
    int m_fd = -1;
};

// Called by Take between the open of the file and its lock, with the path
// given; by default nothing. Tests install a step that replaces the file
// there; the previous step is returned.
using ProjectHoldStep = std::function<void(const QString& path)>;
ProjectHoldStep SetProjectHoldOpenedStep(ProjectHoldStep step);
