/*
 * Takes a station and an FW21 file from the user and imports the file into the document's
 * database, with a log and a closing summary. exec fills the station list through OnInitDialog
 * before the dialog runs; the file comes from the constructor's argument or from OnBrowse, both by
 * way of SetFile. OnImport checks the two choices, asks about overwriting, opens the log and runs
 * ImportFw21File under a progress display. The outcome is then sorted into busy, failed, cancelled
 * or complete, and the log is finished before the result is shown.
 */
#include "exchange/ui/CFW21ImportDlg.h"

#include "database/CSIGStationSet.h"
#include "database/CVantrelDoc.h"
#include "exchange/Fw21Import.h"
#include "exchange/ui/ImportRoad.h"
#include "stations/ui/CImportDoneDialog.h"
#include "platform/db/DbException.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/GuiCall.h"
#include "shell/CVantrelApp.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFW21ImportDlg::CFW21ImportDlg(QWidget* parent, CVantrelDoc* pDoc, const QString& file)
    : QDialog(parent), m_pDoc(pDoc)
{
    setProperty("helpPage", QStringLiteral("import.html#fw21")); // the page F1 opens
    setWindowTitle(QStringLiteral("Import FW21 (CSV) Fire Weather Data"));
    setObjectName(QStringLiteral("431"));
    m_wndStation = new QComboBox(this);
    m_wndStation->setObjectName(QStringLiteral("1415"));
    m_wndStation->setMinimumWidth(320);
    m_wndFile = new QLineEdit(this);
    m_wndFile->setObjectName(QStringLiteral("1648"));
    m_wndFile->setReadOnly(true);
    m_wndFile->setMinimumWidth(320);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("1649"));
    // Auto-default is off here and on Close, so Enter stays with the import button.
    browse->setAutoDefault(false);
    browse->setFixedWidth(32);
    auto* import = new QPushButton(QStringLiteral("Import FW21 Data"), this);
    import->setObjectName(QStringLiteral("1650"));
    import->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("2"));
    close->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Station:"), this), 0, 0);
    grid->addWidget(m_wndStation, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("FW21 (CSV) File:"), this), 1, 0);
    grid->addWidget(m_wndFile, 1, 1);
    grid->addWidget(browse, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(import);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &CFW21ImportDlg::OnBrowse);
    connect(import, &QPushButton::clicked, this, &CFW21ImportDlg::OnImport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come after m_wndFile is built, because SetFile writes into it.
    if (!file.isEmpty())
        SetFile(file);
}

// The body runs once: a direct call followed by exec does not list the stations twice.
bool CFW21ImportDlg::OnInitDialog()
{
    if (m_bInitialised)
        return true;
    m_bInitialised = true;
    CSIGStationSet st(m_pDoc->m_pDatabase.get());
    st.m_strSort = QStringLiteral("[StationID]");
    st.Open();
    // "%6.6s" pads or cuts the ID to exactly six characters, which lets OnImport take it back with
    // left(6). "241513" gives "241513 - Name"; a five-character ID gets one leading blank, and
    // that blank is part of what left(6) returns.
    for (; !st.IsEOF(); st.MoveNext())
        m_wndStation->addItem(CFormat("%6.6s - %s", st.m_StationID.toUtf8().constData(),
                                                st.m_Name.trimmed().toUtf8().constData()));
    // Adding the first item to an empty combo makes it current. Going back to -1 makes the user
    // choose, and OnImport's station check depends on it.
    m_wndStation->setCurrentIndex(-1);
    return true;
}

int CFW21ImportDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

// Keeps the full path in m_strFile and shows only a shortened form, so the import must read
// m_strFile and not the box. The box is at least 320 pixels wide, which leaves 320 - 12 = 308 or
// more for the text; the tooltip carries the whole path.
void CFW21ImportDlg::SetFile(const QString& path)
{
    m_strFile = path;
    const int width = std::max(m_wndFile->width(), m_wndFile->minimumWidth()) - 12;
    m_wndFile->setText(m_wndFile->fontMetrics().elidedText(path, Qt::ElideMiddle, width));
    m_wndFile->setToolTip(path);
}

