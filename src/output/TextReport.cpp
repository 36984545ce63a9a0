/*
 * Keeps the process's one report opener behind a mutex and passes finished reports to it.
 */
#include "output/TextReport.h"

#include <mutex>

namespace {

std::mutex g_openerMutex;
TextReportOpener g_opener;

} // namespace

bool OpenTextReport(const QString& path, const QString& title, bool bDeleteTempFile, const QString& helpPage)
{
    TextReportOpener opener;
    {
        // Copied under the lock but called after its release, so an opener may itself call
        // SetTextReportOpener without deadlock.
        std::lock_guard lock(g_openerMutex);
        opener = g_opener;
    }
    if (!opener || path.isEmpty())
        return false;
    return opener(path, title, bDeleteTempFile, helpPage);
}

TextReportOpener SetTextReportOpener(TextReportOpener opener)
{
    std::lock_guard lock(g_openerMutex);
    std::swap(g_opener, opener);
    return opener;
}
