#pragma once

#include "platform/ui/CmdTarget.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>

#include <vector>

class ChildFrame;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

// What a command item does with its window's content, said where the menu
// is built: the toolbar's Save As and Print run the first such entry of the
// active window's menus.
enum class MenuRole { None, Save, SaveAs, Print };

// One item of a menu: a command (id, text and role), a separator (id 0, no
// text) or a popup (text and items). The recent-file entries go where an
// item with WinApp::kIdFileMruFirst stands.
struct MenuItem
{
    int nID = 0;
    QString strText;
    std::vector<MenuItem> items;
    MenuRole role = MenuRole::None;

    static MenuItem Separator() { return {}; }
};
using MenuLayout = std::vector<MenuItem>;

// One toolbar button (id 0 is a separator): its command, its tool tip (also
// the status tip), the file of its icon, and what to do when the command is
// grey and whoever disabled it gave no reason (also when no window of the
// moment handles it). A button with roles is no command of its own: it runs
// the first enabled item of the shown menus that has the first role, else
// the second, and so on; its id only names it.
struct ToolBarButton
{
    int nID = 0;
    QString strTip;
    QString strIcon;
    QString strGreyReason;
    std::vector<MenuRole> roles;
};

// The main window: an MDI area for the document windows, menus built from
// command ids (one action per id, its state asked before a menu shows), a
// toolbar, a status bar, and the routing of commands to the active view, its
// document and frame, this frame and the application.
class MainFrame : public QMainWindow, public CmdTarget
{
    Q_OBJECT

public:
    explicit MainFrame(QWidget* parent = nullptr);
    ~MainFrame() override;

    QMdiArea* GetMdiArea() const { return m_pMdiArea; }

    // Menus by id; the menu of the active window's template shows, and the
    // default menu when no window is active or its template has none.
    void SetMenu(int nIDMenu, MenuLayout layout);
    bool HasMenu(int nIDMenu) const { return m_menus.contains(nIDMenu); }
    void SetDefaultMenu(int nIDMenu);
    int GetShownMenu() const { return m_nShownMenu; }
    void SetToolBar(const std::vector<ToolBarButton>& buttons);
    void AddAccelerator(const QKeySequence& keys, int nID);

    // The action of a command id (made on first use).
    QAction* GetAction(int nID, const QString& text = QString());
    // The role of a command's action as the menu shown last gave it.
    static MenuRole RoleOf(const QAction* action);
    // Runs a command when it is enabled; true when it ran.
    bool SendCommand(int nID);
    // Asks the state of a command as a menu would; a grey command without a
    // reason of its own gets the one set with SetGreyReason.
    CmdUI QueryCommand(int nID);
    // The reason a grey command gives, in its menu item and toolbar button
    // alike, when the one that disabled it gave none or nothing handles it.
    void SetGreyReason(int nID, const QString& reason);
    // The tips of a grey command: its own tip (its name; none for a menu
    // item) first, then the reason. The status tip is one line.
    static QString GreyTip(const QString& own, const QString& reason);
    static QString GreyStatusTip(const QString& own, const QString& reason);
    // The first enabled command of the shown menus that has the first of
    // roles, else the second, ...; depth first through popups. 0 when none
    // is, and while a search or the command it found is under way (a
    // command that asks again finds nothing instead of itself).
    int FirstCommandOfRole(const std::vector<MenuRole>& roles);
    // Runs what FirstCommandOfRole finds; false when it finds nothing.
    bool RunFirstOfRole(const std::vector<MenuRole>& roles);
    // Refreshes the state of every toolbar button; also runs whenever the
    // event loop falls idle, so a button never shows another state than its
    // menu item.
    void UpdateToolBar();

    // Document windows.
    ChildFrame* MDIGetActive() const;
    void MDIActivate(QMdiSubWindow* window);
    // Every document window from the active one down the window order.
    QList<QMdiSubWindow*> GetChildWindows() const;
    // Window > Cascade: each window at its size hint, one title bar down and
    // right of the one below it, all inside the area.
    void CascadeWindows();
    // Window > Arrange Icons: the minimized windows lined up again.
    void ArrangeIcons();

    QLabel* GetMessagePane() const { return m_pMessagePane; }
    static constexpr int kToolBarIconSize = 32;
    // Open windows listed in the Window menu.
    static constexpr int kMaxWindowEntries = 9;
    QToolBar* GetToolBar() const { return m_pToolBar; }

    // Closing at the user's request; by default closes every document.
    virtual void OnClose();

    bool OnCmdMsg(int nID, CmdUI* pCmdUI) override;

    // A frame being destroyed: it stops being the active one before the
    // area below it reports the change.
    void ForgetFrame(ChildFrame* frame);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Follows the windows that come into the MDI area and go, for their titles.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The document windows' frame title changed or another one is active.
    virtual void OnUpdateFrameTitle();

private:
    void RebuildMenuBar();
    void FillMenu(QMenu* menu, const std::vector<MenuItem>& items);
    void FillRecentFiles(QMenu* menu, QAction* before);
    // A top-level menu holding the window arrangement commands also lists
    // the open windows, numbered, the active one checked.
    static bool IsWindowMenu(const std::vector<MenuItem>& items);
    void FillWindowList(QMenu* menu, QAction* marker);
    // Every open window in a list to choose from, when the menu cannot hold
    // them all.
    void OnMoreWindows();
    void ActivateWindow(QMdiSubWindow* target);
    void UpdateMenu(QMenu* menu);
    void ApplyState(QAction* action, const CmdUI& state);
    void OnSubWindowActivated(QMdiSubWindow* window);
    void OnIdle();
    // Clears the status bar when it shows the tip of one of the commands.
    void ClearCommandTip();
    void TileWindows(Qt::Orientation orientation);
    // Windows of one title are told apart as "title:1", "title:2" ... in the
    // order they came; a title alone carries no number.
    void NumberWindowTitles();
    void OnWindowAdded(QMdiSubWindow* window);

    QMdiArea* m_pMdiArea;
    QToolBar* m_pToolBar;
    QLabel* m_pMessagePane;
    QMap<int, MenuLayout> m_menus;
    QMap<int, QAction*> m_actions;
    int m_nDefaultMenu = 0;
    int m_nShownMenu = -1;
    QPointer<ChildFrame> m_pLastActive;
    QAction* m_pNoRecentFile = nullptr;
    QMap<int, QString> m_greyReasons;
    // The toolbar buttons that run a menu item by its role.
    QMap<QAction*, std::vector<MenuRole>> m_roleButtons;
    bool m_bInRoleSearch = false;
    // The area's windows in the order they came, for their numbers.
    QList<QPointer<QMdiSubWindow>> m_titledWindows;
    bool m_bNumbering = false;
};
