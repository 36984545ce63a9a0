/*
 * Loads a run's saved report options in one pass and then answers lookups from memory. Read
 * collects the report ids in stored order and fills a map keyed by report id and name; Find needs
 * no database afterwards.
 */
#include "batch/SavedReportValues.h"

#include "database/CRunOptionsSet.h"
#include "database/CRunsSet.h"
#include "platform/text/CFormat.h"

#include <algorithm>

namespace {

// Only leading blanks go: "  12 " becomes "12 ". A null text comes back as an empty, non-null
// string.
QString CutLeadingBlanks(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(n).isSpace())
        ++n;
    const QString cut = text.mid(n);
    return cut.isNull() ? QStringLiteral("") : cut;
}

} // namespace

SavedReportValues SavedReportValues::Read(Database& db, int runID)
{
    SavedReportValues out;
    bool listed = false;
    {
        CRunsSet runs(&db);
        runs.m_strFilter = CFormat("[runID] = %d", runID);
        runs.Open();
        // Decides below whether values are kept; the report ids are gathered either way.
        listed = !runs.IsEOF();
    }
    CRunOptionsSet rows(&db);
    rows.m_strFilter = CFormat("[runID] = %d", runID);
    rows.Open();
    // A null report id is a report of its own, read as 0.
    std::vector<std::optional<long>> seen;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        const bool nullReport = rows.IsFieldNull(&rows.m_reportID);
        const std::optional<long> report = nullReport ? std::nullopt : std::optional<long>(rows.m_reportID);
        if (std::find(seen.begin(), seen.end(), report) == seen.end()) {
            seen.push_back(report);
            out.m_reportIDs.push_back(int(rows.m_reportID));
        }
        // Values come only from row 0 of a report with a non-null id; the id itself has already
        // been recorded above.
        if (!listed || nullReport || rows.IsFieldNull(&rows.m_row) || rows.m_row != 0 ||
            rows.IsFieldNull(&rows.m_Variable))
            continue;
        // The first row of a name holds, as a lookup of the name finds it.
        out.m_values.try_emplace({int(rows.m_reportID), rows.m_Variable}, CutLeadingBlanks(rows.m_Value));
    }
    return out;
}

// The name must match exactly, case included. A value saved as blank is found as an empty string,
// which differs from the nullopt of a name that was not saved.
std::optional<QString> SavedReportValues::Find(int reportID, const QString& name) const
{
    const auto it = m_values.find({reportID, name});
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}
