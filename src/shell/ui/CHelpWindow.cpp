#include "shell/ui/CHelpWindow.h"

#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QDialogButtonBox>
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
#include <QRegion>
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
    m_bBesideOwner = false;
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

void CHelpWindow::ShowPage(const QString& page)
{
    m_pBrowser->setSource(QUrl(PagesRoot() + page));
    const QWidget* owner = parentWidget();
    if (owner && owner->windowType() == Qt::Dialog) {
        // Beside the dialog it explains, never over it.
        if (!isVisible() || !m_bBesideOwner || frameGeometry().intersects(owner->frameGeometry()))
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

namespace {

// Where a window of the size goes at a side of the dialog, inside the screen,
// its top at the top given where the screen lets it.
QRect AtSide(const QRect& dialog, bool right, const QSize& size, int top, const QRect& screen)
{
    const int x = right ? dialog.right() + 1 : dialog.left() - size.width();
    return QRect(std::clamp(x, screen.left(), screen.right() + 1 - size.width()),
                 std::clamp(top, screen.top(), screen.bottom() + 1 - size.height()), size.width(),
                 size.height());
}

// The buttons of a dialog in screen places: those of its button boxes, those
// of the dialog itself (not of a page or group inside it) and its default.
QRegion ButtonsOf(const QWidget* dialog)
{
    QRegion buttons;
    for (const QPushButton* b : dialog->findChildren<QPushButton*>()) {
        const QWidget* parent = b->parentWidget();
        if (b->isVisible() && b->window() == dialog &&
            (parent == dialog || qobject_cast<const QDialogButtonBox*>(parent) || b->isDefault()))
            buttons += QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    }
    return buttons;
}

} // namespace

QRect CHelpWindow::PlaceBeside(const QRect& dialog, const QRegion& buttons, const QSize& frame,
                               const QSize& least, const QRect& screen)
{
    const QSize size = frame.expandedTo(least).boundedTo(screen.size());
    const int roomRight = screen.right() - dialog.right();
    const int roomLeft = dialog.left() - screen.left();
    if (roomRight >= size.width())
        return AtSide(dialog, true, size, dialog.top(), screen);
    if (roomLeft >= size.width())
        return AtSide(dialog, false, size, dialog.top(), screen);
    // Room on neither side: the side with more, as wide as the room there
    // but no narrower than the least, so over the dialog; never over its
    // buttons: the other side, else above or below them, shorter.
    const bool moreRight = roomRight >= roomLeft;
    const auto widthAt = [&](bool right) {
        return std::clamp(right ? roomRight : roomLeft, std::min(least.width(), size.width()), size.width());
    };
    for (const bool right : {moreRight, !moreRight}) {
        const QRect place = AtSide(dialog, right, QSize(widthAt(right), size.height()), dialog.top(), screen);
        if (!buttons.intersects(place))
            return place;
    }
    const int leastHeight = std::min(least.height(), size.height());
    for (const bool right : {moreRight, !moreRight}) {
        const int width = widthAt(right);
        const QRect strip = AtSide(dialog, right, QSize(width, screen.height()), screen.top(), screen);
        const QRect covered = buttons.intersected(strip).boundingRect();
        const int above = covered.top() - screen.top();
        const int below = screen.bottom() - covered.bottom();
        if (std::max(above, below) < leastHeight)
            continue;
        if (above >= below) {
            const int height = std::min(size.height(), above);
            return AtSide(dialog, right, QSize(width, height), std::min(dialog.top(), covered.top() - height),
                          screen);
        }
        const int height = std::min(size.height(), below);
        return AtSide(dialog, right, QSize(width, height), std::max(dialog.top(), covered.bottom() + 1),
                      screen);
    }
    // Buttons from top to bottom on both sides: the side with more room.
    return AtSide(dialog, moreRight, QSize(widthAt(moreRight), size.height()), dialog.top(), screen);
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
    const QSize least = minimumSizeHint().expandedTo(minimumSize()).grownBy(frame);
    const QRect place =
        PlaceBeside(owner->frameGeometry(), ButtonsOf(owner), size().grownBy(frame), least, free);
    resize(place.size().shrunkBy(frame));
    move(place.topLeft());
    m_bBesideOwner = true;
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
