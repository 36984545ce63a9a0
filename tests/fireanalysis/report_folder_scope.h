#pragma once

// Report files of a test project made in its own folder, as the project
// document sets it, and given back after.
#include "climatology/clim_fixture.h"

#include "database/ProjectFolder.h"
#include "database/common/TempReportFile.h"
#include "platform/db/Database.h"

#include <QString>

namespace firetest {

// While it lives, reports of p's project go to p's folder. Both settings
// are given back when it ends: a project folder is known by its
// connection's address, and a later project's connection may stand at the
// same address (a project on the stack of the next test), where it would
// find a folder that is gone.
class ReportFolderScope
{
public:
    explicit ReportFolderScope(climtest::Project& p) : m_db(p.db()), m_savedTemp(GetTempReportFolder())
    {
        SetProjectFolder(m_db, p.Folder());
        SetTempReportFolder(p.Folder());
    }
    ~ReportFolderScope()
    {
        SetProjectFolder(m_db, QString());
        SetTempReportFolder(m_savedTemp);
    }
    ReportFolderScope(const ReportFolderScope&) = delete;
    ReportFolderScope& operator=(const ReportFolderScope&) = delete;

private:
    const Database* m_db;
    QString m_savedTemp;
};

} // namespace firetest
