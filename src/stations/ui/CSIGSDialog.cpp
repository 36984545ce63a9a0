/*
 * Lets the user list, create, edit, delete and weight groups of stations through three dialogs.
 * The list dialog moves the shared SIG recordset to the chosen row before it edits, deletes,
 * weights or exports, so grid rows and record positions must stay in step; it refills after each
 * accepted change. The editor moves stations between two lists and hands the included item texts
 * to SaveSIG. The weights dialog works on a member set that the list dialog opens for one SIG and
 * closes afterwards. In both of these dialogs OK checks first, then saves, and closes only when
 * both succeed.
 */
#include "stations/ui/CSIGSDialog.h"

#include "database/CSIGSet.h"
#include "database/CStationInSIGSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/TypedNumber.h"
#include "stations/StationEdits.h"
#include "stations/ui/ExportHooks.h"
#include "stations/ui/StationGrids.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

// ---- SIG list -------------------------------------------------------------

CSIGSDialog::CSIGSDialog(QWidget* parent, CSIGSet* sigs, CVantrelSet* workingSet)
    : QDialog(parent), m_pSigs(sigs), m_pWorkingSet(workingSet)
{
    setProperty("helpPage", QStringLiteral("menu-data.html#sigs")); // the page F1 opens
    setWindowTitle(QStringLiteral("Special Interest Groups"));
    m_grid = new ListGrid(this);
    m_grid->setMinimumSize(440, 280);
    auto* newBtn = new QPushButton(QStringLiteral("New"), this);
    m_edit = new QPushButton(QStringLiteral("Edit"), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_weights = new QPushButton(QStringLiteral("Set Weights"), this);
    m_export = new QPushButton(QStringLiteral("Export"), this);
    // Export is enabled only if a hook was installed before this dialog was built; the click
    // handler looks again before it runs.
    m_export->setEnabled(bool(GetRecordExportHooks().exportStations));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setDefault(true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {newBtn, m_edit, m_delete, m_weights, m_export})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* top = new QHBoxLayout(this);
    top->addWidget(m_grid, 1);
    top->addLayout(buttons);
    connect(newBtn, &QPushButton::clicked, this, &CSIGSDialog::OnNew);
    connect(m_edit, &QPushButton::clicked, this, &CSIGSDialog::OnEdit);
    connect(m_delete, &QPushButton::clicked, this, &CSIGSDialog::OnDelete);
    connect(m_weights, &QPushButton::clicked, this, &CSIGSDialog::OnSetWeights);
    connect(m_export, &QPushButton::clicked, this, [this] {
        const auto& run = GetRecordExportHooks().exportStations;
        if (!run || !m_pSigs)
            return;
        // The chosen SIG's members; with none chosen, the stations with weather.
        if (SelectCurrent()) {
            // The hook receives the address of this local copy, which is valid only until the call
            // returns.
            const QString sig = m_pSigs->m_SIG.trimmed();
            run(this, m_pSigs, &sig);
        } else {
            run(this, m_pSigs, nullptr);
        }
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    m_grid->SetColumns({QStringLiteral("SIG Name"), QStringLiteral("Description")}, {0.5, 0.5});
    FillSigList();
}

void CSIGSDialog::FillSigList()
{
    // Rows are added in recordset order with no filter, so grid row n is record n + 1.
    // SelectCurrent depends on that; sorting or skipping rows here would make Edit and Delete act
    // on a different SIG.
    m_grid->SetNumberRows(0);
    if (m_pSigs && m_pSigs->IsOpen()) {
        try {
            m_pSigs->m_strFilter.clear();
            m_pSigs->Requery();
            for (m_pSigs->MoveFirst(); !m_pSigs->IsEOF(); m_pSigs->MoveNext())
                m_grid->AddRow(m_pSigs->m_SIG, m_pSigs->m_DESCRIPTION);
        } catch (const DbException&) {
        }
    }
    // After a database error the rows read so far stay listed, and the buttons follow them. With
    // no rows there is nothing to edit, delete or weight.
    const bool any = m_grid->GetNumberRows() > 0;
    m_edit->setEnabled(any);
    m_delete->setEnabled(any);
    m_weights->setEnabled(any);
    m_grid->RedrawAll();
}

bool CSIGSDialog::SelectCurrent()
{
    const long row = m_grid->GetCurrentRow();
    if (row < 0 || row >= m_grid->GetNumberRows())
        return false;
    try {
        // Grid rows start at 0 and record positions at 1, so row 0 selects position 1.
        m_pSigs->SetAbsolutePosition(row + 1);
    } catch (const DbException&) {
        return false;
    }
    // A set with fewer records than the grid has rows can end up past its last record, where there
    // are no fields to use.
    return !m_pSigs->IsEOF();
}

void CSIGSDialog::OnNew()
{
    CSIGEditDialog dlg(m_pSigs, this, true);
    // Refilling requeries the set, which brings positions and grid rows back in step after the
    // save.
    if (dlg.exec() == QDialog::Accepted)
        FillSigList();
}

void CSIGSDialog::OnEdit()
{
    if (!SelectCurrent())
        return;
    CSIGEditDialog dlg(m_pSigs, this, false);
    if (dlg.exec() == QDialog::Accepted)
        FillSigList();
}

void CSIGSDialog::OnDelete()
{
    if (m_grid->GetNumberRows() == 0 || !SelectCurrent())
        return;
    const QString sig = m_pSigs->m_SIG;
    if (GetPrompt().Question(QStringLiteral("Delete SIG %1 from database?.\n").arg(sig),
                             MsgButtons::YesNo) != IDYES)
        return;
    try {
        DeleteSIG(m_pSigs->m_pDatabase, sig);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // The list is read again even when the deletion failed, so it shows what the database now
    // holds.
    FillSigList();
}

void CSIGSDialog::OnSetWeights()
{
    if (m_grid->GetNumberRows() == 0 || !SelectCurrent())
        return;
    CStationInSIGSet members(m_pSigs->m_pDatabase);
    // The SIG name is text typed by a user, so it goes into the filter through SqlQuote rather
    // than as it stands.
    members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(m_pSigs->m_SIG);
    try {
        members.Open();
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    // The dialog borrows the set and reads its rows while being built, so the set has to be open
    // already and is closed only after exec returns.
    CWeightsDialog dlg(this, &members);
    dlg.exec();
    members.Close();
}

// ---- SIG editor -----------------------------------------------------------

CSIGEditDialog::CSIGEditDialog(CSIGSet* sigs, QWidget* parent, bool isNew)
    : QDialog(parent), m_pSigs(sigs), m_bIsNew(isNew)
{
    setProperty("helpPage", QStringLiteral("menu-data.html#sigs")); // the page F1 opens
    setWindowTitle(QStringLiteral("Special Interest Group Attributes"));
    m_name = new QLineEdit(this);
    m_name->setMaxLength(14);
    m_description = new QLineEdit(this);
    m_description->setMaxLength(50);
    m_available = new QListWidget(this);
    m_included = new QListWidget(this);
    for (QListWidget* l : {m_available, m_included}) {
        l->setSortingEnabled(true);
        l->setMinimumSize(230, 260);
    }
    auto* in = new QPushButton(QStringLiteral(">>>>"), this);
    auto* out = new QPushButton(QStringLiteral("<<<<"), this);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("SIG Name:"), m_name);
    form->addRow(QStringLiteral("Description:"), m_description);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Available Stations"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Included Stations"), this), 0, 2);
    lists->addWidget(m_available, 1, 0);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(in);
    moves->addWidget(out);
    moves->addStretch();
    lists->addLayout(moves, 1, 1);
    lists->addWidget(m_included, 1, 2);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(lists);
    top->addWidget(box);
    connect(in, &QPushButton::clicked, this, &CSIGEditDialog::MoveIn);
    connect(out, &QPushButton::clicked, this, &CSIGEditDialog::MoveOut);
    connect(m_available, &QListWidget::itemDoubleClicked, this, &CSIGEditDialog::MoveIn);
    connect(m_included, &QListWidget::itemDoubleClicked, this, &CSIGEditDialog::MoveOut);
    // OK goes to OnOK instead of straight to accept, so a refused name or an empty member list
    // leaves the dialog open with its entries.
    connect(box, &QDialogButtonBox::accepted, this, &CSIGEditDialog::OnOK);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    Database* db = m_pSigs->m_pDatabase;
    QHash<QString, QString> catalogueNames;
    try {
        // The "id - name" form matters beyond display: members are matched by the start of this
        // text, and the whole text is what OnOK passes to SaveSIG.
        for (const StationWithWeather& s : StationsWithWeather(db))
            m_available->addItem(s.id + QLatin1String(" - ") + s.name);
    } catch (const DbException&) {
    }
    if (!m_bIsNew) {
        m_name->setText(m_pSigs->m_SIG);
        // The name identifies the SIG being edited and cannot be changed here. OnOK takes it from
        // the recordset again, so m_pSigs must stay on this record while the dialog is open.
        m_name->setEnabled(false);
        m_description->setText(m_pSigs->m_DESCRIPTION);
        CStationInSIGSet members(db);
        members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(m_pSigs->m_SIG);
        try {
            members.Open();
            for (; !members.IsEOF(); members.MoveNext()) {
                const QString id = members.m_StationID.trimmed();
                bool found = false;
                for (int i = 0; i < m_available->count() && !found; ++i) {
                    // Only the first six characters are compared: member 123456 matches the item
                    // "123456 - NAME" whatever the name says.
                    if (m_available->item(i)->text().left(6) == id.left(6)) {
                        // takeItem gives up ownership and addItem passes it to the other list, so
                        // the item is moved, not copied. The list gets shorter during the loop,
                        // which is harmless because found ends it.
                        m_included->addItem(m_available->takeItem(i));
                        found = true;
                    }
                }
                // A member without weather stays a member.
                if (!found) {
                    // The full station list is read only once a member without weather turns up,
                    // and then kept for later ones. An id not in it gets an empty name after the
                    // dash.
                    if (catalogueNames.isEmpty())
                        for (const StationListRow& r : StationListRows(db, true))
                            catalogueNames.insert(r.id.trimmed(), r.name);
                    m_included->addItem(id + QLatin1String(" - ") + catalogueNames.value(id));
                }
            }
        } catch (const DbException&) {
        }
    }
}

void CSIGEditDialog::MoveIn()
{
    // With no current item nothing happens. The target list has sorting on, so the item lands in
    // its sorted place rather than at the end.
    if (QListWidgetItem* item = m_available->currentItem())
        m_included->addItem(m_available->takeItem(m_available->row(item)));
}

void CSIGEditDialog::MoveOut()
{
    if (QListWidgetItem* item = m_included->currentItem())
        m_available->addItem(m_included->takeItem(m_included->row(item)));
}

void CSIGEditDialog::OnOK()
{
    Database* db = m_pSigs->m_pDatabase;
    QString msg;
    // Only a new SIG has its name checked, since an existing one keeps its name. The member count
    // is looked at only if the name passed, so the user sees one message at a time.
    if (m_bIsNew)
        msg = CheckNewSIGName(db, m_name->text());
    if (msg.isEmpty() && m_included->count() == 0)
        msg = QStringLiteral("ERROR: At least one station must be selected.\n");
    if (!msg.isEmpty()) {
        GetPrompt().Message(msg);
        return;
    }
    QStringList items;
    for (int i = 0; i < m_included->count(); ++i)
        items << m_included->item(i)->text();
    try {
        // A new name is saved without surrounding blanks, while an existing one goes back exactly
        // as the record holds it.
        SaveSIG(db, m_bIsNew, m_bIsNew ? m_name->text().trimmed() : m_pSigs->m_SIG,
                m_description->text(), items);
    } catch (const DbException& e) {
        ReportDBException(e);
        // The dialog stays open after a failed save, so the chosen members are not lost.
        return;
    }
    accept();
}

// ---- weights --------------------------------------------------------------

void WeightsCUG::OnSetup()
{
    SetNumberCols(2);
    QuickSetText(0, -1, QStringLiteral("Station ID"));
    QuickSetText(1, -1, QStringLiteral("Weight"));
    LockColumns(1);
    m_numeric.SetMaxDecimalPlaces(4);
    m_numeric.SetMaxWholeDigits(6);
}

bool WeightsCUG::OnEditStart(int col, long, GridNumericEdit*& editor)
{
    // Station ids in column 0 are read-only. The rows share the one editor, which this grid keeps
    // as a member and only lends out.
    if (col != 1)
        return false;
    editor = &m_numeric;
    return true;
}

QModelIndex WeightsCUG::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const long rows = GetNumberRows();
    if ((action == MoveNext || action == MovePrevious) && rows > 0) {
        long row = GetCurrentRow() < 0 ? 0 : GetCurrentRow();
        // Adding rows before subtracting keeps the remainder from going negative. With 5 rows,
        // next from row 4 gives 5 % 5 = 0, and previous from row 0 gives 4 % 5 = 4.
        row = action == MoveNext ? (row + 1) % rows : (row + rows - 1) % rows;
        // The cursor lands in the weight column even if it came from the station id, so Tab goes
        // from weight to weight.
        return model()->index(int(row), 1);
    }
    return GridCtrl::moveCursor(action, modifiers);
}

