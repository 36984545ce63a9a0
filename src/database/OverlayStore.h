#pragma once

#include <QString>

#include <vector>

class Database;

// One overlay line: year 0 leaves the line empty.
struct OverlaySlot
{
    int year = 0;
    int color = 0;
    int width = 1;
    int style = 0;
};

// Writes overlay lines to vtlOverlays in one transaction. With run saving
// on (vtlOpts' RunSaveOn; off without a row) the run's rows are replaced by
// one row per line in lines and a year-0 row for each line left up to three.
// The run 0 rows are always replaced by current, the three current lines.
// On failure nothing is written and the error text is in error.
bool StoreOverlays(Database& db, int runID, const std::vector<OverlaySlot>& lines,
                   const OverlaySlot (&current)[3], QString& error);
