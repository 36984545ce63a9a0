#include "platform/ui/MainFrame.h"

#include "platform/db/DbException.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MdiArea.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StdCommandIds.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowListDialog.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

MainFrame::MainFrame(QWidget* parent)
    : QMainWindow(parent), m_pMdiArea(new MdiArea(this)), m_pToolBar(new QToolBar(this)),
      m_pMessagePane(new QLabel(this))
{
    setCentralWidget(m_pMdiArea);
    m_pToolBar->setObjectName(QStringLiteral("toolbar"));
    m_pToolBar->setIconSize(QSize(kToolBarIconSize, kToolBarIconSize));
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    statusBar()->addWidget(m_pMessagePane, 1);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &MainFrame::OnSubWindowActivated);
    m_pMdiArea->viewport()->installEventFilter(this);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &MainFrame::OnIdle);

    OnCommand(StdCmd::WindowCascade, [this] { CascadeWindows(); });
    OnCommand(StdCmd::WindowTileHorz, [this] { TileWindows(Qt::Vertical); });
    OnCommand(StdCmd::WindowTileVert, [this] { TileWindows(Qt::Horizontal); });
    OnCommand(StdCmd::WindowArrange, [this] { ArrangeIcons(); });
    OnCommand(StdCmd::AppExit, [this] { close(); });
}

MainFrame::~MainFrame()
{
    m_pMdiArea->viewport()->removeEventFilter(this);
    // Windows still open go while the area they live in is whole.
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* w : m_pMdiArea->subWindowList())
        windows.append(w);
    for (const QPointer<QMdiSubWindow>& w : windows)
        delete w.data();
}

void MainFrame::SetMenu(int nIDMenu, MenuLayout layout)
{
    m_menus[nIDMenu] = std::move(layout);
    if (nIDMenu == m_nShownMenu)
        m_nShownMenu = -1;
    RebuildMenuBar();
}

void MainFrame::SetDefaultMenu(int nIDMenu)
{
    m_nDefaultMenu = nIDMenu;
    RebuildMenuBar();
}

void MainFrame::SetToolBar(const std::vector<ToolBarButton>& buttons)
{
    m_pToolBar->clear();
    for (QAction* old : m_roleButtons.keys())
        old->deleteLater();
    m_roleButtons.clear();
    for (const ToolBarButton& b : buttons) {
        if (b.nID == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (b.roles.empty()) {
            action = GetAction(b.nID, b.strTip);
        } else {
            // Its own action: the menu item of the same id keeps its state.
            action = new QAction(b.strTip, this);
            action->setObjectName(QStringLiteral("tool%1").arg(b.nID));
            action->setData(b.nID);
            const std::vector<MenuRole> roles = b.roles;
            connect(action, &QAction::triggered, this, [this, roles] { RunFirstOfRole(roles); });
            m_roleButtons.insert(action, roles);
        }
        if (!b.strIcon.isEmpty())
            action->setIcon(QIcon(b.strIcon));
        action->setIconVisibleInMenu(false);
        action->setToolTip(b.strTip);
        action->setStatusTip(b.strTip);
        // Given back when a grey command's reason no longer holds.
        action->setProperty("ownTip", b.strTip);
        if (!b.strGreyReason.isEmpty())
            SetGreyReason(b.nID, b.strGreyReason);
        m_pToolBar->addAction(action);
    }
    UpdateToolBar();
}

void MainFrame::AddAccelerator(const QKeySequence& keys, int nID)
{
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [this, nID] { SendCommand(nID); });
}

QAction* MainFrame::GetAction(int nID, const QString& text)
{
    auto it = m_actions.find(nID);
    if (it != m_actions.end())
        return it.value();
    auto* action = new QAction(text, this);
    action->setObjectName(QStringLiteral("cmd%1").arg(nID));
    action->setData(nID);
    connect(action, &QAction::triggered, this, [this, nID] { SendCommand(nID); });
    m_actions.insert(nID, action);
    return action;
}

MenuRole MainFrame::RoleOf(const QAction* action)
{
    return action ? static_cast<MenuRole>(action->property("menuRole").toInt()) : MenuRole::None;
}

