#pragma once

#include "database/common/CTimeZoneTable.h"
#include "models/NFDRS2016Model.h"
#include "rating/CTarvex.h"
#include "shell/Dib.h"
#include "shell/ListingOptions.h"

#include <QRect>
#include <QString>
#include <QStringList>

class CSIGStationSet;
class MainFrame;

using BOOL = int;

// The main program's shared state: folders, build stamp, the option values
// mirrored from the project's vtlOpts row, the working-set switches, the
// listing defaults, the pocket card bitmaps, the time-zone table and the one
// rating object of each kind. Everyone reads and writes the members directly.
//
// The window side (start-up, exit, the application's commands) is defined
// with the windows, in shell/ui.
class CVantrelApp
{
public:
    CVantrelApp();
    ~CVantrelApp();
    CVantrelApp(const CVantrelApp&) = delete;
    CVantrelApp& operator=(const CVantrelApp&) = delete;

    // Rating objects, reinitialised station by station by every run.
    CTarvex m_tarvex;
    NFDRS2016Model m_nfdrs2016;

    // Working-set panel switches; never stored.
    BOOL m_bForceNFDRS4Recompute = 0;
    BOOL m_bUseDailyExtremes = 0;

    // Mirror of the vtlOpts row: loaded when a project opens (a NULL column
    // leaves the member as it is), written back when it closes.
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

    // Folders, without a trailing separator.
    QString m_strLastDir;    // where file dialogs open
    QString m_strStartDir;   // current folder at launch
    QString m_strProgramDir; // help file, master database, calculator
    QString m_strDataDir;    // folder of the project opened or activated last
    QString m_strBuildDate;  // "Jan 27 2023"
    QString m_strBuildId;    // "20230127"

    ListingOptions m_listingDefaults;

    // Pocket card bitmaps: gy, ry, yg, yr, y, stoplght, check.
    static constexpr int kPocketCardDibs = 7;
    DibHandle m_hPocketCardDib[kPocketCardDibs];
    QRect m_rcPocketCardDib[kPocketCardDibs]; // {0, 0, width, height}, empty when not loaded

    QString m_strHelpUrl;
    CTimeZoneTable m_TimeZones;

    // Shared helpers.
    void SetLastFolder(const QString& path);
    QString GetImageFilter() const;
    QString GetImageExt() const;
    void SetImageFormat(const QString& extension);
    // A station's own moisture of extinction (MXD_Override above 0) in the
    // rating object's fuel bed; returns the set call's result, 0 when the
    // station has none.
    short ApplyStationMXD(CSIGStationSet* station);

    // The build id of a build date text (see m_strBuildDate). Throws
    // std::invalid_argument for a text too short to cut the fields from.
    static QString MakeBuildId(const QString& buildDate);

    // Window side. InitInstance takes the command-line text after the
    // program name (empty when none).
    BOOL InitInstance(const QString& commandLine);
    int ExitInstance();
    void AddToRecentFileList(const QString& path);
    void OnFileNew();
    void OnFileOpen();
    void OnHelpContents();
    void OnOnlineHelp();
    void OnAppAbout();

    MainFrame* m_pMainWnd = nullptr;
};

extern CVantrelApp theApp;
