#pragma once

#include "platform/ui/MainFrame.h"
#include "shell/ui/CommandIds.h"

#include <vector>

namespace Menu {
// A command item and a popup of a menu layout.
MenuItem Item(int id, const char* text);
MenuItem Popup(const char* text, std::vector<MenuItem> items);
// Items that save the window's content (a report, a graph, its data) under
// a name asked for, save it as a whole under a new name, or print it: the
// toolbar's Save As and Print stand in for them.
MenuItem SaveItem(int id, const char* text);
MenuItem SaveAsItem(int id, const char* text);
MenuItem PrintItem(int id, const char* text);
} // namespace Menu

// What the "&Window" menu holds after Cascade, Tile Horizontal and Tile
// Vertical: nothing more, Arrange Icons, or Arrange Icons and "C&lose All".
enum class WindowMenuItems { Tile, Arrange, CloseAll };
MenuItem StdWindowMenu(WindowMenuItems items = WindowMenuItems::CloseAll);

// The "&Help" menu of every window: Contents, Online Help and About.
MenuItem StdHelpMenu();
