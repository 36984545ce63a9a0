#pragma once

#include <QDialog>
#include <QString>

class CVantrelDoc;
class QComboBox;
class QLineEdit;

// "Import FW21 (CSV) Fire Weather Data": one FW21 file into the hourly
// weather of a chosen catalogue station.
class CFW21ImportDlg : public QDialog
{
    Q_OBJECT

public:
    CFW21ImportDlg(QWidget* parent, CVantrelDoc* pDoc, const QString& file = QString());

    bool OnInitDialog(); // exec does it first
    int exec() override;
    void OnBrowse();
    void OnImport();
    // Shows path in the file box.
    void SetFile(const QString& path);

    CVantrelDoc* m_pDoc;
    QString m_strFile;
    QComboBox* m_wndStation;
    QLineEdit* m_wndFile;

private:
    bool m_bInitialised = false;
};
