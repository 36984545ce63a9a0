#pragma once

#include <QDialog>
#include <QString>

// "Selected Associations": shows m_strText read-only.
class CTextDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CTextDialog(QWidget* parent = nullptr);
    // Puts m_strText into the control; exec does it first.
    void OnInitDialog();
    int exec() override;

    QString m_strText;
};
