#pragma once

#include "database/ProgramOptions.h"
#include "database/ProjectConnection.h"
#include "database/schema/SchemaFlags.h"
#include "platform/Bool.h"

#include <QString>

#include <memory>

class CVantrelSet;
class TableProbes;

// The open project, engine side: the connection and project folder (from
// ProjectConnection), the working set, and what the open found while it
// brought the schema up to date. The project window owns one and calls
// OnOpenDocument and OnCloseDocument; everything it says to the user goes
// through GetPrompt() and ReportDBException. What it needs of the program
// (program folder, options mirror) comes from its caller in a ProjectHost.
class CVantrelDoc : public ProjectConnection
{
public:
    explicit CVantrelDoc(ProjectHost host);
    ~CVantrelDoc(); // closes the working set, then the connection
    CVantrelDoc(const CVantrelDoc&) = delete;
    CVantrelDoc& operator=(const CVantrelDoc&) = delete;

    // Opens the project file and brings its schema up to date; asks first
    // when newer tables are missing, and keeps a backup copy before it
    // upgrades. True when the project and its working set are open; false
    // when the user has been told why not (or declined the upgrade). Loads
    // the project's option values into the host's options, which this project
    // then owns.
    bool OnOpenDocument(const QString& path);

    // Writes the option values back into the options row when they are this
    // project's, and deletes the rating state files of the project folder.
    // The working set and the connection stay until destruction, for the
    // windows that close after this.
    void OnCloseDocument();

    // True for the file kinds of the old database engine (.mdb, .accdb).
    static bool IsAccessFile(const QString& path);

    // Removes one saved run from every run table. Returns 0; database errors
    // reach the caller. Needs the project connection.
    int DeleteRun(int runID);

    // Batch > Enable Run Saving: turns run saving over and stores the new
    // state in the options row at once. The switch changes only once it is
    // stored: a database error (no options row) reaches the caller and
    // leaves it as it was. Needs the project connection.
    void OnBatchEnableRunSaving();
    // The check mark of that command.
    bool IsRunSavingOn() const { return m_bRunSaveOn != 0; }

    std::unique_ptr<CVantrelSet> m_pMainSet; // the working set; null until the open ends well
    SchemaFlags m_flags;                     // what the open under way found (cleared by each open)
    BOOL m_bRunSaveOn = 1;                   // run saving; loaded from the options row

    const ProjectHost& Host() const { return m_host; }

private:
    ProjectHost m_host;
    bool CheckFile(const QString& path);
    bool UpgradeSchema(const TableProbes& probes);
    void LoadOptions();
    bool OpenWorkingSet();
};
