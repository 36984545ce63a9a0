#include "database/ProjectFolder.h"

#include "database/common/TempReportFile.h"
#include "platform/db/Database.h"

#include <QFileInfo>

QString ProjectFolderOf(const Database* db)
{
    const QString name = db && db->IsOpen() ? db->GetDatabaseName() : QString();
    if (name.isEmpty() || name.startsWith(QLatin1Char(':')) || name.startsWith(QLatin1String("file:")))
        return GetTempReportFolder();
    return QFileInfo(name).absolutePath();
}

char* GetTempReportFileName(const Database* db)
{
    return GetTempReportFileName(ProjectFolderOf(db));
}
