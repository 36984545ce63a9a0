#include "shell/ui/CHelpWindow.h"

#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

CHelpWindow::CHelpWindow(QWidget* parent)
    // A dialog's window kind: the window manager keeps it above its owner
    // (a plain window has no owner there and sinks behind the main window).
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_pBrowser(new QTextBrowser(this)),
      m_pBack(new QPushButton(QStringLiteral("< &Back"), this)),
      m_pForward(new QPushButton(QStringLiteral("&Forward >"), this)), m_pFind(new QLineEdit(this)),
      m_pNotFound(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Vantrel Help"));
    setObjectName(QStringLiteral("helpWindow"));
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    auto* index = new QPushButton(QStringLiteral("&Index"), this);
    auto* close = new QPushButton(QStringLiteral("C&lose"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pBack);
    buttons->addWidget(m_pForward);
    buttons->addWidget(contents);
    buttons->addWidget(index);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* findLabel = new QLabel(QStringLiteral("F&ind:"), this);
    findLabel->setBuddy(m_pFind);
    m_pFind->setObjectName(QStringLiteral("helpFind"));
    m_pFind->setPlaceholderText(QStringLiteral("a word of this page (Ctrl+F)"));
    auto* next = new QPushButton(QStringLiteral("Find &Next"), this);
    m_pNotFound->setObjectName(QStringLiteral("helpNotFound"));
    auto* find = new QHBoxLayout;
    find->addWidget(findLabel);
    find->addWidget(m_pFind, 1);
    find->addWidget(next);
    find->addWidget(m_pNotFound);

    auto* top = new QVBoxLayout(this);
    top->addLayout(buttons);
    top->addWidget(m_pBrowser, 1);
    top->addLayout(find);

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
    connect(index, &QPushButton::clicked, this, [this] { ShowPage(TermsPage()); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_pFind, &QLineEdit::returnPressed, this, [this] { FindNext(m_pFind->text()); });
    connect(next, &QPushButton::clicked, this, [this] { FindNext(m_pFind->text()); });
    connect(m_pFind, &QLineEdit::textChanged, m_pNotFound, &QLabel::clear);
    connect(m_pBrowser, &QTextBrowser::sourceChanged, m_pNotFound, &QLabel::clear);

    resize(760, 640);
    if (parent)
        parent->installEventFilter(this);
}

QWidget* CHelpWindow::NextOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    WinApp* app = WinApp::Get();
    return app ? app->m_pMainWnd : nullptr;
}

QWidget* CHelpWindow::OwnerFor(const QWidget* from)
{
    // A dialog, modal or not, keeps the help it asked for above it.
    QWidget* window = from ? from->window() : nullptr;
    if (window && window->windowType() == Qt::Dialog && window->isVisible() &&
        !qobject_cast<CHelpWindow*>(window))
        return window;
    return NextOwner();
}

void CHelpWindow::SetOwner(QWidget* owner)
{
    QWidget* old = parentWidget();
    if (owner == old)
        return;
    if (old)
        old->removeEventFilter(this);
    // A new parent hides a window: it comes back where it was.
    const QRect place = geometry();
    const bool shown = isVisible();
    setParent(owner, windowFlags());
    setGeometry(place);
    if (owner)
        owner->installEventFilter(this);
    if (shown)
        show();
}

bool CHelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The owner goes (a dialog ends): the help stays, with the next one.
    if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous()) {
        QWidget* next = NextOwner();
        if (next != parentWidget())
            SetOwner(next);
    }
    return QWidget::eventFilter(watched, event);
}

