#pragma once

// Installs the export dialogs in the hooks of the project window, the
// record windows and the station lists.
void InstallExportWindows();