bool MainFrame::SendCommand(int nID)
{
    CmdUI state = QueryCommand(nID);
    if (!state.m_bEnabled)
        return false;
    // A command ends at a database error, which is shown; nothing leaves
    // into the event loop.
    bool handled = true;
    // A hover tip shown when the command started is stale once it has run
    // (a modal dialog swallows the leave that would clear it).
    statusBar()->clearMessage();
    try {
        handled = OnCmdMsg(nID, nullptr);
    } catch (const DbException& e) {
        ReportDBException(e);
    } catch (const std::exception& e) {
        AppMessageBox(QString::fromUtf8(e.what()), MsgButtons::Ok, MsgIcon::Stop, this);
    }
    statusBar()->clearMessage();
    // A command's tip the closing of its windows hands back (the pointer
    // coming back to the button that started it) comes after it ended; what
    // the command itself said stays.
    QMetaObject::invokeMethod(
        this, [this] { ClearCommandTip(); }, Qt::QueuedConnection);
    UpdateToolBar();
    return handled;
}

CmdUI MainFrame::QueryCommand(int nID)
{
    CmdUI state(nID);
    if (!OnCmdMsg(nID, &state))
        state.Enable(false);
    if (!state.m_bEnabled && state.m_strReason.isEmpty())
        state.m_strReason = m_greyReasons.value(nID);
    return state;
}

void MainFrame::ClearCommandTip()
{
    const QString shown = statusBar()->currentMessage();
    if (shown.isEmpty())
        return;
    for (const QAction* action : std::as_const(m_actions))
        if (action->statusTip() == shown) {
            statusBar()->clearMessage();
            return;
        }
}

QString MainFrame::GreyTip(const QString& own, const QString& reason)
{
    return own.isEmpty() ? reason : own + QLatin1Char('\n') + reason;
}

QString MainFrame::GreyStatusTip(const QString& own, const QString& reason)
{
    QString line = QString(reason).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return own.isEmpty() ? line : own + QStringLiteral(": ") + line;
}

void MainFrame::SetGreyReason(int nID, const QString& reason)
{
    m_greyReasons.insert(nID, reason);
}

void MainFrame::OnIdle()
{
    // A modal dialog's loop is not the frame's idle time.
    if (QApplication::activeModalWidget())
        return;
    UpdateToolBar();
}

void MainFrame::UpdateToolBar()
{
    for (QAction* action : m_pToolBar->actions()) {
        if (action->isSeparator())
            continue;
        const int nID = action->data().toInt();
        const auto role = m_roleButtons.constFind(action);
        if (role == m_roleButtons.constEnd()) {
            ApplyState(action, QueryCommand(nID));
            continue;
        }
        CmdUI state(nID);
        state.Enable(FirstCommandOfRole(*role) != 0);
        if (!state.m_bEnabled)
            state.m_strReason = m_greyReasons.value(nID);
        ApplyState(action, state);
    }
}

namespace {

// The first enabled command of the role in a menu entry, depth first
// through its popups; 0 when none is.
int FirstEnabledOfRole(MainFrame& frame, const QAction* entry, MenuRole role)
{
    if (const QMenu* menu = entry->menu()) {
        for (const QAction* a : menu->actions())
            if (!a->isSeparator())
                if (const int id = FirstEnabledOfRole(frame, a, role))
                    return id;
        return 0;
    }
    const int id = entry->data().toInt();
    return id != 0 && MainFrame::RoleOf(entry) == role && frame.QueryCommand(id).m_bEnabled ? id : 0;
}

} // namespace

int MainFrame::FirstCommandOfRole(const std::vector<MenuRole>& roles)
{
    if (m_bInRoleSearch)
        return 0;
    const QScopedValueRollback<bool> busy(m_bInRoleSearch, true);
    for (const MenuRole role : roles)
        for (const QAction* top : menuBar()->actions())
            if (top->menu())
                if (const int id = FirstEnabledOfRole(*this, top, role))
                    return id;
    return 0;
}

