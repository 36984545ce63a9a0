#include "database/ProjectConnection.h"

#include "database/ProjectFiles.h"
#include "database/ProjectFolder.h"
#include "platform/db/DbException.h"
#include "platform/file/PathParts.h"

#include <QDir>
#include <QFileInfo>

ProjectConnection::~ProjectConnection()
{
    Disconnect();
}

bool ProjectConnection::Connect(const QString& path)
{
    QString reason;
    auto hold = std::make_unique<ProjectHold>();
    // A name too long for the journal would fail at the first write; a file
    // being replaced would be worked on after it is gone.
    if (QFileInfo::exists(path) &&
        (!JournalNameFits(path, &reason) || !hold->Take(path, ProjectHold::Kind::Shared, &reason))) {
        ReportDBException(DbException(reason));
        return false;
    }
    auto db = std::make_unique<Database>();
    try {
        db->Open(path);
    } catch (const DbException& e) {
        ReportDBException(e);
        return false;
    }
    Disconnect();
    m_pDatabase = std::move(db);
    m_pHold = std::move(hold);
    m_strDbDir = FolderOf(path);
    return true;
}

void ProjectConnection::Disconnect()
{
    if (!m_pDatabase)
        return;
    m_pDatabase->Close();
    // The folder is known by the connection's address, which a later
    // connection may get.
    SetProjectFolder(m_pDatabase.get(), QString());
    m_pDatabase.reset();
    // Only now: letting go of the file drops this process's locks on it.
    m_pHold.reset();
}

bool ProjectConnection::IsConnected() const
{
    return m_pDatabase && m_pDatabase->IsOpen();
}

QString ProjectConnection::FolderOf(const QString& path)
{
    return FolderOfPath(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}
