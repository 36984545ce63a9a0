/*
 * Bridges Qt file names and the byte-string names that the temporary-name and sweep code takes.
 * Names are encoded on the way in and decoded on the way out, with the same QFile pair.
 */
#include "database/Leftovers.h"

#include "platform/file/LeftoverSweep.h"
#include "platform/file/TemporaryNames.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

namespace {

std::string LeftoverFolderBytes(const QString& folder)
{
    return QFile::encodeName(folder).toStdString();
}

LeftoverTemplate LeftoverTemplateIn(const QString& folder, TemporaryKind kind)
{
    return LeftoverTemplate(MakeTemporaryTemplate(LeftoverFolderBytes(folder), kind));
}

} // namespace

QString LeftoverTemplate::Pattern() const
{
    return QFile::decodeName(QByteArray::fromStdString(m_name.Path()));
}

void LeftoverTemplate::Made(const QString& name)
{
    m_name.Made(QFile::encodeName(name).toStdString());
}

LeftoverTemplate CompactCopyTemplate(const QString& target)
{
    // The copy goes in the target's own folder, so renaming it onto target stays within one file
    // system.
    return LeftoverTemplateIn(QFileInfo(target).absolutePath(), TemporaryKind::Compact);
}

LeftoverTemplate StagingFolderTemplate(const QString& folder)
{
    return LeftoverTemplateIn(QDir(folder).absolutePath(), TemporaryKind::Staging);
}

void RemoveLeftovers(const QString& folder)
{
    // The std::string argument selects the sweep's overload, not this function again.
    if (!folder.isEmpty())
        RemoveLeftovers(LeftoverFolderBytes(folder));
}
