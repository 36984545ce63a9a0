/*
 * Opens text reports in "TextFile" windows and connects them to the main frame.
 * InstallReportWindows registers OpenTextReportWindow as the opener, sets the maker of the report
 * options sheet and stores the window menu. The opener does its work on the GUI thread and reports
 * back whether a document was opened.
 */
#include "output/ui/ReportWindows.h"

#include "output/TextReport.h"
#include "output/ui/CReportPropSheet.h"
#include "output/ui/CRichDoc.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/GuiCall.h"
#include "platform/ui/WinApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/StdMenus.h"

#include <QVariant>

using Menu::Item;
using Menu::Popup;

namespace {

MenuLayout TextFileMenu()
{
    const MenuItem sep = MenuItem::Separator();
    return {
        Popup("&File", {Item(StdCmd::FileClose, "&Close"), Menu::SaveAsItem(StdCmd::FileSaveAs, "Save &As..."), sep,
                        Menu::PrintItem(StdCmd::FilePrint, "&Print...\tCtrl+P"),
                        Item(StdCmd::FilePrintSetup, "P&rint Setup..."), sep,
                        Item(StdCmd::AppExit, "E&xit")}),
        StdWindowMenu(),
        Popup("&Options", {Item(Cmd::GraphOptions, "&Graph Options")}),
        StdHelpMenu(),
    };
}

} // namespace

bool OpenTextReportWindow(const QString& path, const QString& title, bool bDeleteTempFile, const QString& helpPage)
{
    bool opened = false;
    // The lambda writes to opened and reads the arguments by reference, so the call has to finish
    // before this function returns. A missing application, template or document leaves opened
    // false.
    CallOnGuiThread([&] {
        WinApp* app = WinApp::Get();
        DocTemplate* textFile = app ? app->FindTemplate(QStringLiteral("TextFile")) : nullptr;
        if (!textFile)
            return;
        auto* doc = qobject_cast<CRichEditDoc*>(textFile->OpenDocumentFile(path));
        if (!doc)
            return;
        // Set only once the document has opened; when opening fails, nothing here takes charge of
        // the temporary file.
        doc->m_bDeleteTempFile = bDeleteTempFile;
        doc->SetTitle(title);
        // With no page given the property is left unset, not set to an empty string.
        if (!helpPage.isEmpty())
            for (ChildFrame* frame : doc->GetFrames())
                frame->setProperty("helpPage", helpPage); // the page F1 opens
        opened = true;
    });
    return opened;
}

void InstallReportWindows(CMainFrame& frame)
{
    SetTextReportOpener(&OpenTextReportWindow);
    frame.m_fnMakeReportSheet = [](QWidget* parent, Database* db, int) -> QWidget* {
        return new CReportPropSheet(parent, db);
    };
    frame.SetMenu(130, TextFileMenu());
}
