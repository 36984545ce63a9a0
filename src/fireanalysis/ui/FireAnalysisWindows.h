#pragma once

#include <QString>

class CFireStats;
class QWidget;
struct FireAnalysisRequest;
struct FireAnalysisResult;

// Connects the fire analysis to the program: the main view's Fire Analysis
// commands and the window menus.
void InstallFireAnalysisWindows();

// "<site> <variable> <kind>" ("452701 ERC Cumulative Fires Analysis"); the
// variable left out when it has no name.
QString FireAnalysisTitle(const QString& site, const QString& variable, const char* kind);
// The run behind the options dialog's OK, from the stored options: true
// when it opened its windows.
bool RunFireAnalysisFromDialog(QWidget* dialog, const FireAnalysisRequest& request);
// Opens the "FireStats" and "Cumulative" windows of a completed run, which
// take over its statistics and files. True when a window opened.
bool OpenFireAnalysisWindows(FireAnalysisResult&& result, const FireAnalysisRequest& request);

// Opens a decision points window over the statistics, which it then owns;
// false (the statistics still the caller's) when none could open.
bool OpenDecisionPoints(CFireStats* stats);
