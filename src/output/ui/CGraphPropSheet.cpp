/*
 * Runs the modeless sheet that moves graph options between its pages, the open graph windows and
 * the project's default row. Refresh fills the pages from the active graph or, without one, from
 * the stored defaults; ApplyToFrame carries them to a graph, and OnSetAsDefault carries them to
 * the database. Each direction skips pages that were never created. Most pages share the recordset
 * m_pSet, while the projection page works on the database directly. Changes of the focus window
 * decide when the pages are reloaded, so that edits in progress survive a trip to one of the
 * sheet's own dialogs.
 */
#include "output/ui/CGraphPropSheet.h"

#include "database/CGraphSet.h"
#include "output/ui/CFDProjPage.h"
#include "output/ui/CGraphView.h"
#include "platform/ui/Document.h"
#include "output/ui/CSplitterFrame.h"
#include "output/ui/GraphPropPages.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/TypedNumberValidator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The cast gives null for a null pointer and for a subwindow that is no ChildFrame, so both count
// as not being a graph window.
bool IsGraphFrame(QMdiSubWindow* w)
{
    auto* frame = qobject_cast<ChildFrame*>(w);
    return frame && frame->GetRuntimeClassName() == QLatin1String("CSplitterFrame");
}

} // namespace

CGraphPropSheet::CGraphPropSheet(QWidget* parent, Database* pDatabase, MainFrame* pMainFrame)
    : QDialog(parent), m_pTabs(new QTabWidget(this)),
      m_pSet(std::make_unique<CGraphSet>(pDatabase)), m_pMainFrame(pMainFrame)
{
    setWindowTitle(QStringLiteral("Graph Display Options"));
    setProperty("helpPage", QStringLiteral("graphs.html#options")); // the page F1 opens
    setModal(false);
    // A failed open is reported and the sheet is built all the same, so code that uses the row has
    // to ask IsOpen first.
    if (pDatabase) {
        try {
            m_pSet->Open();
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    }
    // These pages get the same recordset, so what they write into it ends up in the one row that
    // OnSetAsDefault updates. They have no parent here; addTab hands them to the tab widget, which
    // deletes them.
    m_pGeneral = new CGeneralGraphProp(m_pSet.get());
    m_pBargraph = new CBargraphProp(m_pSet.get());
    m_pLineGraph = new CLineGraphProp(m_pSet.get());
    m_pFires = new CGraphFiresPage(m_pSet.get());
    m_pProjection = new CFDProjPage;
    m_pProjection->m_pDatabase = pDatabase;
    m_pAutoSave = new CGraphAutoSaveProp(m_pSet.get());
    m_pTabs->addTab(m_pGeneral, QStringLiteral("General"));
    m_pTabs->addTab(m_pBargraph, QStringLiteral("Bar Graph"));
    m_pTabs->addTab(m_pLineGraph, QStringLiteral("Line At Average"));
    m_pTabs->addTab(m_pFires, QStringLiteral("Fires"));
    m_pTabs->addTab(m_pProjection, QStringLiteral("Fire Danger Projections"));
    m_pTabs->addTab(m_pAutoSave, QStringLiteral("Batch AutoSave"));
    m_pTabs->setUsesScrollButtons(false);

    // The buttons in a strip at the right, each 120 pixels wide.
    const auto button = [this](const char* text, const char* id) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(id));
        b->setAutoDefault(false);
        b->setFixedWidth(120);
        return b;
    };
    m_pSetAsDefault = button("Set As Default", "1164");
    m_pClose = button("Close", "1167");
    m_pApply = button("Apply", "1058");
    m_pApplyToAll = button("Apply To All", "1165");
    connect(m_pSetAsDefault, &QPushButton::clicked, this, [this] { OnSetAsDefault(); });
    connect(m_pClose, &QPushButton::clicked, this, &CGraphPropSheet::OnClose);
    connect(m_pApply, &QPushButton::clicked, this, &CGraphPropSheet::OnApply);
    connect(m_pApplyToAll, &QPushButton::clicked, this, &CGraphPropSheet::OnApplyToAll);
    // Enter applies; no page's button takes it over.
    m_pApply->setDefault(true);
    auto* strip = new QVBoxLayout;
    // Starts the strip below the height of the tab bar, level with the pages and not with the
    // tabs.
    strip->addSpacing(m_pTabs->tabBar()->sizeHint().height());
    for (QPushButton* b : {m_pSetAsDefault, m_pClose, m_pApply, m_pApplyToAll}) {
        strip->addWidget(b);
        strip->addSpacing(6);
    }
    strip->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pTabs, 1);
    layout->addLayout(strip);
    // With the scroll buttons off the tabs cannot be scrolled into view, so the sheet must stay
    // wide enough for the whole bar.
    m_pTabs->setMinimumWidth(m_pTabs->tabBar()->sizeHint().width() + 8);

    // Activation from the main window or another program reloads the pages.
    // Where the focus was is noted as it moves: a colour dialog is gone by
    // the time the sheet has the focus back, and must not count as another
    // program.
    m_eLastFocus = FocusOf(qGuiApp->focusWindow());
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
        const FocusHolder holder = FocusOf(now);
        // From the main window to the sheet, the pages reload. From the sheet to a colour dialog,
        // then to no window, then back, m_eLastFocus stays OwnWindow throughout and nothing
        // reloads, which keeps unsaved edits. From another program the last holder is Nowhere, so
        // the pages reload.
        if (holder == FocusHolder::Sheet && m_eLastFocus != FocusHolder::Sheet &&
            m_eLastFocus != FocusHolder::OwnWindow)
            Refresh();
        // The focus passing through no window on its way back from one of
        // our dialogs stays with that dialog.
        if (holder != FocusHolder::Nowhere || m_eLastFocus != FocusHolder::OwnWindow)
            m_eLastFocus = holder;
    });
    KeepTypedNumbers(this);
    EnableButtons();
}

