#pragma once

#include <QDialog>
#include <QString>

class CWxSet;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "FW21 Export": writes the rows of the caller's weather set as an FW21
// file. The set is borrowed.
class CFW21ExportDlg : public QDialog
{
    Q_OBJECT

public:
    CFW21ExportDlg(QWidget* parent, CWxSet* pWxSet);

    void OnBrowse();
    void OnOK();
    void SetFile(const QString& path);
    // The chosen DateTime form, 0 with none chosen.
    int SelectedForm() const;

    QString m_strFile;
    CWxSet* m_pWxSet;
    QLineEdit* m_wndFile;
    QCheckBox* m_wndGusts;
    QComboBox* m_wndFormat;
};
