#pragma once

// Installs the Nelson dead fuel moisture runs in the project window's hooks.
void InstallNelsonWindows();
