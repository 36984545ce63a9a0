/*
 * Lists the terms of a record set and starts the actions on them. Refresh reads the set into the
 * grid and into m_ids and m_names, which run parallel to the grid rows, so a row number is enough
 * to find a term. New, Edit, Copy and Import end in OpenDates, which opens the term's own dialog
 * and closes this one, while Delete and Export leave the list open. Database errors raised by an
 * action are caught where its button or double click is connected.
 */
#include "season/ui/CTermsDialog.h"

#include "database/CTermsSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/ui/MessageBox.h"
#include "season/TermStorage.h"
#include "season/ui/TermFileDialogs.h"
#include "season/ui/TermWindows.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton* Button(QWidget* parent, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    return b;
}

} // namespace

void TermsCUG::OnSetup()
{
    SetNumberCols(5);
    const char* headings[5] = {"", "SIG/Station", "Name", "Start", "Comment"};
    for (int c = 0; c < 5; ++c) {
        QuickSetText(c, -1, QString::fromLatin1(headings[c]));
        GridCell cell;
        GetColDefault(c, cell);
        // Typing must not change the list, and a double click is used to open the term instead.
        cell.readOnly = true;
        SetColDefault(c, cell);
    }
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

void TermsCUG::resizeEvent(QResizeEvent* event)
{
    GridCtrl::resizeEvent(event);
    const int w = viewport()->width();
    // Whole-pixel twentieths: at a width of 519 the unit is 25, the first four columns take 25,
    // 75, 75 and 75, and Comment gets the remaining 269, rounding included. Comment never falls
    // below 20 pixels.
    const int unit = w / 20;
    SetColWidth(0, unit);
    SetColWidth(1, 3 * unit);
    SetColWidth(2, 3 * unit);
    SetColWidth(3, 3 * unit);
    SetColWidth(4, std::max(w - 10 * unit, 20));
}

CTermsDialog::CTermsDialog(QWidget* parent, CTermsSet* terms, const QString& sigStation, bool bGeneral,
                           CVantrelSet* workingSet)
    : QDialog(parent), m_pTerms(terms), m_pDatabase(terms ? terms->m_pDatabase : nullptr),
      m_strSIGStation(sigStation), m_bGeneral(bGeneral), m_pWorkingSet(workingSet), m_pParent(parent)
{
    setObjectName(QStringLiteral("374"));
    setProperty("helpPage", QStringLiteral("term-analysis.html#list")); // the page F1 opens
    // The length of the text picks the wording: up to six characters reads as a station, seven or
    // more as a SIG.
    if (m_bGeneral)
        setWindowTitle(QStringLiteral("All Terms"));
    else if (m_strSIGStation.size() < 7)
        setWindowTitle(QStringLiteral("Terms for Station %1").arg(m_strSIGStation));
    else
        setWindowTitle(QStringLiteral("Terms for %1").arg(m_strSIGStation));

    m_grid = new TermsCUG(this);
    m_grid->setObjectName(QStringLiteral("1039"));
    m_grid->Setup();
    m_grid->setMinimumSize(520, 260);
    auto* buttons = new QVBoxLayout;
    const struct
    {
        int id;
        const char* text;
        void (CTermsDialog::*slot)();
    } actions[] = {{1542, "New", &CTermsDialog::OnNew},         {1543, "Edit", &CTermsDialog::OnEdit},
                   {1528, "Delete", &CTermsDialog::OnDelete},   {1559, "Copy", &CTermsDialog::OnCopy},
                   {1557, "Import", &CTermsDialog::OnImport},   {1598, "Export", &CTermsDialog::OnExport}};
    for (const auto& a : actions) {
        QPushButton* b = Button(this, a.id, a.text);
        // Copied out because the lambda runs long after the loop and its table are gone.
        const auto slot = a.slot;
        connect(b, &QPushButton::clicked, this, [this, slot] {
            // Qt does not support exceptions leaving a slot, so this one wrapper catches them for
            // all six actions, and the On methods can let a DbException pass.
            try {
                (this->*slot)();
            } catch (const DbException& e) {
                ReportDBException(e);
            }
        });
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    QPushButton* close = Button(this, 1, "Close");
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &CTermsDialog::accept);
    buttons->addWidget(close);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(720, 360);

    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        try {
            OnEdit();
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    });
    // A failed first read is reported and the dialog still opens, instead of the exception leaving
    // the constructor.
    try {
        WaitCursor wait;
        Refresh();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

void CTermsDialog::Refresh()
{
    // The lists and the grid are emptied before the check below, so a closed or absent set leaves
    // no old ids that a row could still match.
    m_ids.clear();
    m_names.clear();
    m_grid->SetNumberRows(0);
    if (!m_pTerms || !m_pTerms->IsOpen())
        return;
    // Run again so that terms created, copied or deleted since the last read show up.
    m_pTerms->Requery();
    const long rows = m_pTerms->GetRecordCount();
    m_grid->SetNumberRows(rows);
    long r = 0;
    // Bounded by both the end of the set and the counted rows, so no text goes to a row the grid
    // does not have. Ids and names are added in row order, which keeps index r the same in all
    // three.
    for (m_pTerms->MoveFirst(); !m_pTerms->IsEOF() && r < rows; m_pTerms->MoveNext(), ++r) {
        m_ids.push_back(m_pTerms->m_TermID);
        m_names.push_back(m_pTerms->m_Name);
        m_grid->QuickSetText(0, r, QString::number(r + 1));
        m_grid->QuickSetText(1, r, m_pTerms->m_SIG_Station.trimmed());
        m_grid->QuickSetText(2, r, m_pTerms->m_Name.trimmed());
        m_grid->QuickSetText(3, r, QString::fromStdString(m_pTerms->m_StartDate.Format("%m/%d")));
        m_grid->QuickSetText(4, r, m_pTerms->m_Comment.trimmed());
    }
    // Leaves the set on its first record instead of past its end.
    m_pTerms->MoveFirst();
    m_grid->RedrawAll();
}

long CTermsDialog::SelectedTerm() const
{
    const long row = m_grid->GetCurrentRow();
    return row >= 0 && row < long(m_ids.size()) ? m_ids[row] : -1;
}

QString CTermsDialog::NewTermSigStation()
{
    return m_bGeneral ? ChooseTermSigStation(this, m_pDatabase) : m_strSIGStation;
}

void CTermsDialog::OpenDates(long termId, bool newTerm)
{
    // The new dialog gets this dialog's parent as its own, because this one closes on the next
    // line and must not take it along.
    OpenTermDatesDialog(m_pParent, termId, m_pDatabase, m_pWorkingSet, newTerm);
    accept();
}

void CTermsDialog::OnNew()
{
    if (!m_pDatabase)
        return;
    const QString sigStation = NewTermSigStation();
    if (sigStation.isEmpty())
        return;
    // The term exists in the database before its dialog opens. Passing true below marks it as new,
    // so that closing without a save removes it again.
    const long id = CreateTerm(*m_pDatabase, sigStation);
    Refresh();
    OpenDates(id, true);
}

void CTermsDialog::OnEdit()
{
    const long row = m_grid->GetCurrentRow();
    if (row >= 0 && row < long(m_ids.size()))
        OpenDates(m_ids[row]);
}

void CTermsDialog::OnDelete()
{
    const long row = m_grid->GetCurrentRow();
    if (!m_pDatabase || row < 0 || row >= long(m_ids.size()))
        return;
    // Taken from m_names, which Refresh fills together with m_ids, so the question names the same
    // term that is deleted below.
    const QString question = QStringLiteral("Delete Term \"%1\"?").arg(m_names[row].trimmed());
    if (AppMessageBox(question, MsgButtons::YesNo, MsgIcon::Question, this) != IDYES)
        return;
    DeleteTerm(*m_pDatabase, m_ids[row]);
    WaitCursor wait;
    Refresh();
}

void CTermsDialog::OnCopy()
{
    const long row = m_grid->GetCurrentRow();
    if (!m_pDatabase || row < 0 || row >= long(m_ids.size()))
        return;
    QString name = m_names[row];
    // Only trailing spaces go; leading ones stay in the question, unlike in OnDelete.
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    if (AppMessageBox(QStringLiteral("Copy Term \"%1\"?").arg(name), MsgButtons::YesNo, MsgIcon::Question, this) !=
        IDYES)
        return;
    const long id = CopyTerm(*m_pDatabase, m_ids[row]);
    Refresh();
    // Not marked as new, so the copy stays even when its dialog is closed without a save.
    OpenDates(id);
}

void CTermsDialog::OnImport()
{
    if (!m_pDatabase)
        return;
    // The SIG or station is passed as a function, so the import asks for it only if it calls it.
    // An id of 0 or less means there is no term to open.
    const long id = ImportTermFile(this, *m_pDatabase, [this] { return NewTermSigStation(); });
    if (id <= 0)
        return;
    Refresh();
    OpenDates(id);
}

void CTermsDialog::OnExport()
{
    const long row = m_grid->GetCurrentRow();
    if (row < 0 || row >= long(m_ids.size()))
        return;
    // Creating the object is all that is done here; it is gone again when this method returns.
    CTermExportDialog exporter(this, m_pDatabase, m_ids[row]);
}
