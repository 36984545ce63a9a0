#pragma once

#include <QDialog>

class Database;
class QComboBox;

// "Fill Hourly Snow Flag": copies each day's daily-observation SnowFlag to
// the station's other observations of that day.
class CFillSnowflagDlg : public QDialog
{
    Q_OBJECT

public:
    CFillSnowflagDlg(QWidget* parent, Database* db);

    void OnInitDialog();
    int exec() override;
    void OnApply();

    QComboBox* m_station; // 1415

private:
    Database* m_pDb;
    bool m_bInitialised = false;
};
