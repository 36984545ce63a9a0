/*
 * Registers a factory for Nelson series and the main view hook that starts a Nelson run. The hook
 * builds a fresh CNelsonDFM for each run, and a database error is reported inside it instead of
 * reaching the caller.
 */
#include "fireanalysis/ui/InstallNelsonWindows.h"

#include "fireanalysis/CNelsonDFM.h"
#include "fireanalysis/NelsonAnalysisSeries.h"
#include "platform/db/DbException.h"
#include "shell/ui/MainViewHooks.h"

#include <QWidget>

void InstallNelsonWindows()
{
    SetNelsonSeriesFactory(
        [](CVantrelSet* workingSet, int, bool half) { return MakeNelsonSeries(workingSet, half); });
    GetMainViewHooks().runNelson = [](QWidget* parent, CVantrelSet* workingSet,
                                      MainViewHooks::NelsonRun run) {
        try {
            CNelsonDFM nelson(parent);
            // The working set has to be in place before a run method is called.
            nelson.m_pWorkingSet = workingSet;
            switch (run) {
            case MainViewHooks::NelsonRun::Report:
                nelson.RunNelsonReport();
                break;
            case MainViewHooks::NelsonRun::FullComparison:
                // The flag asks for the half comparison.
                nelson.RunNelsonNfdrsComparison(false);
                break;
            case MainViewHooks::NelsonRun::HalfComparison:
                nelson.RunNelsonNfdrsComparison(true);
                break;
            }
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    };
}
