#pragma once

#include <QString>

#include <functional>

class CFiresSet;
class CVantrelSet;
class CWxSet;
class QWidget;
class Recordset;

// The export dialogs the record windows and station lists open. The
// exchange windows install them at start-up; until then the commands stay
// disabled.
struct RecordExportHooks
{
    // The weather window's Data > Export over its rows.
    std::function<void(QWidget* parent, CWxSet* observations)> exportWeather;
    // The fires window's Data > Export over its fires and working set (may
    // be null).
    std::function<void(QWidget* parent, CFiresSet* fires, CVantrelSet* workingSet)> exportFires;
    // The station and SIG lists' export: stations with weather, or the
    // members of the SIG named (null: no SIG).
    std::function<void(QWidget* parent, Recordset* callerSet, const QString* sigName)> exportStations;
};

RecordExportHooks& GetRecordExportHooks();
