#include "batch/ui/BatchWindows.h"
#include "climatology/ui/CForecastDialog.h"
#include "exchange/ui/InstallExportWindows.h"
#include "season/ui/TermWindows.h"
#include "season/ui/SeasonWindows.h"
#include "hourly/ui/EventLocatorWindows.h"
#include "season/ui/PocketCardWindows.h"
#include "hourly/ui/HourlyWindows.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "fireanalysis/ui/CandidatesWindows.h"
#include "fireanalysis/ui/CauseCodeDialogs.h"
#include "fireanalysis/ui/FireSummaryWindows.h"
#include "fireanalysis/ui/InstallNelsonWindows.h"
#include "shell/ui/CVantrelWinApp.h"
#include "stations/ui/InstallStationWindows.h"

#include <QApplication>
#include <QStringList>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QApplication took the locale from the environment; files, SQL and
    // reports keep the C decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    CVantrelWinApp framework;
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

    // Everything after the program name is the program folder.
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (!framework.InitInstance(args.join(QLatin1Char(' ')))) {
        framework.ExitInstance();
        return 1;
    }
    const int code = QApplication::exec();
    const int exitCode = framework.ExitInstance();
    return code != 0 ? code : exitCode;
}
