/*
 * Gives the numbers under which dialogs register and look up their controls, with one namespace
 * for each dialog and one for shared buttons. The main window passes its numbers to DlgItems::Add
 * when it builds a control and to GetDlgItem when it needs it again. A number has meaning only
 * together with its dialog, because values repeat between namespaces: 1023 is FM100 in the main
 * dialog and Calculate in the KBDI calculator.
 */
#pragma once

// Control numbers of the calculator's dialogs, by dialog.

// Buttons every dialog shares.
namespace DlgId {
// Same value as CKetrion2Dlg::IDOK, under which the main window registers its Calculate button.
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
} // namespace DlgId

// The main dialog (template 102).
namespace MainDlgId {
// Numbers must differ within this namespace: DlgItems keeps one widget per number, so a repeated
// one would replace the earlier control in the lookup.
inline constexpr int Temperature = 1000;
inline constexpr int Use88Model = 1001;
inline constexpr int SlopeClass = 1002;
// A spin's number can't be worked out from its edit's: Temperature is 1000 with its spin at 1003,
// while Wind is 1009 with its spin at 1010.
inline constexpr int TemperatureSpin = 1003;
inline constexpr int RainEvent = 1004;
inline constexpr int DeciduousShrubs = 1005;
inline constexpr int ResultSC = 1006;
inline constexpr int ResultERC = 1007;
inline constexpr int ResultBI = 1008;
inline constexpr int Wind = 1009;
inline constexpr int WindSpin = 1010;
inline constexpr int FM1 = 1011;
inline constexpr int ResultIC = 1012;
inline constexpr int Season = 1013;
inline constexpr int SOW = 1014;
inline constexpr int KBDICalculator = 1015;
inline constexpr int SeasonLabel = 1016;
inline constexpr int WoodyGreenLabel = 1017;
inline constexpr int KBDILabel = 1018;
inline constexpr int Inputs88Group = 1019;
inline constexpr int FM1Spin = 1020;
inline constexpr int FM10 = 1021;
inline constexpr int FM10Spin = 1022;
inline constexpr int FM100 = 1023;
inline constexpr int FuelModelParameters = 1024;
inline constexpr int FM100Spin = 1025;
inline constexpr int FM1000 = 1026;
inline constexpr int FM1000Spin = 1027;
inline constexpr int HerbFM = 1028;
inline constexpr int HerbFMSpin = 1029;
inline constexpr int WoodyFM = 1030;
inline constexpr int WoodyFMSpin = 1031;
inline constexpr int WoodyGreen = 1032;
inline constexpr int WoodyGreenSpin = 1033;
inline constexpr int KBDI = 1034;
inline constexpr int KBDISpin = 1035;
inline constexpr int GSI = 1036;
inline constexpr int GSISpin = 1037;
inline constexpr int KBDI2016 = 1038;
inline constexpr int KBDI2016Spin = 1039;
inline constexpr int MaxGSI = 1040;
inline constexpr int MaxGSISpin = 1041;
inline constexpr int GreenupThreshold = 1042;
inline constexpr int GreenupThresholdSpin = 1043;
inline constexpr int SCM = 1044;
inline constexpr int SCMSpin = 1045;
inline constexpr int FuelTemp = 1046;
inline constexpr int FuelTempSpin = 1047;
// The jump from 1047 passes over 1049 to 1052, which the parameter table and the About box use.
inline constexpr int HumidMXD = 1053;
inline constexpr int FuelModel = 1136;
} // namespace MainDlgId

// The KBDI calculator (template 130).
namespace KbdiDlgId {
// The values here also occur in the main dialog, so a mix-up yields a wrong control rather than
// null.
inline constexpr int Calculate = 1023;
inline constexpr int Result = 1034;
inline constexpr int PreviousKBDI = 1038;
inline constexpr int PreviousKBDISpin = 1039;
inline constexpr int Rainfall = 1040;
inline constexpr int RainfallSpin = 1041;
inline constexpr int MaxTemp = 1042;
inline constexpr int MaxTempSpin = 1043;
inline constexpr int CumPrecip = 1044;
inline constexpr int CumPrecipSpin = 1045;
inline constexpr int AnnualPrecip = 1046;
inline constexpr int AnnualPrecipSpin = 1047;
} // namespace KbdiDlgId

// The fuel model parameter table (template 132).
namespace ParamsDlgId {
inline constexpr int Use88Model = 1001;
inline constexpr int AddToTable = 1027;
inline constexpr int Grid = 1049;
inline constexpr int RemoveCurrent = 1050;
inline constexpr int ClearTable = 1051;
inline constexpr int FuelModel = 1136;
} // namespace ParamsDlgId

// The About box (template 100).
namespace AboutDlgId {
inline constexpr int Version = 1052;
} // namespace AboutDlgId
