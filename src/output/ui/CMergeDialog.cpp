/*
 * Lets the user pick years and up to four variables of one analysis run and opens a merged graph
 * window for each year picked. exec runs OnInitDialog, which reads the variable names from the
 * database, fills the year list and ends with FillGrid, which shows the current four lines. The
 * grid holds only texts and colours, so OnOK turns them back into numbers and hands them to
 * OpenMergedWindows as a MergeRequest. The line settings also go to theApp, from which a dialog
 * opened on a statistics graph starts.
 */
#include "output/ui/CMergeDialog.h"

#include "climatology/CClimAnalysis.h"
#include "database/CClimateSet.h"
#include "database/CUserVarSet.h"
#include "output/LineStyles.h"
#include "output/ui/CGraphView.h"
#include "output/ui/CMergedFrame.h"
#include "output/ui/CPeriodDoc.h"
#include "output/ui/CSplitterFrame.h"
#include "output/ui/LineGridColumns.h"
#include "platform/db/DbException.h"
#include "platform/draw/DrawTools.h"
#include "platform/draw/WaitCursor.h"
#include "platform/text/CFormat.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "shell/CVantrelApp.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>
#include <QtGlobal>

namespace {

enum { kVariable = 0, kColor = 1, kWidth = 2, kStyle = 3 };
const QString kNone = QStringLiteral("(none)");

// Where the four slots' axes stand on a merged graph: a plot box open at
// the top, 1 and 2 outside its sides, 3 and 4 inside.
QPixmap LayoutPicture()
{
    // The coordinates below are on a 57 by 30 grid; the painter doubles them, so the pixmap is 114
    // by 60 pixels and the 9-pixel font comes out at 18.
    const int scale = 2;
    QPixmap picture(57 * scale, 30 * scale);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.scale(scale, scale);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(12, 4, 12, 26);
    p.drawLine(12, 26, 45, 26);
    p.drawLine(45, 26, 45, 4);
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    const struct
    {
        int x;
        const char* digit;
    } digits[4] = {{2, "1"}, {48, "2"}, {15, "3"}, {37, "4"}};
    for (const auto& d : digits)
        p.drawText(QRect(d.x, 8, 7, 12), Qt::AlignCenter, QString::fromLatin1(d.digit));
    return picture;
}

} // namespace

void MergeCUG::OnSetup()
{
    SetUpLineColumns(*this, "Variable", m_strVariables);
    SetNumberRows(4);
    // Row headings "1" to "4".
    verticalHeader()->show();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    LayOutColumns();
}

// Called from OnSetup and on each resize. With a viewport 400 wide the unit is 33: the first three
// columns get 132, 66 and 66, and the last gets max(132, 400 - 264) = 136, which takes up the
// remainder of the division too. The checks on the column count let this run while the grid has
// fewer than four columns.
void MergeCUG::LayOutColumns()
{
    // Units of a thirteenth of the width; the first unit is the row headings'.
    const int unit = viewport()->width() / 12;
    const int units[3] = {4, 2, 2};
    for (int col = 0; col < 3 && col < GetNumberCols(); ++col)
        SetColWidth(col, units[col] * unit);
    // The style column takes what is left.
    if (GetNumberCols() > 3)
        SetColWidth(3, std::max(4 * unit, viewport()->width() - 8 * unit));
}

void MergeCUG::resizeEvent(QResizeEvent* event)
{
    GridCtrl::resizeEvent(event);
    LayOutColumns();
}

// Builds the controls only. The list and the grid are filled in OnInitDialog, because m_pDoc is
// still null while the constructor runs.
CMergeDialog::CMergeDialog(QWidget* parent)
    // Owned by the main window: OK may close the merged window it came from.
    : QDialog(parent ? parent->window() : nullptr), m_pParent(parent), m_pData(new QListWidget(this)), m_pGrid(new MergeCUG(this))
{
    setProperty("helpPage", QStringLiteral("graphs.html#merged")); // the page F1 opens
    setWindowTitle(QStringLiteral("Merge Graphs"));
    m_pData->setObjectName(QStringLiteral("1024"));
    m_pData->setSelectionMode(QAbstractItemView::MultiSelection);
    // Sorting is by text, so four-digit years ascend with "Average" after them, whatever the order
    // of the addYear calls. OnOK walks the rows in this order, which makes it the order in which
    // the windows open.
    m_pData->setSortingEnabled(true);
    m_pData->setFixedWidth(m_pData->fontMetrics().horizontalAdvance(QStringLiteral("Average00000")) + 30);
    m_pGrid->setObjectName(QStringLiteral("1039"));
    m_pGrid->setMinimumWidth(440);

    auto* picture = new QLabel(this);
    picture->setPixmap(LayoutPicture());
    auto* pictureCaption = new QLabel(QStringLiteral("Variable Layout on Graphs"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMergeDialog::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Data to Graph:"), this));
    left->addWidget(m_pData, 1);
    auto* pictureBox = new QVBoxLayout;
    pictureBox->addWidget(pictureCaption);
    pictureBox->addWidget(picture);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(pictureBox);
    bottom->addStretch(1);
    bottom->addWidget(buttons, 0, Qt::AlignBottom);
    auto* right = new QVBoxLayout;
    right->addWidget(m_pGrid);
    right->addStretch(1);
    right->addLayout(bottom);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select data and variables to graph:"), this));
    layout->addLayout(columns, 1);
}

int CMergeDialog::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

// Turns a grid text back into a variable number for OnOK. An empty cell, "(none)" and a name not
// in m_variables all give -1; of two variables with the same name the one listed first is
// returned.
int CMergeDialog::VariableOfName(const QString& name) const
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty() || wanted == kNone)
        return -1;
    for (const auto& [variable, offered] : m_variables)
        if (offered == wanted)
            return variable;
    return -1;
}

