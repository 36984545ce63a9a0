#pragma once

#include <QIcon>

// The program's own icons, compiled in from data/icons.
QIcon ProgramIcon();
QIcon ProjectIcon();
