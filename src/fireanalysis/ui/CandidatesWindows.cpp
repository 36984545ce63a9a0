/*
 * Shows the stored fire business candidates in a grid, where they can be sorted, exported, deleted
 * and given comments. The document owns the recordset and the three column switches, while the
 * view and the grid's data source borrow the recordset. A switch changed from the menu or a check
 * box is written to the document, which updates its views, and they then resize the affected
 * columns. Grid, export and deletion share one recordset, so after a bulk operation the row
 * position has to be reset or the recordset attached again.
 */
#include "fireanalysis/ui/CandidatesWindows.h"

#include "database/CCandidateSet.h"
#include "fireanalysis/CandidatesList.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/StdCommandIds.h"
#include "platform/ui/WinApp.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/CDelRecsDialog.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/MainViewHooks.h"
#include "shell/ui/StdMenus.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace CL = CandidatesList;

using Menu::Item;
using Menu::Popup;

namespace {

// These ids link the menu entries to the handlers registered by the view and the frame, so both
// sides must use the same constants.
constexpr int kViewFireDay = 32980, kViewLargeFireDay = 32981, kViewMultiFireDay = 32982;
constexpr int kDataExport = 32774, kDataDelete = 32972;
constexpr int kSortAscending = 32864, kSortDescending = 32865;

void SetCandidatesMenu(MainFrame& frame)
{
    const MenuItem sep = MenuItem::Separator();
    frame.SetMenu(395, {
        Popup("&File", {Item(StdCmd::FileClose, "&Close"), sep, Item(StdCmd::AppExit, "E&xit Vantrel")}),
        Popup("&View", {Item(kViewFireDay, "&Fire Day"), Item(kViewLargeFireDay, "&Large Fire Day"),
                        Item(kViewMultiFireDay, "&Multiple Fire Day")}),
        Popup("&Data", {Item(kDataExport, "E&xport"), Item(kDataDelete, "&Delete Records")}),
        StdWindowMenu(),
        StdHelpMenu(),
    });
}

// Gives null when there is no application object or the template is not registered; callers treat
// that as no window.
DocTemplate* CandidatesTemplate()
{
    WinApp* app = WinApp::Get();
    return app ? app->FindTemplate(QStringLiteral("CandidatesView")) : nullptr;
}

CCandidatesView* FirstView(Document* doc)
{
    return doc ? qobject_cast<CCandidatesView*>(doc->GetFirstView()) : nullptr;
}

// Makes a new window for the database. It does not look for an existing one, so
// RefreshCandidatesWindow has to be tried first.
void OpenCandidatesWindow(Database* db)
{
    DocTemplate* tmpl = CandidatesTemplate();
    if (!tmpl)
        return;
    // Menu 395 is built once, on the first opening, and is found again by HasMenu after that.
    if (MainFrame* frame = WinApp::Get()->m_pMainWnd; frame && !frame->HasMenu(395))
        SetCandidatesMenu(*frame);
    auto set = std::make_unique<CCandidateSet>(db);
    // Opened before the document is created, so a database error leaves no half-built window
    // behind.
    set->Open();
    auto* doc = qobject_cast<CCandidatesDoc*>(tmpl->CreateNewDocument());
    if (!doc)
        return;
    // The document takes ownership before the frame is made. If the frame then fails, closing the
    // document disposes of the recordset too.
    doc->m_pSet = std::move(set);
    auto* frame = qobject_cast<CCandidatesFrame*>(tmpl->CreateNewFrame(doc));
    if (!frame) {
        doc->OnCloseDocument();
        return;
    }
    frame->m_pDatabase = db;
    tmpl->InitialUpdateFrame(frame, doc);
    if (CCandidatesView* view = FirstView(doc))
        view->AttachGrid(doc->m_pSet.get());
    doc->SetTitle(QStringLiteral("Fire Business Candidates"));
}

} // namespace

CCandidatesDoc::CCandidatesDoc() = default;

CCandidatesDoc::~CCandidatesDoc()
{
    if (m_pSet && m_pSet->IsOpen())
        m_pSet->Close();
}

Database* CCandidatesDoc::GetProjectDatabase() const
{
    return m_pSet ? m_pSet->m_pDatabase : nullptr;
}

CCandidateSet* CCandidatesDataSource::Set() const
{
    return static_cast<CCandidateSet*>(m_pSet);
}

// Moves the shared recordset to the row and reads the cell from there. Although the method is
// const, the recordset's position changes with each row drawn.
bool CCandidatesDataSource::GetCell(int col, long row, GridCell& cell) const
{
    try {
        if (!Position(row))
            return false;
        cell.SetText(CL::CellText(*Set(), col));
        return true;
    } catch (const DbException& e) {
        ReportDBException(e);
        return false;
    }
}

