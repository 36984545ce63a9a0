// Every recordset class against its column table: bound names in order,
// kinds, and the member defaults of a newly constructed object.

#include "sets_fixture.h"

#include "database/CBatchOptionsSet.h"
#include "database/CBatchRunsSet.h"
#include "database/CBatchSet.h"
#include "database/CCandidateSet.h"
#include "database/CClimateSet.h"
#include "database/CCountySet.h"
#include "database/CCustomInitSet.h"
#include "database/CDOICauseSet.h"
#include "database/CDOIUnitSet.h"
#include "database/CDistinctRunReportsSet.h"
#include "database/CFireAgencySet.h"
#include "database/CFireAssocSet.h"
#include "database/CFireOptionsSet.h"
#include "database/CFireRegionSet.h"
#include "database/CFireSet.h"
#include "database/CFireSubunitSet.h"
#include "database/CFireUnitSet.h"
#include "database/CFiresSet.h"
#include "database/CGenericFireFieldsSet.h"
#include "database/CGenericFireImportSet.h"
#include "database/CGenericWxFieldsSet.h"
#include "database/CGenericWxImportSet.h"
#include "database/CGraphSet.h"
#include "database/CLFISet.h"
#include "database/CObsAgySet.h"
#include "database/CPocketCardSet.h"
#include "database/CRunClimateOptionsSet.h"
#include "database/CRunDescriptionSet.h"
#include "database/CRunFireAssocSet.h"
#include "database/CRunFireOptionsSet.h"
#include "database/CRunPocketCardSet.h"
#include "database/CRunWxStationSet.h"
#include "database/CSIGSet.h"
#include "database/CSIGStationSet.h"
#include "database/CSeasonBinSet.h"
#include "database/CSowOptionsSet.h"
#include "database/CSowThresholdsSet.h"
#include "database/CStatCauseSet.h"
#include "database/CStateSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CStnTypeSet.h"
#include "database/CTermDatesSet.h"
#include "database/CTermPercentilesSet.h"
#include "database/CTermsSet.h"
#include "database/CUserVarSet.h"
#include "database/CVTLDailyEventsSet.h"
#include "database/CVTLHourlyEventsSet.h"
#include "database/CVTLOverlaysSet.h"
#include "database/CVTLfxOptsSet.h"
#include "database/CVTLfxVarsSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "database/CWxStationSet.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace {

// Member values as text: numbers as QString::number gives them, a valid date
// as its day number.
QString Show(long v)
{
    // Plain decimal digits, the form the column lists use for their defaults, so 100 becomes
    // "100".
    return QString::number(v);
}
QString Show(short v)
{
    return QString::number(v);
}
QString Show(int v)
{
    return QString::number(v);
}
QString Show(unsigned char v)
{
    // The byte is promoted to int and printed as a number, so 0 gives "0" and not a character.
    return QString::number(v);
}
QString Show(float v)
{
    // Goes through double with the six significant digits QString::number uses by default. A float
    // 0.1 is slightly off once widened, yet still prints as "0.1".
    return QString::number(double(v));
}
QString Show(double v)
{
    // Six significant digits are enough for the values listed here: 39600 prints as "39600" and
    // 0.05 as "0.05". From a million upwards the text switches to exponent form, so a default of
    // that size would have to be listed as "1e+06".
    return QString::number(v);
}
QString Show(const QString& v)
{
    // Text is passed on unchanged. An item that ends in "=" therefore stands for an empty string.
    return v;
}
QString Show(const DateTime& v)
{
    // The fallback text matches no listed default, so a date member that starts out invalid fails
    // the comparison. A valid zero date gives "0".
    return v.GetStatus() == DateTime::valid ? QString::number(v.m_dt) : QStringLiteral("not valid");
}

using Defaults = std::map<QString, QString>; // column -> default as text

// Applied by a class's column macro once per column. It reads the member of the constructed object
// and ignores kind and def, so what gets checked is the value the constructor really set. The
// expansion relies on locals named out and rs, and its column names are without brackets, like
// those in the lists below.
#define SETS_PROBE_(kind, member, column, def) out[QStringLiteral(column)] = Show(rs.member);
// Expands to two lambdas separated by a comma, which fill make and probe of ClassCase in that
// order. The first hands out the object as a Recordset for the generic checks. The second needs
// the concrete class, because the members named by the column macro are not reachable through the
// base. No semicolon follows COLUMNS(SETS_PROBE_), since each probe brings its own.
#define SETS_CASE(Cls, COLUMNS)                                                                    \
    [](Database* db) { return std::unique_ptr<Recordset>(std::make_unique<Cls>(db)); },            \
        [](Database* db) {                                                                         \
            Cls rs(db);                                                                            \
            Defaults out;                                                                          \
            COLUMNS(SETS_PROBE_)                                                                   \
            return out;                                                                            \
        }

// Everything the test needs to know about one recordset class: the expected side as text, and two
// functions that reach the real class.
struct ClassCase
{
    // Labels the failures of this case; it is not used to look anything up.
    const char* name;
    // Table name without brackets. GetDefaultSQL must return it with them, as in "[Fires]".
    const char* table;
    // "Column:Kind=Default|...": kinds L long, I 16-bit, B bool, Y byte,
    // F single, D double, T text, W date (default "0" is the zero date).
    const char* columns;
    // Builds an object on the given database. It keeps using that database, so it has to be
    // destroyed first.
    std::function<std::unique_ptr<Recordset>(Database*)> make;
    // Constructs its own object and returns the member values without opening it.
    std::function<Defaults(Database*)> probe;
    // Has a default so that a row may end after SETS_CASE. CSIGStationSet is the one class that
    // fills it, for three columns.
    QStringList plainNames = {}; // exchanged without brackets
};

