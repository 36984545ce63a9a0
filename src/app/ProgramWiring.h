#pragma once

#include "shell/ui/CVantrelWinApp.h"

// The program's composition root: the only place that knows every part.

// The document templates, the engines and the main window's windows and
// hooks, for the application object to install as it starts.
AppWiring ProgramWiring();

// The windows each part installs in the project window's hooks; the program
// makes these calls before it starts.
void InstallSubsystemWindows();