// Stores an edited comment. A change to another column is accepted without being written, since
// the other columns are read-only in the grid.
bool CCandidatesDataSource::SetCell(int col, long row, const GridCell& cell)
{
    if (col < 0 || row < 0 || row >= m_nRows || !m_pSet)
        return false;
    try {
        if (!Position(row))
            return false;
        if (col != CL::kComment)
            return true;
        m_pSet->Edit();
        CCandidateSet& set = *Set();
        // An emptied comment is stored as a database null, not as an empty string.
        if (cell.text.isEmpty())
            set.SetFieldNull(&set.m_Comment);
        else
            set.m_Comment = cell.text.left(80); // the column holds 80 characters
        m_pSet->Update();
        return true;
    } catch (const DbException& e) {
        // Leaves edit mode after a failure, so the recordset can be moved again.
        m_pSet->CancelUpdate();
        ReportDBException(e);
        return false;
    }
}

// Reloads the records in the given order. An empty clause keeps the sort used before and just runs
// the query again.
void CCandidatesDataSource::Sort(const QString& clause)
{
    if (!m_pSet)
        return;
    if (!clause.isEmpty())
        m_pSet->m_strSort = clause;
    try {
        m_pSet->Requery();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // After a requery the recordset starts again at its first record, so the remembered row has to
    // agree with it.
    m_nCurrentRow = 0;
}

void CCandidatesDataSource::SortAscending(int col)
{
    Sort(CL::SortClause(col, false));
}

void CCandidatesDataSource::SortDescending(int col)
{
    Sort(CL::SortClause(col, true));
}

CandidatesCUG::CandidatesCUG() = default;

// A negative column is not a data column and has nothing to sort by, so no entries are added
// there.
void CandidatesCUG::OnHeadingMenuStart(int col, QMenu& menu)
{
    if (col < 0)
        return;
    menu.addAction(QStringLiteral("Sort &Ascending"))->setData(kSortAscending);
    menu.addAction(QStringLiteral("Sort &Descending"))->setData(kSortDescending);
}

void CandidatesCUG::OnMenuCommand(int col, int item)
{
    if (col < 0)
        return;
    if (item == kSortAscending)
        m_dataSource.SortAscending(col);
    else if (item == kSortDescending)
        m_dataSource.SortDescending(col);
    else
        return;
    // The sort has put other records in the old rows, so the cursor goes to the top of the sorted
    // column.
    GotoCell(col, 0);
    RedrawAll();
}

int CandidatesCUG::ColumnWidth(int col) const
{
    // The widths suit a small font; a larger one widens every column alike,
    // so that a Years cell still shows whole.
    const double scale =
        std::max(1.0, (fontMetrics().horizontalAdvance(QStringLiteral("2011 - 2020")) + 10) / 66.0);
    return int(CL::Width(col) * scale);
}

// The number of columns has to be set before their headings, widths and defaults can be given. Row
// -1 is the heading row.
void CandidatesCUG::OnSetup()
{
    SetNumberCols(CL::kColumns);
    for (int c = 0; c < CL::kColumns; ++c) {
        QuickSetText(c, -1, CL::Heading(c));
        SetColWidth(c, ColumnWidth(c));
        GridCell def;
        GetColDefault(c, def);
        def.readOnly = c != CL::kComment;
        SetColDefault(c, def);
    }
    verticalHeader()->setFixedWidth(44);
    LockColumns(5);
    SetDataSource(&m_dataSource);
}

bool CandidatesCUG::OnEditStart(int col, long, GridNumericEdit*&)
{
    return col == CL::kComment;
}

// The base call creates the editor, so its length limit cannot be set until afterwards.
bool CandidatesCUG::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool started = GridCtrl::edit(index, trigger, event);
    // A longer comment stored before keeps its length rather than being cut.
    if (started && index.column() == CL::kComment)
        if (auto* line = qobject_cast<QLineEdit*>(indexWidget(index)))
            line->setMaxLength(std::max(CL::kCommentLength, static_cast<int>(line->text().size())));
    return started;
}

CCandidatesView::CCandidatesView() : m_grid(new CandidatesCUG)
{
    m_grid->setParent(this);
    OnCommand(kDataExport, [this] { OnDataExport(); });
    OnCommand(kDataDelete, [this] { OnDataDeleteRecords(); });
}

// First attachment of a recordset to the grid. The data source gets its records before Setup, and
// OnUpdate follows because ApplySwitches does nothing until the columns exist.
void CCandidatesView::AttachGrid(CCandidateSet* set)
{
    m_pSet = set;
    if (set)
        m_grid->m_dataSource.SetRecordset(set);
    m_grid->Setup();
    OnUpdate(nullptr, 0, nullptr);
    m_grid->setGeometry(1, 1, width() - 2, height() - 2);
}

