/*
 * Grid and dialog for editing the lower limits of decision point classes. The dialog builds its
 * widgets, sets up the grid and fills it from the document. New and Delete then change grid rows
 * alone, and the document stays as it was until Apply reads the Value column, has the document
 * check the numbers and stores them. The view update after that brings the report and graphs in
 * line.
 */
#include "fireanalysis/ui/CDPDialog.h"

#include "fireanalysis/ui/CDPDoc.h"
#include "fireanalysis/ui/CDPFrame.h"
#include "platform/db/DbException.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/TypedNumber.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

void DecisionCUG::OnSetup()
{
    SetNumberCols(2);
    QuickSetText(0, -1, QStringLiteral("Class"));
    QuickSetText(1, -1, QStringLiteral("Value"));
    GridCell classCol;
    // The column default is read, changed and written back, so its other settings stay as they
    // were.
    GetColDefault(0, classCol);
    classCol.readOnly = true;
    SetColDefault(0, classCol);
    GridCell valueCol;
    GetColDefault(1, valueCol);
    valueCol.decimals = 2;
    SetColDefault(1, valueCol);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Before layout the viewport may have no width, and 160 stands in. The division comes first:
    // 160 / 7 * 3 is 22 * 3 = 66 per column, leaving a strip free.
    const int width = viewport()->width() > 0 ? viewport()->width() : 160;
    SetColWidth(0, width / 7 * 3);
    SetColWidth(1, width / 7 * 3);
}

bool DecisionCUG::OnEditStart(int, long, GridNumericEdit*&)
{
    // No cell carries the numeric edit's marker: the default edit serves.
    return true;
}

void DecisionCUG::MoveByTab(bool back)
{
    const long rows = GetNumberRows();
    const int cols = GetNumberCols();
    if (rows <= 0 || cols <= 0)
        return;
    // A negative current row or column counts as 0. With 2 columns and 3 rows, Tab from column 1
    // of row 2 goes to column 0 of row (2 + 1) % 3 = 0.
    long row = std::max(GetCurrentRow(), 0L);
    int col = std::max(GetCurrentCol(), 0);
    if (!back) {
        if (++col >= cols) {
            col = 0;
            row = (row + 1) % rows;
        }
    } else if (--col < 0) {
        col = cols - 1;
        // Adding rows first keeps the remainder from going negative: back from row 0 of 3 gives (0
        // + 3 - 1) % 3 = 2.
        row = (row + rows - 1) % rows;
    }
    GotoCell(col, row);
}

void DecisionCUG::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        MoveByTab(event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    GridCtrl::keyPressEvent(event);
}

// Qt asks this before it delivers Tab as a key press; only on false does the key reach
// keyPressEvent and so MoveByTab.
bool DecisionCUG::focusNextPrevChild(bool)
{
    // Tab stays in the grid.
    return false;
}

CDPDialog::CDPDialog(CDPFrame* frame, CDPDoc* doc) : QDialog(frame), m_pFrame(frame), m_pDoc(doc)
{
    setObjectName(QStringLiteral("254"));
    setProperty("helpPage", QStringLiteral("fire-analysis.html#dp-classes")); // the page F1 opens
    setWindowTitle(QStringLiteral("Class Lower Limits"));
    setModal(false);
    m_grid = new DecisionCUG(this);
    m_grid->setObjectName(QStringLiteral("1039"));
    m_grid->setMinimumSize(170, 200);
    auto* newButton = new QPushButton(QStringLiteral("New "), this);
    newButton->setObjectName(QStringLiteral("1203"));
    auto* deleteButton = new QPushButton(QStringLiteral("Delete"), this);
    deleteButton->setObjectName(QStringLiteral("1329"));
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("1"));
    apply->setDefault(true);
    // Push buttons in a dialog are auto-default, so a focused New or Delete would otherwise take
    // Enter away from Apply.
    newButton->setAutoDefault(false);
    deleteButton->setAutoDefault(false);
    connect(newButton, &QPushButton::clicked, this, &CDPDialog::OnNew);
    connect(deleteButton, &QPushButton::clicked, this, &CDPDialog::OnDelete);
    connect(apply, &QPushButton::clicked, this, &CDPDialog::OnOK);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_grid, 0, 0, 4, 1);
    layout->addWidget(newButton, 0, 1);
    layout->addWidget(deleteButton, 1, 1);
    layout->setRowStretch(2, 1);
    layout->addWidget(apply, 3, 1);
    m_grid->Setup();
    OnInitDialog();
}

