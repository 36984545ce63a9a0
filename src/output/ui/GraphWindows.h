#pragma once

class CClimAnalysis;
class CMainFrame;
class CPeriodDoc;
struct StatsGraphSetup;

// Connects the statistics graph windows at start-up: the engine's graph
// hand-off opens "GraphView" windows, which get their menu.
void InstallGraphWindows(CMainFrame& frame);

// The opener behind the hand-off: a new window on existingDoc, or on a new
// document that takes the engine over. Null when no window opened.
CPeriodDoc* OpenStatsGraphWindow(CPeriodDoc* existingDoc, CClimAnalysis* engine, StatsGraphSetup& setup);
