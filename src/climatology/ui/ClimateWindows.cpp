#include "climatology/ui/ClimateWindows.h"

#include "climatology/ui/CClimDoc.h"
#include "platform/ui/StdCommandIds.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/MainViewHooks.h"

namespace {

MenuItem Cmd(int id, const char* text)
{
    return {id, QString::fromUtf8(text), {}};
}

MenuItem Popup(const char* text, std::vector<MenuItem> items)
{
    return {0, QString::fromUtf8(text), std::move(items)};
}

} // namespace

void InstallClimatologyWindows(CMainFrame& frame)
{
    const MenuItem sep = MenuItem::Separator();
    frame.SetMenu(141, {
                           Popup("&File", {Cmd(StdCmd::FileClose, "&Close"), Cmd(StdCmd::FileSave, "&Save"),
                                           Cmd(StdCmd::FileSaveAs, "Save &As..."), sep,
                                           Cmd(StdCmd::AppExit, "E&xit Vantrel")}),
                           Popup("&Options", {Cmd(32991, "Variable &Sort Order")}),
                           Popup("&Window", {Cmd(StdCmd::WindowCascade, "&Cascade"),
                                             Cmd(StdCmd::WindowTileHorz, "Tile &Horizontal"),
                                             Cmd(StdCmd::WindowTileVert, "Tile &Vertical"),
                                             Cmd(StdCmd::WindowArrange, "&Arrange Icons")}),
                           Popup("&Help", {Cmd(StdCmd::AppAbout, "&About Vantrel...")}),
                       });
    GetMainViewHooks().makeClimatologyDoc = [](CVantrelSet* workingSet) -> std::unique_ptr<Document> {
        auto doc = std::make_unique<CClimDoc>();
        doc->m_pSet = workingSet;
        return doc;
    };
}