CGraphPropSheet::~CGraphPropSheet()
{
    // The pages are child widgets and are destroyed after m_pSet, so their destructors must not
    // touch the recordset.
    if (m_pSet && m_pSet->IsOpen())
        m_pSet->Close();
}

void CGraphPropSheet::EnableButtons()
{
    const QList<QMdiSubWindow*> windows = m_pMainFrame ? m_pMainFrame->GetChildWindows() : QList<QMdiSubWindow*>();
    ChildFrame* active = m_pMainFrame ? m_pMainFrame->MDIGetActive() : nullptr;
    bool following = false;
    // Apply To All needs a graph window besides the active one. With a single graph window that is
    // active, only Apply is enabled; with a graph window behind some other active window, only
    // Apply To All is.
    for (QMdiSubWindow* w : windows)
        if (w != active && IsGraphFrame(w))
            following = true;
    m_pApply->setEnabled(active && IsGraphFrame(active));
    m_pApplyToAll->setEnabled(following);
}

CGraphPropSheet::FocusHolder CGraphPropSheet::FocusOf(QWindow* window) const
{
    // Tested first because windowHandle() can itself be null, and a null window would then pass
    // for the sheet.
    if (!window)
        return FocusHolder::Nowhere;
    if (window == windowHandle())
        return FocusHolder::Sheet;
    if (m_pMainFrame && window == m_pMainFrame->windowHandle())
        return FocusHolder::MainWindow;
    return FocusHolder::OwnWindow;
}

void CGraphPropSheet::OnActivate(QWindow* previous)
{
    const bool fromMain = m_pMainFrame && previous == m_pMainFrame->windowHandle();
    if (previous && !fromMain)
        return;
    Refresh();
}

