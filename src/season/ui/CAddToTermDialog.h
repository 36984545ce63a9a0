#pragma once

#include "season/ui/TermWindows.h"

#include <QDialog>

class QComboBox;
class QPushButton;

// "Add Events to Term": the event locator's events become a new term of its
// SIG or station, or are added to one of its terms; the term dates dialog
// then opens on that term. Modeless; deletes itself when it closes.
class CAddToTermDialog : public QDialog
{
    Q_OBJECT

public:
    CAddToTermDialog(QWidget* parent, const TermEventSource& source);

    void OnAddToNewTerm();
    void OnAddToExistingTerm();

    QComboBox* m_pTerms;
    QPushButton* m_pAddNew;
    QPushButton* m_pAddExisting;

private:
    // The events of the report; false after a message.
    bool ReadEvents(std::vector<DateTime>& events);
    void Finish(long termId);

    TermEventSource m_source;
};
