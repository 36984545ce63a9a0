#pragma once

#include "database/ProgramOptions.h"
#include "database/common/CTimeZoneTable.h"
#include "models/NFDRS2016Model.h"
#include "platform/Bool.h"
#include "platform/draw/Dib.h"
#include "rating/CTarvex.h"
#include "shell/ListingOptions.h"

#include <QRect>
#include <QString>
#include <QStringList>

class CSIGStationSet;

// The main program's shared state: folders, build stamp, the option values
// mirrored from the project's vtlOpts row, the working-set switches, the
// listing defaults, the pocket card bitmaps, the time-zone table and the one
// rating object of each kind. Everyone reads and writes the members directly.
// The option values are its ProgramOptions (owned by src/database, which
// loads and writes them).
//
// This is the engine part only. The window side (start-up, exit, the
// application's commands, the main window) is CVantrelWinApp in shell/ui.
class CVantrelApp : public ProgramOptions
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

    // A web page of help; empty: Online Help shows the help built into the
    // program.
    QString m_strHelpUrl;
    CTimeZoneTable m_TimeZones;

    // Shared helpers.
    void SetLastFolder(const QString& path);
    // Where a dialog for a new file opens: the last folder the user chose,
    // else (nothing chosen yet, only the program folder) the user's
    // documents folder, else the home folder.
    QString StartFolder() const;
    QString GetImageFilter() const;
    QString GetImageExt() const;
    void SetImageFormat(const QString& extension);
    // A station's own moisture of extinction (MXD_Override above 0) in the
    // rating object's fuel bed; returns the set call's result, 0 when the
    // station has none.
    short ApplyStationMXD(CSIGStationSet* station);
    // The same on a rating object of the caller's (a worker's own).
    static short ApplyStationMXD(CTarvex& tarvex, const CSIGStationSet* station);

    // The build id of a build date text (see m_strBuildDate). Throws
    // std::invalid_argument for a text too short to cut the fields from.
    static QString MakeBuildId(const QString& buildDate);

    // What a project document needs of the program: the program folder,
    // these option values, the NFDRS 2016 model, and SetLastFolder and
    // m_strDataDir set from the project's file once it is connected.
    ProjectHost GetProjectHost();

    // The engine part of the exit: drops the pocket card bitmaps and deletes
    // the rating state files (*.nfd) of the project folder last used.
    void ExitEngine();
};

extern CVantrelApp theApp;
