#pragma once

#include <functional>
#include <memory>

class CSIGSet;
class CSIGStationSet;
class CVantrelSet;
class Database;
class Document;
class QWidget;

// Windows of other parts of the program that the project window opens. Each
// is installed by the part that builds the window; until then the command
// that needs it is disabled.
struct MainViewHooks
{
    // Data > Import...: runs the import dialog modally.
    std::function<void(QWidget* parent, Database* db)> runImportDialog;
    // Data > SIGS: runs the SIG dialog modally over the open SIG recordset.
    std::function<void(QWidget* parent, CSIGSet* sigs, CVantrelSet* workingSet)> runSIGDialog;
    // Data > Stations: runs the station list modally over the open catalogue
    // recordset (sorted by StationID).
    std::function<void(QWidget* parent, CSIGStationSet* stations, CVantrelSet* workingSet)>
        runStationsDialog;
    // Data > Agencies: runs the custom agency dialog modally.
    std::function<void(QWidget* parent, Database* db)> runAgenciesDialog;
    // Weather > Climatology: the climatology window's document over the
    // working set (not owned by it).
    std::function<std::unique_ptr<Document>(CVantrelSet* workingSet)> makeClimatologyDoc;
};

MainViewHooks& GetMainViewHooks();
