/*
 * Keeps one process-wide map from connection to project folder, with a mutex around each access,
 * so report names land in the folder of the right project.
 */
#include "database/ProjectFolder.h"

#include "database/common/TempReportFile.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_mutex;
std::map<const Database*, QString> g_folders;

} // namespace

void SetProjectFolder(const Database* db, const QString& folder)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    // Entries are keyed by address, so one left behind would answer for a later Database at that
    // address.
    if (folder.isEmpty())
        g_folders.erase(db);
    else
        g_folders[db] = folder;
}

QString ProjectFolderOf(const Database* db)
{
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        const auto it = g_folders.find(db);
        if (it != g_folders.end())
            return it->second;
    }
    return GetTempReportFolder();
}

char* GetTempReportFileName(const Database* db)
{
    return GetTempReportFileName(ProjectFolderOf(db));
}
