/*
 * Describes the station catalogue as column lists and builds one recordset class from them. Each
 * list applies the macro it is given to every entry as kind, member, column and default, so the
 * same text yields the member declarations, their defaults and the exchange calls. The small
 * pieces are joined into a bracketed list and a plain list, and those two into the full list. The
 * saved-run station recordset reuses the shared pieces, so an edit to one of them changes both
 * classes.
 */
#pragma once

#include "platform/db/Recordset.h"

// The station catalogue, one row per station, with the NFDRS 2016 settings of
// each of the fuel models V to Z. The last three columns are exchanged by
// their plain names, so the table must have columns of exactly those names.
//
// The three SHARED pieces are the columns that vtlRunWxStation
// (CRunWxStationSet) has as well, with the same kinds and defaults; a saved
// run keeps LonDegrees as LongDegrees and does not carry StartGreenHerb and
// StartGreenShrub.
#define CSIGSTATIONSET_SHARED1_COLUMNS(COL)                                                        \
    COL(Text, m_StationID, "StationID", "")                                                        \
    COL(Text, m_Name, "Name", "")                                                                  \
    COL(Text, m_NFDRSFM, "NFDRSFM", "")                                                            \
    COL(Long, m_Use88, "Use88", 0)                                                                 \
    COL(Double, m_LatDegrees, "LatDegrees", 0.0)

// Starts after the longitude, which has to stay outside the shared pieces because its column and
// member names differ between the two tables. Adding a column here also binds it in
// CRunWxStationSet, so vtlRunWxStation needs it too.
#define CSIGSTATIONSET_SHARED2_COLUMNS(COL)                                                        \
    COL(Long, m_Elevation, "Elevation", 0)                                                         \
    COL(Long, m_ClimateCls, "ClimateCls", 0)                                                       \
    COL(Long, m_SlopeCls, "SlopeCls", 0)                                                           \
    COL(Long, m_HerbAnnual, "HerbAnnual", 0)                                                       \
    COL(Date, m_GreenJulian, "GreenJulian", 0.0)                                                   \
    COL(Date, m_FreezeJulian, "FreezeJulian", 0.0)

// Kept apart from the second piece so that each table can place the StartGreenHerb and
// StartGreenShrub pair between them in its own list. With this piece the columns common in
// position come to 5 + 1 + 6 + 2 + 15 = 29, the longitude and that pair included.
#define CSIGSTATIONSET_SHARED3_COLUMNS(COL)                                                        \
    COL(Long, m_StartKBDI, "StartKBDI", 0)                                                         \
    COL(Long, m_Deciduous, "Deciduous", 0)                                                         \
    COL(Single, m_AvgPrecip, "AvgPrecip", 0.0)                                                     \
    COL(Single, m_Start1000, "Start1000", 0.0)                                                     \
    COL(Long, m_FM1Eq10, "FM1Eq10", 0)                                                             \
    COL(Text, m_Aspect, "Aspect", "")                                                              \
    COL(Text, m_PsnOnSlope, "PsnOnSlope", "")                                                      \
    COL(Long, m_StnType, "StnType", 0)                                                             \
    COL(Long, m_Site, "Site", 0)                                                                   \
    COL(Text, m_State, "State", "")                                                                \
    COL(Long, m_County, "County", 0)                                                               \
    COL(Long, m_ObsAgy, "ObsAgy", 0)                                                               \
    COL(Text, m_ObsUnit, "ObsUnit", "")                                                            \
    COL(Long, m_TolvaRegion, "TolvaRegion", 0)                                                     \
    COL(Text, m_WRCC_ID, "WRCC_ID", "")

// The entries after the third shared piece belong to the catalogue alone: CRunWxStationSet does
// not bind them, so a column that must travel with a saved run has to go into a shared piece
// instead. Several defaults here are not zero, such as 1 for UseStick, 13 for RegSchedObs and a
// different SCM value for each fuel model.
#define CSIGSTATIONSET_BRACKETED_COLUMNS(COL)                                                      \
    CSIGSTATIONSET_SHARED1_COLUMNS(COL)                                                            \
    COL(Double, m_LonDegrees, "LonDegrees", 0.0)                                                   \
    CSIGSTATIONSET_SHARED2_COLUMNS(COL)                                                            \
    COL(Long, m_StartGreenHerb, "StartGreenHerb", 0)                                               \
    COL(Long, m_StartGreenShrub, "StartGreenShrub", 0)                                             \
    CSIGSTATIONSET_SHARED3_COLUMNS(COL)                                                            \
    COL(Long, m_UseStick, "UseStick", 1)                                                           \
    COL(Long, m_UseDormant, "UseDormant", 0)                                                       \
    COL(Date, m_DormantJulian, "DormantJulian", 0.0)                                               \
    COL(Long, m_RegSchedObs, "RegSchedObs", 13)                                                    \
    COL(Text, m_NESDIS_ID, "NESDIS_ID", "")                                                        \
    COL(Long, m_SCM_V, "SCM_V", 108)                                                               \
    COL(Long, m_SCM_W, "SCM_W", 62)                                                                \
    COL(Long, m_SCM_X, "SCM_X", 104)                                                               \
    COL(Long, m_SCM_Y, "SCM_Y", 5)                                                                 \
    COL(Long, m_SCM_Z, "SCM_Z", 19)                                                                \
    COL(Bool, m_MX_Humid_V, "MX_Humid_V", 0)                                                       \
    COL(Bool, m_MX_Humid_W, "MX_Humid_W", 0)                                                       \
    COL(Bool, m_MX_Humid_X, "MX_Humid_X", 0)                                                       \
    COL(Bool, m_MX_Humid_Y, "MX_Humid_Y", 0)                                                       \
    COL(Bool, m_MX_Humid_Z, "MX_Humid_Z", 0)

// DoFieldExchange hands these to the exchange through its own macro. Moving an entry between this
// list and the bracketed one changes how its name is passed, though the member and its default
// stay the same.
#define CSIGSTATIONSET_PLAIN_COLUMNS(COL)                                                          \
    COL(Int, m_TimeZoneOffset, "TimeZoneOffset", 0)                                                \
    COL(Int, m_KBDIThreshold, "KBDIThreshold", 100)                                                \
    COL(Int, m_MXD_Override, "MXD_Override", 0)

// The full list, used for the members and their defaults. The exchange walks the two parts
// separately in this same order, so a column added directly here would get a member and a default
// but never be exchanged; add it to one of the parts.
#define CSIGSTATIONSET_COLUMNS(COL)                                                                \
    CSIGSTATIONSET_BRACKETED_COLUMNS(COL)                                                          \
    CSIGSTATIONSET_PLAIN_COLUMNS(COL)

// One object holds one catalogue row at a time in its members, and GetSCM and GetMXHumid pick from
// that row.
class CSIGStationSet : public Recordset
{
public:
    // Fills the members from the list's defaults, so m_SCM_V is 108 and m_KBDIThreshold 100 until
    // a row or a caller replaces them.
    explicit CSIGStationSet(Database* pDatabase);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(FieldExchange& fx) override;

    // Maximum spread component of fuel model V to Z (either case); 30 for any
    // other letter.
    long GetSCM(char fuelModel) const;
    // The humid switch of fuel model V to Z (either case); 0 for any other.
    int GetMXHumid(char fuelModel) const;

    // Expands to the members named in the list, which is why none are written out here.
    VTL_RECORDSET_FIELDS(CSIGSTATIONSET_COLUMNS)
};
