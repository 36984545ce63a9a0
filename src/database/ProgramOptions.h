#pragma once

#include <QString>

#include <functional>

class NFDRS2016Model;

// Mirror of the project's vtlOpts row: loaded when a project opens (a NULL
// column leaves the member as it is), written back when it closes. The
// application object holds one; the open project loads and writes it.
struct ProgramOptions
{
    int m_nMaxMissWx = 5;
    int m_nLastGfxFmt = 0; // 0 BMP, 1 PNG, 2 JPEG, 3 TIFF, 4 GIF
    int m_nPctWxVarID = 12;
    int m_nCP2Color = 0;
    int m_nCP1Color = 0;
    int m_nCP2 = 1;
    int m_nCP1 = 1;
    int m_nEnableFuture = 0;
    int m_nOverlayStyle[3] = {0, 0, 0};
    int m_nOverlayWidth[3] = {1, 1, 1};
    int m_nOverlayColor[3] = {0, 0, 0};
    int m_nOverlayYear[3] = {0, 0, 0};
    int m_nMergeColor[4] = {0, 0, 0, 0};
    int m_nMergeWidth[4] = {1, 1, 1, 1};
    int m_nMergeStyle[4] = {0, 0, 0, 0};
    int m_nVarSortOrder = 0; // loaded at open, never written at close

    // The project whose vtlOpts row the values above came from (its
    // document), or null. Several projects may be open; a closing project
    // writes the values back only when it is this one, and then clears it.
    const void* m_pOptionsOwner = nullptr;
};

// What an open project takes from the program that opens it (the shell
// passes it; tests make their own): the program folder (master database and
// look-up files), the options mirror it loads and writes back, the NFDRS 2016
// model whose climate class the station upgrade reads, and whom to tell the
// project's file and folder once it is connected.
struct ProjectHost
{
    QString programDir;
    ProgramOptions* options = nullptr;
    const NFDRS2016Model* nfdrs2016 = nullptr;
    std::function<void(const QString& file, const QString& folder)> onConnected;
};