// One item of a column list after Parse has taken it apart.
struct Column
{
    QString name;
    FieldKind kind;
    // Kept as text and compared with the output of Show, so it must be written the way Show prints
    // it: "0.5", not "0.50".
    QString def;
};

FieldKind KindOf(QChar c)
{
    // A character outside Latin-1 becomes 0 here and ends in the failure below, like an unlisted
    // letter.
    switch (c.toLatin1()) {
    case 'L':
        return FieldKind::Long;
    case 'I':
        return FieldKind::Int;
    case 'B':
        return FieldKind::Bool;
    case 'Y':
        return FieldKind::Byte;
    case 'F':
        return FieldKind::Single;
    case 'D':
        return FieldKind::Double;
    case 'T':
        return FieldKind::Text;
    case 'W':
        return FieldKind::Date;
    }
    // ADD_FAILURE marks the test as failed but does not stop it, so the remaining items are still
    // parsed and Text merely fills the gap.
    ADD_FAILURE() << "unknown kind " << c.toLatin1();
    return FieldKind::Text;
}

const char* SqlType(FieldKind k)
{
    // Without a default label, compilers that check switches over enums can warn when a new
    // FieldKind has no type here. The types are the Access names the database layer is given in
    // the other tests as well.
    switch (k) {
    case FieldKind::Long:
        return "INTEGER";
    case FieldKind::Int:
        return "SHORT";
    case FieldKind::Bool:
        return "YESNO";
    case FieldKind::Byte:
        return "BYTE";
    case FieldKind::Single:
        return "REAL";
    case FieldKind::Double:
        return "DOUBLE";
    case FieldKind::Text:
        return "TEXT(255)";
    case FieldKind::Date:
        return "DATETIME";
    }
    // Reached for a value outside the enumerators; it keeps the function from ending without a
    // result.
    return "TEXT(255)";
}

// Splits a column list into its items. Line breaks inside the literals do not matter, because the
// compiler joins adjacent strings first: "StrategyMet:W=" followed by "0|" is one item.
std::vector<Column> Parse(const char* text)
{
    std::vector<Column> cols;
    for (const QString& item : QString::fromUtf8(text).split(QLatin1Char('|'))) {
        // For "RH:L=1" the colon is at 2 and the equals sign at 4, giving name "RH", kind L and
        // default "1". The last colon is taken, so a name may contain one but a default may not; a
        // "|" would split the item in either.
        const int colon = item.lastIndexOf(QLatin1Char(':'));
        const int eq = item.indexOf(QLatin1Char('='), colon);
        // The kind is the single character after the colon. "FireNumber:T=" leaves nothing after
        // the equals sign and so yields an empty default.
        cols.push_back({item.left(colon), KindOf(item.at(colon + 1)), item.mid(eq + 1)});
    }
    return cols;
}

