#pragma once

#include <QDialog>

#include <memory>

class CBargraphProp;
class CFDProjPage;
class CGeneralGraphProp;
class CGraphAutoSaveProp;
class CGraphFiresPage;
class CGraphSet;
class CLineGraphProp;
class CSplitterFrame;
class Database;
class MainFrame;
class QPushButton;
class QTabWidget;
class QWindow;

// "Graph Display Options": the modeless sheet of the statistics graph
// options. Apply gives the shown pages to the active graph window, Apply To
// All to every graph window from the active one down, Set As Default stores
// them as the project's defaults.
class CGraphPropSheet : public QDialog
{
    Q_OBJECT

public:
    CGraphPropSheet(QWidget* parent, Database* pDatabase, MainFrame* pMainFrame);
    ~CGraphPropSheet() override;

    void ApplyToFrame(CSplitterFrame* frame);
    void OnApply();
    void OnApplyToAll();
    // False when the row could not be stored (the error was shown) or there
    // is no open recordset.
    bool OnSetAsDefault();
    void OnClose();
    // The sheet became active; previous is the window that lost activation
    // (null for another program). Only coming from the main window or
    // another program enables the buttons afresh and reloads the pages.
    void OnActivate(QWindow* previous);
    // Enables Apply and Apply To All for the active child window, reloads
    // every created page from it or from the stored defaults.
    void Refresh();

    QTabWidget* m_pTabs;
    QPushButton* m_pSetAsDefault;
    QPushButton* m_pClose;
    QPushButton* m_pApply;
    QPushButton* m_pApplyToAll;

    std::unique_ptr<CGraphSet> m_pSet;
    CGeneralGraphProp* m_pGeneral;
    CBargraphProp* m_pBargraph;
    CLineGraphProp* m_pLineGraph;
    CGraphFiresPage* m_pFires;
    CFDProjPage* m_pProjection;
    CGraphAutoSaveProp* m_pAutoSave;

protected:
    void reject() override { OnClose(); }

private:
    enum class FocusHolder { Nowhere, Sheet, MainWindow, OwnWindow };

    void EnableButtons();
    FocusHolder FocusOf(QWindow* window) const;

    MainFrame* m_pMainFrame;
    FocusHolder m_eLastFocus = FocusHolder::Nowhere;
};
