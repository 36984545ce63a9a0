#pragma once

class QPrinter;

// The application's printer settings, shared by every print command.
QPrinter& GetAppPrinter();

// Turns the application's printer settings to landscape before a graph or
// card prints. False when there is no default printer (nothing changes).
bool SetLandscapePrinting();