bool MainFrame::RunFirstOfRole(const std::vector<MenuRole>& roles)
{
    const int id = FirstCommandOfRole(roles);
    if (id == 0)
        return false;
    {
        // Held off while it runs: a command that sends a role's command
        // back finds it grey instead of running itself again.
        const QScopedValueRollback<bool> busy(m_bInRoleSearch, true);
        SendCommand(id);
    }
    // The buttons as the command left them, no longer held off.
    UpdateToolBar();
    return true;
}

void MainFrame::ArrangeIcons()
{
    // The icons in rows along the bottom of the area, left to right, the
    // rows upward.
    const int width = m_pMdiArea->viewport()->width();
    int x = 0;
    int y = m_pMdiArea->viewport()->height();
    int rowHeight = 0;
    for (QMdiSubWindow* w : m_pMdiArea->subWindowList()) {
        if (!w->isMinimized())
            continue;
        const QSize size = w->size();
        if (rowHeight == 0) {
            rowHeight = size.height();
            y -= rowHeight;
        } else if (x + size.width() > width) {
            x = 0;
            y -= rowHeight;
        }
        w->move(x, y);
        x += size.width();
    }
}

ChildFrame* MainFrame::MDIGetActive() const
{
    // The current window, also while another application has the focus.
    auto* frame = qobject_cast<ChildFrame*>(m_pMdiArea->currentSubWindow());
    if (frame && frame->IsDestroyed())
        return nullptr;
    return frame;
}

void MainFrame::MDIActivate(QMdiSubWindow* window)
{
    if (!window)
        return;
    m_pMdiArea->setActiveSubWindow(window);
    // The window's own focus, also while a dialog is in front: when that
    // dialog closes the focus comes back here and not to the window that
    // had it before, which would come to the front again.
    QWidget* focus = window->focusWidget() ? window->focusWidget() : window->widget();
    if (focus && !window->isAncestorOf(QApplication::focusWidget()))
        focus->setFocus(Qt::OtherFocusReason);
    // An inactive main window does not always report the change.
    OnSubWindowActivated(window);
}

QList<QMdiSubWindow*> MainFrame::GetChildWindows() const
{
    QList<QMdiSubWindow*> windows;
    const QList<QMdiSubWindow*> stack = m_pMdiArea->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        auto* frame = qobject_cast<ChildFrame*>(*it);
        if (frame && frame->IsDestroyed())
            continue;
        windows.append(*it);
    }
    // The active window first, whatever the stacking says.
    if (QMdiSubWindow* active = m_pMdiArea->currentSubWindow()) {
        if (windows.removeOne(active))
            windows.prepend(active);
    }
    return windows;
}

void MainFrame::OnClose()
{
    if (WinApp* app = WinApp::Get())
        app->CloseAllDocuments();
}

