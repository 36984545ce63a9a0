#pragma once

#include "stations/UserVars.h"

#include <QDialog>

class Database;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

// "Import User Variables": chooses a delimited file and the column order of
// its fields, then imports their values.
class CUserImportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CUserImportDialog(QWidget* parent = nullptr);

    Database* m_pDatabase = nullptr;

    void OnInitDialog();
    void OnBrowse();
    void OnReadWithEachRecord();
    void OnSingleStation();
    void OnAddField();
    void OnRemoveField();
    void OnSelectAll();
    void OnMoveUp();
    void OnMoveDown();
    void OnMoveTop();
    void OnMoveBottom();
    void OnImport();

    // The dialog's values as the import takes them.
    UserImportOptions Options() const;

    QListWidget* Available() const { return m_pAvailable; }
    QListWidget* Selected() const { return m_pSelected; }
    QLineEdit* PathEdit() const { return m_pPath; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MoveSelected(int to);

    QLineEdit* m_pPath;
    QRadioButton* m_pEachRecord;
    QRadioButton* m_pSingle;
    QComboBox* m_pStations;
    QRadioButton* m_pDateForms[3];
    QCheckBox* m_pDelims[4];
    QListWidget* m_pAvailable;
    QListWidget* m_pSelected;
    bool m_bInit = false;
};