// Writes both the number and its text, since OnOK reads the text back. A limit of 12 shows as "12"
// with whole numbers, else as "12.00".
void CDPDialog::SetValue(long row, double value)
{
    GridCell cell;
    m_grid->GetCell(1, row, cell);
    cell.number = value;
    cell.hasNumber = true;
    cell.text = QString::number(value, 'f', m_bWholeNumbers ? 0 : 2);
    m_grid->SetCell(1, row, cell);
}

void CDPDialog::OnInitDialog()
{
    try {
        // If the database fails here, the flag keeps its earlier value, true at first, and the
        // rows are still filled.
        m_bWholeNumbers = m_pDoc && m_pDoc->m_pStats ? DPWholeNumbers(*m_pDoc->m_pStats, false) : true;
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    const int classes = m_pDoc ? m_pDoc->m_nClassCount : 0;
    m_grid->SetNumberRows(classes);
    for (int i = 0; i < classes; ++i) {
        m_grid->QuickSetText(0, i, QString::number(i + 1));
        SetValue(i, m_pDoc->m_dClassLimit[i]);
    }
    m_grid->RedrawAll();
}

// All or nothing: the first refused row or a failed check returns before the document is touched.
// The dialog stays open either way.
void CDPDialog::OnOK()
{
    if (!m_pDoc)
        return;
    const long rows = m_grid->GetNumberRows();
    std::vector<double> values;
    for (long i = 0; i < rows; ++i) {
        // An empty cell is 0; a text the reader refuses is said, not taken as 0.
        const TypedNumberReading typed = ReadTyped(m_grid->QuickGetText(1, i));
        if (typed.kind == TypedNumberReading::Refused) {
            GetPrompt().Message(QStringLiteral("Class %1: %2").arg(i + 1).arg(typed.why));
            m_grid->GotoCell(1, i);
            return;
        }
        values.push_back(typed.value);
    }
    const QString error = m_pDoc->CheckClassValues(values);
    if (!error.isEmpty()) {
        GetPrompt().Message(error);
        return;
    }
    m_pDoc->SetClassValues(values);
    // Comes after SetClassValues because the report is rebuilt from the document's classes during
    // this update.
    m_pDoc->UpdateAllViews(nullptr);
}

// The new class goes last with limit 0, and the document learns of it at the next Apply.
void CDPDialog::OnNew()
{
    const long rows = m_grid->GetNumberRows();
    if (rows >= DecisionPointClasses::kMaxClasses) {
        GetPrompt().Message(QStringLiteral("Limit of nine(9) classes reached."));
        return;
    }
    const long row = m_grid->AppendRow();
    m_grid->QuickSetText(0, row, QString::number(row + 1));
    SetValue(row, 0.0);
    m_grid->RedrawAll();
}

void CDPDialog::OnDelete()
{
    const long rows = m_grid->GetNumberRows();
    const long current = m_grid->GetCurrentRow();
    if (rows < 1 || current < 0 || current >= rows)
        return;
    m_grid->DeleteRow(current);
    // Class numbers are row positions plus one: deleting the second of three leaves 1 and 3,
    // relabelled 1 and 2.
    for (long i = 0; i < m_grid->GetNumberRows(); ++i)
        m_grid->QuickSetText(0, i, QString::number(i + 1));
    m_grid->RedrawAll();
}
