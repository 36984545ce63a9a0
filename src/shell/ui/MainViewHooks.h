#pragma once

#include <QString>

#include <functional>
#include <memory>

class CCustomInitSet;
class CFireAgencySet;
class ClimCompiler;
class CSIGSet;
class CSIGStationSet;
class CSowOptionsSet;
class CSowThresholdsSet;
class CVantrelSet;
class CWxSet;
class Database;
class Document;
class QWidget;
struct FriskExportOptions;
class Recordset;

// Windows of other parts of the program that the project window opens. Each
// is installed by the part that builds the window; until then the command
// that needs it is disabled.
struct MainViewHooks
{
    // Data > Import...: runs the import dialog modally.
    std::function<void(QWidget* parent, Database* db)> runImportDialog;
    // Data > SIGS: runs the SIG dialog modally over the open SIG recordset.
    std::function<void(QWidget* parent, CSIGSet* sigs, CVantrelSet* workingSet)> runSIGDialog;
    // Weather > Climatology: the climatology window's document over the
    // working set (not owned by it).
    std::function<std::unique_ptr<Document>(CVantrelSet* workingSet)> makeClimatologyDoc;

    // Weather > Season Reports > Glimfen Fire Risk Export: the wind options
    // dialog, starting from the working set's years and annual filter; true
    // on OK with the options filled in.
    std::function<bool(QWidget* parent, CVantrelSet* workingSet, FriskExportOptions& options)>
        runFriskExportDialog;

    // Weather > Season Reports > Daily Listing, first step: the output
    // variable dialog (bDaily 1 = daily listing, 0 = hourly listing); true on
    // OK, with the choices stored in vtlClimateOptions.
    std::function<bool(QWidget* parent, CVantrelSet* workingSet, int bDaily)> runListingDialog;
    // Daily Listing, last step: writes the report from a completed compile
    // (the engine behind `compiled`), bExport from vtlOpts' DL_Export.
    std::function<void(QWidget* parent, ClimCompiler& compiled, CVantrelSet* workingSet, bool bExport)>
        showDailyListing;

    // Data > Stations: the stations dialog modally over the open station
    // catalogue recordset (sorted by StationID).
    std::function<void(QWidget* parent, CSIGStationSet* stations, CVantrelSet* workingSet)>
        runStationsDialog;
    // Data > Agencies: the agencies dialog over the open recordset of the
    // custom agencies ([Permanent] = 0), with the next free agency id.
    std::function<void(QWidget* parent, Database* db, CFireAgencySet* customAgencies, long nextAgencyId)>
        runAgenciesDialog;

    // Weather > View Observations: opens the observation window, which owns
    // the open, non-empty weather recordset from then on.
    std::function<void(std::unique_ptr<CWxSet> observations)> showObservations;
    // Fires > Associations: the fire query sheet with this caption for the
    // SIG/Station key, no years page.
    std::function<void(QWidget* parent, const QString& caption, Database* db, const QString& sigStation,
                       CVantrelSet* workingSet)>
        runFireAssociations;
    // Options > GSI Options: the "GSI Options" sheet for a SIG/Station key
    // ("######" for the defaults).
    std::function<void(QWidget* parent, Database* db, const QString& sigStation)> runGsiOptions;
    // Weather > Custom Yearly Initialization: the custom inits dialog over
    // the open recordset of the station's inits.
    std::function<void(QWidget* parent, CCustomInitSet* inits, CVantrelSet* workingSet, const QString& caption)>
        runCustomInitsDialog;
    // Calculated SOW/WetFlag > SR_SOW Thresholds and > Options: the two
    // dialogs over the open row of the working set's SIG/Station.
    std::function<void(QWidget* parent, CSowThresholdsSet* thresholds)> runSowThresholdsDialog;
    std::function<void(QWidget* parent, CSowOptionsSet* options)> runSowOptionsDialog;
    // Data > User Variables > View Observations: the browse dialog over the
    // open, non-empty user values.
    std::function<void(QWidget* parent, Recordset* userValues)> runUserVarBrowser;
};

MainViewHooks& GetMainViewHooks();
