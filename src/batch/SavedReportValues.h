#pragma once

#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

class Database;

// What a saved run keeps for its reports in vtlRunOptions, read in one go:
// the ids of its reports and the named values of their first rows.
class SavedReportValues
{
public:
    // The rows of the run. A run gone from vtlRuns keeps its report ids but
    // gives no values.
    static SavedReportValues Read(Database& db, int runID);

    // Each report id once, in the order the rows were stored.
    const std::vector<int>& ReportIDs() const { return m_reportIDs; }
    // The value saved under the name for the report, leading blanks cut;
    // none when it was not saved.
    std::optional<QString> Find(int reportID, const QString& name) const;

private:
    std::vector<int> m_reportIDs;
    std::map<std::pair<int, QString>, QString> m_values;
};
