#pragma once

#include "hourly/EventLocatorCriteria.h"

#include <QDialog>

class CVantrelSet;
class EventLocatorCUG;
class QLineEdit;
class QPushButton;

// "Event Locator": a period length and the criteria rows of an event. OK
// checks the rows, runs the search (its report opens in a window) and keeps
// the rows for the SIG or station; the project's default rows are loaded and
// set here too. The daily dialog counts days, the hourly one hours.
class CEventLocatorDialog : public QDialog
{
    Q_OBJECT

public:
    CEventLocatorDialog(QWidget* parent, CVantrelSet* workingSet, EventKind kind = EventKind::Daily);

    void OnAddRow();
    void OnRemoveRow();
    void OnLoadDefaults();
    void OnSetAsDefault();
    void CycleVariableSortOrder();
    void accept() override;

    EventLocatorCUG* m_grid = nullptr;
    QLineEdit* m_editPeriod = nullptr;
    QPushButton* m_btnRemoveRow = nullptr;

protected:
    // Return inside the grid ends the cell's edit, not the dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillVariableList();
    void Fill(const std::vector<StoredEventRow>& rows);
    void UpdateRemoveRow();
    // The checked period and rows; false after the message.
    bool Check(int& period, EventCheck& check);
    bool Run();

    CVantrelSet* m_pSet;
    EventKind m_kind;
};

// The hourly event locator: periods of 1 to 1000 hours, no saved run.
class CHourlyEventLocatorDlg : public CEventLocatorDialog
{
public:
    CHourlyEventLocatorDlg(QWidget* parent, CVantrelSet* workingSet)
        : CEventLocatorDialog(parent, workingSet, EventKind::Hourly)
    {
    }
};