void WeightsCUG::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // Qt usually reports Shift+Tab as Key_Backtab, but Key_Tab with the Shift modifier is
        // taken as backwards too.
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        const QModelIndex next = moveCursor(back ? MovePrevious : MoveNext, event->modifiers());
        if (next.isValid())
            setCurrentIndex(next);
        // The key is used up here, so the base class does not handle it a second time.
        event->accept();
        return;
    }
    GridCtrl::keyPressEvent(event);
}

CWeightsDialog::CWeightsDialog(QWidget* parent, CStationInSIGSet* members)
    : QDialog(parent), m_pMembers(members)
{
    setProperty("helpPage", QStringLiteral("menu-data.html#sigs")); // the page F1 opens
    setWindowTitle(QStringLiteral("Station Weights"));
    m_grid = new WeightsCUG(this);
    m_grid->setMinimumSize(260, 260);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_grid);
    top->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &CWeightsDialog::OnOK);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_grid->Setup();
    m_grid->SetColWidth(0, 120);
    m_grid->SetColWidth(1, 120);
    QLocale shown;
    // Without group separators 1234.5 does not appear as 1,234.5, so OnOK reads back a plain
    // number from an untouched cell.
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    try {
        for (m_pMembers->MoveFirst(); !m_pMembers->IsEOF(); m_pMembers->MoveNext()) {
            // The first member names the SIG for all rows, since the caller filtered the set to
            // one SIG. With no members m_sig stays null, and OnOK then has nothing to save.
            if (m_sig.isNull())
                m_sig = m_pMembers->m_SIG;
            const long row = m_grid->AppendRow();
            m_grid->QuickSetText(0, row, m_pMembers->m_StationID);
            // As the user would type it: the cells are read the one way.
            m_grid->QuickSetText(1, row, shown.toString(m_pMembers->m_WeightFactor, 'g', 15));
        }
    } catch (const DbException&) {
    }
    if (m_grid->GetNumberRows() > 0)
        m_grid->GotoCell(1, 0);
}

