/*
 * Gives the frame the menu of the climatology options window and sets the hook that creates its
 * document.
 */
#include "climatology/ui/ClimateWindows.h"

#include "climatology/ui/CClimDoc.h"
#include "platform/ui/StdCommandIds.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/MainViewHooks.h"
#include "shell/ui/StdMenus.h"

using Menu::Item;
using Menu::Popup;

namespace {

} // namespace

void InstallClimatologyWindows(CMainFrame& frame)
{
    const MenuItem sep = MenuItem::Separator();
    frame.SetMenu(141, {
                           Popup("&File", {Item(StdCmd::FileClose, "&Close"), Menu::SaveItem(StdCmd::FileSave, "&Save"),
                                           Menu::SaveAsItem(StdCmd::FileSaveAs, "Save &As..."), sep,
                                           Item(StdCmd::AppExit, "E&xit Vantrel")}),
                           Popup("&Options", {Item(32991, "Variable &Sort Order")}),
                           StdWindowMenu(),
                           StdHelpMenu(),
                       });
    // Captures nothing, so it can be kept and called long after this function returns. The working
    // set is assigned before the document is handed over, so the caller never receives one without
    // it; the returned pointer passes ownership to the caller.
    GetMainViewHooks().makeClimatologyDoc = [](CVantrelSet* workingSet) -> std::unique_ptr<Document> {
        auto doc = std::make_unique<CClimDoc>();
        doc->m_pSet = workingSet;
        return doc;
    };
}
