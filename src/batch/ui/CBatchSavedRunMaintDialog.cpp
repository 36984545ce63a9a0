/*
 * Lets the user choose how saved runs are limited, purge them all, or delete chosen ones by hand.
 * The first dialog loads the stored scheme when built, tracks the choice as radios are clicked,
 * and stores scheme, limit and saving switch together on OK. The second joins runs with their
 * descriptions and looks up the batches holding each one. Its marks live both in the grid rows and
 * in a set of run IDs; the two must change together, because each sort rebuilds the rows. It
 * deletes only after its questions about batches are answered.
 */
#include "batch/ui/CBatchSavedRunMaintDialog.h"

#include "batch/BatchEdit.h"
#include "batch/ui/BatchUiHelpers.h"
#include "batch/ui/SavedRunGrid.h"
#include "database/CRunSaveViewSet.h"
#include "database/CRunsSet.h"
#include "platform/text/CFormat.h"
#include "platform/ui/TypedNumberValidator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using batchui::Button;
using batchui::Guarded;
using batchui::Say;

namespace {

// The label becomes a child of parent, so Qt deletes it along with the dialog or box that shows
// it.
QLabel* Text(QWidget* parent, const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

// Builds the controls first and reads the stored scheme last, since SetScheme needs the radios and
// edits to exist. Any non-zero runSaveOn ticks the saving box.
CBatchSavedRunMaintDialog::CBatchSavedRunMaintDialog(QWidget* parent, Database* db, int runSaveOn)
    : QDialog(parent), m_pDatabase(db)
{
    setProperty("helpPage", QStringLiteral("menu-batch.html#maintenance")); // the page F1 opens
    setWindowTitle(QStringLiteral("Saved Run Maintenance"));
    setObjectName(QStringLiteral("338"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text(this, "Saved runs take up space in the database.\n\nTo maximize system performance and "
                                 "minimize disk usage, you may choose to periodically delete old or unused runs,\n"
                                 "or disable the saving of runs altogether."));
    auto* saveRow = new QHBoxLayout;
    m_pRunSaving = new QCheckBox(QStringLiteral("Enable Run Saving"), this);
    m_pRunSaving->setObjectName(QStringLiteral("1021"));
    m_pRunSaving->setChecked(runSaveOn != 0);
    saveRow->addWidget(m_pRunSaving);
    saveRow->addWidget(Text(this, "Run Saving will be enabled. All runs will be saved, and batch jobs will be able "
                                  "to be created from runs created when \"Enable Run Saving\" is selected."),
                       1);
    layout->addLayout(saveRow);

    auto* schemes = new QGroupBox(QStringLiteral("Select the saved run maintenance scheme you wish to use."), this);
    auto* sl = new QGridLayout(schemes);
    m_pNumber = new QRadioButton(QStringLiteral("Number of Records"), schemes);
    m_pNumber->setObjectName(QStringLiteral("1476"));
    m_pLeastUsed = new QRadioButton(QStringLiteral("Least Recently Used"), schemes);
    m_pLeastUsed->setObjectName(QStringLiteral("1477"));
    m_pNone = new QRadioButton(QStringLiteral("None"), schemes);
    m_pNone->setObjectName(QStringLiteral("1482"));
    m_pNumberLimit = new QLineEdit(schemes);
    m_pNumberLimit->setObjectName(QStringLiteral("1479"));
    m_pNumberLimit->setAccessibleName(m_pNumber->text());
    m_pLeastUsedLimit = new QLineEdit(schemes);
    m_pLeastUsedLimit->setObjectName(QStringLiteral("1484"));
    m_pLeastUsedLimit->setAccessibleName(m_pLeastUsed->text());
    // Builds the same row for either scheme: the sentence around the edit, then the text below it.
    // The validator is a child of the edit, and the edit moves into the returned box once the
    // layout is installed, so all of it is freed with the group box.
    const auto limitRow = [&](QLineEdit* edit, const char* below) {
        edit->setValidator(new TypedNumberValidator(0, 99999999, 0, edit));
        edit->setMaximumWidth(80);
        auto* box = new QWidget(schemes);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("A maximum of "), box));
        h->addWidget(edit);
        h->addWidget(new QLabel(QStringLiteral("runs will be saved in the database."), box));
        h->addStretch();
        v->addLayout(h);
        v->addWidget(Text(box, below));
        return box;
    };
    sl->addWidget(m_pNumber, 0, 0, Qt::AlignTop);
    sl->addWidget(limitRow(m_pNumberLimit, "When this limit has been reached, the oldest saved runs will be deleted "
                                           "as new ones are added."),
                  0, 1);
    sl->addWidget(m_pLeastUsed, 1, 0, Qt::AlignTop);
    sl->addWidget(limitRow(m_pLeastUsedLimit, "When this limit has been reached,  runs which have not been recently "
                                              "used will be deleted as new ones are added. Runs which have been "
                                              "accessed in the last 2 weeks will not be deleted."),
                  1, 1);
    sl->addWidget(m_pNone, 2, 0, Qt::AlignTop);
    auto* noneText = Text(schemes, "No archiving scheme will be used.\n\n(This method is not recommended, as the "
                                   "database will continue to grow, and may slow down Vantrel.)");
    noneText->setObjectName(QStringLiteral("1481"));
    sl->addWidget(noneText, 2, 1);
    sl->setColumnStretch(1, 1);
    layout->addWidget(schemes);

    auto* purge = Button(this, "Purge all saved runs and batches...", 1486);
    auto* manual = Button(this, "Manual Run Maintenance", 1519);
    auto* ok = Button(this, "OK", 1);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(purge);
    buttons->addWidget(manual);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    resize(720, sizeHint().height());

    // The clicked signal comes from the user's action and not from setChecked, so SetScheme can
    // set the radios without calling itself again.
    connect(m_pNumber, &QRadioButton::clicked, this, [this] { SetScheme(0); });
    connect(m_pLeastUsed, &QRadioButton::clicked, this, [this] { SetScheme(1); });
    connect(m_pNone, &QRadioButton::clicked, this, [this] { SetScheme(2); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(purge, &QPushButton::clicked, this, [this] { OnPurge(); });
    connect(manual, &QPushButton::clicked, this, [this] { OnManualMaintenance(); });

    // Without a database nothing is read: the limits stay empty and m_nScheme keeps its initial 2.
    Guarded([this] {
        if (!m_pDatabase)
            return;
        const RunMaintenanceScheme s = ReadMaintenanceScheme(*m_pDatabase);
        // There is one stored limit for both schemes, so each edit starts from the same value and
        // switching the radio does not lose it.
        m_pNumberLimit->setText(CFormat("%ld", s.value));
        m_pLeastUsedLimit->setText(CFormat("%ld", s.value));
        SetScheme(int(s.scheme));
    });
}

// Keeps m_nScheme, the radios and the enabled state of the edits in step; both the initial load
// and each radio click go through here.
void CBatchSavedRunMaintDialog::SetScheme(int scheme)
{
    // Anything but 0 or 1 becomes 2, so a stored 7 shows as None with both limits disabled.
    m_nScheme = scheme == 0 || scheme == 1 ? scheme : 2;
    // Radios with the same parent exclude each other in Qt, so the one call that passes true also
    // clears the radio checked before it.
    m_pNumber->setChecked(m_nScheme == 0);
    m_pLeastUsed->setChecked(m_nScheme == 1);
    m_pNone->setChecked(m_nScheme == 2);
    m_pNumberLimit->setEnabled(m_nScheme == 0);
    m_pLeastUsedLimit->setEnabled(m_nScheme == 1);
}

// Stores the scheme and closes. A refused number returns before anything is stored and leaves the
// dialog open, and an exception from the store skips accept as well. Without a database it just
// closes.
void CBatchSavedRunMaintDialog::OnOK()
{
    Guarded([this] {
        if (m_pDatabase) {
            // The enabled limit, when it is no whole number in range, is
            // refused in words.
            if (!TakeTypedNumbers(this))
                return;
            // Only scheme 1 reads the second edit. Schemes 0 and 2 both pass the text of the
            // first, which for 2 is disabled but still holds its value.
            const QString limit = m_nScheme == 1 ? m_pLeastUsedLimit->text() : m_pNumberLimit->text();
            StoreMaintenanceScheme(*m_pDatabase, MaintenanceSchemeFrom(m_nScheme, limit),
                                   m_pRunSaving->isChecked() ? 1 : 0);
        }
        accept();
    });
}

// Asks in a modal dialog of its own before purging. A successful purge also closes the maintenance
// dialog, while Cancel returns to it with its settings as they were.
void CBatchSavedRunMaintDialog::OnPurge()
{
    QDialog confirm(this);
    confirm.setWindowTitle(QStringLiteral("Purge all batches and saved runs..."));
    confirm.setObjectName(QStringLiteral("340"));
    auto* layout = new QVBoxLayout(&confirm);
    layout->addWidget(Text(&confirm, "Purge all batches and saved runs now?\n\nWarning: clicking OK will cause all "
                                     "saved run information to be deleted from the current working set."));
    auto* ok = Button(&confirm, "OK", 1);
    auto* cancel = Button(&confirm, "Cancel", 2);
    // Cancel is the default button, so pressing Enter straight away does not purge.
    cancel->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, &confirm, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &confirm, &QDialog::reject);
    // The database is tested only after the question, so without one even OK changes nothing.
    if (confirm.exec() != QDialog::Accepted || !m_pDatabase)
        return;
    Guarded([this] {
        PurgeAllRuns(*m_pDatabase);
        Say(this, QStringLiteral("All batches and saved runs have been purged.\n"));
        // The scheme and switch are not stored after a purge.
        QDialog::accept();
    });
}

// Opens the manual dialog only when there is a database with at least one saved run; that dialog
// uses the pointer without testing it.
void CBatchSavedRunMaintDialog::OnManualMaintenance()
{
    Guarded([this] {
        if (!m_pDatabase)
            return;
        {
            // The inner block destroys this recordset before the modal dialog starts, so it does
            // not stay around while runs are listed and deleted.
            CRunsSet runs(m_pDatabase);
            runs.Open();
            if (runs.IsEOF()) {
                Say(this, QStringLiteral("No existing saved runs."));
                return;
            }
        }
        CRunMaintenanceManual manual(this, m_pDatabase);
        manual.exec();
    });
}

namespace {

// Runs parallel to kSorts: the combo box index picks the column at the same position, so both
// arrays must keep the same length and order. Index 2, "Created On", gives vtlRuns.[CreatedOn].
const char* const kSortItems[] = {"RunID", "SIG/Station", "Created On", "Last Run", "Years", "Annual Filter",
                                  "Description"};
// These go unchanged behind ORDER BY, so each must be a column of the two joined tables. "Years"
// sorts by the start year alone and "Annual Filter" by the start month alone.
const char* const kSorts[] = {"vtlRuns.[runID]",     "vtlRunDescription.[SIG_Station]",
                              "vtlRuns.[CreatedOn]", "vtlRuns.[LastRun]",
                              "vtlRunDescription.[StartYear]", "vtlRunDescription.[StartMonth]",
                              "vtlRuns.[Description]"};

} // namespace

// The sort starts as kSorts[0], which matches the first combo box item shown, so the list and the
// box agree before the user picks anything.
CRunMaintenanceManual::CRunMaintenanceManual(QWidget* parent, Database* db)
    : QDialog(parent), m_pDatabase(db), m_strSort(QString::fromLatin1(kSorts[0]))
{
    setProperty("helpPage", QStringLiteral("menu-batch.html#maintenance")); // the page F1 opens
    setWindowTitle(QStringLiteral("Manual Saved Run Maintenance"));
    setObjectName(QStringLiteral("370"));
    m_pGrid = new SavedRunGrid(QStringLiteral("Delete"), true, {50, 60, 60, 65, 87, 188, 120, 120, 90}, this);
    m_pGrid->setObjectName(QStringLiteral("1039"));
    m_pGrid->Setup();
    m_pGrid->onCheck = [this](long row) { ToggleMark(row); };
    m_pSort = new QComboBox(this);
    m_pSort->setObjectName(QStringLiteral("1518"));
    for (const char* item : kSortItems)
        m_pSort->addItem(QString::fromLatin1(item));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Existing Runs:"), this));
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("Sort By:"), this));
    top->addWidget(m_pSort);
    auto* all = Button(this, "Select All", 3);
    auto* none = Button(this, "Deselect All", 4);
    auto* del = Button(this, "Delete Selected", 1);
    del->setDefault(true);
    auto* close = Button(this, "Close", 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    buttons->addWidget(del);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pGrid, 1);
    layout->addLayout(buttons);
    resize(1040, 460);

