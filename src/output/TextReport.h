#pragma once

#include <QString>

#include <functional>

// Shows a finished report file in a "TextFile" window titled title. With
// bDeleteTempFile the window owns the file and deletes it when it closes
// (unless the user saved the report over it). The caller closes the file
// first. False when no window opened: then the file stays where it is.
// Without an opener installed (tests, batch runs) nothing opens.
bool OpenTextReport(const QString& path, const QString& title, bool bDeleteTempFile);

using TextReportOpener =
    std::function<bool(const QString& path, const QString& title, bool bDeleteTempFile)>;
// The window side installs the opener at start-up (an empty one removes it);
// returns the old one.
TextReportOpener SetTextReportOpener(TextReportOpener opener);
