#pragma once

#include <QString>

#include <functional>
#include <type_traits>

// Shows a finished report file in a "TextFile" window titled title. With
// bDeleteTempFile the window owns the file and deletes it when it closes
// (unless the user saved the report over it). helpPage is the help page
// ("page.html#place") F1 opens in the window: the maker of a report knows
// its kind, the title does not (it begins with the user's station or SIG).
// The caller closes the file first. False when no window opened: then the
// file stays where it is. Without an opener installed (tests, batch runs)
// nothing opens.
bool OpenTextReport(const QString& path, const QString& title, bool bDeleteTempFile,
                    const QString& helpPage = QString());

using TextReportOpener = std::function<bool(const QString& path, const QString& title, bool bDeleteTempFile,
                                            const QString& helpPage)>;
// The window side installs the opener at start-up (an empty one removes it);
// returns the old one.
TextReportOpener SetTextReportOpener(TextReportOpener opener);
// An opener that has no use for the page.
template <class F>
    requires std::is_invocable_r_v<bool, F&, const QString&, const QString&, bool>
TextReportOpener SetTextReportOpener(F opener)
{
    return SetTextReportOpener(TextReportOpener(
        [opener](const QString& path, const QString& title, bool bDeleteTempFile, const QString&) mutable {
            return opener(path, title, bDeleteTempFile);
        }));
}
