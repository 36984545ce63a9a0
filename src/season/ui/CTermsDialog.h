#pragma once

#include "platform/grid/GridCtrl.h"

#include <QDialog>

#include <vector>

class CTermsSet;
class CVantrelSet;
class Database;

// The list of terms: number, SIG/Station, Name, Start and Comment, read-only.
class TermsCUG : public GridCtrl
{
    Q_OBJECT

public:
    using GridCtrl::GridCtrl;

protected:
    void OnSetup() override;
    void resizeEvent(QResizeEvent* event) override;
};

// "Term": the terms of the project (General) or of the working set's SIG or
// station, created, edited, deleted, copied, imported and exported here.
class CTermsDialog : public QDialog
{
    Q_OBJECT

public:
    CTermsDialog(QWidget* parent, CTermsSet* terms, const QString& sigStation, bool bGeneral,
                 CVantrelSet* workingSet);

    void Refresh();
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnCopy();
    void OnImport();
    void OnExport();

    // TermID of the grid's current row; -1 without one.
    long SelectedTerm() const;

    TermsCUG* Grid() const { return m_grid; }
    const std::vector<long>& TermIDs() const { return m_ids; }

private:
    // The SIG or station of a new term; empty when cancelled.
    QString NewTermSigStation();
    void OpenDates(long termId, bool newTerm = false);

    CTermsSet* m_pTerms;
    Database* m_pDatabase;
    QString m_strSIGStation;
    bool m_bGeneral;
    CVantrelSet* m_pWorkingSet;
    QWidget* m_pParent;
    TermsCUG* m_grid;
    std::vector<long> m_ids;
    std::vector<QString> m_names;
};
