#include "shell/ui/PlaceholderWindows.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CPlaceholderView::CPlaceholderView(QWidget* parent) : View(parent), m_pLabel(new QLabel(this))
{
    m_pLabel->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pLabel);
}

void CPlaceholderView::OnUpdate(View*, long, QObject*)
{
    Document* doc = GetDocument();
    QString text = doc ? doc->GetTitle() : QString();
    if (doc && !doc->GetPathName().isEmpty())
        text = doc->GetPathName();
    m_pLabel->setText(text);
}

CTextFileView::CTextFileView(QWidget* parent) : View(parent), m_pEdit(new QPlainTextEdit(this))
{
    m_pEdit->setReadOnly(true);
    m_pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    m_pEdit->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pEdit);
}

void CTextFileView::OnInitialUpdate()
{
    Document* doc = GetDocument();
    if (!doc || doc->GetPathName().isEmpty())
        return;
    QFile file(doc->GetPathName());
    if (file.open(QIODevice::ReadOnly))
        m_pEdit->setPlainText(QString::fromUtf8(file.readAll()));
}
