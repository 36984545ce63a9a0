/*
 * Runs the fire and weather imports behind the buttons of one window, from the choice of files to
 * the closing message. Commands with a progress dialog open a log, disable the window and call
 * RunImportWithProgress, which starts a static worker procedure. That procedure receives an
 * ImportRunData, publishes its worker as m_pWorkerData and reads file after file, with
 * GuardedFileImport around each reader. Results come back through members of the dialog:
 * m_nImported for one file, and m_fileCounts, m_strBusyFile, m_nKept and m_bCancelled for a run.
 * They must be reset before the run or file they describe.
 */
#include "exchange/ui/CImportDialog.h"

#include "database/CFireRegionSet.h"
#include "database/CFireSubunitSet.h"
#include "database/CFireUnitSet.h"
#include "database/CFiresSet.h"
#include "database/CVantrelDoc.h"
#include "database/CDOIUnitSet.h"
#include "exchange/FireImport.h"
#include "exchange/Fw13Import.h"
#include "exchange/FwxImport.h"
#include "exchange/StationCatalog.h"
#include "exchange/ui/CFW21ImportDlg.h"
#include "exchange/ImportAgencies.h"
#include "exchange/ui/CFireFilterDialog.h"
#include "exchange/ui/ImportRoad.h"
#include "stations/ui/CImportDoneDialog.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "shell/CVantrelApp.h"
#include "platform/feedback/Prompt.h"
#include "shell/ui/CUPDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// What the FW9/FW13 worker receives.
struct ImportRunData
{
    // Sum over the files of a run. The worker writes it and RunImportWithProgress hands it to the
    // command. The struct serves the FWX and fire workers as well.
    int errorTotal = 0;
    // Read by the FW9/FW13 worker; the others leave it alone.
    bool bOverwrite = false;
    // Borrowed from the command's ImportLog, which must stay open until the worker has stopped.
    FILE* log = nullptr;
    QStringList paths;
    // The worker procedures are static and reach the dialog's members through this pointer.
    CImportDialog* pDialog = nullptr;
};

// The id becomes the object name that Button() searches for. Auto-default is off so that Enter
// stays with the Close button.
QPushButton* MakeButton(QWidget* parent, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    return b;
}

} // namespace

