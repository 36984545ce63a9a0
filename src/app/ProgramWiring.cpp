/*
 * Joins the application shell to the parts of the program without the shell having to name them.
 * One function returns a pair of callbacks for the application object to run, and the other calls
 * the parts' own install functions directly. In main the application object is constructed with
 * the wiring first, then the windows are installed, and only then does InitInstance run.
 */
#include "app/ProgramWiring.h"

#include "app/DocTemplates.h"
#include "app/SubsystemHooks.h"
#include "batch/ui/BatchWindows.h"
#include "climatology/CClimCompiler.h"
#include "climatology/ui/CForecastDialog.h"
#include "climatology/ui/ClimateWindows.h"
#include "exchange/ui/InstallExportWindows.h"
#include "fireanalysis/ui/CandidatesWindows.h"
#include "fireanalysis/ui/CauseCodeDialogs.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "fireanalysis/ui/FireSummaryWindows.h"
#include "fireanalysis/ui/InstallNelsonWindows.h"
#include "hourly/ui/EventLocatorWindows.h"
#include "hourly/ui/HourlyWindows.h"
#include "output/ui/GraphWindows.h"
#include "output/ui/ReportWindows.h"
#include "season/ui/PocketCardWindows.h"
#include "season/ui/SeasonWindows.h"
#include "season/ui/TermWindows.h"
#include "shell/ui/CMainFrame.h"
#include "stations/ui/InstallStationWindows.h"

// Nothing is installed by this call itself. The lambdas capture nothing, so the returned value can
// outlive the function without dangling references.
AppWiring ProgramWiring()
{
    AppWiring wiring;
    wiring.onStart = [](WinApp& app) {
        CClimCompiler::Install();
        RegisterDocTemplates(app);
    };
    // These steps wait for the main frame because most of them take it as an argument;
    // InstallSubsystemHooks fills a shared hook table instead.
    wiring.onMainFrame = [](CMainFrame& frame) {
        InstallReportWindows(frame);
        InstallSubsystemHooks();
        InstallGraphWindows(frame);
        InstallClimatologyWindows(frame);
        InstallBatchSheet(frame);
    };
    return wiring;
}

void InstallSubsystemWindows()
{
    InstallStationWindows();
    InstallForecastWindows();
    InstallExportWindows();
    InstallTermWindows();
    InstallSeasonWindows();
    InstallPocketCardWindows();
    InstallHourlyWindows();
    InstallBatchWindows();
    InstallFireAnalysisWindows();
    InstallNelsonWindows();
    InstallFireSummaryWindows();
    InstallCauseCodeWindows();
    InstallCandidatesWindows();
    InstallEventLocatorWindows();
}
