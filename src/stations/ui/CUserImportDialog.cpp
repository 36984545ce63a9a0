/*
 * Collects the choices for importing a delimited text file and runs the import with a log. Fields
 * are list items that move between the available and the selected list, each carrying its field id
 * as item data, and the order of the selected list is the column order of the file. m_pDatabase
 * has to be set before the dialog is first shown, as that is when the lists are filled. OnImport
 * takes one snapshot of the choices through Options, checks it, reserves a log name, imports and
 * then shows the outcome.
 */
#include "stations/ui/CUserImportDialog.h"

#include "database/CSIGStationSet.h"
#include "database/CUserVarSet.h"
#include "database/ProjectFolder.h"
#include "database/common/TempReportFile.h"
#include "stations/ui/CImportDoneDialog.h"
#include "platform/db/DbException.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "platform/file/ShownFile.h"
#include "platform/file/WholeFileStream.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// This text is both the caption and the field id of the station item. The date item differs: its
// caption is Date and its id is ObsDate, so code that tests ids must use the latter.
const QString kStationItem = QStringLiteral("StationID");
const QString kDateItem = QStringLiteral("Date");
constexpr int kFieldRole = Qt::UserRole;

QPushButton* Button(const QString& text, QWidget* parent, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

CUserImportDialog::CUserImportDialog(QWidget* parent) : QDialog(parent)
{
    setProperty("helpPage", QStringLiteral("menu-data.html#user-import")); // the page F1 opens
    setWindowTitle(QStringLiteral("Import User Variables"));
    auto* top = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Import File:"), this));
    m_pPath = new QLineEdit(this);
    // The path is shown but not typed; it changes through OnBrowse.
    m_pPath->setReadOnly(true);
    m_pPath->setMinimumWidth(360);
    fileRow->addWidget(m_pPath, 1);
    auto* browse = Button(QStringLiteral(">>>"), this, "browse");
    fileRow->addWidget(browse);
    top->addLayout(fileRow);

    auto* options = new QHBoxLayout;
    auto* stationBox = new QGroupBox(QStringLiteral("StationID"), this);
    auto* sl = new QVBoxLayout(stationBox);
    // Radio buttons exclude each other within one parent, so the group box as parent keeps this
    // pair independent of the date formats.
    m_pEachRecord = new QRadioButton(QStringLiteral("Read with each record"), stationBox);
    m_pSingle = new QRadioButton(QStringLiteral("Single Station"), stationBox);
    m_pStations = new QComboBox(stationBox);
    sl->addWidget(m_pEachRecord);
    sl->addWidget(m_pSingle);
    sl->addWidget(m_pStations);
    options->addWidget(stationBox);

    auto* dateBox = new QGroupBox(QStringLiteral("Date Format"), this);
    auto* dl = new QVBoxLayout(dateBox);
    // The position in this array is cast to UserDateForm in Options, so the order has to follow
    // that enum.
    const char* forms[] = {"MM/DD/YYYY", "MMDDYYYY", "YYYYMMDD"};
    for (int i = 0; i < 3; ++i) {
        m_pDateForms[i] = new QRadioButton(QLatin1String(forms[i]), dateBox);
        dl->addWidget(m_pDateForms[i]);
    }
    options->addWidget(dateBox);

    auto* delimBox = new QGroupBox(QStringLiteral("Field Delimiters "), this);
    auto* gl = new QVBoxLayout(delimBox);
    // Options pairs these by position with the characters it adds, so both arrays must change
    // together. Being check boxes, several delimiters can be on at once.
    const char* delims[] = {"Space", "Comma", "Tab", "Semicolon "};
    for (int i = 0; i < 4; ++i) {
        m_pDelims[i] = new QCheckBox(QLatin1String(delims[i]), delimBox);
        gl->addWidget(m_pDelims[i]);
    }
    options->addWidget(delimBox);
    top->addLayout(options);

    top->addWidget(new QLabel(QStringLiteral("Select the Fields you wish to import.\nColumn order should "
                                             "be same as order in the Selected Fields list from top to "
                                             "bottom"),
                              this));
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Available Fields"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Selected Fields"), this), 0, 2);
    m_pAvailable = new QListWidget(this);
    m_pSelected = new QListWidget(this);
    lists->addWidget(m_pAvailable, 1, 0);
    lists->addWidget(m_pSelected, 1, 2);
    auto* mid = new QVBoxLayout;
    auto* add = Button(QStringLiteral(">>>>"), this, "add");
    auto* remove = Button(QStringLiteral("<<<<"), this, "remove");
    auto* all = Button(QStringLiteral("Select All"), this, "selectAll");
    mid->addStretch(1);
    mid->addWidget(add);
    mid->addWidget(remove);
    mid->addWidget(all);
    mid->addStretch(1);
    lists->addLayout(mid, 1, 1);
    auto* order = new QVBoxLayout;
    auto* up = Button(QStringLiteral("Up"), this, "up");
    auto* down = Button(QStringLiteral("Down"), this, "down");
    auto* topB = Button(QStringLiteral("Top"), this, "top");
    auto* bottom = Button(QStringLiteral("Bottom"), this, "bottom");
    for (QPushButton* b : {topB, up, down, bottom})
        order->addWidget(b);
    order->addStretch(1);
    lists->addLayout(order, 1, 3);
    top->addLayout(lists, 1);

    auto* end = new QHBoxLayout;
    end->addStretch(1);
    auto* import = Button(QStringLiteral("Import"), this, "import");
    auto* close = Button(QStringLiteral("Close"), this, "close");
    end->addWidget(import);
    end->addWidget(close);
    top->addLayout(end);

    connect(browse, &QPushButton::clicked, this, &CUserImportDialog::OnBrowse);
    // The clicked signal comes from the user and not from setChecked, so OnInitDialog has to set
    // the state of the station list itself.
    connect(m_pEachRecord, &QRadioButton::clicked, this, &CUserImportDialog::OnReadWithEachRecord);
    connect(m_pSingle, &QRadioButton::clicked, this, &CUserImportDialog::OnSingleStation);
    connect(add, &QPushButton::clicked, this, &CUserImportDialog::OnAddField);
    connect(remove, &QPushButton::clicked, this, &CUserImportDialog::OnRemoveField);
    connect(all, &QPushButton::clicked, this, &CUserImportDialog::OnSelectAll);
    connect(up, &QPushButton::clicked, this, &CUserImportDialog::OnMoveUp);
    connect(down, &QPushButton::clicked, this, &CUserImportDialog::OnMoveDown);
    connect(topB, &QPushButton::clicked, this, &CUserImportDialog::OnMoveTop);
    connect(bottom, &QPushButton::clicked, this, &CUserImportDialog::OnMoveBottom);
    connect(m_pAvailable, &QListWidget::itemDoubleClicked, this, &CUserImportDialog::OnAddField);
    connect(m_pSelected, &QListWidget::itemDoubleClicked, this, &CUserImportDialog::OnRemoveField);
    connect(import, &QPushButton::clicked, this, &CUserImportDialog::OnImport);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Enter closes the dialog by default instead of starting an import.
    close->setDefault(true);
}