CImportDialog::CImportDialog(QWidget* parent, CVantrelDoc* pDoc) : QDialog(parent), m_pDoc(pDoc)
{
    setWindowTitle(QStringLiteral("Import Fire and Weather Data"));
    setProperty("helpPage", QStringLiteral("import.html#dialog")); // the page F1 opens
    setObjectName(QStringLiteral("202"));
    Database* db = pDoc->m_pDatabase.get();
    m_pRegions = std::make_unique<CFireRegionSet>(db);
    m_pUnits = std::make_unique<CFireUnitSet>(db);
    m_pSubunits = std::make_unique<CFireSubunitSet>(db);
    m_pFires = std::make_unique<CFiresSet>(db);
    // A database error in one of these leaves the constructor; RunImportDialog reports it and no
    // window appears.
    m_pRegions->Open();
    m_pUnits->Open();
    m_pSubunits->Open();
    m_pFires->Open();

    auto* stations = new QGroupBox(QStringLiteral("Stations"), this);
    auto* stationsLayout = new QVBoxLayout(stations);
    stationsLayout->addWidget(MakeButton(stations, 1324, "Wexlo Station Catalogs"));

    auto* weather = new QGroupBox(QStringLiteral("Weather"), this);
    auto* weatherLayout = new QVBoxLayout(weather);
    for (const auto& [id, text] : {std::pair{1177, "Old Fwx Files"}, std::pair{1176, "FW9/FW13 Files"},
                                   std::pair{1184, "FW21 (CSV) Files"}, std::pair{1179, "Generic Wx Import"}})
        weatherLayout->addWidget(MakeButton(weather, id, text));

    auto* fires = new QGroupBox(QStringLiteral("Fires"), this);
    auto* firesLayout = new QGridLayout(fires);
    firesLayout->addWidget(new QLabel(QStringLiteral("Agency:"), fires), 0, 0);
    m_wndAgency = new QComboBox(fires);
    m_wndAgency->setObjectName(QStringLiteral("1040"));
    m_wndAgency->setMinimumWidth(180);
    firesLayout->addWidget(m_wndAgency, 0, 1);
    // Row 0 holds the agency, the five buttons of the table take rows 1 to 5, and FWS Short Files
    // follows in row 6.
    int row = 1;
    // Each fire button waits for its agency; the tip says which.
    const struct
    {
        int id;
        const char* text;
        const char* tip;
    } fireButtons[] = {
        {1175, "RAW Files", "Choose the agency \"ZOLT\" above to import RAW fire files."},
        {1621, "NASF CSV", "Choose the agency \"NASF\" above to import NASF CSV files."},
        {1180, "WFMI Fire Import", "Choose the agency \"DOI Agencies\" above to import WFMI fire files."},
        {1181, "Generic Fire Import",
         "Choose an agency of your own above to import a delimited fire file.\n"
         "Add the agency and its regions under Data > Agencies."},
        {1622, "InFORM CSV", "Choose the agency \"GACC\" above to import InFORM CSV files."},
    };
    for (const auto& [id, text, tip] : fireButtons) {
        QPushButton* b = MakeButton(fires, id, text);
        // No agency is selected at the start; OnAgencyChanged switches the matching button on.
        b->setEnabled(false);
        b->setToolTip(QString::fromLatin1(tip));
        // A status bar shows one line, so the line break of the tip becomes a space.
        b->setStatusTip(QString::fromLatin1(tip).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        firesLayout->addWidget(b, row++, 0, 1, 2);
    }
    // Made outside the loop, this button starts enabled and needs no agency first.
    firesLayout->addWidget(MakeButton(fires, 1178, "FWS Short Files"), row++, 0, 1, 2);

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("1"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(stations);
    left->addWidget(weather);
    left->addStretch();
    columns->addLayout(left);
    columns->addWidget(fires);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(bottom);

    // The connections look buttons up by id, so they have to come after all the buttons exist. A
    // new button needs the same id here and where it is made.
    connect(Button(1177), &QPushButton::clicked, this, &CImportDialog::OnImportFwx);
    connect(Button(1184), &QPushButton::clicked, this, &CImportDialog::OnImportFw21);
    connect(Button(1324), &QPushButton::clicked, this, &CImportDialog::OnStationCatalogs);
    connect(Button(1176), &QPushButton::clicked, this, &CImportDialog::OnFw13Files);
    connect(Button(1621), &QPushButton::clicked, this, &CImportDialog::OnNasfFiles);
    connect(Button(1180), &QPushButton::clicked, this, &CImportDialog::OnWfmiFiles);
    connect(Button(1175), &QPushButton::clicked, this, &CImportDialog::OnImportRaw);
    connect(Button(1178), &QPushButton::clicked, this, &CImportDialog::OnImportFwsShort);
    connect(Button(1622), &QPushButton::clicked, this, &CImportDialog::OnImportInforms);
    connect(Button(1179), &QPushButton::clicked, this, &CImportDialog::OnGenericWeather);
    connect(Button(1181), &QPushButton::clicked, this, &CImportDialog::OnGenericFire);
    connect(m_wndAgency, &QComboBox::currentIndexChanged, this, &CImportDialog::OnAgencyChanged);
}

// Defined here because the recordsets held by unique_ptr must be complete types where they are
// destroyed.
CImportDialog::~CImportDialog() = default;

QPushButton* CImportDialog::Button(int id) const
{
    // Null when no button has this id, so callers must pass an id created in the constructor.
    return findChild<QPushButton*>(QString::number(id));
}

bool CImportDialog::OnInitDialog()
{
    // The agency list is filled once; a second call would append every agency again.
    if (m_bInitialised)
        return true;
    m_bInitialised = true;
    std::vector<ImportAgency> items = LoadImportAgencies(*m_pDoc->m_pDatabase, m_nInformsAgencyID);
    // The list sorts itself, as a sorted list control does.
    std::stable_sort(items.begin(), items.end(), [](const ImportAgency& a, const ImportAgency& b) {
        // Case does not count, and agencies whose names differ only in case keep the order in
        // which they were loaded.
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    // Adding the first item to an empty combo box selects it. Without the blocker that would run
    // OnAgencyChanged and enable a button for an agency nobody chose.
    const QSignalBlocker block(m_wndAgency);
    // The id travels as item data, and SelectedAgency reads it back from there.
    for (const ImportAgency& a : items)
        m_wndAgency->addItem(a.name, QVariant::fromValue<qlonglong>(a.id));
    m_wndAgency->setCurrentIndex(-1);
    return true;
}

int CImportDialog::exec()
{
    // Fills the agency list before the window shows. A database error here passes through to
    // RunImportDialog.
    OnInitDialog();
    return QDialog::exec();
}

long CImportDialog::SelectedAgency() const
{
    // 0 stands for no selection.
    return m_wndAgency->currentIndex() < 0 ? 0 : static_cast<long>(m_wndAgency->currentData().toLongLong());
}

void CImportDialog::OnAgencyChanged()
{
    // With no agency the value is 0, which matches no button id, so the loop below disables them
    // all. Otherwise it leaves on just the button that FireImportButtonFor names.
    const int enabled = m_wndAgency->currentIndex() < 0
                            ? 0
                            : FireImportButtonFor(SelectedAgency(), m_nInformsAgencyID);
    for (int id : kFireImportButtons)
        Button(id)->setEnabled(id == enabled);
}

void CImportDialog::OnFw13Files()
{
    const QStringList paths = ChooseImportFiles(
        this, QStringLiteral("fw9"),
        QStringLiteral("Fire Weather Files (*.fw9;*.fw13)|*.fw9;*.fw13|Text Files (*.txt;*.csv)|*.txt;*.csv|"
                       "All Files (*.*)|*.*||"));
    // An empty list means the file choice was dismissed; no log is opened then.
    if (!paths.isEmpty()) {
        QString message;
        ImportLog log(m_pDoc->m_pDatabase.get());
        {
            WaitCursor wait;
            if (!log.Open("Vantrel FW9/FW13 Weather File Import Log\nStarted: %s\n\n"))
                return; // Open has said why
        }
        int errors = 0;
        setEnabled(false);
        m_strBusyFile.clear();
        // ImportFw13File adds to this count file by file, so it has to start at 0 for each run.
        m_nKept = 0;
        const int result = RunImportWithProgress(paths, log.File(), errors);
        // Cancel at the overwrite question returns 2 and takes the cancel branch as well. No
        // worker has run by then, so m_nKept is 0 and the message says that nothing was imported.
        if (result == 1) {
            log.WriteStamped("\nImport Completed: %s\n");
            WriteLog(log.File(), QStringLiteral("%1 errors were encountered.").arg(errors));
            message = RunOutcomeMessage(
                paths, m_strBusyFile,
                ImportCompleteText(errors, m_fileCounts) +
                    QStringLiteral("\nCheck log file for Hourly Precip calculation notes."));
        } else {
            WriteLog(log.File(), QStringLiteral("\n****** Import Cancelled by user. **********\n"));
            // The station being merged at the cancel is rolled back whole;
            // stations merged before it stay.
            message = m_nKept == 0
                          ? QStringLiteral("Import cancelled. Nothing was imported.\n"
                                           "Please check the log file for complete information.")
                          : QStringLiteral("Import cancelled. %1 weather records of the stations merged before "
                                           "the cancel were kept.\n"
                                           "Please check the log file for complete information.")
                                .arg(m_nKept);
        }
        setEnabled(true);
        // The log is finished before its path goes to the closing dialog, so its last lines are
        // part of what the user can open there.
        log.Finish();
        ShowImportDone(this, message, log.Path());
    }
}

// Runs one worker over the files and returns the progress dialog's result, or 2 when the user
// cancels the overwrite question. On that early return errorTotal keeps the caller's value.
int CImportDialog::RunImportWithProgress(const QStringList& paths, FILE* log, int& errorTotal,
                                         ImportWorker worker, bool bAskOverwrite)
{
    // Without the question the answer counts as No, so bOverwrite is false.
    const int answer = !bAskOverwrite ? IDNO : GetPrompt().Question(
        QStringLiteral("Vantrel can overwrite existing records or disregard import data for existing records. "
                       "Note: Existing data fields that are NULL will always be updated if import data is not "
                       "NULL.\n\n Should existing records be overwritten?"),
        MsgButtons::YesNoCancel);
    if (answer == IDCANCEL)
        return 2;
    m_fileCounts.clear();
    // Lives on this stack frame while the worker holds its address, so the worker must be stopped
    // before the method returns.
    ImportRunData data;
    data.bOverwrite = answer == IDYES;
    data.log = log;
    data.paths = paths;
    data.pDialog = this;
    CUPDialog progress(this, worker, &data, QStringLiteral("Please Wait.."));
    const int result = progress.DoModal();
    errorTotal = data.errorTotal;
    progress.StopWorker();
    // The worker data is not valid after the run. With a null pointer the import methods fall back
    // to a NullProgressSink.
    m_pWorkerData = nullptr;
    return result;
}

// Reads the FW9/FW13 files in turn and adds up their errors. ImportFw13File finds its progress
// sink through m_pWorkerData, so that is set before the first file.
bool CImportDialog::Fw13WorkerProc(CUPDialogWorkerData* worker)
{
    auto* data = static_cast<ImportRunData*>(worker->m_pUserData);
    data->pDialog->m_pWorkerData = worker;
    worker->ShowProgressBar(false);
    worker->SetText(QStringLiteral("Preparing import.."));
    worker->SetProgress(0);
    data->errorTotal = 0;
    for (const QString& path : data->paths) {
        CImportDialog& dialog = *data->pDialog;
        // Reset for each file, as the value is recorded as that file's own count below.
        dialog.m_nImported = 0;
        data->errorTotal += static_cast<int>(dialog.ImportFw13File(path, data->log, data->bOverwrite));
        // A busy project would stop the remaining files too. The break comes before the count, so
        // the busy file gets no entry in m_fileCounts.
        if (!dialog.m_strBusyFile.isEmpty())
            break;
        dialog.m_fileCounts.emplace_back(path, dialog.m_nImported);
    }
    return true;
}

long CImportDialog::ImportFw13File(const QString& path, FILE* log, bool bOverwrite)
{
    // The context stores pointers to this sink and to the chooser, so both are declared outside it
    // and live until the import returns.
    NullProgressSink none;
    GuiWrccChooser chooser;
    WxImportContext ctx;
    ctx.pDb = m_pDoc->m_pDatabase.get();
    ctx.pLog = log;
    ctx.pSink = m_pWorkerData ? static_cast<ProgressSink*>(m_pWorkerData) : &none;
    ctx.pChooser = &chooser;
    ctx.bOverwrite = bOverwrite;
    ctx.bEnableFuture = theApp.m_nEnableFuture != 0;
    ctx.bHumid = theApp.m_nfdrs2016.m_bHumid;
    ctx.pImported = &m_nImported;
    // Errors go to the log: the worker has no window of its own.
    return GuardedFileImport(path, log, m_strBusyFile, [&] {
        // The leading :: picks the free function; without it the name would mean this method.
        const Fw13Counts counts = ::ImportFw13File(ctx, path);
        // Sums over the run: 120 records kept from one file and 30 from the next, cancelled one
        // make 150 in the cancel message. A reader that throws does not get this far.
        m_nKept += counts.kept;
        return counts.errors;
    }, &m_nImported);
}

namespace {

// Runs read over the run's files: a negative result other than a cancel
// counts one error and stops the loop; a cancel ends the run.
bool RunFireFiles(CUPDialogWorkerData* worker, const std::function<long(CImportDialog&, const QString&, FILE*)>& read)
{
    auto* data = static_cast<ImportRunData*>(worker->m_pUserData);
    data->pDialog->m_pWorkerData = worker;
    worker->ShowProgressBar(true);
    worker->SetProgress(0);
    data->errorTotal = 0;
    for (const QString& path : data->paths) {
        // Catches a cancel between two files. No reader is running to log it, so the loop writes
        // the line itself.
        if (worker->IsCancelled()) {
            WriteLog(data->log, QStringLiteral("\n****** Import Cancelled by user. **********\n"));
            return false;
        }
        worker->SetText(QStringLiteral("Importing %1").arg(QFileInfo(path).fileName()));
        CImportDialog& dialog = *data->pDialog;
        // Cleared first, so a file that fails early does not inherit the count of the one before.
        dialog.m_nImported = 0;
        const long result = GuardedFileImport(path, data->log, dialog.m_strBusyFile,
                                              [&] { return read(dialog, path, data->log); }, &dialog.m_nImported);
        // A busy or cancelled file gets no entry. A file that failed with another negative result
        // does, with the records counted up to then.
        if (dialog.m_strBusyFile.isEmpty() && result != kFireImportCancelled)
            dialog.m_fileCounts.emplace_back(path, dialog.m_nImported);
        // Tested before the result is judged: what the guard returned for a busy file is added as
        // its errors, and the run still ends as completed, so that the command can name the file.
        if (!dialog.m_strBusyFile.isEmpty()) {
            data->errorTotal += static_cast<int>(result);
            break;
        }
        if (result == kFireImportCancelled)
            return false;
        // A file with 2 errors followed by one with such a negative result gives a total of 3, and
        // later files are not read.
        if (result < 0) {
            ++data->errorTotal;
            break;
        }
        data->errorTotal += static_cast<int>(result);
    }
    return true;
}

} // namespace

// This procedure and the two after it differ only in the reader they pass; the loop, the counts
// and the cancel rules are those of RunFireFiles.
bool CImportDialog::NasfWorkerProc(CUPDialogWorkerData* worker)
{
    return RunFireFiles(worker, [](CImportDialog& d, const QString& path, FILE* log) {
        return d.ImportNasfFile(path, log);
    });
}

bool CImportDialog::WfmiWorkerProc(CUPDialogWorkerData* worker)
{
    return RunFireFiles(worker, [](CImportDialog& d, const QString& path, FILE* log) {
        // Dereferenced without a test: OnWfmiFiles must set the filter before the worker starts
        // and keep it alive until the run is over.
        return d.ImportWfmiFile(path, log, *d.m_pFireFilter);
    });
}

bool CImportDialog::DoiWorkerProc(CUPDialogWorkerData* worker)
{
    return RunFireFiles(worker, [](CImportDialog& d, const QString& path, FILE* log) {
        return d.ImportDoiUnitCodes(path, log);
    });
}

namespace {

// The caller supplies the empty sink because the returned context may point to it; a local one
// here would be gone on return.
FireImportContext FireContext(CImportDialog& d, FILE* log, NullProgressSink& none)
{
    FireImportContext ctx;
    ctx.pDb = d.m_pDoc->m_pDatabase.get();
    ctx.pLog = log;
    ctx.pSink = d.m_pWorkerData ? static_cast<ProgressSink*>(d.m_pWorkerData) : &none;
    ctx.pImported = &d.m_nImported;
    return ctx;
}

} // namespace

long CImportDialog::ImportNasfFile(const QString& path, FILE* log)
{
    // Declared here so that it outlives the call that uses the context. The next two methods
    // follow the same pattern.
    NullProgressSink none;
    return ::ImportNasfFile(FireContext(*this, log, none), path);
}

long CImportDialog::ImportWfmiFile(const QString& path, FILE* log, const CFireFilterDialog& filter)
{
    NullProgressSink none;
    return ::ImportWfmiFile(FireContext(*this, log, none), path, filter.Filter());
}

long CImportDialog::ImportDoiUnitCodes(const QString& path, FILE* log)
{
    NullProgressSink none;
    return ::ImportDoiUnitCodes(FireContext(*this, log, none), path);
}

// The common course of the fire commands. ready, if given, is a last step between the choice of
// files and the run; when it returns false, nothing is logged or imported.
void CImportDialog::RunFireCommand(const QString& filter, const char* title, ImportWorker worker,
                                   const std::function<bool()>& ready)
{
    const QStringList paths = ChooseImportFiles(this, QString(), filter);
    // The files come first: ready is not called when none were chosen, so its dialog does not
    // appear for nothing.
    if (!paths.isEmpty() && (!ready || ready())) {
        ImportLog log(m_pDoc->m_pDatabase.get());
        {
            WaitCursor wait;
            if (!log.Open(title))
                return; // Open has said why
        }
        int errors = 0;
        setEnabled(false);
        // Cleared for each run, as a name left from an earlier one would stop the worker loop
        // after its first file and name the wrong file in the message.
        m_strBusyFile.clear();
        QString message;
        // The final false skips the overwrite question; fire imports run without it.
        if (RunImportWithProgress(paths, log.File(), errors, worker, false) == kProgressDone) {
            log.WriteStamped("\nImport Completed: %s\n");
            WriteLog(log.File(), QStringLiteral("%1 errors were encountered.").arg(errors));
            message = RunOutcomeMessage(paths, m_strBusyFile,
                                        ImportCompleteText(errors, m_fileCounts));
        } else {
            // The reader or the loop has logged the cancel.
            message = QStringLiteral("Import cancelled. Some data may have been imported.\n"
                                     "Please check the log file for complete information.");
        }
        setEnabled(true);
        log.Finish();
        ShowImportDone(this, message, log.Path());
    }
}

void CImportDialog::OnNasfFiles()
{
    RunFireCommand(QStringLiteral("NASF Fire Files (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*||"),
                   "Vantrel NASF Fire Import Log\nStarted: %s\n\n", &CImportDialog::NasfWorkerProc);
}

void CImportDialog::OnDoiUnitCodes()
{
    RunFireCommand(QStringLiteral("WFMI / DOI Unit Code Import TextFiles (*.txt)|*.txt|All Files (*.*)|*.*||"),
                   "Vantrel WFMI / DOI Unit Code Import Log\nStarted: %s\n\n", &CImportDialog::DoiWorkerProc);
}

void CImportDialog::OnWfmiFiles()
{
    // WFMI fires need the DOI unit codes, so the table is checked before any file is chosen. An
    // error in the check ends the command.
    bool hasCodes = false;
    try {
        // The recordset ends with the try block, so it is no longer open when OnDoiUnitCodes
        // writes to the database.
        CDOIUnitSet codes(m_pDoc->m_pDatabase.get());
        codes.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        // At the end right after opening means that the table has no rows.
        hasCodes = !codes.IsEOF();
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    if (!hasCodes) {
        GetPrompt().Message(QStringLiteral("This database does not contain any DOI unit codes. \nUnit codes must be "
                                           "imported from a text file.\nPlease contact the VTL helpdesk for further "
                                           "assistance."));
        // Runs a complete import of its own, with file choice, log and closing message. The
        // command then goes on to the fire files whatever its outcome was.
        OnDoiUnitCodes();
    }
    // Declared outside the lambda because the worker reads it through m_pFireFilter during the
    // whole run.
    CFireFilterDialog filter(this);
    RunFireCommand(QStringLiteral("WFMI/DOI Fire Import TextFiles (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*||"),
                   "Vantrel WFMI / Generic Fire Import Log\nStarted: %s\n\n", &CImportDialog::WfmiWorkerProc,
                   [&] {
                       if (filter.exec() != QDialog::Accepted)
                           return false;
                       m_pFireFilter = &filter;
                       return true;
                   });
    // The filter dialog is about to be destroyed, so the pointer to it must not remain.
    m_pFireFilter = nullptr;
}

// Entry point of the import window. The try block covers the constructor, which opens the
// recordsets, as well as the loading of the agencies in exec.
void RunImportDialog(QWidget* parent, CVantrelDoc& doc)
{
    try {
        CImportDialog dlg(parent, &doc);
        dlg.exec();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

void CImportDialog::OnImportFwx()
{
    const QStringList paths = ChooseImportFiles(
        this, QStringLiteral("fwx"),
        QStringLiteral("Fire Weather Transfer Files (*.fwx)|*.fwx|Text Files (*.txt;*.csv)|*.txt;*.csv|"
                       "All Files (*.*)|*.*||"));
    if (!paths.isEmpty()) {
        ImportLog log(m_pDoc->m_pDatabase.get());
        {
            WaitCursor wait;
            if (!log.Open("Vantrel FWX Weather Transfer File Import Log\nStarted: %s\n\n"))
                return; // Open has said why
        }
        int errors = 0;
        // ImportFwxFile sets this flag and does not clear it, so an earlier cancelled run would
        // otherwise mark this one as cancelled too.
        m_bCancelled = false;
        m_strBusyFile.clear();
        setEnabled(false);
        const int result = RunImportWithProgress(paths, log.File(), errors, &CImportDialog::FwxWorkerProc, false);
        QString message;
        // Two signs of a cancel are combined: the progress dialog's own result and the flag set
        // from the reader's counts. Either one leads to the cancel message.
        if (result == 1 && !m_bCancelled) {
            log.WriteStamped("\nImport Completed: %s\n");
            WriteLog(log.File(), QStringLiteral("%1 errors were encountered.").arg(errors));
            message = RunOutcomeMessage(paths, m_strBusyFile,
                                        ImportCompleteText(errors, m_fileCounts));
        } else {
            WriteLog(log.File(), QStringLiteral("\n****** Import Cancelled by user. **********\n"));
            message = QStringLiteral("Import cancelled. Some data may have been imported.\n"
                                     "Please check the log file for complete information.");
        }
        setEnabled(true);
        log.Finish();
        ShowImportDone(this, message, log.Path());
    }
}

// Reads the FWX files in turn. The return value is false once m_bCancelled is set, which tells the
// progress dialog that the run did not complete.
bool CImportDialog::FwxWorkerProc(CUPDialogWorkerData* worker)
{
    auto* data = static_cast<ImportRunData*>(worker->m_pUserData);
    data->pDialog->m_pWorkerData = worker;
    worker->ShowProgressBar(false);
    data->errorTotal = 0;
    for (const QString& path : data->paths) {
        worker->SetText(QStringLiteral("Importing %1").arg(QFileInfo(path).fileName()));
        data->pDialog->m_nImported = 0;
        const long errors = data->pDialog->ImportFwxFile(path, data->log);
        // A negative value is not a number of errors and would lower the total; ImportFwxFile has
        // already turned it into m_bCancelled.
        if (errors > 0)
            data->errorTotal += static_cast<int>(errors);
        if (!data->pDialog->m_strBusyFile.isEmpty())
            break;
        data->pDialog->m_fileCounts.emplace_back(path, data->pDialog->m_nImported);
    }
    return !data->pDialog->m_bCancelled;
}

long CImportDialog::ImportFwxFile(const QString& path, FILE* log)
{
    NullProgressSink none;
    GuiWrccChooser chooser;
    WxImportContext ctx;
    ctx.pDb = m_pDoc->m_pDatabase.get();
    ctx.pLog = log;
    ctx.pSink = m_pWorkerData ? static_cast<ProgressSink*>(m_pWorkerData) : &none;
    ctx.pChooser = &chooser;
    ctx.bEnableFuture = theApp.m_nEnableFuture != 0;
    ctx.bHumid = theApp.m_nfdrs2016.m_bHumid;
    ctx.pImported = &m_nImported;
    return GuardedFileImport(path, log, m_strBusyFile, [&] {
        const FwxCounts counts = ::ImportFwxFile(ctx, path);
        // A negative error count is treated like a cancel, so the command reports that some data
        // may have been imported.
        if (counts.bCancelled || counts.errors < 0)
            m_bCancelled = true;
        return counts.errors;
    }, &m_nImported);
}

void CImportDialog::OnImportFw21()
{
    // The FW21 import brings a dialog of its own, so none of the run members here are touched.
    CFW21ImportDlg dlg(this, m_pDoc);
    dlg.exec();
}

// Imports catalogues directly in this call, with a wait cursor instead of a worker and progress
// dialog, so there is no cancel branch.
void CImportDialog::OnStationCatalogs()
{
    const QStringList paths = ChooseImportFiles(
        this, QStringLiteral("txt"),
        QStringLiteral("Station Catalog Files (*.txt;*.csv;*.htm;*.html)|*.txt;*.csv;*.htm;*.html|"
                       "All Files (*.*)|*.*||"));
    if (!paths.isEmpty()) {
        ImportLog log(m_pDoc->m_pDatabase.get());
        long errors = 0;
        // The loop tests this name after each file, so a leftover from another import would end it
        // after the first.
        m_strBusyFile.clear();
        {
            WaitCursor wait;
            if (!log.Open("Vantrel Station Import Log\nStarted: %s\n\n"))
                return; // Open has said why
            for (const QString& path : paths) {
                errors += GuardedFileImport(path, log.File(), m_strBusyFile, [&] {
                    return ImportStationCatalog(*m_pDoc->m_pDatabase, path, log.File(), theApp.m_nfdrs2016.m_bHumid);
                });
                // Once the project is busy the remaining files are left out; RunOutcomeMessage
                // gets the name of the file where the run stopped.
                if (!m_strBusyFile.isEmpty())
                    break;
            }
            log.WriteStamped("\nImport Completed: %s\n");
            WriteLog(log.File(), QStringLiteral("%1 errors were encountered.").arg(errors));
            // Inside the block on purpose: the log is finished and the wait cursor is gone before
            // the closing dialog opens.
            log.Finish();
        }
        ShowImportDone(this,
                       RunOutcomeMessage(paths, m_strBusyFile,
                                         QStringLiteral("Import Complete.\n%1 errors were encountered.\nBe sure to "
                                                        "check for and enter missing values for imported stations."
                                                        "\nEspecially Greenup and Freeze dates!")
                                             .arg(errors)),
                       log.Path());
    }
}
