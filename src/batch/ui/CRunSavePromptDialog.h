#pragma once

#include <QDialog>

class QLineEdit;

// "Enter a description for this report": the description of a run being
// saved, starting from the default text.
class CRunSavePromptDialog : public QDialog
{
    Q_OBJECT

public:
    CRunSavePromptDialog(QWidget* parent, const QString& text);
    QString Text() const;

    QLineEdit* m_pEdit;
};

// Installs the dialog as the prompt of run saving (asked on the GUI thread,
// also when a worker saves the run).
void InstallRunDescriptionPrompt();