void CHelpWindow::keyPressEvent(QKeyEvent* event)
{
    // What the page and the find box leave: Escape and Ctrl+F.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    if (event->matches(QKeySequence::Find)) {
        OpenFind();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString CHelpWindow::PageForWindow(const QString& docName, const QString& title)
{
    // Text reports share one template: their title says what they hold.
    static const std::pair<const char*, const char*> reports[] = {
        {"Wind Speed vs Wind Direction", "winds.html#tables"},
        {"Wind Frequency Table", "winds.html#tables"},
        {"Severity Summary", "severity.html#summary"},
        {"Severity List", "severity.html#list"},
        {"Percentile Weather", "percentile-weather.html#report"},
        {"Fire Danger Projection", "projections.html#report"},
        {"Hourly Events", "event-locator.html#hourly"},
        {"Statistics Table", "climatology.html#stats-table"},
        {"Frequenc", "climatology.html#daily-freqs"},
        {"Data Count", "climatology.html#data-count"},
        {"Discarded Fires", "fire-analysis.html#discarded"},
        {"Fires Occurrence Summary", "fire-days.html#summary"},
        {"Class Definitions", "fire-days.html#summary"},
        {"Probability Analysis", "season-reports.html#probability"},
        {"Persistence Probabilit", "season-reports.html#persistence"},
        {"Daily Listing", "listings.html#daily"},
        {"Hourly Listing", "listings.html#hourly"},
        {"Fire Risk Export", "fire-risk-export.html#report"},
        {"Stats Listing", "graphs.html#export-data"},
        {"Fire-Day Percentiles", "fire-days.html#percentiles-report"},
        {"FDist File", "fire-analysis.html#fdist"},
        {"Nelson Dead Fuel Moistures", "menu-fires.html#nelson"},
        {"Header Information", "result-windows.html#header"},
        {".wxs", "menu-weather.html#wxs"},
    };
    static const std::pair<const char*, const char*> windows[] = {
        {"Vantr", "first-steps.html#working-set"},
        {"ClimSet", "climatology.html"},
        {"GraphView", "graphs.html#statistics"},
        {"MergedView", "graphs.html#merged"},
        {"Cumulative", "fire-days.html#cumulative"},
        {"FireStats", "fire-analysis.html#probability"},
        {"DPView", "fire-analysis.html#decision-points"},
        {"FireSummary", "fire-days.html#summary"},
        {"CandidatesView", "fire-analysis.html#candidates"},
        {"WeatherView", "records.html#weather"},
        {"NFDRS2016WxView", "records.html#weather"},
        {"FiresView", "records.html#fires"},
        {"PocketCard", "pocket-card.html"},
        {"DiurnalView", "diurnal.html#window"},
        {"WindRose", "winds.html#rose"},
        {"Term", "term-analysis.html#window"},
        {"EventLocatorDoc", "event-locator.html#report"},
        {"BatchOutputView", "batch.html#output"},
    };
    if (docName == QLatin1String("TextFile")) {
        for (const auto& [words, page] : reports)
            if (title.contains(QLatin1String(words), Qt::CaseInsensitive))
                return QLatin1String(page);
    }
    for (const auto& [name, page] : windows)
        if (docName == QLatin1String(name))
            return QLatin1String(page);
    return QStringLiteral("result-windows.html");
}

QString CHelpWindow::PageForWindow(const ChildFrame* frame)
{
    if (!frame)
        return WelcomePage();
    const DocTemplate* t = frame->GetDocTemplate();
    QString title = frame->windowTitle();
    if (const Document* doc = frame->GetActiveDocument(); doc && title.isEmpty())
        title = doc->GetTitle();
    return PageForWindow(t ? t->GetDocName() : QString(), title);
}

QString CHelpWindow::PageForWidget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant page = w->property("helpPage");
        if (page.isValid())
            return page.toString();
        if (const auto* frame = dynamic_cast<const ChildFrame*>(w))
            return PageForWindow(frame);
    }
    // Nothing of its own (the main window, a dialog of no window): the page
    // of the window in front.
    const WinApp* app = WinApp::Get();
    return PageForWindow(app && app->m_pMainWnd ? app->m_pMainWnd->MDIGetActive() : nullptr);
}

void CHelpWindow::ShowPage(const QString& page)
{
    m_pBrowser->setSource(QUrl(PagesRoot() + page));
    const QWidget* owner = parentWidget();
    if (owner && owner->windowType() == Qt::Dialog) {
        // Beside the dialog it explains, never over it.
        if (!isVisible() || frameGeometry().intersects(owner->frameGeometry()))
            MoveBesideOwner();
    } else if (!isVisible() && owner) {
        // First shown over the main window, not wherever the desktop puts it.
        const QRect main = owner->window()->frameGeometry();
        move(main.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

QRect CHelpWindow::PlaceBeside(const QRect& dialog, const QSize& frame, const QRect& screen)
{
    const int roomRight = screen.right() - dialog.right();
    const int roomLeft = dialog.left() - screen.left();
    int width = frame.width();
    int x = 0;
    if (roomRight >= width) {
        x = dialog.right() + 1;
    } else if (roomLeft >= width) {
        x = dialog.left() - width;
    } else {
        // Narrower, on the wider side; still a page to read.
        constexpr int kNarrowest = 320;
        const bool right = roomRight >= roomLeft;
        width = std::max(std::max(roomRight, roomLeft), std::min(kNarrowest, frame.width()));
        x = right ? dialog.right() + 1 : dialog.left() - width;
    }
    width = std::min(width, screen.width());
    const int height = std::min(frame.height(), screen.height());
    x = std::clamp(x, screen.left(), screen.right() + 1 - width);
    const int y = std::clamp(dialog.top(), screen.top(), screen.bottom() + 1 - height);
    return QRect(x, y, width, height);
}

void CHelpWindow::MoveBesideOwner()
{
    QWidget* owner = parentWidget();
    // The frame the window manager adds: the help's own once it has one,
    // else the dialog's.
    const auto frameOf = [](const QWidget* w) {
        const QRect outer = w->frameGeometry();
        const QRect inner = w->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    };
    QMargins frame = frameOf(this);
    if (frame.isNull())
        frame = frameOf(owner);
    const QScreen* screen = owner->screen();
    const QRect free = screen ? screen->availableGeometry() : owner->frameGeometry();
    const QRect place = PlaceBeside(owner->frameGeometry(), size().grownBy(frame), free);
    resize(place.size().shrunkBy(frame));
    move(place.topLeft());
}

void CHelpWindow::OpenFind()
{
    m_pFind->setFocus(Qt::ShortcutFocusReason);
    m_pFind->selectAll();
}

bool CHelpWindow::FindNext(const QString& text)
{
    if (text.trimmed().isEmpty())
        return false;
    // "ERC" is the word, not the letters inside "percentile": whole words
    // first, parts of words only when the page has no such word.
    const QTextDocument* page = m_pBrowser->document();
    const QTextDocument::FindFlags flags =
        page->find(text, 0, QTextDocument::FindWholeWords).isNull() ? QTextDocument::FindFlags()
                                                                     : QTextDocument::FindWholeWords;
    if (m_pBrowser->find(text, flags))
        return true;
    // Past the end: once more from the top.
    QTextCursor top = m_pBrowser->textCursor();
    top.movePosition(QTextCursor::Start);
    m_pBrowser->setTextCursor(top);
    if (m_pBrowser->find(text, flags))
        return true;
    m_pNotFound->setText(QStringLiteral("\"%1\" is not on this page.").arg(text.trimmed()));
    return false;
}
