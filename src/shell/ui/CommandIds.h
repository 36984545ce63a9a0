/*
 * Gives each of the program's own commands one compile-time number, by which the command and its
 * handler find each other: CVantrelWinApp::InitInstance, for one, ties FileNew to OnFileNew
 * through OnCommand. The values run from 32771 to 33003 with gaps. They all differ and have to
 * stay so, since a shared number would make two commands one.
 */
#pragma once

#include "platform/ui/StdCommandIds.h"

// Command numbers of the main window's menus 128 and 129 and toolbar 128
// that are the program's own (the framework's are in StdCmd).
namespace Cmd {
// File
inline constexpr int FileNew = 32832;
inline constexpr int FileSaveProjectAs = 32833;
// Data
inline constexpr int DataImport = 32773;
inline constexpr int DataStations = 32817;
// The values within a group are neither consecutive nor in rising order, so a range test cannot
// stand for a menu.
inline constexpr int DataSIGs = 32772;
inline constexpr int DataAgencies = 32828;
inline constexpr int UserVarsManage = 32886;
inline constexpr int UserVarsImport = 32887;
inline constexpr int UserVarsView = 32888;
inline constexpr int DataCompact = 32831;
// Weather
inline constexpr int Climatology = 32771;
inline constexpr int EventLocator = 32834;
inline constexpr int FireDangerProjections = 32852;
inline constexpr int HourlyListings = 32862;
inline constexpr int HourlyExports = 32866;
inline constexpr int HourlyEventLocator = 32939;
inline constexpr int SowThresholds = 32984;
inline constexpr int SowOptions = 32985;
inline constexpr int SowRecalculate = 32986;
inline constexpr int PocketCard = 32796;
inline constexpr int ProbabilityAnalysis = 32800;
inline constexpr int DailyListing = 32815;
inline constexpr int PercentileWeather = 32785;
inline constexpr int FireRiskExport = 32906;
inline constexpr int Winds = 32830;
inline constexpr int TermGeneral = 32964;
inline constexpr int TermWorkingSet = 32965;
inline constexpr int ViewDailyObs = 32857;
inline constexpr int ViewAllObs = 32859;
inline constexpr int ViewNfdrs2016Inputs = 32998;
inline constexpr int Calculator = 32854;
inline constexpr int CustomYearlyInit = 32934;
// Fires
inline constexpr int FireAssociations = 32818;
inline constexpr int FiresSummaryGeneral = 32801;
inline constexpr int FiresSummaryWorkingSet = 32824;
inline constexpr int FireAnalysis = 32802;
inline constexpr int FireBusinessCandidates = 32945;
// Options
inline constexpr int GraphOptions = 32819;
inline constexpr int ReportOptions = 32892;
inline constexpr int GsiCurrent = 32987;
inline constexpr int GsiDefaults = 32988;
inline constexpr int ZoltCauseCodes = 32993;
inline constexpr int DoiCauseCodes = 32994;
inline constexpr int SnowFlagByFilter = 33001;
inline constexpr int SnowFlagHourlyFromDaily = 33002;
// The highest number here. A new command needs one that is used neither in this namespace nor in
// StdCmd.
inline constexpr int SetDailyObs = 33003;
// Batch
inline constexpr int BatchCreate = 32900;
inline constexpr int BatchManage = 32902;
inline constexpr int BatchInteractive = 32909;
inline constexpr int BatchRestoreRun = 32891;
inline constexpr int BatchRunMaintenance = 32905;
inline constexpr int BatchEnableRunSaving = 32940;
inline constexpr int BatchGeneralOptions = 32903;
inline constexpr int BatchAutosaveOptions = 32990;
// Window
inline constexpr int WindowCloseReports = 32779;
inline constexpr int WindowCloseAll = 32780;
// Help
inline constexpr int HelpContents = 32803;
// The application object answers this with the built-in help when no help address is set.
inline constexpr int OnlineHelp = 32804;
// Toolbar only
inline constexpr int Overlays = 32789;
inline constexpr int AddToCandidates = 32943;
inline constexpr int DecisionPoints = 32845;
// Further commands of the main view.
inline constexpr int Persistence = 32797;
inline constexpr int SeverityList = 32798;
inline constexpr int SeveritySummary = 32799;
inline constexpr int DiurnalGraphs = 32863;
inline constexpr int NelsonReport = 32921;
inline constexpr int HourlyNoHandler = 32966;
// This number and the next are separate from FullNelson and HalfNelson below, so a handler bound
// to one pair does not answer for the other.
inline constexpr int FireAnalysisFullNelson = 32967;
inline constexpr int FireAnalysisHalfNelson = 32968;
inline constexpr int FullNelson = 32969;
inline constexpr int HalfNelson = 32970;
// The wind rose window's Options > Graph Options.
inline constexpr int WindRoseGraphOptions = 32997;
} // namespace Cmd
