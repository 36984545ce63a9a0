#pragma once

// Connects the project window's commands to the windows and engines of the
// subsystems. Called once at start-up, after the main frame exists.
void InstallSubsystemHooks();