// A dialog can be shown more than once; the flag keeps a later show from wiping the choices made
// so far.
void CUserImportDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_bInit)
        OnInitDialog();
}

void CUserImportDialog::OnInitDialog()
{
    // Set before anything else, so a direct call to this method also stops showEvent from filling
    // the lists a second time.
    m_bInit = true;
    m_pAvailable->clear();
    m_pSelected->clear();
    m_pStations->clear();
    // StationID and Date start out selected, in that order, and the user's variables are added
    // behind them.
    for (const QString& f : {kStationItem, kDateItem}) {
        auto* item = new QListWidgetItem(f == kDateItem ? kDateItem : kStationItem, m_pSelected);
        item->setData(kFieldRole, f == kDateItem ? QStringLiteral("ObsDate") : kStationItem);
    }
    m_pDateForms[0]->setChecked(true);
    m_pEachRecord->setChecked(true);
    m_pStations->setEnabled(false);
    // Without a database the dialog still opens, with the two fixed fields and no variables or
    // stations.
    if (!m_pDatabase)
        return;
    try {
        CUserVarSet vars(m_pDatabase);
        vars.Open();
        for (; !vars.IsEOF(); vars.MoveNext()) {
            auto* item = new QListWidgetItem(vars.m_VariableName, m_pAvailable);
            // A variable is known by its number from here on: with m_UserVarID 12 its field id is
            // the text 12, while the name serves as caption.
            item->setData(kFieldRole, QString::number(vars.m_UserVarID));
        }
        CSIGStationSet stations(m_pDatabase);
        stations.m_strSort = QStringLiteral("[StationID]");
        stations.Open();
        for (; !stations.IsEOF(); stations.MoveNext())
            m_pStations->addItem(stations.m_StationID);
    } catch (const DbException& e) {
        // Both reads share one try block, so a failure on the variables leaves the station list
        // empty too.
        ReportDBException(e);
    }
}

