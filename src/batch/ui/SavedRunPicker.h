#pragma once

#include <QString>

class CRunSaveViewSet;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The "Filter list by:" box over a saved-run list: SIG/Sta and description
// fields beside a "Filter list" button named by buttonId.
struct SavedRunFilterBox
{
    QGroupBox* box = nullptr;
    QLineEdit* sig = nullptr;
    QLineEdit* desc = nullptr;
    QPushButton* button = nullptr;
};
SavedRunFilterBox MakeSavedRunFilterBox(QWidget* parent, int buttonId, bool isDefault);

// Reopens the saved runs with the filter and order given; a filter that
// matches nothing shows every run again.
void OpenSavedRuns(CRunSaveViewSet& runs, const QString& sig, const QString& desc, bool reverse);