bool MainFrame::OnCmdMsg(int nID, CmdUI* pCmdUI)
{
    if (ChildFrame* frame = MDIGetActive())
        if (frame->OnCmdMsg(nID, pCmdUI))
            return true;
    if (HandleOwn(nID, pCmdUI))
        return true;
    WinApp* app = WinApp::Get();
    return app && app->OnCmdMsg(nID, pCmdUI);
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    OnClose();
    event->accept();
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pMdiArea->viewport() &&
        (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (event->type() == QEvent::ChildAdded) {
            if (auto* window = qobject_cast<QMdiSubWindow*>(child))
                OnWindowAdded(window);
        } else {
            // Also a window on its way out, no longer a subwindow by type.
            const auto before = m_titledWindows.size();
            m_titledWindows.removeIf(
                [child](const QPointer<QMdiSubWindow>& w) { return !w || w.data() == child; });
            // The one left of a pair loses its number.
            if (m_titledWindows.size() != before)
                NumberWindowTitles();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainFrame::OnWindowAdded(QMdiSubWindow* window)
{
    if (m_titledWindows.contains(window)) {
        NumberWindowTitles();
        return;
    }
    m_titledWindows.append(window);
    // The title as its owner gave it, without a number of ours.
    if (!window->property("baseTitle").isValid())
        window->setProperty("baseTitle", window->windowTitle());
    const QPointer<QMdiSubWindow> target(window);
    connect(window, &QWidget::windowTitleChanged, this, [this, target](const QString& title) {
        if (m_bNumbering || !target || !m_titledWindows.contains(target))
            return;
        target->setProperty("baseTitle", title);
        NumberWindowTitles();
    });
    NumberWindowTitles();
}

void MainFrame::NumberWindowTitles()
{
    if (m_bNumbering)
        return;
    m_titledWindows.removeIf([](const QPointer<QMdiSubWindow>& w) { return w.isNull(); });
    QList<QMdiSubWindow*> windows;
    QMap<QString, int> count;
    for (const QPointer<QMdiSubWindow>& w : std::as_const(m_titledWindows)) {
        auto* frame = qobject_cast<ChildFrame*>(w.data());
        if (frame && frame->IsDestroyed())
            continue;
        windows.append(w.data());
        ++count[w->property("baseTitle").toString()];
    }
    QMap<QString, int> number;
    m_bNumbering = true;
    for (QMdiSubWindow* w : std::as_const(windows)) {
        const QString base = w->property("baseTitle").toString();
        QString title = base;
        if (!base.isEmpty() && count.value(base) > 1)
            title += QStringLiteral(":%1").arg(++number[base]);
        if (w->windowTitle() != title)
            w->setWindowTitle(title);
    }
    m_bNumbering = false;
}

void MainFrame::OnUpdateFrameTitle()
{
    const QString app = QStringLiteral("Vantrel");
    ChildFrame* frame = MDIGetActive();
    Document* doc = frame ? frame->GetActiveDocument() : nullptr;
    // The active window's own title where its opener gave one (a graph's
    // "station - variable - Statistics Graph"), not its template's name.
    QString title = frame ? frame->windowTitle() : QString();
    if (title.isEmpty() && doc)
        title = doc->GetTitle();
    setWindowTitle(title.isEmpty() ? app : app + QStringLiteral(" - ") + title);
}

void MainFrame::RebuildMenuBar()
{
    int menuId = m_nDefaultMenu;
    if (ChildFrame* frame = MDIGetActive()) {
        DocTemplate* t = frame->GetDocTemplate();
        if (t && t->HasMenu() && m_menus.contains(t->GetResourceID()))
            menuId = t->GetResourceID();
    }
    if (menuId == m_nShownMenu)
        return;
    m_nShownMenu = menuId;
    QMenuBar* bar = menuBar();
    for (QAction* a : bar->actions())
        if (QMenu* m = a->menu())
            m->deleteLater();
    bar->clear();
    const auto it = m_menus.constFind(menuId);
    if (it == m_menus.constEnd())
        return;
    for (const MenuItem& item : *it) {
        QMenu* menu = bar->addMenu(item.strText);
        FillMenu(menu, item.items);
        if (IsWindowMenu(item.items)) {
            // Stands for the list of open windows, filled each time the menu
            // shows; it is their separator when there are any.
            QAction* marker = menu->addSeparator();
            marker->setObjectName(QStringLiteral("windowList"));
            marker->setVisible(false);
        }
    }
}

bool MainFrame::IsWindowMenu(const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items)
        if (item.nID == StdCmd::WindowCascade || item.nID == StdCmd::WindowTileHorz ||
            item.nID == StdCmd::WindowTileVert || item.nID == StdCmd::WindowArrange)
            return true;
    return false;
}

void MainFrame::FillWindowList(QMenu* menu, QAction* marker)
{
    for (QAction* a : menu->actions())
        if (a->property("windowEntry").toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : m_pMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto* frame = qobject_cast<ChildFrame*>(w);
        if (!w->isHidden() && !(frame && frame->IsDestroyed()))
            windows.append(w);
    }
    marker->setVisible(!windows.isEmpty());
    QMdiSubWindow* active = m_pMdiArea->currentSubWindow();
    // The active window is always listed: past the last entry it takes it.
    if (windows.indexOf(active) >= kMaxWindowEntries)
        windows[kMaxWindowEntries - 1] = active;
    for (int i = 0; i < windows.size() && i < kMaxWindowEntries; ++i) {
        QMdiSubWindow* w = windows[i];
        QString title = w->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title), menu);
        entry->setProperty("windowEntry", true);
        // Only the active window carries a mark.
        entry->setCheckable(w == active);
        entry->setChecked(w == active);
        const QPointer<QMdiSubWindow> target(w);
        connect(entry, &QAction::triggered, this, [this, target] { ActivateWindow(target); });
        menu->addAction(entry);
    }
    if (windows.size() > kMaxWindowEntries) {
        auto* more = new QAction(QStringLiteral("&More Windows..."), menu);
        more->setObjectName(QStringLiteral("moreWindows"));
        more->setProperty("windowEntry", true);
        connect(more, &QAction::triggered, this, [this] { OnMoreWindows(); });
        menu->addAction(more);
    }
}

