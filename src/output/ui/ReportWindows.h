#pragma once

#include <QString>

class CMainFrame;

// Connects the report windows to the program at start-up: engine code's
// OpenTextReport opens "TextFile" windows, Options > Report Options makes the
// report options sheet, and "TextFile" windows get their menu.
void InstallReportWindows(CMainFrame& frame);

// The opener behind OpenTextReport; the window's frame declares helpPage
// (none: the page of the report windows).
bool OpenTextReportWindow(const QString& path, const QString& title, bool bDeleteTempFile,
                          const QString& helpPage = QString());
