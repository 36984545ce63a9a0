#pragma once

#include <QDialog>

class Database;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

// "Batch / Run Options": the General page (run description, prompt) and
// the Batch AutoSave page (size, type and folder of auto-saved output).
// Modeless; OK stores the pages that were shown, Close stores nothing.
class CBatchPropSheet : public QDialog
{
    Q_OBJECT

public:
    CBatchPropSheet(QWidget* parent, Database* db, int startPage);

    void OnOK();
    void OnBrowse();

    QTabWidget* m_pTabs;
    QLineEdit* m_pRunDesc;
    QCheckBox* m_pPrompt;
    QLineEdit* m_pFolder;
    QLineEdit* m_pWidth;
    QLineEdit* m_pHeight;
    QComboBox* m_pFileType;

private:
    void PageShown(int page);

    Database* m_pDatabase;
    bool m_bShown[2] = {false, false};
};