void MainFrame::CascadeWindows()
{
    const QRect area = m_pMdiArea->viewport()->rect();
    const int step = std::max(8, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    // Bottom of the stack first, so the window on top stays in front; each
    // at its own size within the area, a new run begins one step right of
    // the last where the next would leave the area.
    int left = 0;
    QPoint pos(0, 0);
    for (QMdiSubWindow* w : m_pMdiArea->subWindowList(QMdiArea::StackingOrder)) {
        auto* frame = qobject_cast<ChildFrame*>(w);
        if (w->isHidden() || w->isMinimized() || (frame && frame->IsDestroyed()))
            continue;
        if (w->isMaximized())
            w->showNormal();
        const QSize size = w->sizeHint().expandedTo(w->minimumSizeHint()).boundedTo(area.size());
        if (!area.contains(QRect(pos, size))) {
            left += step;
            pos = QPoint(left, 0);
            if (!area.contains(QRect(pos, size))) {
                left = 0;
                pos = QPoint(0, 0);
            }
        }
        w->setGeometry(QRect(pos, size));
        pos += QPoint(step, step);
    }
}

void MainFrame::ActivateWindow(QMdiSubWindow* target)
{
    if (!target)
        return;
    // A minimised window comes back at its own size.
    if (target->isMinimized())
        target->showNormal();
    MDIActivate(target);
}

void MainFrame::OnMoreWindows()
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : m_pMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto* frame = qobject_cast<ChildFrame*>(w);
        if (!w->isHidden() && !(frame && frame->IsDestroyed()))
            windows.append(w);
    }
    WindowListDialog dialog(windows, m_pMdiArea->currentSubWindow(), this);
    if (dialog.exec() == QDialog::Accepted)
        ActivateWindow(dialog.Chosen());
}

void MainFrame::FillMenu(QMenu* menu, const std::vector<MenuItem>& items)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    // A grey item's tool tip says why it is grey.
    menu->setToolTipsVisible(true);
    for (const MenuItem& item : items) {
        if (!item.items.empty()) {
            FillMenu(menu->addMenu(item.strText), item.items);
        } else if (item.nID == WinApp::kIdFileMruFirst) {
            // Stands for the recent files, filled each time the menu shows.
            QAction* marker = menu->addSeparator();
            marker->setObjectName(QStringLiteral("mru"));
            marker->setVisible(false);
        } else if (item.nID == 0) {
            menu->addSeparator();
        } else {
            // The menu's text, also when a toolbar button made the action.
            QAction* action = GetAction(item.nID, item.strText);
            action->setText(item.strText);
            // One id may save in one window and mean nothing of the kind in
            // another: the menu being built says which.
            action->setProperty("menuRole", static_cast<int>(item.role));
            menu->addAction(action);
        }
    }
}

