#include "hourly/ui/EventLocatorWindows.h"

#include "climatology/EventLocator.h"
#include "hourly/ui/CEventLocatorDialog.h"
#include "hourly/ui/CEventLocatorDoc.h"
#include "output/ui/CRichView.h"
#include "platform/db/DbException.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/GuiCall.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/MainViewHooks.h"

namespace {

// The frame of an event locator window; its menu makes the difference.
class CEventFrame : public ChildFrame
{
public:
    using ChildFrame::ChildFrame;
};

MenuItem Cmd(int id, const char* text)
{
    return {id, QString::fromUtf8(text), {}};
}

MenuItem Popup(const char* text, std::vector<MenuItem> items)
{
    return {0, QString::fromUtf8(text), std::move(items)};
}

MenuLayout EventLocatorMenu()
{
    const MenuItem sep = MenuItem::Separator();
    return {
        Popup("&File", {Cmd(57602, "&Close"), Cmd(57604, "Save &As..."), sep,
                        Cmd(57607, "&Print...\tCtrl+P"), Cmd(57606, "P&rint Setup..."), sep,
                        Cmd(57665, "E&xit Vantrel")}),
        Popup("&Window",
              {Cmd(57650, "&Cascade"), Cmd(57651, "Tile &Horizontal"), Cmd(57652, "Tile &Vertical"),
               Cmd(57649, "&Arrange Icons"),
               Popup("C&lose All", {Cmd(32779, "&Reports and Graphs"), Cmd(32780, "&Windows")})}),
        Popup("&Options", {Cmd(32955, "&Add to Term")}),
        Popup("&Help", {Cmd(32804, "&Online Help"), sep, Cmd(57664, "&About Vantrel...")}),
    };
}

} // namespace

std::unique_ptr<DocTemplate> MakeEventLocatorTemplate()
{
    return std::make_unique<DocTemplate>(
        377, QStringLiteral("\nEventLocatorDoc\n\n\n"),
        [] { return std::unique_ptr<Document>(new CEventLocatorDoc); }, [] { return new CEventFrame; },
        [] { return new CRichView; });
}

bool OpenEventLocatorWindow(const EventLocatorWindowData& data)
{
    bool opened = false;
    CallOnGuiThread([&] {
        // The main frame exists from the program's start-up on, after the
        // windows are installed.
        static bool menuSet = false;
        CMainFrame* frame = CMainFrame::Get();
        if (frame && !menuSet) {
            frame->SetMenu(377, EventLocatorMenu());
            menuSet = true;
        }
        WinApp* app = WinApp::Get();
        DocTemplate* tmpl = app ? app->FindTemplate(QStringLiteral("EventLocatorDoc")) : nullptr;
        auto* doc = tmpl ? qobject_cast<CEventLocatorDoc*>(tmpl->OpenDocumentFile(data.path)) : nullptr;
        if (!doc)
            return;
        doc->m_bDeleteTempFile = true;
        doc->m_nStartYear = data.startYear;
        doc->m_nStartMonth = data.startMonth;
        doc->m_nStartDay = data.startDay;
        doc->m_nEndYear = data.endYear;
        doc->m_strSIGStation = data.sigStation;
        doc->m_pDatabase = data.database;
        doc->m_pWorkingSet = data.workingSet;
        doc->SetTitle(data.title);
        opened = true;
    });
    return opened;
}

void InstallEventLocatorWindows()
{
    SetEventLocatorWindowHook(&OpenEventLocatorWindow);
    MainViewHooks& hooks = GetMainViewHooks();
    hooks.runEventLocator = [](QWidget* parent, CVantrelSet* workingSet, CVTLDailyEventsSet*) {
        try {
            CEventLocatorDialog dlg(parent, workingSet);
            dlg.exec();
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    };
    hooks.runHourlyEventLocator = [](QWidget* parent, CVantrelSet* workingSet) {
        try {
            CHourlyEventLocatorDlg dlg(parent, workingSet);
            dlg.exec();
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    };
}
