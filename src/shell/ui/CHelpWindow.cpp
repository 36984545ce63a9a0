#include "shell/ui/CHelpWindow.h"

#include "shell/ui/HelpPlacement.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/WinApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QMdiSubWindow>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QSize>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVariant>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

bool IsDialog(const QWidget* w)
{
    return w && w->windowType() == Qt::Dialog;
}

// A dialog's kind of window: the window manager keeps it above the window
// it is shown for.
constexpr Qt::WindowFlags kDialogKind = Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// The kind of window the help is for its owner. A dialog's kind for a
// dialog: the window manager keeps it above its owner. A plain window for
// the main window: a click into the main window puts that above it.
Qt::WindowFlags KindFor(const QWidget* owner)
{
    return IsDialog(owner) ? kDialogKind
                           : Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
}

// The frame the window manager put round a window; none before it framed
// it, or where nothing frames windows.
QMargins FrameOf(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

} // namespace

CHelpWindow::CHelpWindow(QWidget* parent)
    : QWidget(parent, KindFor(parent)),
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
    // Clicks into the program's other windows.
    qApp->installEventFilter(this);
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
    const bool shown = isVisible();
    Remake(owner, KindFor(owner));
    if (owner)
        owner->installEventFilter(this);
    if (shown)
        show();
}

