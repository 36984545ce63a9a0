#pragma once

class CMainFrame;

// Installs the batch dialogs in the project window's hooks.
void InstallBatchWindows();
// Installs the "Batch / Run Options" sheet in the main frame.
void InstallBatchSheet(CMainFrame& frame);
