#include "shell/ui/CMainFrame.h"

#include "database/ProjectFiles.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"
#include "shell/AppHelpers.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/CCompactDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

namespace {

MenuItem Cmd(int id, const char* text)
{
    return {id, QString::fromUtf8(text), {}};
}

MenuItem Popup(const char* text, std::vector<MenuItem> items)
{
    return {0, QString::fromUtf8(text), std::move(items)};
}

const MenuItem kSep = MenuItem::Separator();
const MenuItem kRecentFiles = {WinApp::kIdFileMruFirst, QString(), {}};

MenuLayout MainMenu()
{
    return {
        Popup("&File", {Cmd(32832, "&New\tCtrl+N"), Cmd(57601, "&Open...\tCtrl+O"), kSep,
                        Cmd(57606, "P&rint Setup..."), kSep, kRecentFiles, kSep,
                        Cmd(57665, "E&xit Vantrel")}),
        Popup("&Help", {Cmd(32804, "&Online Help"), kSep, Cmd(57664, "&About Vantrel...")}),
    };
}

MenuLayout ProjectMenu()
{
    return {
        Popup("&File",
              {Cmd(32832, "&New\tCtrl+N"), Cmd(57601, "&Open...\tCtrl+O"), Cmd(57602, "&Close"),
               Cmd(57603, "&Save\tCtrl+S"), Cmd(32833, "Save &As..."), kSep,
               Cmd(57607, "&Print...\tCtrl+P"), Cmd(57606, "P&rint Setup..."), kSep, kRecentFiles,
               kSep, Cmd(57665, "E&xit Vantrel")}),
        Popup("&Data", {Cmd(32773, "&Import..."), Cmd(32817, "&Stations"), Cmd(32772, "SI&GS"),
                        Cmd(32828, "&Agencies"),
                        Popup("User &Variables", {Cmd(32886, "&Manage"), Cmd(32887, "&Import Data"),
                                                  Cmd(32888, "&View Observations")}),
                        kSep, Cmd(32831, "&Compact")}),
        Popup("Weathe&r",
              {Cmd(32771, "&Climatology"), Cmd(32834, "&Event Locator"),
               Cmd(32852, "&Fire Danger Projections"),
               Popup("&Hourly Data Analysis",
                     {Cmd(32862, "&Hourly Listings"), Cmd(32866, "&Glimfen/Tarnwick Exports"),
                      Cmd(32939, "Hourly &Event Locator"),
                      Popup("&Calculated SOW/WetFlag",
                            {Cmd(32984, "SR_SOW &Thresholds"), Cmd(32985, "&Options"),
                             Cmd(32986, "&Recalculate SR_SOW/SR_WetFlag")})}),
               Cmd(32796, "&Pocket Card"),
               Popup("&Season Reports",
                     {Cmd(32800, "Probability &Analysis"), Cmd(32815, "&Daily Listing"),
                      Cmd(32785, "Percentile &Weather"), Cmd(32906, "Glimfen Fire Risk Export")}),
               Cmd(32830, "&Winds"),
               Popup("&Term", {Cmd(32964, "&General"), Cmd(32965, "&Working Set")}),
               Popup("&View Observations", {Cmd(32857, "&Daily"), Cmd(32859, "&All")}),
               Cmd(32854, "&Ketrion"), Cmd(32934, "Custom Yearly &Initialization")}),
        Popup("F&ires", {Cmd(32818, "&Associations"),
                         Popup("&Summary", {Cmd(32801, "&General"), Cmd(32824, "&Working Set")}),
                         Cmd(32802, "&Fire Analysis"), Cmd(32945, "Fire &Business Candidates")}),
        Popup("&Options",
              {Cmd(32819, "&Graph Options"), Cmd(32892, "&Report Options"),
               Popup("GS&I Options", {Cmd(32987, "&Current SIG/Station"), Cmd(32988, "&Defaults")}),
               Popup("&Statistical Cause Codes",
                     {Cmd(32993, "&ZOLT Codes"), Cmd(32994, "&DOI Codes")}),
               Popup("Snow &Flag",
                     {Cmd(33001, "&Set By Filter"), Cmd(33002, "Set &Hourly from Daily")}),
               Cmd(33003, "Set &Daily Obs")}),
        Popup("&Batch",
              {Cmd(32900, "&Create new batch"), Cmd(32902, "&Manage batch list"),
               Cmd(32909, "&Interactive"), Cmd(32891, "&Restore previous run settings..."),
               Cmd(32905, "&Saved run maintenance..."), Cmd(32940, "&Enable Run Saving"),
               Popup("Batch/Run Options",
                     {Cmd(32903, "&General Batch Options"), Cmd(32990, "&Autosave Options")})}),
        Popup("&Window",
              {Cmd(57650, "&Cascade"), Cmd(57651, "Tile &Horizontal"), Cmd(57652, "Tile &Vertical"),
               Cmd(57649, "&Arrange Icons"),
               Popup("C&lose All", {Cmd(32779, "&Reports and Graphs"), Cmd(32780, "&Windows")})}),
        Popup("&Help", {Cmd(32804, "&Online Help"), kSep, Cmd(57664, "&About Vantrel...")}),
    };
}

std::vector<ToolBarButton> MainToolBar()
{
    const auto b = [](int id, const char* tip, const char* label) {
        return ToolBarButton{id, QString::fromUtf8(tip), QString::fromUtf8(label)};
    };
    const ToolBarButton sep;
    return {b(57604, "Save As", "SA"),
            b(57607, "Print", "Pr"),
            sep,
            b(32773, "Data Import", "Imp"),
            b(32817, "Weather Stations", "St"),
            b(32772, "Special Interest Groups", "SIG"),
            sep,
            b(32771, "Climatology", "Cl"),
            b(32815, "Daily Listing", "DL"),
            b(32796, "Pocket Card", "PC"),
            b(32785, "Percentile Weather", "PW"),
            b(32834, "Event Locator", "EL"),
            b(32852, "Fire Danger Projections", "FDP"),
            b(32854, "Ketrion", "K"),
            sep,
            b(32824, "Fires Summary Working Set", "FS"),
            b(32802, "Fires Analysis", "FA"),
            sep,
            b(32819, "Graph Options", "GO"),
            b(32789, "Overlays", "Ov"),
            sep,
            b(32943, "Add to Candidates List", "+C"),
            b(32945, "Fire Business Candidates", "FBC"),
            b(32845, "Decision Points", "DP"),
            sep,
            b(32857, "View Daily Weather Observations", "VD"),
            b(32859, "View All Weather Observations", "VA"),
            sep,
            b(57664, "About", "?")};
}

bool IsProjectWindow(const QMdiSubWindow* w)
{
    const auto* frame = qobject_cast<const ChildFrame*>(w);
    return frame && frame->GetRuntimeClassName() == QLatin1String("CChildFrame");
}

} // namespace

