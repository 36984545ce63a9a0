#pragma once

#include <QDialog>
#include <QString>

// "About Vantrel": the program name, the version text and the contacts.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QString m_strContacts;
};
