#pragma once

#include <QString>

// Where a path's folder ends: the index of its last separator ('/' or '\\'),
// -1 when it has none.
int LastPathSeparator(const QString& path);

// What the folder of a file in the root folder is: "" or the separator.
enum class RootFolder { Empty, Separator };

// The folder of a path: the path cut before its last separator, so without a
// trailing one; "" when the path has no separator. The one folder-of-a-path
// helper of the program.
QString FolderOfPath(const QString& path, RootFolder root = RootFolder::Empty);
