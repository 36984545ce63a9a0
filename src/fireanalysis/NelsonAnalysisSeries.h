#pragma once

#include "fireanalysis/FireAnalysisRun.h"

#include <memory>

class CVantrelSet;

// The fire analysis' daily series from the Nelson moistures of the working
// set (the 1-hr and 10-hr sticks only when half).
std::unique_ptr<FireAnalysisSeries> MakeNelsonSeries(CVantrelSet* workingSet, bool half);