CMainFrame::CMainFrame()
{
    setWindowTitle(QStringLiteral("Vantrel"));
    OnCommand(32779, [this] { OnWindowCloseReports(); });
    OnCommand(32780, [this] { OnWindowCloseAll(); });
    OnCommand(32831, [this] { OnDataCompact(); });
    OnCommand(32833, [this] { OnFileSaveAs(); });
    const auto onProject = [this](CmdUI& ui) { ui.Enable(!ActiveProjectPath().isEmpty()); };
    OnUpdate(32831, onProject);
    OnUpdate(32833, onProject);

    OnCommand(32819, [this] { OpenSheet(m_pGraphSheet, m_pGraphSheetDb, m_fnMakeGraphSheet, 0); });
    OnCommand(32892,
              [this] { OpenSheet(m_pReportSheet, m_pReportSheetDb, m_fnMakeReportSheet, 0); });
    OnCommand(32903, [this] { OpenSheet(m_pBatchSheet, m_pBatchSheetDb, m_fnMakeBatchSheet, 0); });
    OnCommand(32990, [this] { OpenSheet(m_pBatchSheet, m_pBatchSheetDb, m_fnMakeBatchSheet, 1); });
    const auto sheetUpdate = [this](const SheetMaker& make) {
        return [this, &make](CmdUI& ui) { ui.Enable(make && SheetCommandEnabled()); };
    };
    OnUpdate(32819, sheetUpdate(m_fnMakeGraphSheet));
    OnUpdate(32892, sheetUpdate(m_fnMakeReportSheet));
    OnUpdate(32903, sheetUpdate(m_fnMakeBatchSheet));
    OnUpdate(32990, [this](CmdUI& ui) { ui.Enable(static_cast<bool>(m_fnMakeBatchSheet)); });
}