const std::vector<ClassCase>& Cases()
{
    // Built on the first call and shared afterwards. Near-identical lists differ on purpose of the
    // check and must not be aligned: FilterValue starts at -1 in CClimateSet and -999 in
    // CRunClimateOptionsSet, BinSize is single in one and long in the other, and Use78 is 1 in
    // CVantrelSet but 0 in CRunDescriptionSet. Spellings differ too, such as "Daily List" and
    // "Daily list", or LonDegrees and LongDegrees. To cover a new class, add a row with its table,
    // list and column macro.
    static const std::vector<ClassCase> cases = {
        {"CFiresSet", "Fires",
         "AgencyID:L=0|RegionID:L=0|UnitID:L=0|SubunitID:L=0|FireNumber:T=|TotalAcres:D=0|FireName:"
         "T=|"
         "StatisticalCause:L=0|Latitude:D=0|Longitude:D=0|Discovery:W=0|Contain:W=0|StrategyMet:W="
         "0|"
         "FORID:T=|IRWINID:T=",
         SETS_CASE(CFiresSet, CFIRESSET_COLUMNS)},
        {"CFireAgencySet", "FireAgency", "AgencyID:L=0|Name:T=|Permanent:B=0",
         SETS_CASE(CFireAgencySet, CFIREAGENCYSET_COLUMNS)},
        {"CFireAssocSet", "vtlFireAssociations",
         "SIG/Station:T=|AgencyID:L=0|RegionID:L=0|UnitID:L=0|SubunitID:L=0",
         SETS_CASE(CFireAssocSet, CFIREASSOCSET_COLUMNS)},
        {"CDOIUnitSet", "refDOIUnits",
         "UnitID:L=0|RegionID:L=0|AgencyID:L=0|SubunitID:L=0|WFMIcode:T=",
         SETS_CASE(CDOIUnitSet, CDOIUNITSET_COLUMNS)},
        {"CDOICauseSet", "refDOICause",
         "GeneralCause:L=0|SpecificCause:L=0|Abbr:T=|GeneralDescription:T=|SpecificDescription:T=",
         SETS_CASE(CDOICauseSet, CDOICAUSESET_COLUMNS)},
        {"CCountySet", "refCounty", "State:T=|CountyID:L=0|CountyName:T=|StateCode:L=0",
         SETS_CASE(CCountySet, CCOUNTYSET_COLUMNS)},
        {"CClimateSet", "vtlClimateOptions",
         "Variable Name:T=|ShortName:T=|VarID:Y=0|BinSize:F=0|OptionType:L=0|Stats Table:B=0|"
         "Stats Graph:B=0|Daily Freqs:B=0|Period Mins:B=0|Period Maxs:B=0|Data Count:B=0|"
         "CriticalPercentile:L=0|CriticalPercentile2:L=0|Daily List:L=0|FilterValue:D=-1",
         SETS_CASE(CClimateSet, CCLIMATESET_COLUMNS)},
        {"CFireOptionsSet", "vtlFireOptions",
         "SIG/Station:T=|Lightning:B=0|Human:B=0|All:B=0|Cumulative:B=0|Probability:B=0|Both:B=0|"
         "LFAcres:L=0|MFDFires:L=0|CauseFlag:L=0|VarID:Y=0|Conditional:B=0",
         SETS_CASE(CFireOptionsSet, CFIREOPTIONSSET_COLUMNS)},
        {"CVTLfxOptsSet", "vtlFxOpts",
         "AddType:L=0|TempPct:D=90|RHPct:D=90|WindPct:D=90|LineColor:L=0|LineWidth:L=1|LineStyle:L="
         "1",
         SETS_CASE(CVTLfxOptsSet, CVTLFXOPTSSET_COLUMNS)},
        {"CVTLfxVarsSet", "vtlFxVars", "VarID:L=1",
         SETS_CASE(CVTLfxVarsSet, CVTLFXVARSSET_COLUMNS)},
        {"CCandidateSet", "vtlCandidates",
         "SIG_Station:T=|MODEL:T=|VarName:T=|StartYear:L=0|EndYear:L=0|StartMonth:T=|EndMonth:T=|"
         "StartDay:L=0|EndDay:L=0|GreenJulian:W=0|FreezeJulian:W=0|FD_Type:T=|FD_R2:D=0|FD_Chi2:D="
         "0|"
         "FD_PVal:D=0|FD_PMin:D=0|FD_PMax:D=0|FD_Beta0:D=0|FD_Beta1:D=0|LFD_Acres:T=|LFD_R2:D=0|"
         "LFD_Chi2:D=0|LFD_PVal:D=0|LFD_PMin:D=0|LFD_PMax:D=0|LFD_Beta0:D=0|LFD_Beta1:D=0|"
         "MFD_NumFires:T=|MFD_R2:D=0|MFD_Chi2:D=0|MFD_PVal:D=0|MFD_PMin:D=0|MFD_PMax:D=0|"
         "MFD_Beta0:D=0|MFD_Beta1:D=0|Comment:T=",
         SETS_CASE(CCandidateSet, CCANDIDATESET_COLUMNS)},
        {"CCustomInitSet", "vtlInit",
         "SIG_Station:T=|Year:L=0|GreenJulian:W=0|StartKBDI:L=0|Start1000:F=0|FFMC:F=0|DMC:F=0|DC:"
         "F=0|"
         "Enabled:B=0|StartUpDay:W=0",
         SETS_CASE(CCustomInitSet, CCUSTOMINITSET_COLUMNS)},
        {"CVTLDailyEventsSet", "vtlDailyEvents",
         "SIG_Station:T=|Row:L=0|Category:L=0|RowOp:L=1|ValOp:L=0|ValType:L=0|Value:D=1|VarID:L=0|"
         "VarString:T=",
         SETS_CASE(CVTLDailyEventsSet, CVTLDAILYEVENTSSET_COLUMNS)},
        {"CVTLHourlyEventsSet", "vtlHourlyEvents",
         "SIG_Station:T=|Row:L=0|Category:L=0|RowOp:L=0|ValOp:L=0|ValType:L=0|Value:D=1|VarID:L=0|"
         "VarString:T=",
         SETS_CASE(CVTLHourlyEventsSet, CVTLHOURLYEVENTSSET_COLUMNS)},
        {"CBatchSet", "vtlBatch", "batchID:L=0|CreatedOn:T=|LastRun:T=|Description:T=",
         SETS_CASE(CBatchSet, CBATCHSET_COLUMNS)},
        {"CBatchRunsSet", "vtlBatchRuns", "batchID:L=0|runID:L=0",
         SETS_CASE(CBatchRunsSet, CBATCHRUNSSET_COLUMNS)},
        {"CBatchOptionsSet", "vtlBatchOptions",
         "maintScheme:L=2|maintValue:L=0|PromptDesc:B=0|runDesc:T=",
         SETS_CASE(CBatchOptionsSet, CBATCHOPTIONSSET_COLUMNS)},
        {"CDistinctRunReportsSet", "vtlRunOptions", "reportID:L=0",
         SETS_CASE(CDistinctRunReportsSet, CDISTINCTRUNREPORTSSET_COLUMNS)},
        {"CWxSet", "WXObs",
         "StationID:T=|ObsDate:W=0|ObsType:T=|UserWX:L=0|SOW:L=0|Temp:L=0|RH:L=1|WDir:L=0|WS:L=0|"
         "OMC10:F=0|OMCWood:F=0|OMCWoodDate:W=0|TmpMax:L=0|TmpMin:L=0|RHMax:L=0|RHMin:L=1|PPTDUR:L="
         "0|"
         "PPTAMT:F=0|Season:L=0|GreenHerb:L=0|GreenShrub:L=0|MC1:F=0|MC10:F=0|MC100:F=0|MC1000:F=0|"
         "X1000:F=0|MCHerb:F=0|MCWood:F=0|GREN:L=0|HStage:L=0|ROS:F=0|ERC:F=0|BI:L=0|FIL:L=0|"
         "CORCT2:L=0|SolarRadiation:L=0|WetFlag:L=0|GustDir:L=0|GustSpd:L=0|HourlyPrecip:F=0|"
         "SR_SOW:L=0|SR_WetFlag:L=0|SnowFlag:L=0|Hour:L=0|DailyObs:L=0|FM_1:D=-1|FM_10:D=-1|"
         "FM_100:D=-1|FM_1000:D=-1|FuelTemperature:D=-1",
         SETS_CASE(CWxSet, CWXSET_COLUMNS)},
        {"CWxStationSet", "WXObs", "StationID:T=", SETS_CASE(CWxStationSet, CWXSTATIONSET_COLUMNS)},
        {"CSIGStationSet",
         "WxStation",
         "StationID:T=|Name:T=|NFDRSFM:T=|Use88:L=0|LatDegrees:D=0|LonDegrees:D=0|Elevation:L=0|"
         "ClimateCls:L=0|SlopeCls:L=0|HerbAnnual:L=0|GreenJulian:W=0|FreezeJulian:W=0|"
         "StartGreenHerb:L=0|StartGreenShrub:L=0|StartKBDI:L=0|Deciduous:L=0|AvgPrecip:F=0|"
         "Start1000:F=0|FM1Eq10:L=0|Aspect:T=|PsnOnSlope:T=|StnType:L=0|Site:L=0|State:T=|County:L="
         "0|"
         "ObsAgy:L=0|ObsUnit:T=|TolvaRegion:L=0|WRCC_ID:T=|UseStick:L=1|UseDormant:L=0|"
         "DormantJulian:W=0|RegSchedObs:L=13|NESDIS_ID:T=|SCM_V:L=108|SCM_W:L=62|SCM_X:L=104|"
         "SCM_Y:L=5|SCM_Z:L=19|MX_Humid_V:B=0|MX_Humid_W:B=0|MX_Humid_X:B=0|MX_Humid_Y:B=0|"
         "MX_Humid_Z:B=0|TimeZoneOffset:I=0|KBDIThreshold:I=100|MXD_Override:I=0",
         SETS_CASE(CSIGStationSet, CSIGSTATIONSET_COLUMNS),
         {"TimeZoneOffset", "KBDIThreshold", "MXD_Override"}},
        {"CSIGSet", "vtlSIGS", "SIG:T=|DESCRIPTION:T=|WEIGHTED:B=0",
         SETS_CASE(CSIGSet, CSIGSET_COLUMNS)},
        {"CStationInSIGSet", "vtlSIGCatalog",
         "SIG:T=|StationID:T=|NFDRSFMPriority:F=0|WeightFactor:D=0",
         SETS_CASE(CStationInSIGSet, CSTATIONINSIGSET_COLUMNS)},
        {"CFireSet", "Fire",
         "FireID:L=0|Year:T=|AgencyID:L=0|RegionID:L=0|UnitID:L=0|SubunitID:L=0|FireNumber:T=|"
         "State:T=|County:L=0|TotalAcres:D=0|SizeClass:T=|FireName:T=|StatisticalCause:L=0|"
         "SpecificCause:L=0|GeneralCause:L=0|ClassPeople:L=0|CauseNarr:T=|Township:T=|Range:T=|"
         "Section:L=0|SubSection:T=|LatDD:L=0|LatMM:L=0|LatSS:L=0|LonDD:L=0|LonMM:L=0|LonSS:L=0|"
         "Other:T=|WildNum:L=0|Notes:T=|Ignition:W=0|Discovery:W=0|FirstAttack:W=0|Reinforcement:W="
         "0|"
         "DeclareWildlandFire:W=0|Contain:W=0|StrategyMet:W=0|FireOut:W=0|Slope:T=|Elevation:T=|"
         "Aspect:T=|FuelModel:T=|FireType:T=",
         SETS_CASE(CFireSet, CFIRESET_COLUMNS)},
        {"CFireRegionSet", "FireRegions",
         "RegionID:L=0|AgencyID:L=0|Name:T=", SETS_CASE(CFireRegionSet, CFIREREGIONSET_COLUMNS)},
        {"CFireUnitSet", "FireUnits",
         "UnitID:L=0|RegionID:L=0|Name:T=", SETS_CASE(CFireUnitSet, CFIREUNITSET_COLUMNS)},
        {"CFireSubunitSet", "FireSubunits",
         "SubunitID:L=0|UnitID:L=0|Name:T=", SETS_CASE(CFireSubunitSet, CFIRESUBUNITSET_COLUMNS)},
        {"CObsAgySet", "refWxObsAgy",
         "WxAgy:L=0|AgencyDescr:T=", SETS_CASE(CObsAgySet, COBSAGYSET_COLUMNS)},
        {"CStnTypeSet", "refWxStnType",
         "StnType:L=0|TypeDescr:T=", SETS_CASE(CStnTypeSet, CSTNTYPESET_COLUMNS)},
        {"CStatCauseSet", "refFStatisticalCause",
         "StatisticalCause:L=0|Abbr:T=|Descr:T=|Description:T=",
         SETS_CASE(CStatCauseSet, CSTATCAUSESET_COLUMNS)},
        {"CStateSet", "refState",
         "State:T=|StateName:T=|StateCode:L=0|AFFState:L=0|MinElev:L=0|MaxElev:L=0|LatDDN:L=0|"
         "LatMMN:L=0|LatSSN:L=0|LatDDS:L=0|LatMMS:L=0|LatSSS:L=0|LonDDE:L=0|LonMME:L=0|LonSSE:L=0|"
         "LonDDW:L=0|LonMMW:L=0|LonSSW:L=0|PLSS:T=",
         SETS_CASE(CStateSet, CSTATESET_COLUMNS)},
        {"CGraphSet", "vtlGraphOptions",
         "Horizontal Lines:B=0|Vertical Lines:B=0|Range Tics:B=0|CP Tics:B=0|Line Width:L=0|"
         "Horizontal Line Style:T=|Vertical Line Style:T=|LineColor:L=0|InitBargraph:B=0|Mins:B=0|"
         "MinsColor:L=0|MinsWidth:L=0|Maxs:B=0|MaxsColor:L=0|MaxsWidth:L=0|CP1:B=0|CP1Color:L=0|"
         "CP1Width:L=0|CP2:B=0|CP2Color:L=0|CP2Width:L=0|Cause:L=0|FD:B=0|LFD:B=0|MFD:B=0|"
         "LFDAcres:L=0|MFDFires:L=0|AutoSave:B=0|AutoSaveWidth:L=0|AutoSaveHeight:L=0|"
         "AutoSaveFileType:L=3|AutoSaveLocation:T=",
         SETS_CASE(CGraphSet, CGRAPHSET_COLUMNS)},
        {"CLFISet", "vtlLFI",
         "SIG_Station:T=######|LFIdaysAvg:L=21|TMinMin:D=-2|TMinMax:D=5|VPDMin:D=900|VPDMax:D=4100|"
         "DaylenMin:D=36000|DaylenMax:D=39600|UseVPDAvg:B=1|PcpDays:L=30|PcpMin:D=0.5|PcpMax:D=1.5|"
         "UseRTPrecip:B=0|HerbUseVPDAvg:B=1|HerbDaysAvg:L=21|HerbMaxGSI:D=1|HerbGreenup:D=0.5|"
         "HerbMax:D=250|HerbMin:D=30|HerbTMinMin:D=-2|HerbTMinMax:D=5|HerbVPDMin:D=900|"
         "HerbVPDMax:D=4100|HerbDaylenMin:D=36000|HerbDaylenMax:D=39600|HerbPcpDays:L=30|"
         "HerbPcpMin:D=0.5|HerbPcpMax:D=1.5|UseHerbRTPrecip:B=0|WoodyDaysAvg:L=21|WoodyUseVPDAvg:B="
         "1|"
         "WoodyMax:D=200|WoodyMin:D=60|WoodyMaxGSI:D=1|WoodyGreenup:D=0.5|WoodyTMinMin:D=-2|"
         "WoodyTMinMax:D=5|WoodyVPDMin:D=900|WoodyVPDMax:D=4100|WoodyDaylenMin:D=36000|"
         "WoodyDaylenMax:D=39600|WoodyPcpDays:L=30|WoodyPcpMin:D=0.5|WoodyPcpMax:D=1.5|"
         "UseWoodyRTPrecip:B=0",
         SETS_CASE(CLFISet, CLFISET_COLUMNS)},
        {"CPocketCardSet", "vtlPocketCard",
         "FireDangerArea:T=|AreaBitmap:T=|Index:T=|FuelModelName:T=|Year1:L=0|Year2:L=0|Fire1:T=|"
         "Fire2:T=|Fire3:T=|Fire1Value:D=0|Fire2Value:D=0|Fire3Value:D=0|Fire1Date:W=0|Fire2Date:W="
         "0|"
         "Fire3Date:W=0|Line1:T=|Line2:T=|Line3:T=|WindSpeed:L=0|RH:L=0|Temp:L=0|LiveFM:L=0|"
         "PastExperience:T=|SIG/Station:T=|pcRyVal:L=0|pcGyVal:L=0|pcYVal:L=0|ExtraVar:T=|CP:L=0|"
         "NWCGStd:B=0|RespAgency:T=",
         SETS_CASE(CPocketCardSet, CPOCKETCARDSET_COLUMNS)},
        {"CSeasonBinSet", "vtlSeasonBins",
         "VarID:Y=0|Bin1Max:D=0|Bin2Max:D=0|Bin3Max:D=0|Bin4Max:D=0|Bin5Max:D=0|Bin6Max:D=0|"
         "Bin1Min:D=0|Bin2Min:D=0|Bin3Min:D=0|Bin4Min:D=0|Bin5Min:D=0|Bin6Min:D=0",
         SETS_CASE(CSeasonBinSet, CSEASONBINSET_COLUMNS)},
        {"CSowOptionsSet", "vtlSowOptions", "SIG_Station:T=|SOW_Usage:L=0|WetFlag_Usage:L=0",
         SETS_CASE(CSowOptionsSet, CSOWOPTIONSSET_COLUMNS)},
        {"CSowThresholdsSet", "vtlSowThresholds",
         "SIG_Station:T=|PCNT_Clear:L=85|PCNT_Scattered:L=75|PCNT_Broken:L=50|1HR_Drizzle:D=0.05|"
         "1HR_Rain:D=0.1|1HR_Showers:D=0.25|3HR_DUR_WetFlag:L=3|3HR_AMT_WetFlag:D=0.5|"
         "24HR_DUR_WetFlag:L=12|24HR_AMT_WetFlag:D=1",
         SETS_CASE(CSowThresholdsSet, CSOWTHRESHOLDSSET_COLUMNS)},
        {"CGenericFireImportSet", "vtlGenericFireImports",
         "AgencyID:L=0|Delimiter:L=0|DateFormat:L=0|TimeFormat:L=0|UseRegion:L=0|DefaultRegionID:L="
         "0|"
         "UseUnit:L=0|DefaultUnitID:L=0|UseSubunit:L=0|DefaultSubunitID:L=0|DupHandling:L=0",
         SETS_CASE(CGenericFireImportSet, CGENERICFIREIMPORTSET_COLUMNS)},
        {"CGenericFireFieldsSet", "vtlGenericFireFields", "AgencyID:L=0|FieldNum:L=0|Rank:L=0",
         SETS_CASE(CGenericFireFieldsSet, CGENERICFIREFIELDSSET_COLUMNS)},
        {"CGenericWxImportSet", "vtlGenericWxImports",
         "Delimiter:L=0|DateFormat:L=0|TimeFormat:L=0|DupHandling:L=0|UseStation:L=0|DefStation:T=|"
         "UseObsType:L=0|DefObsType:L=0|UseObsTime:L=0|DefObsTime:W=0",
         SETS_CASE(CGenericWxImportSet, CGENERICWXIMPORTSET_COLUMNS)},
        {"CGenericWxFieldsSet", "vtlGenericWxFields", "FieldNum:L=0|Rank:L=0",
         SETS_CASE(CGenericWxFieldsSet, CGENERICWXFIELDSSET_COLUMNS)},
        {"CTermsSet", "vtlTerm",
         "SIG_Station:T=|TermID:L=0|Name:T=|StartDate:W=0|Comment:T=|Coeff1:D=0|Coeff2:D=0|Coeff3:"
         "D=0",
         SETS_CASE(CTermsSet, CTERMSSET_COLUMNS)},
        {"CTermDatesSet", "vtlTermDates", "TermID:L=0|Year:L=1900|Date:W=0|Comment:T=",
         SETS_CASE(CTermDatesSet, CTERMDATESSET_COLUMNS)},
        {"CTermPercentilesSet", "vtlTermPercentiles", "Percentile:D=0|TermID:L=-1",
         SETS_CASE(CTermPercentilesSet, CTERMPERCENTILESSET_COLUMNS)},
        {"CUserVarSet", "vtlUserVars",
         "VarID:Y=0|UserVarID:Y=0|Variable Name:T=|Abbrev:T=|Decimals:L=0",
         SETS_CASE(CUserVarSet, CUSERVARSET_COLUMNS)},
        {"CVantrelSet", "vtlDescription",
         "Description:T=|SIG/Station:T=|StartYear:L=0|EndYear:L=0|StartMonth:T=|EndMonth:T=|"
         "StartDay:L=0|EndDay:L=0|PeriodLength:T=|Use78:B=1|Use88:B=0|UseCanadian:B=0",
         SETS_CASE(CVantrelSet, CVANTRELSET_COLUMNS)},
        {"CVTLOverlaysSet", "vtlOverlays", "runID:L=0|Year:L=0|Color:L=0|Width:L=1|Style:L=0",
         SETS_CASE(CVTLOverlaysSet, CVTLOVERLAYSSET_COLUMNS)},
        // The saved-run sets, whose lists are built from those of their
        // working tables.
        {"CRunDescriptionSet", "vtlRunDescription",
         "runID:L=0|Description:T=|SIG_Station:T=|StartYear:L=0|EndYear:L=0|StartMonth:T=|"
         "EndMonth:T=|StartDay:L=0|EndDay:L=0|PeriodLength:T=|Use78:B=0|Use88:B=0|"
         "UseCanadian:B=0",
         SETS_CASE(CRunDescriptionSet, CRUNDESCRIPTIONSET_COLUMNS)},
        {"CRunFireAssocSet", "vtlRunFireAssociations",
         "runID:L=0|SIG_Station:T=|AgencyID:L=0|RegionID:L=0|UnitID:L=0|SubunitID:L=0",
         SETS_CASE(CRunFireAssocSet, CRUNFIREASSOCSET_COLUMNS)},
        {"CRunFireOptionsSet", "vtlRunFireOptions",
         "runID:L=0|SIG_Station:T=|Lightning:B=0|Human:B=0|All:B=0|Cumulative:B=0|"
         "Probability:B=0|Both:B=0|LFAcres:L=0|MFDFires:L=0|CauseFlag:L=0|VarID:Y=0",
         SETS_CASE(CRunFireOptionsSet, CRUNFIREOPTIONSSET_COLUMNS)},
        {"CRunClimateOptionsSet", "vtlRunClimateOptions",
         "runID:L=0|Variable Name:T=|ShortName:T=|VarID:Y=0|BinSize:L=0|OptionType:L=0|"
         "Stats Table:B=0|Stats Graph:B=0|Daily Freqs:B=0|Period Mins:B=0|Period Maxs:B=0|"
         "Data Count:B=0|CriticalPercentile:L=0|CriticalPercentile2:L=0|Daily list:L=0|"
         "FilterValue:D=-999",
         SETS_CASE(CRunClimateOptionsSet, CRUNCLIMATEOPTIONSSET_COLUMNS)},
        {"CRunWxStationSet", "vtlRunWxStation",
         "runID:L=0|StationID:T=|Name:T=|NFDRSFM:T=|Use88:L=0|LatDegrees:D=0|LongDegrees:D=0|"
         "Elevation:L=0|ClimateCls:L=0|SlopeCls:L=0|HerbAnnual:L=0|GreenJulian:W=0|"
         "FreezeJulian:W=0|StartGreenHerb:L=0|StartGreenShrub:L=0|StartKBDI:L=0|Deciduous:L=0|"
         "AvgPrecip:F=0|Start1000:F=0|FM1Eq10:L=0|Aspect:T=|PsnOnSlope:T=|StnType:L=0|Site:L=0|"
         "State:T=|County:L=0|ObsAgy:L=0|ObsUnit:T=|TolvaRegion:L=0|WRCC_ID:T=",
         SETS_CASE(CRunWxStationSet, CRUNWXSTATIONSET_COLUMNS)},
        {"CRunPocketCardSet", "vtlRunPocketCard",
         "runID:L=0|varID:L=0|FireDangerArea:T=|AreaBitmap:T=|Index:T=|FuelModelName:T=|"
         "Year1:L=0|Year2:L=0|Fire1:T=|Fire2:T=|Fire3:T=|Fire1Value:D=0|Fire2Value:D=0|"
         "Fire3Value:D=0|Fire1Date:W=0|Fire2Date:W=0|Fire3Date:W=0|Line1:T=|Line2:T=|Line3:T=|"
         "WindSpeed:L=0|RH:L=0|Temp:L=0|LiveFM:L=0|PastExperience:T=|SIG/Station:T=|"
         "pcRyVal:L=0|pcGyVal:L=0|pcYVal:L=0|ExtraVar:T=|CP:L=0|NWCGStd:B=0|RespAgency:T=",
         SETS_CASE(CRunPocketCardSet, CRUNPOCKETCARDSET_COLUMNS)},
    };
    return cases;
}