void CWeightsDialog::OnOK()
{
    QStringList texts;
    std::vector<std::pair<QString, double>> weights;
    for (long row = 0; row < m_grid->GetNumberRows(); ++row) {
        const QString text = m_grid->QuickGetText(1, row);
        const TypedNumberReading typed = ReadTyped(text);
        const bool number = typed.kind == TypedNumberReading::Number;
        // A cell that reads as a number is passed on in the C locale with 17 digits, enough to
        // restore the same double, so CheckWeights sees 1.5 whatever the user's decimal sign.
        // Other text goes through as typed, so the check judges what the user wrote.
        texts << (number ? QString::number(typed.value, 'g', 17) : text);
        weights.emplace_back(m_grid->QuickGetText(0, row), typed.value);
    }
    // The check gets the weights of all rows together and comes before any write, so a refused
    // entry leaves the database untouched.
    const QString msg = CheckWeights(texts);
    if (!msg.isEmpty()) {
        GetPrompt().Message(msg);
        return;
    }
    // A SIG without members has no weights to write, and OK simply closes the dialog.
    if (!weights.empty()) {
        try {
            SaveWeights(m_pMembers->m_pDatabase, m_sig, weights);
        } catch (const DbException& e) {
            ReportDBException(e);
            // Returning without accept keeps the typed weights on screen after a failed save.
            return;
        }
    }
    accept();
}
