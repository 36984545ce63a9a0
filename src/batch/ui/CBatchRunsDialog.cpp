/*
 * Lets the user pick saved runs for a batch, then confirms and writes the batch, both for a new
 * one and for an existing one. The choice of runs lives as marks in the database, not in the grid:
 * each check changes a mark at once, and the grid is refilled from the joined record set. OnOK in
 * the first dialog checks the description and the marked runs, then opens the confirmation dialog.
 * That second dialog does the actual writing, and the first one closes only when it was accepted.
 */
#include "batch/ui/CBatchRunsDialog.h"

#include "batch/BatchEdit.h"
#include "batch/RunRestore.h"
#include "batch/ui/BatchUiHelpers.h"
#include "batch/ui/SavedRunGrid.h"
#include "batch/ui/SavedRunPicker.h"
#include "database/CBatchSet.h"
#include "database/CRunSaveViewSet.h"
#include "database/CRunsSet.h"
#include "database/CVantrelSet.h"
#include "platform/draw/WaitCursor.h"
#include "platform/text/CFormat.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QVBoxLayout>

using batchui::Button;
using batchui::Guarded;
using batchui::Say;

// The database is reached through the holder, so the holder must outlive the dialog, as must the
// joined record set. The first fill reads that record set as the caller passed it; the filter
// fields are applied only by OnFilterList.
CBatchRunsDialog::CBatchRunsDialog(QWidget* parent, CVantrelSet* holder, CRunSaveViewSet* joined, CRunsSet* runs,
                                   int batchID)
    : QDialog(parent), m_pHolder(holder), m_pJoined(joined), m_pRuns(runs), m_nBatchID(batchID)
{
    setProperty("helpPage", QStringLiteral("menu-batch.html#create")); // the page F1 opens
    const bool edit = IsEdit();
    setWindowTitle(edit ? QStringLiteral("Edit batch") : QStringLiteral("Create new batch (from previously saved runs)..."));
    setObjectName(edit ? QStringLiteral("333") : QStringLiteral("330"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    auto* descBox = new QGroupBox(edit ? QStringLiteral("Batch description:") : QStringLiteral("New batch description:"),
                                  this);
    auto* descLayout = new QHBoxLayout(descBox);
    m_pDescription = new QLineEdit(descBox);
    m_pDescription->setObjectName(QStringLiteral("1473"));
    m_pDescription->setMaxLength(100);
    descLayout->addWidget(m_pDescription);

    const SavedRunFilterBox filter = MakeSavedRunFilterBox(this, 5, !edit);
    m_pSigFilter = filter.sig;
    m_pDescFilter = filter.desc;
    auto* filterButton = filter.button;

    auto* top = new QHBoxLayout;
    top->addWidget(descBox, 1);
    top->addWidget(filter.box, 1);

    m_pGrid = new SavedRunGrid(QStringLiteral("Include?"), false, {50, 60, 60, 65, 87, 370, 120, 120}, this);
    m_pGrid->setObjectName(QStringLiteral("1039"));
    m_pGrid->Setup();
    // The grid reports a click by row number only; OnCheck looks up the run and changes its mark.
    m_pGrid->onCheck = [this](long row) { OnCheck(row); };

    auto* reverse = Button(this, "Reverse sort", 6);
    auto* all = Button(this, "Select All", 3);
    auto* none = Button(this, "Deselect All", 4);
    auto* ok = Button(this, edit ? "Save changes" : "Create batch", 1);
    auto* cancel = Button(this, edit ? "Exit without saving" : "Cancel", 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reverse);
    buttons->addSpacing(50);
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Runs to include in this batch:"), this));
    layout->addWidget(m_pGrid, 1);
    layout->addLayout(buttons);
    setMinimumSize(550, 300);
    resize(1120, 480);

    connect(filterButton, &QPushButton::clicked, this, [this] { OnFilterList(); });
    connect(reverse, &QPushButton::clicked, this, [this] { OnReverseSort(); });
    connect(all, &QPushButton::clicked, this, [this] { OnSelectAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { OnSelectAll(false); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    WaitCursor wait;
    Guarded([this, edit] {
        if (edit) {
            CBatchSet batch(m_pHolder->m_pDatabase);
            // For batch 12 the filter reads "[batchID] = 12", so the set is at its end right after
            // Open if that batch does not exist.
            batch.m_strFilter = CFormat("[batchID] = %d", m_nBatchID);
            batch.Open();
            if (batch.IsEOF()) {
                // Turns Reload into a no-op from here on, so the grid stays empty even after a
                // filter or sort. The return leaves only the lambda, and the dialog itself still
                // opens.
                m_bLoaded = false;
                Say(this, QStringLiteral("There was a problem loading this batch to edit."));
                return;
            }
            m_pDescription->setText(batch.m_Description);
        }
        Reload();
    });
}

// Copies the record set's rows into the grid without querying again. Code that changes marks must
// therefore call Requery first, or the grid would show the old ones.
void CBatchRunsDialog::Reload()
{
    if (m_bLoaded)
        m_pGrid->SetRows(ReadSavedRuns(*m_pJoined));
}

// Flips the order between 0 and 1 and goes through OnFilterList, which reopens the list. Filter
// text typed but not yet applied takes effect at the same time.
void CBatchRunsDialog::OnReverseSort()
{
    m_bReverse = m_bReverse ? 0 : 1;
    OnFilterList();
}

void CBatchRunsDialog::OnFilterList()
{
    Guarded([this] {
        OpenSavedRuns(*m_pJoined, m_pSigFilter->text(), m_pDescFilter->text(), m_bReverse != 0);
        Reload();
    });
}

// The marking call gets the database and the flag but no filter text, so it is not told which rows
// are on show.
void CBatchRunsDialog::OnSelectAll(bool on)
{
    Guarded([this, on] {
        SetAllRunMarks(*m_pHolder->m_pDatabase, on);
        m_pJoined->Requery();
        Reload();
    });
}

// Toggles one run: a row now included is unmarked in the database, and any other is marked. The
// grid is not edited directly but refilled, so it shows what was stored.
void CBatchRunsDialog::OnCheck(long row)
{
    Guarded([this, row] {
        auto& rows = m_pGrid->Source().m_rows;
        if (row < 0 || row >= long(rows.size()))
            return;
        // Copied because Reload replaces the grid's rows.
        const SavedRunRow r = rows[size_t(row)];
        // A false result means the run was not found; the user is told its ID and the grid is
        // filled again.
        if (!SetRunMark(*m_pHolder->m_pDatabase, int(r.runID), !r.included)) {
            Say(this, CFormat("ERROR: The selected run ID (%d) was not found.", int(r.runID)));
            Reload();
            return;
        }
        m_pJoined->Requery();
        Reload();
        // The refill replaces the rows, so the cursor is put back on the row that was clicked.
        m_pGrid->GotoCell(0, row);
    });
}

// Checks run from cheap to costly: the description first, then the marks read from the database.
// Each failed check shows its message and leaves the dialog open with the input intact.
void CBatchRunsDialog::OnOK()
{
    Guarded([this] {
        const QString description = m_pDescription->text();
        // Empty and one-character descriptions are refused. The text is not trimmed, so spaces
        // count.
        if (description.size() < 2) {
            Say(this, IsEdit() ? QStringLiteral("ERROR: You must enter a description for the batch.\n")
                               : QStringLiteral("ERROR: You must create a description for the new batch.\n"));
            return;
        }
        const std::vector<int> marked = MarkedRuns(*m_pHolder->m_pDatabase);
        // A new batch needs two runs, while an existing one may be cut down to a single run but
        // not to none.
        if (!IsEdit() && marked.size() < 2) {
            Say(this, QStringLiteral("ERROR: At least two (2) runs must be included in this batch.\n"));
            return;
        }
        if (IsEdit() && marked.empty()) {
            Say(this, QStringLiteral("ERROR: At least one run must be included in this batch.\n"));
            return;
        }
        // Marked runs the list does not show still go into the batch.
        QSet<long> shown;
        for (const SavedRunRow& r : m_pGrid->Source().m_rows)
            shown.insert(r.runID);
        // Counts marked runs missing from the grid. With runs 4, 7 and 9 marked and rows 4 and 5
        // on show, 7 and 9 are hidden and the count is 2.
        int hidden = 0;
        for (const int run : marked)
            hidden += shown.contains(run) ? 0 : 1;
        // Cancelling the confirmation returns to this dialog, where the description and runs can
        // still be changed.
        if (Confirm(description, hidden))
            accept();
    });
}

// By the time this returns true the batch has been written, because the confirmation dialog
// accepts only after its own write.
bool CBatchRunsDialog::Confirm(const QString& description, int hiddenMarked)
{
    CBatchConfirmDialog confirm(this, m_pHolder, description, m_nBatchID, hiddenMarked);
    return confirm.exec() == QDialog::Accepted;
}

CBatchConfirmDialog::CBatchConfirmDialog(QWidget* parent, CVantrelSet* holder, const QString& description,
                                         int batchID, int hiddenMarked)
    : QDialog(parent), m_pHolder(holder), m_strDescription(description), m_nBatchID(batchID)
{
    setProperty("helpPage", QStringLiteral("menu-batch.html#create")); // the page F1 opens
    // A negative ID means a new batch; 0 and above name an existing one. OnOK below makes the same
    // split and must stay in step.
    const bool edit = batchID >= 0;
    setWindowTitle(edit ? QStringLiteral("Save batch information...")
                        : QStringLiteral("Create new batch from saved runs..."));
    setObjectName(edit ? QStringLiteral("334") : QStringLiteral("331"));
    QString text = edit ? QStringLiteral("Save batch information?")
                        : QStringLiteral("A new batch will be created from the selected saved runs.");
    if (hiddenMarked > 0)
        text += CFormat("\n\nSelected runs that the filter hides are included too: %d.",
                                  hiddenMarked);
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    // Display only: the write uses m_strDescription, so a different description has to be entered
    // in the dialog before this one.
    auto* desc = new QLineEdit(description, this);
    desc->setObjectName(QStringLiteral("1472"));
    desc->setReadOnly(true);
    desc->setAlignment(Qt::AlignCenter);
    auto* ok = Button(this, edit ? "Save changes" : "Create now", 1);
    ok->setDefault(true);
    auto* cancel = Button(this, edit ? "Exit without saving" : "Cancel", 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(desc);
    layout->addLayout(buttons);
    setMinimumWidth(380);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Creates or saves the batch and accepts only afterwards. A description in use, a batch ID that is
// not found or an exception skips accept, so the caller does not take the batch as written.
void CBatchConfirmDialog::OnOK()
{
    Guarded([this] {
        Database& db = *m_pHolder->m_pDatabase;
        if (m_nBatchID < 0) {
            // Only the description is passed, not a list of runs; the choice reaches the batch
            // through the marks in the database. The same holds for SaveBatch.
            if (CreateBatch(db, m_strDescription) == BatchWrite::DescriptionInUse) {
                Say(this, QStringLiteral("ERROR: That batch description is already in use."));
                return;
            }
            Say(this, QStringLiteral("The new batch has been created."));
        } else {
            if (SaveBatch(db, m_nBatchID, m_strDescription) == BatchWrite::BatchNotFound) {
                Say(this, QStringLiteral("ERROR: Batch ID not found."));
                return;
            }
            Say(this, QStringLiteral("Batch information saved."));
        }
        accept();
    });
}
