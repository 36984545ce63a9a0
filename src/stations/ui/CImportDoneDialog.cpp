#include "stations/ui/CImportDoneDialog.h"

#include "platform/draw/WaitCursor.h"
#include "shell/ui/CRichDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CImportDoneDialog::CImportDoneDialog(QWidget* parent) : QDialog(parent)
{
    setProperty("helpPage", QStringLiteral("import.html#complete")); // the page F1 opens
    setWindowTitle(QStringLiteral("Import Complete"));
    m_pText = new QLabel(this);
    m_pText->setObjectName(QStringLiteral("1320"));
    m_pText->setWordWrap(true);
    m_pText->setMinimumWidth(320);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("1"));
    close->setDefault(true);
    auto* view = new QPushButton(QStringLiteral("View Log"), this);
    view->setObjectName(QStringLiteral("1319"));
    connect(close, &QPushButton::clicked, this, &CImportDoneDialog::OnClose);
    connect(view, &QPushButton::clicked, this, &CImportDoneDialog::OnViewLog);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(view);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pText);
    layout->addLayout(buttons);
}

void CImportDoneDialog::showEvent(QShowEvent* event)
{
    m_pText->setText(m_strText);
    // The text comes after the box was first sized: size it to the text.
    layout()->activate();
    adjustSize();
    QDialog::showEvent(event);
}

void CImportDoneDialog::OnViewLog()
{
    if (m_strLogPath.isEmpty())
        return;
    CRichDialog dlg(this);
    {
        WaitCursor wait;
        dlg.m_strFile = m_strLogPath;
    }
    dlg.exec();
}

void CImportDoneDialog::OnClose()
{
    if (!m_strLogPath.isEmpty())
        QFile::remove(m_strLogPath);
    accept();
}

void ShowImportDone(QWidget* parent, const QString& message, const QString& logPath)
{
    CImportDoneDialog dlg(parent);
    dlg.m_strText = message;
    dlg.m_strLogPath = logPath;
    dlg.exec();
}