CMainFrame::~CMainFrame()
{
    if (WinApp* app = WinApp::Get(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

CMainFrame* CMainFrame::Get()
{
    WinApp* app = WinApp::Get();
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

bool CMainFrame::LoadFrame()
{
    SetMenu(kMenuMain, MainMenu());
    SetMenu(kMenuProject, ProjectMenu());
    SetDefaultMenu(kMenuMain);
    SetToolBar(MainToolBar());
    // Ctrl+N does what the New item says it does.
    AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_N), 32832);
    AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_O), 57601);
    AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_S), 57603);
    AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_P), 57607);
    resize(1024, 720);
    SetStatusText(GetSortOrderText(theApp.m_nVarSortOrder));
    return true;
}

void CMainFrame::SetStatusText(const QString& text)
{
    m_strStatusText = text;
    GetMessagePane()->setText(text);
}

void CMainFrame::OnWindowCloseReports()
{
    for (QMdiSubWindow* w : GetChildWindows()) {
        auto* frame = qobject_cast<ChildFrame*>(w);
        if (!frame)
            continue;
        const QString name = frame->GetRuntimeClassName();
        // Project windows and the climatology options window (a plain frame) stay.
        if (name == QLatin1String("CChildFrame") || name == QLatin1String("ChildFrame"))
            continue;
        frame->DestroyWindow();
    }
}

void CMainFrame::OnWindowCloseAll()
{
    for (QMdiSubWindow* w : GetChildWindows()) {
        auto* frame = qobject_cast<ChildFrame*>(w);
        if (frame && !IsProjectWindow(frame))
            frame->DestroyWindow();
    }
    if (WinApp* app = WinApp::Get())
        app->CloseAllDocuments();
}

void CMainFrame::CloseWindowsUsing(Database* db)
{
    if (!db)
        return;
    for (QMdiSubWindow* w : GetChildWindows()) {
        auto* frame = qobject_cast<ChildFrame*>(w);
        if (frame && !IsProjectWindow(frame) && frame->GetProjectDatabase() == db)
            frame->DestroyWindow();
    }
    const auto closeSheet = [db](QPointer<QWidget>& sheet, Database*& sheetDb) {
        if (sheet && sheetDb == db)
            delete sheet.data();
        if (!sheet)
            sheetDb = nullptr;
    };
    closeSheet(m_pGraphSheet, m_pGraphSheetDb);
    closeSheet(m_pReportSheet, m_pReportSheetDb);
    closeSheet(m_pBatchSheet, m_pBatchSheetDb);
}

void CMainFrame::OnClose()
{
    delete m_pGraphSheet.data();
    delete m_pBatchSheet.data();
    delete m_pReportSheet.data();
    OnWindowCloseReports();
    MainFrame::OnClose();
}

bool CMainFrame::SheetCommandEnabled() const
{
    ChildFrame* frame = MDIGetActive();
    if (!frame)
        return false;
    const QString name = frame->GetRuntimeClassName();
    return name == QLatin1String("CChildFrame") || name == QLatin1String("ChildFrame") ||
           name == QLatin1String("CSplitterFrame");
}

