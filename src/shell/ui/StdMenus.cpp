/*
 * Builds menu layouts as nested values: small helpers pair a command id and UTF-8 text with a
 * role, and the standard Window and Help menus are put together from them. A popup carries id 0
 * and takes its entries over by move.
 */
#include "shell/ui/StdMenus.h"

#include <utility>

using Menu::Item;
using Menu::Popup;

MenuItem Menu::Item(int id, const char* text)
{
    return {id, QString::fromUtf8(text), {}, MenuRole::None};
}

MenuItem Menu::Popup(const char* text, std::vector<MenuItem> items)
{
    return {0, QString::fromUtf8(text), std::move(items), MenuRole::None};
}

MenuItem Menu::SaveItem(int id, const char* text)
{
    return {id, QString::fromUtf8(text), {}, MenuRole::Save};
}

MenuItem Menu::SaveAsItem(int id, const char* text)
{
    return {id, QString::fromUtf8(text), {}, MenuRole::SaveAs};
}

MenuItem Menu::PrintItem(int id, const char* text)
{
    return {id, QString::fromUtf8(text), {}, MenuRole::Print};
}

MenuItem StdWindowMenu(WindowMenuItems items)
{
    std::vector<MenuItem> menu = {Item(StdCmd::WindowCascade, "&Cascade"),
                                  Item(StdCmd::WindowTileHorz, "Tile &Horizontal"),
                                  Item(StdCmd::WindowTileVert, "Tile &Vertical")};
    // The layouts build on one another: Tile stops at three entries, Arrange has four, and
    // CloseAll adds its submenu as a fifth. A value added to the enum would get Arrange Icons
    // here.
    if (items != WindowMenuItems::Tile)
        menu.push_back(Item(StdCmd::WindowArrange, "&Arrange Icons"));
    if (items == WindowMenuItems::CloseAll)
        menu.push_back(Popup("C&lose All", {Item(Cmd::WindowCloseReports, "&Reports and Graphs"),
                                           Item(Cmd::WindowCloseAll, "&Windows")}));
    return Popup("&Window", std::move(menu));
}

MenuItem StdHelpMenu()
{
    return Popup("&Help", {Item(Cmd::HelpContents, "&Contents"), Item(Cmd::OnlineHelp, "&Online Help"),
                           MenuItem::Separator(), Item(StdCmd::AppAbout, "&About Vantrel...")});
}
