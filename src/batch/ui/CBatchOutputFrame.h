#pragma once

#include "batch/CQuickBatchData.h"
#include "output/ui/GraphReadOut.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"

#include <memory>

class CBatchOutputFrame;
class CFireStats;
class CFireSummary;
class QLabel;
class QSplitter;
class QStatusBar;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

// The interactive batch: the compiled stations and SIGs, the engine of the
// one being looked at and the fires analysis of the fire tabs.
class CQuickBatch : public Document
{
    Q_OBJECT

public:
    CQuickBatch();
    ~CQuickBatch() override;

    bool OnNewDocument() override;
    Database* GetProjectDatabase() const override { return m_pDatabase; }

    // Set by the pick dialog before the compile.
    void Setup(Database* db, CVantrelSet* projectWorkingSet, const QStringList& ids);
    CQuickBatchData* Data() const { return m_pData.get(); }

    // Drops the fires analysis; rebuilds the engine for another holder;
    // then the frame shows the current tab.
    void Select(CQuickBatchHolder* holder, int variable);
    void RebuildAnalysis(CQuickBatchHolder* holder);
    // Builds the fires analysis of the current holder and variable.
    void RunFiresAnalysis();
    // Builds the fire occurrence summary of the current holder; none when
    // no fire is found.
    void RunFireSummary();

    Database* m_pDatabase = nullptr;
    CBatchOutputFrame* m_pFrame = nullptr; // not owned
    std::unique_ptr<CFireStats> m_pFireStats;
    std::unique_ptr<CFireSummary> m_pFireSummary;

private:
    std::unique_ptr<CQuickBatchData> m_pData;
};

// The left pane: every holder with its Weather, NFDRS and CFFDRS variables.
class CBatchOutputTreeView : public View
{
    Q_OBJECT

public:
    CBatchOutputTreeView();
    void OnInitialUpdate() override;

    QTreeWidget* Tree() const { return m_pTree; }
    // What a click on a node does (the frame's menu for a right click on a
    // holder node).
    void OnNodeClicked(QTreeWidgetItem* node, bool right, const QPoint& globalPos);

private:
    QTreeWidget* m_pTree;
};

// The strip of the fourteen report tabs.
class CBatchOutputTabView : public View
{
    Q_OBJECT

public:
    CBatchOutputTabView();
    QTabBar* Tabs() const { return m_pTabs; }

private:
    QTabBar* m_pTabs;
};

// The interactive batch window: tree, tabs and the report of the chosen
// holder, variable and tab.
class CBatchOutputFrame : public ChildFrame, public IGraphReadOut
{
    Q_OBJECT

public:
    static const char* const kTabNames[14];

    CBatchOutputFrame();

    bool OnCreateClient(Document* doc, DocTemplate* docTemplate) override;
    void OnUpdateFrameTitle() override {}
    void SetReadOut(const QString& x, const QString& y) override;

    // Rebuilds the report pane for the current holder and variable.
    int ShowTab(int tab);

    void OnFileSave();
    void OnFilePrint();
    void OnEditSIGStation();
    void OnWorkingSet();
    void OnFireAssociations();
    void OnFiresOptions();
    void OnGraphOptions();
    void OnOverlays();
    void OnProperties();
    void OnAddToCandidates();

    CQuickBatch* Doc() const { return m_pDoc; }
    View* ReportView() const { return m_pReport; }
    CBatchOutputTreeView* TreeView() const { return m_pTree; }
    CBatchOutputTabView* TabView() const { return m_pTabs; }
    QString PaneText(int pane) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    View* MakeTabView(int tab);
    View* TextView(const QString& path);
    void RecompileFires();
    // Runs a command's work; a database error is shown.
    template <class F> void Guarded(F work);

    CQuickBatch* m_pDoc = nullptr;
    CBatchOutputTreeView* m_pTree = nullptr;
    CBatchOutputTabView* m_pTabs = nullptr;
    View* m_pReport = nullptr;
    QSplitter* m_pInner = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    QLabel* m_panes[5] = {};
};

// Menus and the template of the window.
class CMainFrame;
void InstallBatchOutputWindows(CMainFrame& mainFrame);

// What the Fires Summary tab says when the chosen SIG or station has no
// fires to summarize.
QString NoFireSummaryText(const QString& site);
