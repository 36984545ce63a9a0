#include "output/ui/ReportWindows.h"

#include "output/TextReport.h"
#include "output/ui/CReportPropSheet.h"
#include "output/ui/CRichDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/GuiCall.h"
#include "platform/ui/WinApp.h"
#include "shell/ui/CMainFrame.h"

namespace {

MenuItem Cmd(int id, const char* text)
{
    return {id, QString::fromUtf8(text), {}};
}

MenuItem Popup(const char* text, std::vector<MenuItem> items)
{
    return {0, QString::fromUtf8(text), std::move(items)};
}

MenuLayout TextFileMenu()
{
    const MenuItem sep = MenuItem::Separator();
    return {
        Popup("&File", {Cmd(57602, "&Close"), Cmd(57604, "Save &As..."), sep,
                        Cmd(57607, "&Print...\tCtrl+P"), Cmd(57606, "P&rint Setup..."), sep,
                        Cmd(57665, "E&xit")}),
        Popup("&Window",
              {Cmd(57650, "&Cascade"), Cmd(57651, "Tile &Horizontal"), Cmd(57652, "Tile &Vertical"),
               Cmd(57649, "&Arrange Icons"),
               Popup("C&lose All", {Cmd(32779, "&Reports and Graphs"), Cmd(32780, "&Windows")})}),
        Popup("&Options", {Cmd(32819, "&Graph Options")}),
        Popup("&Help", {Cmd(32804, "&Online Help"), sep, Cmd(57664, "&About Vantrel...")}),
    };
}

} // namespace

bool OpenTextReportWindow(const QString& path, const QString& title, bool bDeleteTempFile)
{
    bool opened = false;
    CallOnGuiThread([&] {
        WinApp* app = WinApp::Get();
        DocTemplate* textFile = app ? app->FindTemplate(QStringLiteral("TextFile")) : nullptr;
        if (!textFile)
            return;
        auto* doc = qobject_cast<CRichEditDoc*>(textFile->OpenDocumentFile(path));
        if (!doc)
            return;
        doc->m_bDeleteTempFile = bDeleteTempFile;
        doc->SetTitle(title);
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