void MainFrame::FillRecentFiles(QMenu* menu, QAction* before)
{
    for (QAction* a : menu->actions())
        if (a->property("mruEntry").toBool())
            menu->removeAction(a);
    WinApp* app = WinApp::Get();
    const QStringList files = app ? app->GetRecentFiles() : QStringList();
    if (files.isEmpty()) {
        // A grey line of its own: the entries' commands keep their state.
        if (!m_pNoRecentFile) {
            m_pNoRecentFile = new QAction(QStringLiteral("Recent File"), this);
            m_pNoRecentFile->setProperty("mruEntry", true);
            m_pNoRecentFile->setEnabled(false);
        }
        menu->insertAction(before, m_pNoRecentFile);
        return;
    }
    for (int i = 0; i < files.size() && i <= WinApp::kIdFileMruLast - WinApp::kIdFileMruFirst;
         ++i) {
        QAction* entry = GetAction(WinApp::kIdFileMruFirst + i);
        entry->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(files[i])));
        entry->setProperty("mruEntry", true);
        menu->insertAction(before, entry);
        ApplyState(entry, QueryCommand(WinApp::kIdFileMruFirst + i));
    }
}

void MainFrame::UpdateMenu(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("mru")) {
            FillRecentFiles(menu, action);
            continue;
        }
        if (action->objectName() == QLatin1String("windowList")) {
            FillWindowList(menu, action);
            continue;
        }
        if (action->isSeparator() || action->menu() || !action->data().isValid())
            continue;
        ApplyState(action, QueryCommand(action->data().toInt()));
    }
}

void MainFrame::ApplyState(QAction* action, const CmdUI& state)
{
    action->setEnabled(state.m_bEnabled);
    if (state.m_nCheck >= 0) {
        action->setCheckable(true);
        action->setChecked(state.m_nCheck != 0);
    }
    if (!state.m_strText.isEmpty())
        action->setText(state.m_strText);
    // A grey command names itself, then what would make it available; its
    // own tips come back once it is enabled.
    const QString reason = state.m_bEnabled ? QString() : state.m_strReason;
    const QString own = action->property("ownTip").toString();
    if (reason.isEmpty()) {
        action->setToolTip(own);
        action->setStatusTip(own);
    } else {
        action->setToolTip(GreyTip(own, reason));
        action->setStatusTip(GreyStatusTip(own, reason));
    }
}

void MainFrame::ForgetFrame(ChildFrame* frame)
{
    if (!frame || m_pLastActive != frame)
        return;
    if (Document* doc = frame->GetActiveDocument())
        disconnect(doc, nullptr, this, nullptr);
    disconnect(frame, &QWidget::windowTitleChanged, this, nullptr);
    m_pLastActive = nullptr;
}

void MainFrame::OnSubWindowActivated(QMdiSubWindow*)
{
    // The area reports null when the application loses the focus; the
    // current window is what counts.
    ChildFrame* frame = MDIGetActive();
    if (frame != m_pLastActive) {
        View* oldView = m_pLastActive ? m_pLastActive->GetActiveView() : nullptr;
        View* newView = frame ? frame->GetActiveView() : nullptr;
        if (oldView)
            oldView->OnActivateView(false, newView, oldView);
        if (newView)
            newView->OnActivateView(true, newView, oldView);
        if (m_pLastActive) {
            if (Document* doc = m_pLastActive->GetActiveDocument())
                disconnect(doc, nullptr, this, nullptr);
            disconnect(m_pLastActive, &QWidget::windowTitleChanged, this, nullptr);
        }
        m_pLastActive = frame;
        if (frame) {
            if (Document* doc = frame->GetActiveDocument())
                connect(doc, &Document::titleChanged, this, [this] { OnUpdateFrameTitle(); });
            connect(frame, &QWidget::windowTitleChanged, this, [this] { OnUpdateFrameTitle(); });
        }
    }
    RebuildMenuBar();
    OnUpdateFrameTitle();
    UpdateToolBar();
}

void MainFrame::TileWindows(Qt::Orientation orientation)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : m_pMdiArea->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            windows.append(w);
    if (windows.isEmpty())
        return;
    const QRect area = m_pMdiArea->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[i];
        w->showNormal();
        if (orientation == Qt::Vertical) {
            const int h = area.height() / n;
            w->setGeometry(0, i * h, area.width(), h);
        } else {
            const int width = area.width() / n;
            w->setGeometry(i * width, 0, width, area.height());
        }
    }
}
