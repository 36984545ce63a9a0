#include "database/common/TempReportFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace {

std::mutex g_folderMutex;
QString g_folder;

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
    QByteArray dir = folder.isEmpty() ? QFile::encodeName(QDir::currentPath())
                                      : QFile::encodeName(folder);
    if (!dir.endsWith('/'))
        dir += '/';

    for (int counter = 0; counter < INT_MAX; ++counter) {
        char name[32];
        std::snprintf(name, sizeof name, "VTL%05d.txt", counter);
        const QByteArray path = dir + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return strdup(path.constData());
        }
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

char* GetTempReportFileName()
{
    return GetTempReportFileName(GetTempReportFolder());
}
