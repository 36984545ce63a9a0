#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class CVantrelSet;
class CWxSet;
class Database;
class QLineEdit;
class QRadioButton;

// "Glimfen / Tarnwick WXS File": writes the working set station's hourly
// weather as a weather stream and shows it in a text window.
class CTarnwickDialog : public QDialog
{
    Q_OBJECT

public:
    CTarnwickDialog(QWidget* parent, CVantrelSet* workingSet, Database* db);
    ~CTarnwickDialog() override;

    void OnBrowse();
    void OnOK();

    CVantrelSet* m_pWorkingSet;
    std::unique_ptr<CWxSet> m_pWxSet;
    QString m_strPath;
    bool m_bGusts = false;
    QLineEdit* m_wndPath;
    QRadioButton *m_wndAverage, *m_wndGusts;
};