void CFW21ImportDlg::OnBrowse()
{
    FileDialogRequest request;
    request.strFolder = theApp.m_strLastDir;
    request.strDefExt = QStringLiteral("fw21");
    request.strFilter =
        QStringLiteral("Fire Weather 21 Files (*.fw21;*.csv)|*.fw21;*.csv|All Files (*.*)|*.*||");
    request.pParent = this;
    const QString path = GetFileName(request);
    // An empty path means nothing was picked: the earlier file and the remembered folder both
    // stay.
    if (!path.isEmpty()) {
        SetFile(path);
        theApp.SetLastFolder(path);
    }
}

void CFW21ImportDlg::OnImport()
{
    Prompt& prompt = GetPrompt();
    if (m_wndStation->currentIndex() < 0) {
        prompt.Message(QStringLiteral("A Station must be selected"));
        return;
    }
    if (m_strFile.isEmpty()) {
        prompt.Message(QStringLiteral("An import data file must be selected"));
        return;
    }
    const int answer = prompt.Question(
        QStringLiteral("Vantrel can overwrite existing records or disregard import data for existing records. "
                       "Note: Existing data fields that are NULL will always be updated if import data is not "
                       "NULL.\n\n Should existing records be overwritten?"),
        MsgButtons::YesNoCancel);
    // Asked before the log is opened, so backing out here starts no log.
    if (answer == IDCANCEL)
        return;
    ImportLog log(m_pDoc->m_pDatabase.get());
    if (!log.Open("Vantrel FW21 (CSV) Weather File Import Log\nStarted: %s\n\n"))
        return; // Open has said why
    Fw21ImportJob job;
    job.bOverwrite = answer == IDYES;
    job.pLog = log.File();
    job.path = m_strFile;
    // The fixed six-character ID column at the front of the list entry.
    job.stationID = m_wndStation->currentText().left(6);
    job.pDb = m_pDoc->m_pDatabase.get();
    // Handed to the import to report a read failure. The message box goes through CallOnGuiThread,
    // since Qt allows widgets only on the GUI thread.
    job.onReadFailure = [](const QString& text) {
        CallOnGuiThread([&] { GetPrompt().Message(text.trimmed(), MsgIcon::Stop); });
    };
    QString failure;
    bool bBusy = false;
    const int result = RunWithProgress(QStringLiteral("Please Wait.."), [&](ProgressSink& sink) {
        // A database error is turned into failure and bBusy here, so it never leaves the callback
        // as an exception. The false returned with it says only that the run did not complete.
        try {
            return ImportFw21File(job, sink);
        } catch (const DbException& e) {
            failure = e.m_strError;
            bBusy = IsProjectBusy(e);
            return false;
        }
    });
    QString message;
    if (!failure.isEmpty()) {
        // The file's transaction has rolled back: nothing of it is stored.
        WriteLog(log.File(), QStringLiteral("\tError: %1\n").arg(failure));
        WriteLog(log.File(), QStringLiteral("File %1 was not imported.\n").arg(m_strFile));
    }
    // The order of the tests matters: a database error also ends without kProgressDone, so failure
    // has to be looked at before result, or it would be reported as a cancel. A busy project shows
    // the error text alone.
    if (bBusy) {
        message = failure;
    } else if (!failure.isEmpty()) {
        message = QStringLiteral("Import failed: %1\nNothing was imported.\n"
                                 "Please check the log file for complete information.")
                      .arg(failure);
    } else if (result != kProgressDone) {
        WriteLog(log.File(), QStringLiteral("\n****** Import Cancelled by user. **********\n"));
        message = QStringLiteral("Import cancelled. Some data may have been imported.\n"
                                 "Please check the log file for complete information.");
    } else {
        log.WriteStamped("\nImport Completed: %s\n");
        WriteLog(log.File(), QStringLiteral("%1 errors were encountered.").arg(job.errors));
        message = QStringLiteral("Import Complete.\n%1 errors were encountered.\nRecords processed: %2\n")
                      .arg(job.errors)
                      .arg(job.processed);
    }
    // Finished first, so the log is complete by the time its path is handed to the result dialog.
    log.Finish();
    ShowImportDone(this, message, log.Path());
}
