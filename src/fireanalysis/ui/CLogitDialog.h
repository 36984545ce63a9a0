#pragma once

#include <QDialog>

class QLineEdit;

// Dialog 207 "Performing Fires Analysis": a modeless status window whose
// read-only edit 1061 shows the current step of a fire analysis run.
class CLogitDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CLogitDialog(QWidget* parent = nullptr);

    // Shows the step text and repaints at once.
    void SetStatus(const QString& text);
    QString Status() const;

private:
    QLineEdit* m_pEdit;
};
