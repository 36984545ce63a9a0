#pragma once

#include "exchange/FireImportSupport.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <memory>

class CFireFilterDialog;
class CFireRegionSet;
class CFireSubunitSet;
class CFireUnitSet;
class CFiresSet;
class CVantrelDoc;
class ProgressSink;
class QComboBox;
class QPushButton;
struct CUPDialogWorkerData;

// "Import Fire and Weather Data": the one place weather files, station
// catalogues and fire records enter a project. Each button starts one import.
class CImportDialog : public QDialog
{
    Q_OBJECT

public:
    CImportDialog(QWidget* parent, CVantrelDoc* pDoc);
    ~CImportDialog() override;

    // Fills the agency list; exec does it first.
    bool OnInitDialog();
    int exec() override;
    void OnAgencyChanged();

    // Weather: FW9/FW13 files.
    void OnFw13Files();
    using ImportWorker = bool (*)(CUPDialogWorkerData* data);
    // Runs worker over the files under the progress dialog, first asking the
    // overwrite question when bAskOverwrite: 2 when the question was
    // cancelled, else the progress result.
    int RunImportWithProgress(const QStringList& paths, FILE* log, int& errorTotal,
                              ImportWorker worker = &CImportDialog::Fw13WorkerProc, bool bAskOverwrite = true);
    static bool Fw13WorkerProc(CUPDialogWorkerData* data);
    // Weather: FWX files, under the progress dialog.
    void OnImportFwx();
    static bool FwxWorkerProc(CUPDialogWorkerData* data);
    // One file on the calling thread; its error count, -1 when cancelled
    // before it began; m_bCancelled is set when it stopped inside it.
    long ImportFwxFile(const QString& path, FILE* log);
    bool m_bCancelled = false;

    // Weather: one FW21 file through its own dialog.
    void OnImportFw21();
    // Generic delimited weather and fire files, one picker dialog per file.
    void OnGenericWeather();
    void OnGenericFire();

    // Stations: catalogue listings, on this thread.
    void OnStationCatalogs();
    // One file on the calling thread; its error count (-1 after a cancel).
    long ImportFw13File(const QString& path, FILE* log, bool bOverwrite);

    // Fires: NASF CSV, WFMI/DOI files and the DOI unit codes the WFMI
    // command asks for when the project has none.
    void OnNasfFiles();
    void OnWfmiFiles();
    void OnDoiUnitCodes();
    static bool NasfWorkerProc(CUPDialogWorkerData* data);
    static bool WfmiWorkerProc(CUPDialogWorkerData* data);
    static bool DoiWorkerProc(CUPDialogWorkerData* data);
    // One file each, on the calling thread (see exchange/FireImport.h).
    long ImportNasfFile(const QString& path, FILE* log);
    long ImportWfmiFile(const QString& path, FILE* log, const CFireFilterDialog& filter);
    long ImportDoiUnitCodes(const QString& path, FILE* log);

    // Fires: RAW card files (agency 1), FWS short files (agency 5, a fire
    // type filter per file) and InFORMS files, each file behind the
    // progress dialog.
    void OnImportRaw();
    void OnImportFwsShort();
    void OnImportInforms();
    // One file each (see the readers in exchange/); FWS shows the filter
    // first and gives -1 when it is cancelled.
    long ImportRawFile(const QString& path, FILE* log, long agencyId);
    long ImportFwsShortFile(const QString& path, FILE* log);
    long ImportInformsFile(const QString& path, FILE* log);
    CreatedUnits m_created;              // units and subunits the run added
    ProgressSink* m_pSink = nullptr;     // while a RAW, FWS or InFORMS file runs

    // The chosen agency (item data of the selection), 0 with none.
    long SelectedAgency() const;
    QPushButton* Button(int id) const;

    CVantrelDoc* m_pDoc;
    std::unique_ptr<CFireRegionSet> m_pRegions;
    std::unique_ptr<CFireUnitSet> m_pUnits;
    std::unique_ptr<CFireSubunitSet> m_pSubunits;
    std::unique_ptr<CFiresSet> m_pFires;
    long m_nImported = 0;           // records stored (appended or updated) of the last file
    long m_nKept = 0;               // FW13 records kept, all files of the run
    // Each file of the run with its m_nImported, in the order read.
    std::vector<std::pair<QString, long>> m_fileCounts;
    int m_nInformsAgencyID = 7;     // the "GACC" agency once the list is filled
    CUPDialogWorkerData* m_pWorkerData = nullptr; // while a weather worker runs
    // The file a run stopped at because the project was busy in another
    // program; empty when it was not.
    QString m_strBusyFile;
    const CFireFilterDialog* m_pFireFilter = nullptr; // while a WFMI run goes on

    QComboBox* m_wndAgency;

private:
    // The road of the fire commands: files, log, the readers behind the
    // progress dialog, completion. ready runs after the file dialog; false
    // ends the command.
    void RunFireCommand(const QString& filter, const char* title, ImportWorker worker,
                        const std::function<bool()>& ready = {});
    // Runs read over the files behind the progress dialog: the error total
    // or, after a cancel, kFireImportCancelled. A file the reader refuses
    // (a negative result) counts one error and, with stopAtRefusal, ends
    // the run.
    long RunFireFilesWithProgress(const QStringList& paths, FILE* log,
                                  const std::function<long(const QString&)>& read, bool stopAtRefusal);
    bool m_bInitialised = false;
};

// The project window's Data > Import: runs the import dialog modally on the
// project.
void RunImportDialog(QWidget* parent, CVantrelDoc& doc);