void CGraphPropSheet::Refresh()
{
    EnableButtons();
    CGraphView* graph = ActiveStatsGraph();
    // A page not created yet is left out here; the projection page, for one, loads itself when it
    // is first shown.
    if (m_pGeneral->IsCreated())
        m_pGeneral->LoadOptions(graph);
    if (m_pBargraph->IsCreated()) {
        if (graph) {
            m_pBargraph->m_pRangeTics->setChecked(graph->m_graph.m_options.m_bRangeTics);
            m_pBargraph->m_pCPTics->setChecked(graph->m_graph.m_options.m_bCPTics);
        } else if (m_pSet->IsOpen() && !m_pSet->IsEOF()) {
            // With neither a graph nor a stored row the two boxes keep what they show.
            m_pBargraph->m_pRangeTics->setChecked(m_pSet->m_RangeTics != 0);
            m_pBargraph->m_pCPTics->setChecked(m_pSet->m_CPTics != 0);
        }
    }
    if (m_pLineGraph->IsCreated())
        m_pLineGraph->LoadOptions(graph);
    if (m_pFires->IsCreated())
        m_pFires->LoadOptions(graph);
    // Without a graph the projection page reads the database, which can throw. The error is
    // reported here so that the auto-save page below is still reloaded.
    try {
        if (m_pProjection->IsCreated())
            m_pProjection->LoadOptions(graph ? &graph->m_graph.m_options : nullptr);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    if (m_pAutoSave->IsCreated())
        m_pAutoSave->LoadOptions();
}

void CGraphPropSheet::ApplyToFrame(CSplitterFrame* frame)
{
    // A null frame, as a failed cast in the callers gives, is passed over without a message.
    CGraphView* graph = frame ? frame->GetGraphView() : nullptr;
    if (!graph)
        return;
    if (m_pGeneral->IsCreated())
        m_pGeneral->Apply(graph);
    if (m_pBargraph->IsCreated()) {
        graph->m_graph.m_options.m_bRangeTics = m_pBargraph->m_pRangeTics->isChecked();
        graph->m_graph.m_options.m_bCPTics = m_pBargraph->m_pCPTics->isChecked();
    }
    if (m_pLineGraph->IsCreated())
        m_pLineGraph->Apply(graph);
    if (m_pFires->IsCreated())
        m_pFires->Apply(graph);
    // The pointer is never null here, so StoreOptions writes to the graph and not to the stored
    // options.
    if (m_pProjection->IsCreated())
        m_pProjection->StoreOptions(&graph->m_graph.m_options);
    // Called once after all pages have written, so the redraw sees the complete set of options.
    graph->DrawingChanged();
}

void CGraphPropSheet::OnApply()
{
    if (!TakeTypedNumbers(this))
        return;
    ChildFrame* active = m_pMainFrame ? m_pMainFrame->MDIGetActive() : nullptr;
    // Asked again because the buttons are enabled only when the sheet is built or refreshed, and
    // the active window may have changed since.
    if (active && IsGraphFrame(active))
        ApplyToFrame(qobject_cast<CSplitterFrame*>(active));
}

void CGraphPropSheet::OnApplyToAll()
{
    if (!TakeTypedNumbers(this))
        return;
    if (!m_pMainFrame)
        return;
    // The active graph window is among these and is changed too.
    for (QMdiSubWindow* w : m_pMainFrame->GetChildWindows())
        if (IsGraphFrame(w))
            ApplyToFrame(qobject_cast<CSplitterFrame*>(w));
}

bool CGraphPropSheet::OnSetAsDefault()
{
    if (!m_pSet->IsOpen() || !TakeTypedNumbers(this))
        return false;
    Database& db = *m_pSet->m_pDatabase;
    try {
        // The row and the projection options together, or neither.
        Transaction transaction(db);
        // An empty table gets its first row, otherwise the present row is edited. Either call must
        // come before the pages write their fields, and Update after them.
        if (m_pSet->IsEOF())
            m_pSet->AddNew();
        else
            m_pSet->Edit();
        if (m_pGeneral->IsCreated())
            m_pGeneral->Apply(nullptr);
        if (m_pBargraph->IsCreated()) {
            m_pSet->m_CPTics = m_pBargraph->m_pCPTics->isChecked() ? 1 : 0;
            m_pSet->m_RangeTics = m_pBargraph->m_pRangeTics->isChecked() ? 1 : 0;
        }
        if (m_pLineGraph->IsCreated())
            m_pLineGraph->Apply(nullptr);
        if (m_pFires->IsCreated())
            m_pFires->Apply(nullptr);
        if (m_pProjection->IsCreated())
            m_pProjection->SaveOptions();
        if (m_pAutoSave->IsCreated()) {
            m_pAutoSave->Apply();
            // A size of zero is replaced by a usable one, each side by itself: 0 x 300 is stored
            // as 640 x 300.
            if (m_pSet->m_AutoSaveWidth == 0)
                m_pSet->m_AutoSaveWidth = 640;
            if (m_pSet->m_AutoSaveHeight == 0)
                m_pSet->m_AutoSaveHeight = 480;
        }
        m_pSet->Update();
        transaction.Commit();
    } catch (const DbException& e) {
        // The transaction object has already been destroyed, uncommitted, when this handler
        // starts. The pending edit is dropped and the row read again, so that the recordset does
        // not keep values that were not stored. A second failure stays silent because the first
        // has been shown.
        m_pSet->CancelUpdate();
        ReportDBException(e);
        try {
            m_pSet->Requery();
        } catch (const DbException&) {
        }
        return false;
    }
    return true;
}

// The base class is named in the call below because reject() is overridden to call OnClose; a
// plain reject() would recurse without end.
void CGraphPropSheet::OnClose()
{
    // Hidden first, so that a close already under way goes through.
    QDialog::reject();
    close();
}
