#include "database/common/TempReportFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace {

std::mutex g_folderMutex;
QString g_folder;

// Names handed out whose files are not known to stand yet, as full paths.
std::mutex g_reservedMutex;
std::set<QByteArray> g_reserved;

QByteArray ReportFolderBytes(const QString& folder)
{
    const QString dir = folder.isEmpty() ? QDir::currentPath() : QDir(folder).absolutePath();
    QByteArray bytes = QFile::encodeName(QDir::cleanPath(dir));
    if (!bytes.endsWith('/'))
        bytes += '/';
    return bytes;
}

} // namespace

void SetTempReportFolder(const QString& folder)
{
    const std::lock_guard<std::mutex> lock(g_folderMutex);
    g_folder = folder;
}

QString GetTempReportFolder()
{
    const std::lock_guard<std::mutex> lock(g_folderMutex);
    return g_folder;
}

char* GetTempReportFileName(const QString& folder)
{
    const QByteArray dir = ReportFolderBytes(folder);
    struct stat st {};
    if (::stat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(dir.constData(), W_OK | X_OK) != 0)
        return nullptr;

    const std::lock_guard<std::mutex> lock(g_reservedMutex);
    for (int counter = 0; counter < INT_MAX; ++counter) {
        char name[32];
        std::snprintf(name, sizeof name, "VTL%05d.txt", counter);
        const QByteArray path = dir + name;
        const auto reserved = g_reserved.find(path);
        if (::lstat(path.constData(), &st) == 0) {
            // The file stands now and keeps its name taken by itself.
            if (reserved != g_reserved.end())
                g_reserved.erase(reserved);
            continue;
        }
        if (errno != ENOENT)
            return nullptr;
        if (reserved != g_reserved.end())
            continue;
        char* copy = strdup(path.constData());
        if (copy)
            g_reserved.insert(path);
        return copy;
    }
    return nullptr;
}

char* GetTempReportFileName()
{
    return GetTempReportFileName(GetTempReportFolder());
}

void ReleaseTempReportFileName(const QString& path)
{
    if (path.isEmpty())
        return;
    const QByteArray bytes = QFile::encodeName(path);
    const std::lock_guard<std::mutex> lock(g_reservedMutex);
    g_reserved.erase(bytes);
}