void CMainFrame::FindProject(QWidget*& parent, Database*& db) const
{
    parent = const_cast<CMainFrame*>(this);
    db = nullptr;
    for (QMdiSubWindow* w : GetChildWindows()) {
        if (!IsProjectWindow(w))
            continue;
        auto* frame = static_cast<ChildFrame*>(w);
        if (View* view = frame->GetActiveView())
            parent = view;
        db = frame->GetProjectDatabase();
        return;
    }
}

void CMainFrame::OpenSheet(QPointer<QWidget>& sheet, Database*& sheetDb, const SheetMaker& make,
                           int page)
{
    if (sheet) {
        sheet->raise();
        sheet->activateWindow();
        return;
    }
    if (!make)
        return;
    QWidget* parent = nullptr;
    Database* db = nullptr;
    FindProject(parent, db);
    QWidget* made = make(parent, db, page);
    if (!made)
        return;
    made->setAttribute(Qt::WA_DeleteOnClose);
    sheet = made;
    sheetDb = db;
    made->show();
}

QString CMainFrame::ActiveProjectPath() const
{
    ChildFrame* frame = MDIGetActive();
    if (!IsProjectWindow(frame))
        return QString();
    Document* doc = frame->GetActiveDocument();
    return doc ? doc->GetPathName() : QString();
}

void CMainFrame::OpenProject(const QString& path)
{
    if (WinApp* app = WinApp::Get())
        if (DocTemplate* project = app->FindTemplate(QStringLiteral("Vantr")))
            project->OpenDocumentFile(path);
}

void CMainFrame::OnDataCompact()
{
    CCompactDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString path = ActiveProjectPath();
    if (path.isEmpty())
        return;
    WaitCursor wait;
    OnWindowCloseAll();
    // The compacted copy replaces the project only once it is whole.
    QString error;
    if (!CompactProject(path, &error))
        AppMessageBox(QString::asprintf("Error: The database could not be compacted:\n%s\n\n%s",
                                        QDir::toNativeSeparators(path).toUtf8().constData(),
                                        error.toUtf8().constData()),
                      MsgButtons::Ok, MsgIcon::Exclamation, this);
    OpenProject(path);
}

void CMainFrame::OnFileSaveAs()
{
    const QString path = ActiveProjectPath();
    if (path.isEmpty())
        return;
    QDir::setCurrent(theApp.m_strLastDir);
    FileDialogRequest request;
    request.bSave = true;
    request.strDefExt = QStringLiteral("vtdb");
    request.strFilter = QStringLiteral("Vantrel Files (*.vtdb)|*.vtdb||");
    request.bOverwritePrompt = true;
    request.pParent = this;
    const QString target = GetFileName(request);
    if (!target.isEmpty()) {
        const QFileInfo from(path);
        const QFileInfo to(target);
        if (to.exists() && to.canonicalFilePath() == from.canonicalFilePath()) {
            AppMessageBox(QString::asprintf("Error: The project cannot be saved over itself:\n%s\n"
                                            "Choose another file name.",
                                            QDir::toNativeSeparators(target).toUtf8().constData()),
                          MsgButtons::Ok, MsgIcon::Exclamation, this);
        } else {
            WaitCursor wait;
            OnWindowCloseAll();
            QString error;
            if (CopyProjectTo(path, target, &error)) {
                OpenProject(target);
                theApp.SetLastFolder(target);
            } else {
                // The chosen file is as it was; the project opens again.
                AppMessageBox(
                    QString::asprintf("Error: The project could not be saved as\n%s\n\n%s",
                                      QDir::toNativeSeparators(target).toUtf8().constData(),
                                      error.toUtf8().constData()),
                    MsgButtons::Ok, MsgIcon::Exclamation, this);
                OpenProject(path);
            }
        }
    }
    QDir::setCurrent(theApp.m_strDataDir);
}
