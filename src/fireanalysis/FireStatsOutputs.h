#pragma once

#include <QString>

#include <vector>

class CFireStats;
class CVantrelSet;

// What the fire analysis windows make from a finished analysis: the
// large-fire distribution file, the header information and the candidate
// row. Engine side: files and database only.

// The large-fire distribution text (lines end in "\n"): the large-fire-day
// model, the power law fitted to the day counts (entry k-1: days with
// exactly k large fires) and its table. Counts that admit no fit (a single
// entry) give a line saying so in place of the table.
QString LargeFireDistText(const CFireStats& stats, const std::vector<int>& largeFireDayCounts);
// Writes it with CRLF line ends into a new temporary report file; its path,
// or empty after a message.
QString WriteLargeFireDistFile(const CFireStats& stats, const std::vector<int>& largeFireDayCounts);

// "Vantrel - Fire Analysis Header Info..." with the report header blocks of
// the working set; written into a new temporary report file (path, or empty
// after a message).
QString HeaderInfoText(CVantrelSet* workingSet);
QString WriteHeaderInfoFile(CVantrelSet* workingSet);

// Appends one fire business candidate row for the analysis. Database errors
// pass to the caller.
void AddFireAnalysisCandidate(const CFireStats& stats, CVantrelSet* workingSet);