    // Connected after the items are added: the first addItem moves the index from -1 to 0, which
    // would otherwise load the runs an extra time.
    connect(m_pSort, &QComboBox::currentIndexChanged, this, [this](int index) { SortBy(index); });
    connect(all, &QPushButton::clicked, this, [this] { SetAllMarks(true); });
    connect(none, &QPushButton::clicked, this, [this] { SetAllMarks(false); });
    connect(del, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    Guarded([this] { LoadRuns(); });
}

// Reads all rows again in the current sort order. The join leaves out a run that has no row in
// vtlRunDescription, and every listed run costs one further lookup for its batches.
void CRunMaintenanceManual::LoadRuns()
{
    CRunSaveViewSet joined(m_pDatabase);
    joined.Open(Recordset::dynaset,
                QStringLiteral("SELECT *  FROM vtlRuns, vtlRunDescription WHERE vtlRuns.runID = "
                               "vtlRunDescription.runID ORDER BY ") +
                    m_strSort);
    std::vector<SavedRunRow> rows = ReadSavedRuns(joined);
    for (SavedRunRow& r : rows) {
        // Fresh rows know nothing of earlier marks, so they are restored by run ID, not by
        // position. If run 12 is marked in row 0 and a new sort puts it in row 5, row 5 shows the
        // mark.
        r.included = m_marked.count(r.runID) > 0;
        const std::vector<int> batches = BatchesOfRun(*m_pDatabase, int(r.runID));
        r.inBatches = InBatchesText(batches);
    }
    m_pGrid->SetRows(std::move(rows));
}

// An index outside the table, such as the -1 Qt sends when no item is current, keeps the previous
// order but still reloads.
void CRunMaintenanceManual::SortBy(int index)
{
    if (index >= 0 && index < int(std::size(kSorts)))
        m_strSort = QString::fromLatin1(kSorts[index]);
    Guarded([this] { LoadRuns(); });
}

// Changes each row and m_marked together. If only the rows changed, the next sort would bring the
// old marks back.
void CRunMaintenanceManual::SetAllMarks(bool on)
{
    for (SavedRunRow& r : m_pGrid->Source().m_rows) {
        r.included = on;
        if (on)
            m_marked.insert(r.runID);
        else
            m_marked.erase(r.runID);
    }
    m_pGrid->RedrawAll();
}

// Called by the grid with the row whose box was clicked. A row outside the list is ignored, and
// the mark is flipped in both the row and m_marked.
void CRunMaintenanceManual::ToggleMark(long row)
{
    auto& rows = m_pGrid->Source().m_rows;
    if (row < 0 || row >= long(rows.size()))
        return;
    SavedRunRow& r = rows[size_t(row)];
    r.included = !r.included;
    if (r.included)
        m_marked.insert(r.runID);
    else
        m_marked.erase(r.runID);
    m_pGrid->RedrawAll();
}

// Works in two passes: it first collects the marked runs and the answers about their batches, then
// deletes everything in one call. No question is asked after deletion has begun.
void CRunMaintenanceManual::OnOK()
{
    std::vector<int> runs;
    for (const SavedRunRow& r : m_pGrid->Source().m_rows)
        if (r.included)
            runs.push_back(int(r.runID));
    if (runs.empty()) {
        Say(this, QStringLiteral("No runs selected to delete."));
        return;
    }
    Guarded([&] {
        // Despite its name, keep holds the runs that will be deleted; batches holds the batches to
        // delete with them.
        std::vector<int> keep, batches;
        for (const int run : runs) {
            const std::vector<int> holding = BatchesOfRun(*m_pDatabase, run);
            // A run in no batch needs no question, as the user already marked it.
            if (holding.empty()) {
                keep.push_back(run);
                continue;
            }
            QStringList ids;
            for (const int b : holding)
                ids << QString::number(b);
            const int answer = AppMessageBox(
                CFormat("Run %d is included in the following batches:\n%s\n\nContinuing with run deletion "
                                  "with also delete these batches.\nContinue with deleting run %d?",
                                  run, ids.join(QStringLiteral(", ")).toUtf8().constData(), run),
                MsgButtons::YesNoCancel, MsgIcon::Question, this);
            // This leaves only the lambda, so the dialog stays open with its marks intact.
            if (answer == IDCANCEL)
                return; // nothing at all is deleted
            // No skips this run and goes on with the next. Its batches can still go through
            // another run: with runs 5 and 6 both in batch 1, Yes for 5 and No for 6 deletes run 5
            // and batch 1 but not run 6.
            if (answer == IDYES) {
                keep.push_back(run);
                // Several runs may share a batch, so each ID is added once: runs 3 and 4 in batch
                // 9 give a list with a single 9.
                for (const int b : holding)
                    if (std::find(batches.begin(), batches.end(), b) == batches.end())
                        batches.push_back(b);
            }
        }
        // Both lists are empty if every question was answered No; the dialog then closes all the
        // same.
        DeleteRunsAndBatches(*m_pDatabase, keep, batches);
        accept();
    });
}
