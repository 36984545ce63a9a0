/*
 * Asks for a first and a last record number and deletes that run of rows, or hands the range back
 * when m_bDelete is off. exec fills the controls from the members; OnOK reads the texts back,
 * checks them, asks for confirmation and then deletes. A failed check or a Cancel at the warning
 * keeps the dialog open, so m_nStart and m_nEnd count only once exec has returned Accepted.
 */
#include "shell/ui/CDelRecsDialog.h"

#include "platform/controls/CNumSpinCtrl.h"
#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"
#include "platform/text/CFormat.h"
#include "platform/text/TypedNumber.h"
#include "platform/ui/MessageBox.h"
#include "platform/draw/WaitCursor.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Adding the two controls to the layout makes the row their parent in place of the dialog.
QWidget* SpinRow(QWidget* parent, QLineEdit* edit, CNumSpinCtrl* spin)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit);
    layout->addWidget(spin);
    return row;
}

} // namespace

CDelRecsDialog::CDelRecsDialog(QWidget* parent, Recordset* set, int records, int current,
                               BOOL deleteRows)
    : QDialog(parent), m_nRecords(records), m_nCurrent(current), m_pSet(set), m_bDelete(deleteRows),
      m_nStart(current), m_nEnd(current), m_startEdit(new QLineEdit(this)),
      m_endEdit(new QLineEdit(this)), m_startSpin(new CNumSpinCtrl(this)),
      m_endSpin(new CNumSpinCtrl(this))
{
    setProperty("helpPage", QStringLiteral("records.html#delete")); // the page F1 opens
    setWindowTitle(QStringLiteral("Delete Records"));
    m_startEdit->setObjectName(QStringLiteral("1444"));
    m_endEdit->setObjectName(QStringLiteral("1445"));
    m_startSpin->setObjectName(QStringLiteral("1427"));
    m_endSpin->setObjectName(QStringLiteral("1428"));
    // OnOK puts these names in front of its refusal messages, so they are seen by the user as well
    // as by screen readers.
    m_startEdit->setAccessibleName(QStringLiteral("Start Record"));
    m_endEdit->setAccessibleName(QStringLiteral("End Record"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Start Record:"), SpinRow(this, m_startEdit, m_startSpin));
    form->addRow(QStringLiteral("End Record:"), SpinRow(this, m_endEdit, m_endSpin));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDelRecsDialog::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CDelRecsDialog::OnInitDialog()
{
    if (m_nRecords >= 1) {
        for (CNumSpinCtrl* spin : {m_startSpin, m_endSpin}) {
            spin->m_decimals = 0;
            spin->m_trimZeros = true;
            if (m_nRecords >= 2)
                spin->SetRangeAndDelta(1, m_nRecords, 1);
        }
        m_startSpin->SetBuddy(m_startEdit);
        m_endSpin->SetBuddy(m_endEdit);
    }
    // With fewer than two records there is no range to choose, so the controls are locked, but OK
    // still works on the number shown.
    if (m_nRecords < 2) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_startSpin, m_endSpin, m_startEdit, m_endEdit})
            w->setEnabled(false);
    }
    if (m_nCurrent >= 1) {
        m_startSpin->SetPos(m_nCurrent);
        m_endSpin->SetPos(m_nCurrent);
    }
}

int CDelRecsDialog::exec()
{
    // The controls are set up here and not in the constructor, so members changed before exec
    // still count. A caller that uses show instead must call OnInitDialog first.
    OnInitDialog();
    return QDialog::exec();
}

void CDelRecsDialog::OnOK()
{
    // Record numbers are whole numbers as the one reader reads them; what it
    // refuses is said naming the box, and the range is left as it was.
    TypedWhole typed[2];
    QLineEdit* const boxes[2] = {m_startEdit, m_endEdit};
    for (int i = 0; i < 2; ++i) {
        typed[i] = ReadTypedWhole(boxes[i]->text());
        if (typed[i].Refused()) {
            AppMessageBox(QStringLiteral("%1: %2").arg(boxes[i]->accessibleName(), typed[i].refusal),
                          MsgButtons::Ok, MsgIcon::None, this);
            boxes[i]->setFocus();
            boxes[i]->selectAll();
            return;
        }
    }
    // A start outside the list (a blank box is 0) is no row to begin at.
    if (typed[0].value < 1 || typed[0].value > m_nRecords) {
        // With no records every number fails this check, so nothing can be deleted; max makes the
        // message name 1 as the upper end, not 0.
        AppMessageBox(CFormat("ERROR: Start record must be from 1 to %d.", std::max(m_nRecords, 1)),
                      MsgButtons::Ok, MsgIcon::None, this);
        m_startEdit->setFocus();
        m_startEdit->selectAll();
        return;
    }
    m_nStart = typed[0].value;
    m_nEnd = typed[1].value;
    // A blank end box reads as 0 and is stopped here, since the start is at least 1 by now.
    if (m_nEnd < m_nStart) {
        AppMessageBox(QStringLiteral("ERROR: End record can not be less than start record."),
                      MsgButtons::Ok, MsgIcon::None, this);
        return;
    }
    // An end of 500 in a list of 120 becomes 120. This comes before the question so that the
    // warning names the rows that will really go.
    if (m_nEnd > m_nRecords)
        m_nEnd = m_nRecords;
    if (AppMessageBox(CFormat("Permanently Delete records %ld thru %ld?\nWARNING: This "
                                        "action is permanent!",
                                        static_cast<long>(m_nStart), static_cast<long>(m_nEnd)),
                      MsgButtons::OkCancel, MsgIcon::None, this) != IDOK)
        return;
    WaitCursor wait;
    if (m_bDelete && m_pSet) {
        try {
            m_pSet->SetAbsolutePosition(m_nStart);
            m_pSet->Delete();
            // The first row is already deleted, so the loop runs once for each row after it. For
            // records 3 to 5 it runs twice, deleting 4 and 5. It relies on a deleted row staying
            // current until MoveNext, and it stops early if the set ends sooner.
            for (int i = 0; i < m_nEnd - m_nStart && !m_pSet->IsEOF(); ++i) {
                m_pSet->MoveNext();
                if (!m_pSet->IsEOF())
                    m_pSet->Delete();
            }
        } catch (const DbException& e) {
            // Rows deleted so far stay deleted; the caller requeries.
            ReportDBException(e);
        }
    }
    // Reached after a database error too, so Accepted does not prove that every row went.
    accept();
}
