#pragma once

// Installs the station, SIG and agency dialogs in the project window's hooks.
void InstallStationWindows();
