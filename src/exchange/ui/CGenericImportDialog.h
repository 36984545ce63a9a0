#pragma once

#include "exchange/GenericImportFormat.h"

#include <QDialog>
#include <QString>

#include <cstdio>
#include <functional>

class CVantrelDoc;
class Database;
class FieldPicker;
class ProgressSink;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

// What the generic weather and fire import dialogs share: the field
// picker, the delimiter, date, time and duplicate choices, the layout they
// restore and save. One dialog imports one file and closes.
class CGenericImportDialog : public QDialog
{
    Q_OBJECT

public:
    // fieldNames: the field table, in index order.
    CGenericImportDialog(QWidget* parent, Database* pDatabase, const QString& title, int dialogId,
                         const char* const* fieldNames, int fieldCount, const QString& instructions,
                         const QString& dupNote, int importId);

    QString m_strFileName;
    FILE* m_pLog = nullptr;       // the caller's open import log
    CVantrelDoc* m_pDoc = nullptr;
    int m_nDateFormat = kDateSlashed;
    int m_nTimeFormat = kTimeColon;
    int m_nDupHandling = kDupOverwrite;
    long m_nRejected = 0;         // of this file; negative after a cancel
    long m_nStored = 0;           // records of this file appended or updated
    QString m_strBusyFile;        // the file, when the project was busy in another program
    QString m_strNote;            // what the summary must add for this file, if anything

    FieldPicker* Picker() const { return m_pPicker; }
    QPushButton* ImportButton() const { return m_pImport; }
    QRadioButton* Radio(int id) const;

    // Shows a layout: its choices on the radio buttons and its fields moved
    // to Selected in order.
    void ShowLayout(const GenericLayout& layout);
    // The choices and fields as the controls hold them.
    GenericLayout CurrentLayout() const;

protected:
    // A job's file, log, database and layout as the dialog holds them.
    template <class Job>
    void StartJob(Job& job)
    {
        job.pDb = m_pDatabase;
        job.pLog = m_pLog;
        job.path = m_strFileName;
        job.layout = CurrentLayout();
        m_nDupHandling = job.layout.dupHandling;
    }
    // Runs the import behind the progress dialog (m_nRejected its result; a
    // database error is logged and counts one), then saves the layout, a
    // database error reported, and closes. Nothing is saved when the
    // project is busy in another program.
    void RunImport(const std::function<long(ProgressSink&)>& import, const std::function<void()>& saveLayout);

    // The group of each dialog's own default values.
    QGroupBox* DefaultsBox() const { return m_pDefaults; }
    virtual void OnTimeFormatChanged() {}

    Database* m_pDatabase;

private:
    void OnDateFormat(int form);
    void OnTimeFormat(int form);

    FieldPicker* m_pPicker;
    QGroupBox* m_pDefaults;
    QPushButton* m_pImport;
    QButtonGroup* m_pDelimiter;
    QButtonGroup* m_pDate;
    QButtonGroup* m_pTime;
    QButtonGroup* m_pDup;
};