bool CHelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
        // The first move of a window made anew is where the window manager
        // put it: back where the old one stood.
        if (watched == this && m_keepFrameAt && !m_bPlacing) {
            const QPoint at = *m_keepFrameAt;
            m_keepFrameAt.reset();
            if (pos() != at)
                move(at);
        }
        PlaceAgainOnceFramed(watched);
        break;
    case QEvent::Resize:
    case QEvent::Expose:
        PlaceAgainOnceFramed(watched);
        break;
    default:
        break;
    }
    // The owner goes (a dialog ends): the help stays, with the next one,
    // moved off the window that is then in front where it lies over it.
    if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous()) {
        QWidget* next = NextOwner();
        if (next != parentWidget()) {
            SetOwner(next);
            if (isVisible() && CoversExplained())
                MoveBesideExplained();
        }
    }
    // A click into another window of the program puts that window above the
    // help: a dialog just above it (the one the help belongs to only where
    // the help lies over it, else the help stays above it), a main window
    // wholly.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && isVisible()) {
        QWidget* into = static_cast<QWidget*>(watched)->window();
        const bool popup = into->windowType() == Qt::Popup || into->windowType() == Qt::ToolTip;
        if (into != this && !popup) {
            if (!IsDialog(into))
                GoUnder();
            else if (into != parentWidget() || frameGeometry().intersects(into->frameGeometry()))
                GoUnder(into);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CHelpWindow::Remake(QWidget* owner, Qt::WindowFlags kind, QWindow* keptAbove)
{
    // The new window has no frame yet: the window manager may put it higher
    // by its title bar, so its first move takes it back where the old
    // frame stood.
    const QRect place = geometry();
    const QPoint at = pos();
    const bool framed = !FrameOf(this).isNull();
    m_bPlacing = true;
    setParent(owner, kind);
    setGeometry(place);
    m_bPlacing = false;
    m_pKeptAbove = keptAbove;
    if (framed)
        m_keepFrameAt = at;
}

QWindow* CHelpWindow::KeptAbove() const
{
    if (windowType() != Qt::Dialog)
        return nullptr;
    if (m_pKeptAbove)
        return m_pKeptAbove;
    const QWidget* owner = parentWidget();
    return owner ? owner->window()->windowHandle() : nullptr;
}

void CHelpWindow::setVisible(bool visible)
{
    if (!visible || isVisible() || !m_pKeptAbove || windowType() != Qt::Dialog) {
        QWidget::setVisible(visible);
        return;
    }
    // The window manager reads the window the help is kept above as it
    // shows; the program keeps its owner there after, as a modal owner
    // blocks every window that is not its own.
    create();
    QWindow* handle = windowHandle();
    QWindow* own = handle->transientParent();
    handle->setTransientParent(m_pKeptAbove);
    QWidget::setVisible(true);
    handle->setTransientParent(own);
}

void CHelpWindow::GoUnder(QWidget* above)
{
    // The window the dialog clicked into is kept above: the help goes there,
    // under that dialog only.
    QWindow* under = above && above->windowHandle() ? above->windowHandle()->transientParent() : nullptr;
    if (!under && above)
        if (const WinApp* app = WinApp::Get(); app && app->m_pMainWnd && app->m_pMainWnd != above)
            under = app->m_pMainWnd->windowHandle();
    if (under == windowHandle())
        under = nullptr;
    // A main window clicked into goes above it: a plain window, not kept
    // above any.
    const Qt::WindowFlags kind = under ? kDialogKind : KindFor(nullptr);
    if (windowType() != (kind & Qt::WindowType_Mask) || KeptAbove() != under) {
        Remake(parentWidget(), kind, under);
        setAttribute(Qt::WA_ShowWithoutActivating);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    if (above) {
        // The window clicked into keeps the keys, F1 among them.
        above->raise();
        above->activateWindow();
    } else {
        lower();
    }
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

QString CHelpWindow::PageForWindow(const QString& docName)
{
    // One template per kind of window; the text reports share one and each
    // declares its own page (the report windows' page for none).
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
    for (const auto& [name, page] : windows)
        if (docName == QLatin1String(name))
            return QLatin1String(page);
    return QStringLiteral("result-windows.html");
}

QString CHelpWindow::PageForWindow(const ChildFrame* frame)
{
    if (!frame)
        return WelcomePage();
    if (const QVariant page = frame->property("helpPage"); page.isValid())
        return page.toString();
    const DocTemplate* t = frame->GetDocTemplate();
    return PageForWindow(t ? t->GetDocName() : QString());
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

QWidget* CHelpWindow::Explained() const
{
    QWidget* owner = parentWidget();
    if (!owner || IsDialog(owner))
        return owner;
    const WinApp* app = WinApp::Get();
    if (app && app->m_pMainWnd == owner)
        if (ChildFrame* front = app->m_pMainWnd->MDIGetActive())
            return front;
    return owner;
}

void CHelpWindow::ShowPage(const QString& page)
{
    m_pBrowser->setSource(QUrl(PagesRoot() + page));
    QWidget* owner = parentWidget();
    // Put under another window since: above its owner again.
    if (owner && (windowType() != (KindFor(owner) & Qt::WindowType_Mask) || m_pKeptAbove))
        Remake(owner, KindFor(owner));
    // Beside the window it explains, never over its buttons.
    if (QWidget* explained = Explained())
        if (!isVisible() || m_pPlacedBeside != explained || CoversExplained())
            MoveBesideExplained();
    show();
    raise();
    activateWindow();
}

namespace {

// A window's place on the screen: a document window's inside its area.
QRect ScreenPlace(const QWidget* window)
{
    if (window->isWindow())
        return window->frameGeometry();
    QRect place(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (const QWidget* area = window->parentWidget())
        place &= QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
    return place;
}

} // namespace

QRect CHelpWindow::PlaceBeside(const QRect& dialog, const QRegion& buttons, const QSize& frame,
                               const QSize& least, const QRect& screen)
{
    HelpKeepOff keepOff;
    keepOff.buttons = buttons;
    return PlaceHelpBeside(dialog, keepOff, frame, least, screen);
}

bool CHelpWindow::CoversExplained() const
{
    const QWidget* explained = Explained();
    const QRect place = frameGeometry();
    return explained && (place.intersects(ScreenPlace(explained)) || HelpKeepOffOf(explained).buttons.intersects(place));
}

void CHelpWindow::MoveBesideExplained()
{
    QWidget* explained = Explained();
    if (!explained)
        return;
    // The frames the window manager adds, each window's own once it has
    // one; one still to come is taken to be as the other's, else as the
    // main window's.
    QWidget* top = explained->window();
    const WinApp* app = WinApp::Get();
    const QMargins own = FrameOf(this);
    const QMargins theirs = FrameOf(top);
    const QMargins mainFrame = app && app->m_pMainWnd ? FrameOf(app->m_pMainWnd) : QMargins();
    const auto firstOf = [](std::initializer_list<QMargins> frames) {
        for (const QMargins& f : frames)
            if (!f.isNull())
                return f;
        return QMargins();
    };
    const QMargins frame = firstOf({own, theirs, mainFrame});
    QRect around = ScreenPlace(explained);
    if (explained == top && theirs.isNull())
        around = top->geometry().marginsAdded(firstOf({own, mainFrame}));
    const QScreen* screen = explained->screen();
    const QRect free = screen ? screen->availableGeometry() : top->frameGeometry();
    const QSize least = minimumSizeHint().expandedTo(minimumSize()).grownBy(frame);
    const QRect place = PlaceHelpBeside(around, HelpKeepOffOf(explained), size().grownBy(frame), least, free);
    m_keepFrameAt.reset();
    m_bPlacing = true;
    resize(place.size().shrunkBy(frame));
    move(place.topLeft());
    m_bPlacing = false;
    m_pPlacedBeside = explained;
    m_placedFrame = own;
    m_placedAround = ScreenPlace(explained);
    m_bSettling = own.isNull() || theirs.isNull();
}

void CHelpWindow::PlaceAgainOnceFramed(const QObject* watched)
{
    if (m_bPlacing || !isVisible())
        return;
    const bool help = watched == this || watched == windowHandle();
    QWidget* explained = Explained();
    if (!m_bSettling || !explained || m_pPlacedBeside != explained)
        return;
    QWidget* top = explained->window();
    if (!help && watched != top && watched != top->windowHandle())
        return;
    // The help framed, or the window it explains framed (grown by its
    // frame, or placed anew by the window manager) under it.
    if (help ? FrameOf(this) != m_placedFrame : ScreenPlace(explained) != m_placedAround && CoversExplained())
        MoveBesideExplained();
    else if (!FrameOf(this).isNull() && !FrameOf(top).isNull())
        m_bSettling = false;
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
