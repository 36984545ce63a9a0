#pragma once

#include <QString>

#include <functional>

class CVantrelSet;
class Database;

// The number of the run being saved, shared by every open project; 1 at
// start. Reports pass it to the option savers and print it in their headers.
extern int g_nCurrentRunID;

// The saved run that the report being written came from: set by SaveRun and
// by the batch replay of a run, 0 once a CRunSave finds run saving off.
extern int g_nReportRunID;
// A report's "printed on" line: "   printed on: <when>  (from run # N)\n" for
// the run it came from, without the run part when none was saved.
QString ReportPrintedOnLine(const QString& when);

// Asks the user for the description of a run being saved, starting from the
// default text. Returns true with text replaced (trimmed, not blank) when the
// user chose "Use this description", false to keep the default. Installed by
// the window side; without one the default description is used.
using RunDescriptionPrompt = std::function<bool(QString& text)>;
// Installs a prompt (an empty one removes it) and returns the previous one.
RunDescriptionPrompt SetRunDescriptionPrompt(RunDescriptionPrompt prompt);

// Saves the settings of a report run as a numbered saved run, and puts saved
// runs back into the current settings.
//
// Saving happens only when run saving is on in vtlOpts when the object is
// made; with it off every saver writes nothing and returns false. The restore
// operations and GetOption work whatever the switch. All use the database of
// the working-set recordset they are given; database errors are not caught.
class CRunSave
{
public:
    // Reads the run-saving switch from vtlOpts on this connection.
    explicit CRunSave(Database* pDatabase);
    virtual ~CRunSave() = default;

    bool IsSaveOn() const { return m_bSaveOn; }

    // A new run: its number (into g_nCurrentRunID), the vtlRuns row with its
    // description, and copies of the working set's current row, of every fire
    // association and of the current overlay lines. pDescription, when given,
    // receives the stored description.
    bool SaveRun(const QString& title, CVantrelSet* pSet, QString* pDescription = nullptr);
    // The climatology variable options under g_nCurrentRunID.
    bool SaveClimateOptions(CVantrelSet* pSet);
    // The catalogue rows of the working set's station, or of each member of
    // its SIG, under g_nCurrentRunID; members missing from the catalogue are
    // skipped.
    bool SaveStations(CVantrelSet* pSet);
    // The whole fire analysis options table under g_nCurrentRunID.
    bool SaveFireOptions(CVantrelSet* pSet);
    // One named control value; it replaces the value with the same run,
    // report, row and name. Run 0 stores it under the next run number (into
    // g_nCurrentRunID), which the next SaveRun gives its run.
    bool SaveOption(int runID, short reportID, short row, const QString& name, const QString& value,
                    CVantrelSet* pSet);

    // Writes the run's working set into pSet's current row and makes the
    // run's fire associations and overlay lines the current ones; stamps the
    // run's LastRun. False for run 0 or a run that does not exist.
    bool RestoreRun(int runID, CVantrelSet* pSet);
    // Writes the run's options back over the current rows of the same VarID.
    bool RestoreClimateOptions(int runID, CVantrelSet* pSet);
    // Writes the run's station rows back over the catalogue rows of the same
    // station; stations gone from the catalogue are skipped.
    bool RestoreStations(int runID, CVantrelSet* pSet);
    // Replaces the fire analysis options table by the run's copy.
    bool RestoreFireOptions(int runID, CVantrelSet* pSet);

    // The value saved under the name for the report (row 0), with leading
    // blanks removed. Run 0 gives the value of the highest run number.
    // False, with *pValue untouched, when there is none or the run (not 0)
    // does not exist.
    static bool GetOption(int runID, short reportID, const QString& name, QString* pValue,
                          CVantrelSet* pSet);

    // One more than the highest run number in vtlRuns; 1 when it is empty.
    static int GetNextRunID(Database* pDatabase);

private:
    bool m_bSaveOn = false;
};