// Attaches the records again after a requery or a deletion. It skips Setup, so the columns and
// their widths stay as they are.
void CCandidatesView::SetRecordset(CCandidateSet* set)
{
    m_pSet = set;
    m_grid->m_dataSource.SetRecordset(set);
    m_grid->SetDataSource(&m_grid->m_dataSource);
    m_grid->setGeometry(1, 1, width() - 2, height() - 2);
}

void CCandidatesView::OnUpdate(View*, long, QObject*)
{
    if (auto* doc = qobject_cast<CCandidatesDoc*>(GetDocument()))
        ApplySwitches(doc->m_bFireDay, doc->m_bLargeFireDay, doc->m_bMultiFireDay);
}

// Hides a column by giving it width 0 instead of removing it, which keeps every column number
// valid for CellText and SortClause. Columns outside 8 to 21 do not depend on the switches.
void CCandidatesView::ApplySwitches(int fireDay, int largeFireDay, int multiFireDay)
{
    if (m_grid->GetNumberCols() != CL::kColumns)
        return;
    for (int c = 8; c <= 21; ++c) {
        const bool shown = CL::Shown(c, fireDay, largeFireDay, multiFireDay);
        m_grid->SetColWidth(c, shown ? m_grid->ColumnWidth(c) : 0);
    }
    m_grid->RedrawAll();
}

void CCandidatesView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    m_grid->setGeometry(1, 1, width() - 2, height() - 2);
}

// Passes the three switches along with the records, so the export knows which groups of columns
// are chosen. An empty path means the user cancelled.
void CCandidatesView::OnDataExport()
{
    auto* doc = qobject_cast<CCandidatesDoc*>(GetDocument());
    if (!doc || !m_pSet)
        return;
    QString chosen;
    const QString path = QFileDialog::getSaveFileName(
        this, QString(), theApp.m_strLastDir, QStringLiteral("Comma Seperated Values Files (*.csv)"), &chosen);
    if (path.isEmpty())
        return;
    const QString file = WithChosenExtension(path, chosen, QStringLiteral("csv"));
    try {
        CL::ExportCsv(*m_pSet, file, doc->m_bFireDay, doc->m_bLargeFireDay, doc->m_bMultiFireDay);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // The export used the same recordset as the grid, so the remembered row is reset before the
    // grid reads cells again.
    m_grid->m_dataSource.m_nCurrentRow = 0;
    m_grid->RedrawAll();
}

void CCandidatesView::OnDataDeleteRecords()
{
    const long rows = m_grid->m_dataSource.m_nRows;
    if (rows == 0 || !m_pSet)
        return;
    // Grid rows count from 0 and the dialog's records from 1: row 4 is offered as record 5. With
    // no current row, -1 is raised to 0 and record 1 is offered.
    const int current = int(std::max(0L, m_grid->GetCurrentRow())) + 1;
    CDelRecsDialog dialog(this, m_pSet, int(rows), current, 0);
    if (dialog.exec() != QDialog::Accepted) {
        m_grid->RedrawAll();
        return;
    }
    try {
        WaitCursor wait;
        CL::DeleteRange(*m_pSet, dialog.m_nStart, dialog.m_nEnd);
    } catch (const DbException& e) {
        ReportDBException(e);
        // A deletion may have stopped part way, so the records are read again before the grid is
        // attached to them.
        m_pSet->Requery();
    }
    SetRecordset(m_pSet);
    m_grid->RedrawAll();
}

CCandidatesFrame::CCandidatesFrame()
{
    OnCommand(kViewFireDay, [this] { Toggle(0); });
    OnCommand(kViewLargeFireDay, [this] { Toggle(1); });
    OnCommand(kViewMultiFireDay, [this] { Toggle(2); });
    // Makes one update handler for each switch, with its index captured by value. Without a
    // document the entry is disabled and unchecked.
    const auto check = [this](int which) {
        return [this, which](CmdUI& ui) {
            CCandidatesDoc* doc = Doc();
            const int flags[3] = {doc ? doc->m_bFireDay : 0, doc ? doc->m_bLargeFireDay : 0,
                                  doc ? doc->m_bMultiFireDay : 0};
            ui.m_bEnabled = doc != nullptr;
            ui.m_nCheck = flags[which] ? 1 : 0;
        };
    };
    OnUpdate(kViewFireDay, check(0));
    OnUpdate(kViewLargeFireDay, check(1));
    OnUpdate(kViewMultiFireDay, check(2));
}

CCandidatesDoc* CCandidatesFrame::Doc() const
{
    return qobject_cast<CCandidatesDoc*>(GetActiveDocument());
}

// Builds the tool bar, the row of switches and the grid view from top to bottom. It fails when the
// template does not supply a candidates view, since the buttons act directly on that type.
bool CCandidatesFrame::OnCreateClient(Document* doc, DocTemplate* docTemplate)
{
    auto* view = qobject_cast<CCandidatesView*>(docTemplate ? docTemplate->CreateView() : nullptr);
    if (!view)
        return false;
    SetView(view, doc);

    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tools = new QToolBar(client);
    tools->addAction(QStringLiteral("Export"), this, [view] { view->OnDataExport(); });
    tools->addAction(QStringLiteral("Delete Records"), this, [view] { view->OnDataDeleteRecords(); });
    layout->addWidget(tools);
    auto* bar = new QWidget(client);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 6, 2);
    const char* names[3] = {"Fire Day", "Large Fire Day", "Multiple Fire Day"};
    const char* ids[3] = {"1021", "1023", "1592"};
    for (int i = 0; i < 3; ++i) {
        m_switches[i] = new QCheckBox(QString::fromLatin1(names[i]), bar);
        m_switches[i]->setObjectName(QString::fromLatin1(ids[i]));
        row->addWidget(m_switches[i]);
        // Listens to clicked and not to toggled: LoadSwitches uses setChecked, which would
        // otherwise call back into OnSwitchClicked for each box while the others are still out of
        // date.
        connect(m_switches[i], &QCheckBox::clicked, this, [this] { OnSwitchClicked(); });
    }
    row->addStretch();
    layout->addWidget(bar);
    layout->addWidget(view, 1);
    setWidget(client);
    // Needs the three check boxes created above, because it sets them through m_switches without a
    // null check.
    LoadSwitches();
    resize(900, 400);
    return true;
}