void CUserImportDialog::OnBrowse()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QString(), ProjectFolderOf(m_pDatabase), QStringLiteral("Ascii Text Files (*.txt *.asc);;All Files (*)"));
    // A cancelled file dialog gives an empty path, and the earlier choice stays.
    if (!path.isEmpty())
        m_pPath->setText(path);
}

// Brings the StationID column back when it is missing, at the end of the list. From StationID,
// Date, X, a switch to single station and back gives Date, X, StationID, so the user may have to
// move it up again.
void CUserImportDialog::OnReadWithEachRecord()
{
    m_pStations->setEnabled(false);
    if (m_pSelected->findItems(kStationItem, Qt::MatchExactly).isEmpty()) {
        auto* item = new QListWidgetItem(kStationItem, m_pSelected);
        item->setData(kFieldRole, kStationItem);
    }
}

void CUserImportDialog::OnSingleStation()
{
    m_pStations->setEnabled(true);
    // Deleting a list item also takes it out of its list. findItems returns a separate list, so
    // deleting while looping over it is sound.
    for (QListWidgetItem* item : m_pSelected->findItems(kStationItem, Qt::MatchExactly))
        delete item;
}

void CUserImportDialog::OnAddField()
{
    QListWidgetItem* item = m_pAvailable->currentItem();
    // The current item can be unselected, for example after a Ctrl-click, so both are tested.
    if (!item || !item->isSelected())
        return;
    // takeItem gives up ownership and addItem takes it over; the same item moves, with its field
    // id still attached.
    m_pSelected->addItem(m_pAvailable->takeItem(m_pAvailable->row(item)));
}

void CUserImportDialog::OnRemoveField()
{
    QListWidgetItem* item = m_pSelected->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString field = item->data(kFieldRole).toString();
    // The station and date columns cannot be taken out here; StationID leaves the list through the
    // single station choice.
    if (field == kStationItem || field == QLatin1String("ObsDate"))
        return;
    m_pAvailable->addItem(m_pSelected->takeItem(m_pSelected->row(item)));
}

void CUserImportDialog::OnSelectAll()
{
    // Taking row 0 each time keeps the order and shortens the list until the loop ends.
    while (m_pAvailable->count() > 0)
        m_pSelected->addItem(m_pAvailable->takeItem(0));
}

// Moves the selected item so that it ends up in row to. Targets outside the list are clamped, so
// Up on row 0 asks for -1, gets 0 and does nothing.
void CUserImportDialog::MoveSelected(int to)
{
    QListWidgetItem* item = m_pSelected->currentItem();
    if (!item || !item->isSelected())
        return;
    const int from = m_pSelected->row(item);
    to = std::clamp(to, 0, m_pSelected->count() - 1);
    if (to == from)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The item is taken out before it is put back, so to is its final row. With four items, moving
    // row 1 to row 3 leaves three, and inserting at 3 appends.
    m_pSelected->insertItem(to, m_pSelected->takeItem(from));
    // Taking the item out loses its current and selected state; restoring both lets repeated
    // clicks move the same item on.
    m_pSelected->setCurrentItem(item);
    item->setSelected(true);
    QApplication::restoreOverrideCursor();
}

