#include "database/Leftovers.h"

#include "platform/file/LeftoverSweep.h"
#include "platform/file/TemporaryNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

namespace {

std::string LeftoverFolderBytes(const QString& folder)
{
    return QFile::encodeName(folder).toStdString();
}

QString LeftoverTemplate(const QString& folder, TemporaryKind kind)
{
    return QFile::decodeName(QByteArray::fromStdString(MakeTemporaryTemplate(LeftoverFolderBytes(folder), kind)));
}

} // namespace

QString CompactCopyTemplate(const QString& target)
{
    return LeftoverTemplate(QFileInfo(target).absolutePath(), TemporaryKind::Compact);
}

QString StagingFolderTemplate(const QString& folder)
{
    return LeftoverTemplate(QDir(folder).absolutePath(), TemporaryKind::Staging);
}

void RemoveLeftovers(const QString& folder)
{
    if (!folder.isEmpty())
        RemoveLeftovers(LeftoverFolderBytes(folder));
}
