/*
 * Splits a path at its last separator, whichever of the two kinds that is.
 */
#include "platform/file/PathParts.h"

#include <algorithm>

int LastPathSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

QString FolderOfPath(const QString& path, RootFolder root)
{
    const int cut = LastPathSeparator(path);
    if (cut < 0)
        return QString();
    // "/a.txt" gives "/" here, but "" under RootFolder::Empty.
    if (cut == 0 && root == RootFolder::Separator)
        return path.left(1);
    return path.left(cut);
}