void CCandidatesFrame::LoadSwitches()
{
    CCandidatesDoc* doc = Doc();
    if (!doc)
        return;
    m_switches[0]->setChecked(doc->m_bFireDay);
    m_switches[1]->setChecked(doc->m_bLargeFireDay);
    m_switches[2]->setChecked(doc->m_bMultiFireDay);
}

// Copies all three boxes to the document, so the flags there stay the one source for menu, boxes,
// grid and export.
void CCandidatesFrame::OnSwitchClicked()
{
    CCandidatesDoc* doc = Doc();
    if (!doc)
        return;
    doc->m_bFireDay = m_switches[0]->isChecked() ? 1 : 0;
    doc->m_bLargeFireDay = m_switches[1]->isChecked() ? 1 : 0;
    doc->m_bMultiFireDay = m_switches[2]->isChecked() ? 1 : 0;
    doc->UpdateAllViews(nullptr);
}

// Serves the View menu with 0 for fire day, 1 for large fire day and 2 for multiple fire day.
// LoadSwitches then brings the check boxes into line with the changed flag.
void CCandidatesFrame::Toggle(int which)
{
    CCandidatesDoc* doc = Doc();
    if (!doc)
        return;
    int* flags[3] = {&doc->m_bFireDay, &doc->m_bLargeFireDay, &doc->m_bMultiFireDay};
    *flags[which] = *flags[which] ? 0 : 1;
    doc->UpdateAllViews(nullptr);
    LoadSwitches();
}

// Reloads and raises the first window already open for this database. It returns false if there is
// none, which tells the caller to open one or show a message instead.
bool RefreshCandidatesWindow(Database* db)
{
    DocTemplate* tmpl = CandidatesTemplate();
    if (!tmpl || !db)
        return false;
    for (Document* d : tmpl->GetDocuments()) {
        auto* doc = qobject_cast<CCandidatesDoc*>(d);
        if (!doc || doc->GetProjectDatabase() != db)
            continue;
        try {
            // A failed requery is reported, but the window is still raised and true is returned,
            // so the caller does not open a second one.
            doc->m_pSet->Requery();
        } catch (const DbException& e) {
            ReportDBException(e);
        }
        if (CCandidatesView* view = FirstView(doc))
            view->SetRecordset(doc->m_pSet.get());
        doc->UpdateAllViews(nullptr);
        const QList<ChildFrame*> frames = doc->GetFrames();
        if (!frames.isEmpty()) {
            if (QMdiArea* area = frames.first()->mdiArea())
                area->setActiveSubWindow(frames.first());
            frames.first()->raise();
        }
        return true;
    }
    return false;
}

// With a candidates window open, the refreshed list itself shows the new entry. Otherwise the main
// window displays a short confirmation.
void CandidateAdded(Database* db)
{
    if (RefreshCandidatesWindow(db))
        return;
    if (CMainFrame* main = CMainFrame::Get())
        main->ShowDoneText(QStringLiteral("Added to the Fire Business Candidates list."));
}

// Registers the function that shows the candidates list. It must run before the hook is used, and
// it catches database errors itself so that the hook's caller does not see them.
void InstallCandidatesWindows()
{
    GetMainViewHooks().showCandidatesView = [](Database* db) {
        try {
            if (!RefreshCandidatesWindow(db))
                OpenCandidatesWindow(db);
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    };
}
