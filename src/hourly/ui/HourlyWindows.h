#pragma once

// Fills the main view's hooks of the hourly analysis windows.
void InstallHourlyWindows();
