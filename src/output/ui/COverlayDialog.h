#pragma once

#include "platform/grid/GridCtrl.h"

#include <QDialog>

#include <vector>

class CClimAnalysis;
class Document;
class QPushButton;

// The overlay grid: one row per overlay year with its colour, width and
// line style.
class OverlayCUG : public GridCtrl
{
    Q_OBJECT

public:
    using GridCtrl::GridCtrl;

    CClimAnalysis* m_pAnalysis = nullptr;
    int m_nVariable = 0;

    // The years offered, one a line: those of the variable's working-set
    // and compiled statistics that the graph can draw (a period with values).
    QString YearList() const;
    std::vector<int> Years() const;

protected:
    void OnSetup() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutColumns();
};

// The modeless overlay editor of one engine. Its rows are read from the
// engine when it opens; only Apply and OK write them back.
class COverlayDialog : public QDialog
{
    Q_OBJECT

public:
    COverlayDialog(QWidget* parent, Document* doc, CClimAnalysis* analysis, int variable);
    ~COverlayDialog() override;

    // Brings the engine's open dialog to the front, else makes one.
    static COverlayDialog* Open(QWidget* parent, Document* doc, CClimAnalysis* analysis, int variable);

    void OnNew();
    void OnDelete();
    // False when writing failed (the error was shown; the rows stay).
    bool OnApply();
    void OnOK();
    void OnCancel();

    OverlayCUG* GetGrid() const { return m_pGrid; }
    QPushButton* GetDeleteButton() const { return m_pDelete; }

protected:
    void reject() override { OnCancel(); }

private:
    void Release();

    Document* m_pDoc;
    CClimAnalysis* m_pAnalysis;
    int m_nVariable;
    OverlayCUG* m_pGrid = nullptr;
    QPushButton* m_pDelete = nullptr;
};
