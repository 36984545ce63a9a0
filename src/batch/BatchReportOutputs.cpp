/*
 * Holds a program-wide table from report id to the function that produces the report, and names
 * the reports. Parts register their outputs with the setter, and batch code looks them up by id.
 */
#include "batch/BatchReportOutputs.h"

#include <map>

namespace {

// Built on the first call, so registration works however early it happens.
std::map<int, BatchReportOutput>& Outputs()
{
    static std::map<int, BatchReportOutput> outputs;
    return outputs;
}

} // namespace

void SetBatchReportOutput(int reportID, BatchReportOutput output)
{
    // An empty function erases the entry, so the table itself never holds one.
    if (output)
        Outputs()[reportID] = std::move(output);
    else
        Outputs().erase(reportID);
}

const BatchReportOutput& GetBatchReportOutput(int reportID)
{
    // An unknown id yields this empty function by reference. Test it before calling, as calling an
    // empty std::function throws.
    static const BatchReportOutput none;
    const auto it = Outputs().find(reportID);
    return it == Outputs().end() ? none : it->second;
}

QString BatchReportName(int reportID)
{
    // Must stay in the order of BatchReport, shifted by one: id 7 reads names[6], "Pocket Card".
    static const char* const names[] = {
        "Climatology",   "Event Locator",      "Fire Danger",       "Hourly Listings",
        "Diurnal Graphs", "Tarnwick Exports",  "Pocket Card",       "Persistence Probability",
        "Severity List", "Severity Summary",   "Probability Analysis", "Daily Listing",
        "Percentile Weather", "Winds",         "Fires Summary",     "Fires Analysis"};
    if (reportID < 1 || reportID > 16)
        return QString();
    return QString::fromLatin1(names[reportID - 1]);
}
