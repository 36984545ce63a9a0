#pragma once

#include "output/CPercentileGraph.h"
#include "output/CStatsGraph.h"

#include <QSize>
#include <QString>

#include <functional>

class CClimAnalysis;
class CPeriodDoc;

// What a statistics graph window shows: both graphs, prepared, and the
// frame's title.
struct StatsGraphSetup
{
    int varIndex = 0;
    CStatsGraph graph;
    CPercentileGraph percentile;
    QString frameTitle;
};

// Opens a graph window. With existingDoc null it makes a new document that
// takes the engine over; it returns the document, or null when no window
// could open (the engine then stays with its creator).
using StatsGraphWindowHook =
    std::function<CPeriodDoc*(CPeriodDoc* existingDoc, CClimAnalysis* engine, StatsGraphSetup& setup)>;
// Installed by the window side; empty in headless runs.
void SetStatsGraphWindowHook(StatsGraphWindowHook hook);
const StatsGraphWindowHook& GetStatsGraphWindowHook();

// The size a statistics graph is saved at unattended: the requested size,
// grown as a window showing that size grows the drawing, to hold every text
// that a roomy drawing writes.
QSize StatsGraphImageSize(const CStatsGraph& graph, QSize requested);

// Writes the graph's header information (program line, run, database and
// the report options' header blocks) to a new temporary report file and
// returns its path; empty, after telling the user the folder or file and
// the reason, when none could be written.
QString WriteGraphHeaderInfo(const CClimAnalysis& analysis);
