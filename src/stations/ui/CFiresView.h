#pragma once

#include "stations/ui/CRecordsetGridView.h"

class CFiresSet;
class CVantrelSet;

// The "FiresView" windows: the fires a fire filter selected.
class CFiresDoc : public CRecordsetDoc
{
    Q_OBJECT
};

class CFiresFrame : public ChildFrame
{
    Q_OBJECT

public:
    using ChildFrame::ChildFrame;
};

class CFiresView : public CRecordsetGridView
{
    Q_OBJECT

public:
    explicit CFiresView(QWidget* parent = nullptr);
    // The document's fires and the working set that bounded them, or none.
    void SetRecordset(CFiresSet* rs, CVantrelSet* workingSet);

protected:
    void AddColumns(RecordsetTableModel& model, Recordset* rs) override;
    QString SortString(int col, bool ascending) const override;

private:
    CFiresSet* m_pSet = nullptr;
    CVantrelSet* m_pWorkingSet = nullptr;
};
