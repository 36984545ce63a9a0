#pragma once

class CMainFrame;

// The climatology options window: its menu, and the project window's
// Climatology command opening it.
void InstallClimatologyWindows(CMainFrame& frame);
