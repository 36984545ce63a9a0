#pragma once

#include "platform/grid/GridCtrl.h"

#include <QDialog>

#include <vector>

class Database;

// The one-column grid of key probabilities.
class TermProbabilitiesCUG : public GridCtrl
{
    Q_OBJECT

public:
    using GridCtrl::GridCtrl;

    QStringList Texts() const;
    void SetTexts(const QStringList& texts);

protected:
    void OnSetup() override;
    void resizeEvent(QResizeEvent* event) override;
};

// "Term Key Probabilities": the key probabilities of one term, with the
// project's defaults to load from and store to.
class CTermProbabilitiesDialog : public QDialog
{
    Q_OBJECT

public:
    CTermProbabilitiesDialog(QWidget* parent, Database* db, long termId);

    // Reads the rows; false after a message naming the first bad row.
    bool Check(std::vector<double>& values);
    void OnSortAscending();
    void OnSortDescending();
    void OnInsert();
    void OnAppend();
    void OnDelete();
    void OnLoadDefaults();
    void OnSetAsDefaults();
    void accept() override;

    TermProbabilitiesCUG* Grid() const { return m_grid; }

private:
    // Replaces the rows of termId by values; false after a message.
    bool Store(long termId, const std::vector<double>& values);
    void Sort(bool ascending);
    // The grid from the stored values of termId.
    void ShowPercentiles(long termId, bool sorted);

    Database* m_pDatabase;
    long m_nTermID;
    TermProbabilitiesCUG* m_grid;
};
