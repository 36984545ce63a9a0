/*
 * Shows a string in a read-only box: the creator fills m_strText, and exec copies it into the box
 * just before the dialog runs.
 */
#include "shell/ui/CTextDialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CTextDialog::CTextDialog(QWidget* parent) : QDialog(parent)
{
    setProperty("helpPage", QStringLiteral("fire-selection.html#associations")); // the page F1 opens
    setWindowTitle(QStringLiteral("Selected Associations"));
    auto* edit = new QPlainTextEdit(this);
    edit->setObjectName(QStringLiteral("1300"));
    edit->setReadOnly(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit);
    layout->addWidget(buttons);
}

void CTextDialog::OnInitDialog()
{
    // Finds the box by the object name the constructor gave it, so both places must use the same
    // one.
    findChild<QPlainTextEdit*>(QStringLiteral("1300"))->setPlainText(m_strText);
}

int CTextDialog::exec()
{
    OnInitDialog();
    return QDialog::exec();
}
