#pragma once

#include "batch/ui/CBatchOutputTabView.h"
#include "batch/ui/CBatchOutputTreeView.h"
#include "batch/ui/CQuickBatch.h"
#include "output/ui/GraphReadOut.h"
#include "platform/ui/ChildFrame.h"

class QLabel;
class QSplitter;
class QStatusBar;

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
