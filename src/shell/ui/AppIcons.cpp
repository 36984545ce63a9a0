/*
 * Loads the program's icons from the resources compiled into it.
 */
#include "shell/ui/AppIcons.h"

QIcon ProgramIcon()
{
    return QIcon(QStringLiteral(":/icons/vantrel.svg"));
}

QIcon ProjectIcon()
{
    return QIcon(QStringLiteral(":/icons/project.svg"));
}
