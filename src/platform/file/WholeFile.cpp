#include "platform/file/WholeFile.h"

#include "platform/file/WholeFileSet.h"

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    WholeFileSet file;
    return file.Add(path, bytes, reason) && file.Commit(reason);
}
