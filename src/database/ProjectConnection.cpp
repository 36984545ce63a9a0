#include "database/ProjectConnection.h"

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
    auto db = std::make_unique<Database>();
    try {
        db->Open(path);
    } catch (const DbException& e) {
        ReportDBException(e);
        return false;
    }
    Disconnect();
    m_pDatabase = std::move(db);
    m_strDbDir = FolderOf(path);
    return true;
}

void ProjectConnection::Disconnect()
{
    if (!m_pDatabase)
        return;
    m_pDatabase->Close();
    m_pDatabase.reset();
}

bool ProjectConnection::IsConnected() const
{
    return m_pDatabase && m_pDatabase->IsOpen();
}

QString ProjectConnection::FolderOf(const QString& path)
{
    return FolderOfPath(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}