QString CMergeDialog::NameOfVariable(int variable) const
{
    for (const auto& [index, offered] : m_variables)
        if (index == variable)
            return offered;
    return kNone;
}

void CMergeDialog::OnInitDialog()
{
    // A second exec must not add the years to the list again.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    CClimAnalysis* engine = m_pDoc ? m_pDoc->GetAnalysis() : nullptr;
    // Without an analysis the grid still gets its four rows, but m_variables stays empty, so OnOK
    // finds no variable and stops at its first message.
    if (!engine) {
        m_pGrid->Setup();
        return;
    }
    m_variables.clear();
    QString list = kNone + QLatin1Char('\n');
    int firstVariable = -1;
    try {
        for (int var = 0; var < 100; ++var) {
            if (!engine->m_pStats || !engine->m_pStats->Has(var))
                continue;
            // Noted before the database is needed: the years below come from the statistics, so
            // they are offered even when no name can be read.
            if (firstVariable < 0)
                firstVariable = var;
            if (!engine->m_pDatabase)
                continue;
            QString name;
            bool found = false;
            // The tables number variables from 1, the statistics from 0: index 8 is looked up as
            // VarID 9. Indices 0 to 44 are read through CClimateSet, 45 to 99 through CUserVarSet.
            if (var <= 44) {
                CClimateSet climate(engine->m_pDatabase);
                climate.m_strFilter = CFormat("[VarID] = %d", var + 1);
                climate.Open();
                if ((found = !climate.IsEOF()))
                    name = climate.m_ShortName;
            } else {
                CUserVarSet user(engine->m_pDatabase);
                user.m_strFilter = CFormat("[VarID] = %d", var + 1);
                user.Open();
                if ((found = !user.IsEOF()))
                    name = user.m_Abbrev;
            }
            // The grid's list holds trimmed names; rows are resolved by them.
            if (found && !name.trimmed().isEmpty()) {
                m_variables.emplace_back(var, name.trimmed());
                list += name.trimmed() + QLatin1Char('\n');
            }
        }
    } catch (const DbException& e) {
        // A database error ends the search for names but not the dialog: names read so far stay on
        // offer and the years are still listed.
        ReportDBException(e);
    }
    m_pGrid->m_strVariables = list;
    m_pGrid->Setup();
    // Tall enough for the four rows, no more.
    m_pGrid->setFixedHeight(m_pGrid->horizontalHeader()->sizeHint().height() +
                            4 * m_pGrid->verticalHeader()->defaultSectionSize() + 2 * m_pGrid->frameWidth());

    // "Average", the working-set years, then compiled years around them.
    auto addYear = [this](int year) {
        // The text is set before the item is added because the sorted list places it by its text.
        // The year itself, 0 for the average, travels as user data, where OnOK reads it.
        auto* item = new QListWidgetItem(year > 0 ? QString::number(year) : QStringLiteral("Average"));
        item->setData(Qt::UserRole, year);
        m_pData->addItem(item);
    };
    addYear(0);
    if (firstVariable >= 0) {
        // The first variable with statistics stands for all of them here. If the working set
        // covers 1990 to 1992 and the compiled set 1988 to 1993, the first loop adds 1990, 1991
        // and 1992 and the second only 1988, 1989 and 1993, so no year appears twice.
        const CPeriodStats& ws = (*engine->m_pStats)[firstVariable].front();
        const int first = ws.m_nFirstYear;
        const int last = ws.m_nFirstYear + ws.m_nYears - 1;
        for (int y = first; y <= last; ++y)
            addYear(y);
        const CStatsTable* compiled = engine->m_pdOptions.m_pCompiledStats.get();
        if (compiled && compiled->Has(firstVariable)) {
            const CPeriodStats& c = (*compiled)[firstVariable].front();
            for (int y = c.m_nFirstYear; y < c.m_nFirstYear + c.m_nYears; ++y)
                if (y < first || y > last)
                    addYear(y);
        }
    }

    // The entries the run's merged windows show now.
    WinApp* app = WinApp::Get();
    if (auto* main = app ? dynamic_cast<MainFrame*>(app->m_pMainWnd) : nullptr) {
        for (QMdiSubWindow* w : main->GetChildWindows()) {
            auto* frame = qobject_cast<CMergedFrame*>(w);
            if (!frame || frame->IsDestroyed() || frame->GetActiveDocument() != m_pDoc)
                continue;
            const QString text = frame->m_nYear > 0 ? QString::number(frame->m_nYear) : QStringLiteral("Average");
            for (QListWidgetItem* item : m_pData->findItems(text, Qt::MatchExactly))
                item->setSelected(true);
        }
    }
    FillGrid();
}