// Runs the same two checks for each class: first the fields it binds on an open, empty table, then
// the values its members have straight after construction. A failed ASSERT leaves the whole test,
// so the classes after it are not looked at in that run.
TEST(SetsColumns, BindingOrderKindsAndDefaultsFollowTheColumnTables)
{
    for (const ClassCase& c : Cases()) {
        // Names the class in each failure message of this round, which the shared assertions below
        // could not do by themselves.
        SCOPED_TRACE(c.name);
        const std::vector<Column> cols = Parse(c.columns);

        // A new database per class, because table names repeat: CWxSet and CWxStationSet both use
        // WXObs, but with different columns.
        SetsDb fx;
        // The table is made from the expected list and not from the class, so a column the class
        // binds under another name has nothing to match.
        QStringList ddl;
        // Names are bracketed here because several contain spaces or a slash, such as "Variable
        // Name" and "SIG/Station", or begin with a digit, such as "1HR_Rain".
        for (const Column& col : cols)
            ddl << QStringLiteral("[%1] %2").arg(col.name, QLatin1String(SqlType(col.kind)));
        fx.Exec(QStringLiteral("CREATE TABLE [%1] (%2)")
                    .arg(QLatin1String(c.table), ddl.join(QLatin1Char(','))));

        // Declared after fx, so it is destroyed before the database it points to.
        std::unique_ptr<Recordset> rs = c.make(fx.db());
        EXPECT_EQ(rs->GetDefaultSQL(), QStringLiteral("[%1]").arg(QLatin1String(c.table)));
        // The classes are expected to open as dynasets unless told otherwise, with no filter or
        // sort of their own, so a caller that sets nothing gets all rows of the table.
        EXPECT_EQ(rs->m_nDefaultType, Recordset::dynaset);
        EXPECT_TRUE(rs->m_strFilter.isEmpty());
        EXPECT_TRUE(rs->m_strSort.isEmpty());
        // The field checks below need an open recordset, so a failure here ends the test.
        ASSERT_TRUE(rs->Open());
        // Must hold before the loop, which uses the same index for the bound fields and the
        // expected columns.
        ASSERT_EQ(rs->GetFieldCount(), int(cols.size()));
        for (int i = 0; i < int(cols.size()); ++i) {
            // A field name is compared as the class wrote it in its exchange, brackets included:
            // "[StationID]" in general, but plain "TimeZoneOffset" for a column listed in
            // plainNames.
            const QString expected = c.plainNames.contains(cols[i].name)
                                         ? cols[i].name
                                         : QStringLiteral("[%1]").arg(cols[i].name);
            // Compared by position, so two columns bound in the wrong order fail here even though
            // both names exist.
            EXPECT_EQ(rs->GetFieldName(i), expected) << "field " << i;
            // The kind tells which exchange function the class uses. A long bound where a 16-bit
            // value is expected shows here, although both could hold the default.
            EXPECT_EQ(rs->GetFieldKind(i), cols[i].kind) << cols[i].name.toStdString();
        }
        // Beginning and end at once is how a recordset reports that it has no rows.
        EXPECT_TRUE(rs->IsBOF() && rs->IsEOF());
        rs->Close();

        // Uses a second object that is never opened, so the values come from the constructor and
        // cannot have been changed by opening or by field exchange.
        const Defaults defaults = c.probe(fx.db());
        // The map has one entry per name, so a column listed twice in the class's macro would make
        // it smaller than the list. With equal sizes, the lookups below also show that the macro
        // has no column the list lacks.
        ASSERT_EQ(defaults.size(), cols.size());
        for (const Column& col : cols) {
            // Looked up by name, as the map is sorted and does not keep the binding order. The
            // order itself was checked above.
            const auto it = defaults.find(col.name);
            // Has to stop the test, because the next line reads through the iterator.
            ASSERT_NE(it, defaults.end()) << col.name.toStdString();
            // Both sides are text. For RegSchedObs the constructor's 13 is printed as "13" and
            // must equal the "13" cut from the list.
            EXPECT_EQ(it->second, col.def) << col.name.toStdString();
        }
    }
}

