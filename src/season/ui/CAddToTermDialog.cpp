/*
 * Lets the user put the events of a report into a new term or into one chosen from the terms of
 * the same SIG or station. The constructor fills the list and connects the buttons. Both add
 * handlers check the database, read the report through ReadEvents, write through season/TermEvents
 * and end in Finish, which opens the term's dates and closes the dialog. m_source supplies the
 * database, the report path and the years throughout.
 */
#include "season/ui/CAddToTermDialog.h"

#include "database/CTermsSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/ui/MessageBox.h"
#include "season/TermEvents.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CAddToTermDialog::CAddToTermDialog(QWidget* parent, const TermEventSource& source)
    : QDialog(parent), m_source(source)
{
    // Closing the dialog also deletes it, so it must be created with new and not used by its
    // opener after it closes. Cancel goes through close as well.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("377"));
    setProperty("helpPage", QStringLiteral("term-analysis.html#dates")); // the page F1 opens
    setWindowTitle(QStringLiteral("Add Events to Term"));
    m_pAddNew = new QPushButton(QStringLiteral("Add to New Term"), this);
    m_pAddNew->setObjectName(QStringLiteral("1561"));
    m_pTerms = new QComboBox(this);
    m_pTerms->setObjectName(QStringLiteral("1560"));
    m_pTerms->setMinimumWidth(200);
    m_pAddExisting = new QPushButton(QStringLiteral("Add to Existing Term"), this);
    m_pAddExisting->setObjectName(QStringLiteral("1562"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    auto* rules = new QLabel(QStringLiteral("Rules:\nThe first event of a year will be added\nEvents in an existing "
                                            "term will be overwritten with new data.\n"),
                             this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pAddNew, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Existing Terms:"), this), 1, 0);
    layout->addWidget(m_pTerms, 1, 1);
    layout->addWidget(m_pAddExisting, 2, 0, 1, 2);
    layout->addWidget(rules, 3, 0, 1, 2);
    layout->addWidget(cancel, 4, 1, Qt::AlignRight);
    connect(m_pAddNew, &QPushButton::clicked, this, &CAddToTermDialog::OnAddToNewTerm);
    connect(m_pAddExisting, &QPushButton::clicked, this, &CAddToTermDialog::OnAddToExistingTerm);
    connect(cancel, &QPushButton::clicked, this, &CAddToTermDialog::close);

    try {
        if (m_source.db) {
            CTermsSet terms(m_source.db);
            terms.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(m_source.sigStation);
            terms.Open();
            // The TermID travels as the item's data, and OnAddToExistingTerm reads it back from
            // there; names need not be unique.
            for (; !terms.IsEOF(); terms.MoveNext())
                m_pTerms->addItem(terms.m_Name, QVariant::fromValue<qlonglong>(terms.m_TermID));
        }
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // This also covers a missing database and a query that failed before the first term. The
    // placeholder item has no data, and adding to a new term stays possible.
    if (m_pTerms->count() == 0) {
        m_pTerms->addItem(QStringLiteral("No Terms Exist"));
        m_pTerms->setCurrentIndex(0);
        m_pTerms->setEnabled(false);
        m_pAddExisting->setEnabled(false);
    }
}

bool CAddToTermDialog::ReadEvents(std::vector<DateTime>& events)
{
    QString error;
    if (!ReadTermEvents(m_source.reportPath, events, error)) {
        AppMessageBox(error, MsgButtons::Ok, MsgIcon::Exclamation, this);
        return false;
    }
    return true;
}

void CAddToTermDialog::OnAddToNewTerm()
{
    if (!m_source.db || !m_source.db->IsOpen())
        return;
    std::vector<DateTime> events;
    // The report is read before anything is written, so an unreadable one leaves the database
    // untouched and the dialog open for another choice.
    if (!ReadEvents(events))
        return;
    const DateTime start(m_source.startYear, m_source.startMonth, m_source.startDay, 0, 0, 0);
    try {
        const long id = CreateTermFromEvents(*m_source.db, m_source.sigStation, start, m_source.startYear,
                                             m_source.endYear, events);
        // The term is already committed when Finish runs. A DbException from Finish is reported
        // below, but the term stays stored.
        Finish(id);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

void CAddToTermDialog::OnAddToExistingTerm()
{
    if (!m_source.db || !m_source.db->IsOpen() || !m_pTerms->isEnabled() || m_pTerms->currentIndex() < 0)
        return;
    const QVariant id = m_pTerms->currentData();
    // The placeholder item would give an invalid value here, which must not be turned into a term
    // id of 0.
    if (!id.isValid())
        return;
    std::vector<DateTime> events;
    if (!ReadEvents(events))
        return;
    try {
        AddEventsToTerm(*m_source.db, id.toLongLong(), events);
        Finish(id.toLongLong());
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

void CAddToTermDialog::Finish(long termId)
{
    if (m_source.closeWorkingSetWindow)
        m_source.closeWorkingSetWindow();
    // The dates dialog gets this dialog's parent, not this dialog, because the close that follows
    // deletes this one and would take its children along.
    OpenTermDatesDialog(parentWidget(), termId, m_source.db, m_source.workingSet);
    close();
}