// The source of the lines depends on the window the dialog was opened from. For a statistics graph
// they are the variables remembered in the engine with theApp's line settings; for a merged graph
// they are the slots its view is drawing.
void CMergeDialog::FillGrid()
{
    CClimAnalysis* engine = m_pDoc ? m_pDoc->GetAnalysis() : nullptr;
    if (!engine)
        return;
    const auto fill = [this](int k, int variable, int color, int width, int style) {
        m_pGrid->QuickSetText(kVariable, k, NameOfVariable(variable));
        m_pGrid->QuickSetBackColor(kColor, k, ColorFromRGB(color));
        m_pGrid->QuickSetText(kWidth, k, QString::number(width));
        m_pGrid->QuickSetText(kStyle, k, LineStyleName(style));
    };
    // Both callers pass their frame: anything else is a fault of the code,
    // logged rather than shown.
    if (!m_pParent) {
        qWarning("CMergeDialog: no frame to take the variables from");
        return;
    }
    if (auto* graph = qobject_cast<CSplitterFrame*>(m_pParent)) {
        for (int k = 0; k < 4; ++k) {
            int variable = engine->m_pdOptions.m_nMergeVar[k];
            // With nothing remembered for the first slot, the variable of the graph itself is
            // proposed; the other three slots have no such fallback.
            if (variable < 0 && k == 0 && graph->GetGraphView())
                variable = graph->GetGraphView()->m_graph.m_options.m_nVariable;
            fill(k, variable, theApp.m_nMergeColor[k], theApp.m_nMergeWidth[k], theApp.m_nMergeStyle[k]);
        }
    } else if (auto* merged = qobject_cast<CMergedFrame*>(m_pParent)) {
        auto* view = qobject_cast<CMergedView*>(merged->GetViews().value(0));
        for (int k = 0; k < 4 && view; ++k) {
            const CMergedGraph::Slot& slot = view->m_graph.m_slots[k];
            fill(k, slot.variable, slot.colour, slot.width, slot.style);
        }
    } else {
        qWarning("CMergeDialog: a frame that is neither a graph nor a merged graph");
    }
    m_pGrid->RedrawAll();
}

// Checks both choices before anything is changed, so a refused OK leaves the dialog open and
// theApp and the windows untouched.
void CMergeDialog::OnOK()
{
    bool any = false;
    for (int k = 0; k < 4; ++k)
        if (VariableOfName(m_pGrid->QuickGetText(kVariable, k)) >= 0)
            any = true;
    if (!any) {
        AppMessageBox(QStringLiteral("Error: No variables selected to graph."), MsgButtons::Ok,
                      MsgIcon::Exclamation, this);
        return;
    }
    MergeRequest request;
    for (int i = 0; i < m_pData->count(); ++i)
        if (m_pData->item(i)->isSelected())
            request.years.push_back(m_pData->item(i)->data(Qt::UserRole).toInt());
    if (request.years.empty()) {
        AppMessageBox(QStringLiteral("ERROR: Must select a year or averages to graph."), MsgButtons::Ok,
                      MsgIcon::Exclamation, this);
        return;
    }
    WaitCursor wait;
    const QColor window = m_pGrid->palette().color(QPalette::Base);
    // All four rows are read, and a row set to "(none)" keeps its place with variable -1: choices
    // in rows 1 and 3 stay in slots 1 and 3, and so at those axes. Its colour, width and style are
    // remembered in theApp all the same.
    for (int k = 0; k < 4; ++k) {
        CMergedGraph::Slot& line = request.lines[k];
        line.variable = VariableOfName(m_pGrid->QuickGetText(kVariable, k));
        const QColor c = m_pGrid->QuickGetBackColor(kColor, k);
        line.colour = RGBFromColor(c.isValid() ? c : window);
        line.width = m_pGrid->QuickGetText(kWidth, k).trimmed().toInt();
        line.style = LineStyleFromName(m_pGrid->QuickGetText(kStyle, k));
        theApp.m_nMergeColor[k] = line.colour;
        theApp.m_nMergeWidth[k] = line.width;
        theApp.m_nMergeStyle[k] = line.style;
    }
    // The run's merged windows, this dialog's parent among them, give way
    // to the new ones.
    OpenMergedWindows(m_pDoc, request);
    accept();
}