// A row written through a class reads back through it, column by column.
TEST(SetsColumns, StationCatalogueRowRoundTripsIncludingPlainNamedColumns)
{
    // The last three columns are declared without brackets, the way CSIGStationSet binds them. The
    // row has to pass through both kinds of names in one insert and one select.
    SetsDb fx;
    fx.Exec(QStringLiteral(
        "CREATE TABLE [WxStation] ([StationID] CHAR(6),[Name] CHAR(40),[NFDRSFM] CHAR(1),"
        "[Use88] INTEGER,[LatDegrees] DOUBLE,[LonDegrees] DOUBLE,[Elevation] INTEGER,"
        "[ClimateCls] INTEGER,[SlopeCls] INTEGER,[HerbAnnual] INTEGER,[GreenJulian] DATETIME,"
        "[FreezeJulian] DATETIME,[StartGreenHerb] INTEGER,[StartGreenShrub] INTEGER,"
        "[StartKBDI] INTEGER,[Deciduous] INTEGER,[AvgPrecip] REAL,[Start1000] REAL,[FM1Eq10] "
        "INTEGER,"
        "[Aspect] CHAR(1),[PsnOnSlope] CHAR(1),[StnType] INTEGER,[Site] INTEGER,[State] CHAR(2),"
        "[County] INTEGER,[ObsAgy] INTEGER,[ObsUnit] CHAR(10),[TolvaRegion] INTEGER,"
        "[WRCC_ID] CHAR(10),[UseStick] INTEGER,[UseDormant] INTEGER,[DormantJulian] DATETIME,"
        "[RegSchedObs] INTEGER,[NESDIS_ID] CHAR(10),[SCM_V] INTEGER,[SCM_W] INTEGER,[SCM_X] "
        "INTEGER,"
        "[SCM_Y] INTEGER,[SCM_Z] INTEGER,[MX_Humid_V] YESNO,[MX_Humid_W] YESNO,[MX_Humid_X] YESNO,"
        "[MX_Humid_Y] YESNO,[MX_Humid_Z] YESNO,TimeZoneOffset SHORT,KBDIThreshold SHORT,"
        "MXD_Override SHORT)"));
    {
        // The inner block destroys the writing object before the reading one is made, so nothing
        // can be carried over between them.
        CSIGStationSet rs(fx.db());
        rs.Open();
        // AddNew starts the new row; the members assigned between it and Update are what gets
        // stored.
        rs.AddNew();
        // Leading zeros show that the ID travels as text: as a number it would come back as "12".
        rs.m_StationID = QStringLiteral("0012");
        rs.m_NFDRSFM = QStringLiteral("X");
        // Differs from the constructor's default of 104, so a value that was never stored or read
        // could not pass. The same holds for KBDIThreshold, 250 against 100, and TimeZoneOffset,
        // -7 against 0.
        rs.m_SCM_X = 77;
        rs.m_MX_Humid_X = 1;
        rs.m_TimeZoneOffset = -7;
        rs.m_KBDIThreshold = 250;
        rs.m_GreenJulian = DateTime(2004, 3, 1, 0, 0, 0);
        // Writes the row. Without this call the assignments would stay in the object and the
        // filter below would find nothing.
        rs.Update();
    }
    // Starts again with the constructor's defaults, so matching values must have come from the
    // table.
    CSIGStationSet rs(fx.db());
    // Set before Open so that it becomes part of the query. The ID is quoted because the column
    // holds text.
    rs.m_strFilter = QStringLiteral("[StationID] = '0012'");
    rs.Open();
    // Without a current row the members would still hold their defaults and the checks below would
    // mislead, so the test ends here.
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_StationID, QStringLiteral("0012"));
    EXPECT_EQ(rs.m_SCM_X, 77);
    // A YESNO column gives back 1 for true, not the -1 that Access uses.
    EXPECT_EQ(rs.m_MX_Humid_X, 1);
    // A negative value must keep its sign in the 16-bit column.
    EXPECT_EQ(rs.m_TimeZoneOffset, -7);
    EXPECT_EQ(rs.m_KBDIThreshold, 250);
    // A date at midnight must come back equal, with no shift in day or time.
    EXPECT_EQ(rs.m_GreenJulian, DateTime(2004, 3, 1, 0, 0, 0));
    // Not assigned on AddNew: stored as null, not as the constructor's default.
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_SCM_V));
    // The field is identified by the address of its bound member, so the pointer must belong to
    // this same object. The constructor sets 13 here, and a null result shows that AddNew did not
    // write that default.
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_RegSchedObs));
}

} // namespace
