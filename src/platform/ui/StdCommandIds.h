/*
 * Gives menu and command code one set of numeric ids, as inline constexpr values so that several
 * sources can include them.
 */
#pragma once

// The framework's standard command numbers, shared by every window.
namespace StdCmd {
inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileClose = 57602;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;
inline constexpr int FilePrintSetup = 57606;
inline constexpr int FilePrint = 57607;
// Both ends of the recent-file range count: 57616 to 57631 make 16 ids, and WinApp gets the list
// index by subtracting the first.
inline constexpr int FileMruFirst = 57616;
inline constexpr int FileMruLast = 57631;
inline constexpr int EditCopy = 57634;
inline constexpr int EditCut = 57635;
inline constexpr int EditPaste = 57637;
inline constexpr int EditUndo = 57643;
inline constexpr int WindowArrange = 57649;
inline constexpr int WindowCascade = 57650;
inline constexpr int WindowTileHorz = 57651;
inline constexpr int WindowTileVert = 57652;
inline constexpr int AppAbout = 57664;
inline constexpr int AppExit = 57665;
inline constexpr int NextPane = 57680;
inline constexpr int PrevPane = 57681;
} // namespace StdCmd