// With no current row the target passed on is meaningless, but MoveSelected returns before using
// it.
void CUserImportDialog::OnMoveUp() { MoveSelected(m_pSelected->currentRow() - 1); }
void CUserImportDialog::OnMoveDown() { MoveSelected(m_pSelected->currentRow() + 1); }
void CUserImportDialog::OnMoveTop() { MoveSelected(0); }
void CUserImportDialog::OnMoveBottom() { MoveSelected(m_pSelected->count() - 1); }

UserImportOptions CUserImportDialog::Options() const
{
    UserImportOptions o;
    o.path = m_pPath->text();
    o.bSingleStation = m_pSingle->isChecked();
    // Filled in either mode; bSingleStation tells whether it counts.
    o.station = m_pStations->currentText();
    for (int i = 0; i < 3; ++i)
        if (m_pDateForms[i]->isChecked())
            o.dateForm = static_cast<UserDateForm>(i);
    const char delims[] = {' ', ',', '\t', ';'};
    for (int i = 0; i < 4; ++i)
        if (m_pDelims[i]->isChecked())
            o.delimiters += QLatin1Char(delims[i]);
    // fields and captions grow in step, so one index fits both: the id ObsDate stands beside the
    // caption Date.
    for (int i = 0; i < m_pSelected->count(); ++i) {
        o.fields << m_pSelected->item(i)->data(kFieldRole).toString();
        o.captions << m_pSelected->item(i)->text();
    }
    return o;
}

void CUserImportDialog::OnImport()
{
    const UserImportOptions opt = Options();
    // The choices are checked first, and the file is looked for only when they pass, so the user
    // gets one message at a time.
    QString message = CheckUserImport(opt);
    if (message.isEmpty() && !QFileInfo::exists(opt.path))
        message = QStringLiteral("Error opening file:\n%1").arg(opt.path);
    if (!message.isEmpty() || !m_pDatabase) {
        if (!message.isEmpty())
            GetPrompt().Message(message);
        return;
    }
    // The log gathers in memory and reaches its reserved name whole.
    char* name = GetTempReportFileName(m_pDatabase);
    // A null name becomes an empty path, which is the sign of failure below. The text is copied
    // before the buffer is freed.
    QString logPath = name ? QString::fromUtf8(name) : QString();
    std::free(name);
    WholeFileStream logStream;
    FILE* log = logStream.File();
    // Without a place for the log the import does not start, so the database is still untouched at
    // this point.
    if (logPath.isEmpty() || !log) {
        const QString what = QStringLiteral("import log file");
        const QString failure = logPath.isEmpty()
                                    ? TempReportNameFailure(what)
                                    : ReportFileFailure(what, QFileInfo(logPath).absolutePath(), errno);
        AbandonTempReportFileName(logPath);
        GetPrompt().Message(failure + QStringLiteral("\nNothing was imported."), MsgIcon::Stop);
        return;
    }
    // Keeps the user from changing the choices or pressing Import again while the import runs.
    setEnabled(false);
    UserImportResult result;
    bool ok = false;
    // The outcome comes back through ok and result, both captured by reference. ok starts as
    // false, so it counts as a success only when ImportUserValues says so.
    RunWithProgress(QStringLiteral("Importing User Variables"), [&](ProgressSink& sink) {
        ok = ImportUserValues(*m_pDatabase, opt, log, sink, result);
        return ok;
    });
    setEnabled(true);
    // Runs before ok is looked at, so the log of a failed import is written as well.
    if (!CommitShownStream(logStream, logPath)) {
        AbandonTempReportFileName(logPath);
        GetPrompt().Message(QStringLiteral("Error: The import log file %1 could not be written.").arg(logPath),
                            MsgIcon::Stop);
        // An empty path tells the steps below that there is no log to show; the import itself
        // still counts.
        logPath.clear();
    }
    ReleaseTempReportFileName(logPath);
    if (!ok) {
        // A failed import without an error text ends quietly.
        if (!result.error.isEmpty())
            GetPrompt().Message(result.error, MsgIcon::Stop);
        return;
    }
    ShowImportDone(this, UserImportDoneMessage(result), logPath);
}
