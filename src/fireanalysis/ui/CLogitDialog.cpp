/*
 * A small modeless window that displays the progress text of a running analysis in a read-only
 * field.
 */
#include "fireanalysis/ui/CLogitDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CLogitDialog::CLogitDialog(QWidget* parent) : QDialog(parent)
{
    setProperty("helpPage", QStringLiteral("fire-analysis.html#options")); // the page F1 opens
    setObjectName(QStringLiteral("207"));
    setWindowTitle(QStringLiteral("Performing Fires Analysis"));
    setModal(false);
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QStringLiteral("1061"));
    m_pEdit->setReadOnly(true);
    m_pEdit->setMinimumWidth(300);
    auto* dummy = new QPushButton(QStringLiteral("dummy"), this);
    dummy->setObjectName(QStringLiteral("1"));
    dummy->setEnabled(false);
    dummy->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addSpacing(12);
    layout->addWidget(m_pEdit);
}

void CLogitDialog::SetStatus(const QString& text)
{
    m_pEdit->setText(text);
    // Paints at once instead of waiting for the event loop, which does not get its turn while a
    // long calculation holds the thread. A plain setText would then show its text too late.
    m_pEdit->repaint();
}

QString CLogitDialog::Status() const
{
    return m_pEdit->text();
}
