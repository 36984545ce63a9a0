/*
 * Joins the event locators to the shell. Installing sets the hooks through which the main view
 * runs the daily and hourly locator dialogs and a finished daily report asks for its window. Such
 * a request finds the template by name, opens the report's file as a document and then hands the
 * document the report's dates, station and database pointers. The template must already be known
 * to the application, otherwise no window opens.
 */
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
#include "shell/ui/StdMenus.h"

using Menu::Item;
using Menu::Popup;

namespace {

// The frame of an event locator window; its menu makes the difference.
class CEventFrame : public ChildFrame
{
public:
    using ChildFrame::ChildFrame;
};

MenuLayout EventLocatorMenu()
{
    const MenuItem sep = MenuItem::Separator();
    return {
        Popup("&File", {Item(StdCmd::FileClose, "&Close"), Menu::SaveAsItem(StdCmd::FileSaveAs, "Save &As..."), sep,
                        Menu::PrintItem(StdCmd::FilePrint, "&Print...\tCtrl+P"),
                        Item(StdCmd::FilePrintSetup, "P&rint Setup..."), sep,
                        Item(StdCmd::AppExit, "E&xit Vantrel")}),
        StdWindowMenu(),
        Popup("&Options", {Item(32955, "&Add to Term")}),
        StdHelpMenu(),
    };
}

} // namespace

// The number 377 is also the key under which OpenEventLocatorWindow sets the menu, and the name in
// the string is the one it looks up, so both must change together.
std::unique_ptr<DocTemplate> MakeEventLocatorTemplate()
{
    return std::make_unique<DocTemplate>(
        377, QStringLiteral("\nEventLocatorDoc\n\n\n"),
        [] { return std::unique_ptr<Document>(new CEventLocatorDoc); }, [] { return new CEventFrame; },
        [] { return new CRichView; });
}

bool OpenEventLocatorWindow(const EventLocatorWindowData& data)
{
    // The lambda writes this local and reads data by reference, so the result depends on
    // CallOnGuiThread returning after the lambda has run.
    bool opened = false;
    CallOnGuiThread([&] {
        // The main frame exists from the program's start-up on, after the
        // windows are installed.
        CMainFrame* frame = CMainFrame::Get();
        // The menu is built at the first opening; later windows find it under 377 and leave it
        // alone.
        if (frame && !frame->HasMenu(377))
            frame->SetMenu(377, EventLocatorMenu());
        WinApp* app = WinApp::Get();
        DocTemplate* tmpl = app ? app->FindTemplate(QStringLiteral("EventLocatorDoc")) : nullptr;
        // A missing template, a failed opening and a document of another class all end as null
        // here, and the function then returns false.
        auto* doc = tmpl ? qobject_cast<CEventLocatorDoc*>(tmpl->OpenDocumentFile(data.path)) : nullptr;
        if (!doc)
            return;
        // Set after the opening has succeeded, so on a false return the file has not been handed
        // over for deletion.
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
        // A database error is reported here and does not travel through the hook into the main
        // view; other exceptions still pass.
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
