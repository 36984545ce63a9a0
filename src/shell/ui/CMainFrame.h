#pragma once

#include "platform/ui/MainFrame.h"

#include <QPointer>
#include <QString>

#include <functional>

class Database;
class QTimer;

// The program's main window: menus 128 (no project window active) and 129
// (a project window active), toolbar 128, the status text, the commands on
// the frame as a whole and the three modeless option sheets.
class CMainFrame : public MainFrame
{
    Q_OBJECT

public:
    CMainFrame();
    ~CMainFrame() override;

    // The program's main window, or null.
    static CMainFrame* Get();

    // Builds menus, toolbar, accelerators and status bar. False when that
    // fails, which ends the start-up.
    bool LoadFrame();

    // Shows text in the first status pane for a few seconds (kDoneTextMs),
    // or until another message (a hover tip, a done text) takes its place;
    // then the pane shows the idle text. GetStatusText is the last text
    // given.
    void SetStatusText(const QString& text);
    const QString& GetStatusText() const { return m_strStatusText; }
    static QString IdleText() { return QStringLiteral("Ready"); }
    // What was just done, in the first pane for a few seconds; then the
    // idle text is back. Hover tips left behind go when another window or
    // control takes the focus.
    void ShowDoneText(const QString& text);
    static constexpr int kDoneTextMs = 8000;

    void OnWindowCloseReports();
    void OnWindowCloseAll();
    void OnDataCompact();
    void OnFileSaveAs();

    // Closes every window and option sheet that uses the connection db; a
    // project calls it before it closes its connection.
    void CloseWindowsUsing(Database* db);
    // Closes the windows made for the project of db that keep no connection
    // of their own (its text reports).
    void CloseReportsOf(Database* db);

    // Option sheets: open, or null. A sheet deletes itself when it closes.
    QPointer<QWidget> m_pGraphSheet;
    QPointer<QWidget> m_pReportSheet;
    QPointer<QWidget> m_pBatchSheet;

    // Makers of the sheets, given the parent, the project connection (null
    // without a project) and the first page; a command whose maker is not
    // set is unavailable.
    using SheetMaker = std::function<QWidget*(QWidget* parent, Database* db, int page)>;
    SheetMaker m_fnMakeGraphSheet;
    SheetMaker m_fnMakeReportSheet;
    SheetMaker m_fnMakeBatchSheet;

    // The Graph Options sheet for the project below the active window, as
    // a window without the command of its own (the wind rose) asks for it.
    void OpenGraphOptions();
    bool CanOpenGraphOptions() const { return static_cast<bool>(m_fnMakeGraphSheet); }

    void OnClose() override;

    // Menu ids.
    static constexpr int kMenuMain = 128;
    static constexpr int kMenuProject = 129;

private:
    void OpenSheet(QPointer<QWidget>& sheet, Database*& sheetDb, const SheetMaker& make, int page);
    bool SheetCommandEnabled() const;
    // The project connection of the active window; null when none.
    Database* ActiveWindowDatabase() const;
    // Path of the project of the active window; empty when none.
    QString ActiveProjectPath() const;
    // Opens a project file through the project template.
    void OpenProject(const QString& path);
    // The project for a sheet: its window's active view and connection.
    void FindProject(QWidget*& parent, Database*& db) const;

    QString m_strStatusText;
    // Ends the text of SetStatusText.
    QTimer* m_pStatusTextTimer;
    QMetaObject::Connection m_tipsOnActivate;
    QMetaObject::Connection m_tipsOnFocus;
    Database* m_pGraphSheetDb = nullptr;
    Database* m_pReportSheetDb = nullptr;
    Database* m_pBatchSheetDb = nullptr;
};
