#pragma once

// Fills the main view's hooks of the season report dialogs.
void InstallSeasonWindows();
