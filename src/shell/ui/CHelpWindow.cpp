#include "shell/ui/CHelpWindow.h"

#include <QHBoxLayout>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

CHelpWindow::CHelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_pBrowser(new QTextBrowser(this)),
      m_pBack(new QPushButton(QStringLiteral("< &Back"), this)),
      m_pForward(new QPushButton(QStringLiteral("&Forward >"), this))
{
    setWindowTitle(QStringLiteral("Vantrel Help"));
    setObjectName(QStringLiteral("helpWindow"));
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    auto* close = new QPushButton(QStringLiteral("C&lose"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pBack);
    buttons->addWidget(m_pForward);
    buttons->addWidget(contents);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* top = new QVBoxLayout(this);
    top->addLayout(buttons);
    top->addWidget(m_pBrowser, 1);

    // Everything it shows is inside the program: no link leaves it.
    m_pBrowser->setOpenExternalLinks(false);
    m_pBrowser->setOpenLinks(true);
    m_pBack->setEnabled(false);
    m_pForward->setEnabled(false);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, m_pBack, &QWidget::setEnabled);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, m_pForward, &QWidget::setEnabled);
    connect(m_pBack, &QPushButton::clicked, m_pBrowser, &QTextBrowser::backward);
    connect(m_pForward, &QPushButton::clicked, m_pBrowser, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, [this] { ShowPage(WelcomePage()); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(760, 640);
}

void CHelpWindow::ShowPage(const QString& page)
{
    m_pBrowser->setSource(QUrl(PagesRoot() + page));
    // First shown over the main window, not wherever the desktop puts it.
    if (!isVisible() && parentWidget()) {
        const QRect main = parentWidget()->window()->frameGeometry();
        move(main.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}
