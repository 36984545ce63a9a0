/*
 * Shows the path of the view's document, centred in the window, or its title while that path is
 * empty. With no document the label goes blank.
 */
#include "shell/ui/PlaceholderWindows.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"

#include <QLabel>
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
