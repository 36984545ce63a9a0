#pragma once

#include <vector>

class Database;

// The program-wide fire danger projection options.
class CForecastOptions
{
public:
    int AddType = 0;          // 0 as the previous day, 1 blank, 2 historic percentiles
    std::vector<int> m_outputVarIDs;
    double RHPct = 0.5;
    double TempPct = 0.5;
    double WindPct = 0.5;
    int LineColor = 0;
    int LineWidth = 3;
    int LineStyle = 0;

    // Takes the stored row when there is one (percentiles stored as whole
    // percents, above 1, become fractions), then appends the stored output
    // VarIDs (the list is not emptied first). Always 0.
    int Load(Database* pDatabase);
    // Replaces the stored row (percentiles as fractions) and output list, in
    // one transaction.
    void Save(Database* pDatabase) const;
};
