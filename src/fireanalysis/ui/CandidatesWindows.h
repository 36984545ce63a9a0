#pragma once

#include "fireanalysis/ui/CauseCodeDialogs.h"
#include "platform/grid/GridCtrl.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"

#include <memory>

class CCandidateSet;
class QCheckBox;

// The document of the "CandidatesView" window: owns the candidates
// recordset and the three group switches.
class CCandidatesDoc : public Document
{
    Q_OBJECT

public:
    CCandidatesDoc();
    ~CCandidatesDoc() override;
    Database* GetProjectDatabase() const override;

    std::unique_ptr<CCandidateSet> m_pSet;
    int m_bFireDay = 1;
    int m_bLargeFireDay = 1;
    int m_bMultiFireDay = 1;
};

// The candidates' rows as grid cells; only the Comment is written back.
class CCandidatesDataSource : public RecordsetRowSource
{
public:
    bool GetCell(int col, long row, GridCell& cell) const override;
    bool SetCell(int col, long row, const GridCell& cell) override;
    void SortAscending(int col);
    void SortDescending(int col);

private:
    CCandidateSet* Set() const;
    void Sort(const QString& clause);
};

class CandidatesCUG : public GridCtrl
{
    Q_OBJECT

public:
    CandidatesCUG();
    CCandidatesDataSource m_dataSource;
    // A column heading's sort command (32864 ascending, 32865 descending).
    void OnMenuCommand(int col, int item);
    int ColumnWidth(int col) const;

protected:
    void OnSetup() override;
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override;
    // The comment editor stops at what the Comment column holds.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Every column heading offers the two sort commands.
    void OnHeadingMenuStart(int col, QMenu& menu) override;
    void OnHeadingMenuCommand(int col, int item) override { OnMenuCommand(col, item); }
};

class CCandidatesView : public View
{
    Q_OBJECT

public:
    CCandidatesView();
    void AttachGrid(CCandidateSet* set);
    void SetRecordset(CCandidateSet* set);
    void OnUpdate(View* sender, long hint, QObject* pHint) override;
    // Column widths of the three groups: hidden when their switch is off.
    void ApplySwitches(int fireDay, int largeFireDay, int multiFireDay);
    void OnDataExport();
    void OnDataDeleteRecords();

    CCandidateSet* m_pSet = nullptr;
    CandidatesCUG* m_grid;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The window: toolbar, the bar of switches, the grid.
class CCandidatesFrame : public ChildFrame
{
    Q_OBJECT

public:
    CCandidatesFrame();
    bool OnCreateClient(Document* doc, DocTemplate* docTemplate) override;
    Database* GetProjectDatabase() const override { return m_pDatabase; }
    // The bar's boxes from the document's switches.
    void LoadSwitches();

    Database* m_pDatabase = nullptr;
    QCheckBox* m_switches[3] = {};

private:
    void OnSwitchClicked();
    void Toggle(int which);
    CCandidatesDoc* Doc() const;
};

// Refreshes and raises the candidates window of db; false when none is open.
bool RefreshCandidatesWindow(Database* db);
// After a candidate of db was stored: an open candidates window shows it and
// comes to the front; none is opened, the status bar says it was added.
void CandidateAdded(Database* db);
// Fills the main view's showCandidatesView hook.
void InstallCandidatesWindows();
