#pragma once

#include "stations/ui/CRecordsetGridView.h"

#include <QColor>

#include <vector>

class CWxSet;
class QResizeEvent;

// The "WeatherView" windows: the working set's observations, editable.
class CWeatherDoc : public CRecordsetDoc
{
    Q_OBJECT
};

class CWeatherFrame : public ChildFrame
{
    Q_OBJECT

public:
    using ChildFrame::ChildFrame;
};

class CWeatherView : public CRecordsetGridView
{
    Q_OBJECT

public:
    explicit CWeatherView(QWidget* parent = nullptr);
    void SetRecordset(CWxSet* rs);

    // Cell colours: plain rows, daily rows (but StationID), missing inputs.
    static QColor PlainColour() { return QColor(250, 250, 250); }
    static QColor DailyColour() { return QColor(230, 230, 230); }
    static QColor MissingColour() { return QColor(250, 210, 210); }

protected:
    void AddColumns(RecordsetTableModel& model, Recordset* rs) override;
    QString SortString(int col, bool ascending) const override;

private:
    CWxSet* m_pSet = nullptr;
};

// The "NFDRS2016WxView" windows: weather inputs and dead fuel moistures,
// read-only.
class CNFDRS2016WxDoc : public CRecordsetDoc
{
    Q_OBJECT
};

class CNFDRS2016WxFrame : public ChildFrame
{
    Q_OBJECT

public:
    using ChildFrame::ChildFrame;
};

class CNFDRS2016WxView : public CRecordsetGridView
{
    Q_OBJECT

public:
    explicit CNFDRS2016WxView(QWidget* parent = nullptr);
    void SetRecordset(CWxSet* rs);
    void OnInitialUpdate() override;
    // Each column an eighteenth of the grid's width, or as wide as its
    // heading and cells need when that is more.
    void FitColumns();

protected:
    void AddColumns(RecordsetTableModel& model, Recordset* rs) override;
    QString SortString(int col, bool ascending) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CWxSet* m_pSet = nullptr;
    std::vector<int> m_needed; // width each column's heading and cells need
};
