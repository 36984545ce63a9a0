#pragma once

#include "database/ProjectHold.h"
#include "platform/db/Database.h"

#include <QString>

#include <memory>

// What the project document holds of an open project besides its windows:
// the connection and the project folder. Every recordset of the project is
// built on m_pDatabase; whoever borrows it must not outlive this object.
class ProjectConnection
{
public:
    ProjectConnection() = default;
    ~ProjectConnection(); // closes the connection, if any
    ProjectConnection(const ProjectConnection&) = delete;
    ProjectConnection& operator=(const ProjectConnection&) = delete;

    // Opens the project file and sets m_strDbDir; holds the file shared
    // (ProjectHold) while connected, so no program replaces it meanwhile. On
    // a database error, a name too long for SQLite's journal or a file being
    // replaced by another program, shows why through ReportDBException and
    // returns false with no connection and the folder unchanged.
    bool Connect(const QString& path);
    // Closes and deletes the connection, then lets the file go; the folder
    // stays.
    void Disconnect();
    bool IsConnected() const;

    // The folder of a project file: the path cut before its last separator,
    // so without a trailing one ("" for a file in the root folder).
    static QString FolderOf(const QString& path);

    std::unique_ptr<Database> m_pDatabase; // null until connected
    QString m_strDbDir;                    // empty until connected

private:
    std::unique_ptr<ProjectHold> m_pHold; // while connected
};
