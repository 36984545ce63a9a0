/*
 * Brings a project's WxStation table up to date and fills what its new columns leave empty.
 * UpgradeWxStationTable records in a Probe which columns exist, alters the table, copies stations
 * and ids from the master database when an id column was missing, and last repairs defaults row by
 * row. The Probe describes the table before the ALTER statements and is not refreshed, so the
 * later steps use it to tell new columns from old ones. The copy and the defaults each have their
 * own transaction.
 */
#include "database/schema/StationCatalogUpgrade.h"

#include "database/CSIGStationSet.h"
#include "database/common/CTimeZoneTable.h"
#include "database/schema/MasterDatabase.h"
#include "database/schema/SchemaFlags.h"
#include "database/schema/SchemaSteps.h"
#include "platform/db/CColumns.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"

using namespace SchemaSteps;

namespace {

// What data_type holds for a DOUBLE column, the same value as SQL_DOUBLE in ODBC. With any other
// value ProbeColumns asks for a conversion.
constexpr long kSqlDouble = 8;

// Standard zone of each state; where a state spans zones, the zone of most
// of its area.
struct StateZone
{
    const char* state;
    // FillDefaults looks this name up in CTimeZoneTable, so a new entry needs a zone that table
    // holds.
    const char* zone;
};

// Keys must be upper case: StandardTimeZoneOfState upper-cases its input and then compares
// exactly.
const StateZone kStateZones[] = {
    {"AK", "AKST"}, {"AL", "CST"}, {"AR", "CST"}, {"AS", "SST"},  {"AZ", "MST"}, {"CA", "PST"},
    {"CO", "MST"},  {"CT", "EST"}, {"DC", "EST"}, {"DE", "EST"},  {"FL", "EST"}, {"GA", "EST"},
    {"GU", "CHST"}, {"HI", "HST"}, {"IA", "CST"}, {"ID", "MST"},  {"IL", "CST"}, {"IN", "EST"},
    {"KS", "CST"},  {"KY", "EST"}, {"LA", "CST"}, {"MA", "EST"},  {"MD", "EST"}, {"ME", "EST"},
    {"MI", "EST"},  {"MN", "CST"}, {"MO", "CST"}, {"MP", "CHST"}, {"MS", "CST"}, {"MT", "MST"},
    {"NC", "EST"},  {"ND", "CST"}, {"NE", "CST"}, {"NH", "EST"},  {"NJ", "EST"}, {"NM", "MST"},
    {"NV", "PST"},  {"NY", "EST"}, {"OH", "EST"}, {"OK", "CST"},  {"OR", "PST"}, {"PA", "EST"},
    {"PR", "AST"},  {"RI", "EST"}, {"SC", "EST"}, {"SD", "CST"},  {"TN", "CST"}, {"TX", "CST"},
    {"UT", "MST"},  {"VA", "EST"}, {"VI", "AST"}, {"VT", "EST"},  {"WA", "PST"}, {"WI", "CST"},
    {"WV", "EST"},  {"WY", "MST"},
};

// Maximum spread components of fuel models V to Z, as the NFDRS 2016 model
// loads them.
constexpr long kDefaultSCM[5] = {108, 62, 104, 5, 19};

// What the column catalogue showed.
struct Probe
{
    // Everything starts false, so an empty or unreadable catalogue asks for no type conversion but
    // for every column below to be added.
    bool latNotDouble = false; // present with another type
    bool lonNotDouble = false;
    // From here on true means that the column exists, whatever its type.
    bool WRCC_ID = false;
    bool UseDormant = false;
    bool DormantJulian = false;
    bool UseStick = false;
    bool RegSchedObs = false;
    bool NESDIS_ID = false;
    // Stands for all of SCM_V to SCM_Z; W to Z are not looked up. MX_Humid_V does the same for its
    // group.
    bool SCM_V = false;
    bool MX_Humid_V = false;
    bool TimeZoneOffset = false;
    bool KBDIThreshold = false;
    bool MXD_Override = false;
};

Probe ProbeColumns(Database& db)
{
    Probe p;
    const auto is = [](const QString& name, const char* column) {
        return name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0;
    };
    try {
        CColumns rs(&db);
        rs.m_strCatalogTable = QStringLiteral("WxStation");
        rs.Open(Recordset::forwardOnly, QString(), Recordset::readOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString& n = rs.column_name;
            if (is(n, "LatDegrees"))
                p.latNotDouble = rs.data_type != kSqlDouble;
            else if (is(n, "LonDegrees"))
                p.lonNotDouble = rs.data_type != kSqlDouble;
            // The |= keeps a hit from an earlier catalogue row; plain assignment would let the
            // next column's name set it back to false.
            p.WRCC_ID |= is(n, "WRCC_ID");
            p.UseDormant |= is(n, "UseDormant");
            p.DormantJulian |= is(n, "DormantJulian");
            p.UseStick |= is(n, "UseStick");
            p.RegSchedObs |= is(n, "RegSchedObs");
            p.NESDIS_ID |= is(n, "NESDIS_ID");
            p.SCM_V |= is(n, "SCM_V");
            p.MX_Humid_V |= is(n, "MX_Humid_V");
            p.TimeZoneOffset |= is(n, "TimeZoneOffset");
            p.KBDIThreshold |= is(n, "KBDIThreshold");
            p.MXD_Override |= is(n, "MXD_Override");
        }
    } catch (const DbException&) {
        // Columns not listed yet count as missing.
    }
    return p;
}

// Statements 1 to 8 raise the flag once tried, whatever their outcome.
void AlterColumns(Database& db, SchemaFlags& flags, const Probe& p)
{
    const auto schemaStep = [&](bool run, const char* sql) {
        if (!run)
            return;
        ExecuteQuietly(db, QLatin1String(sql));
        flags.m_bUpgraded = true;
    };
    // A table without the column gets no ALTER COLUMN for it.
    schemaStep(p.latNotDouble, "ALTER TABLE [WxStation] ALTER COLUMN [LatDegrees] DOUBLE");
    schemaStep(p.lonNotDouble, "ALTER TABLE [WxStation] ALTER COLUMN [LonDegrees] DOUBLE");
    schemaStep(!p.UseStick, "ALTER TABLE [WxStation] ADD [UseStick] INTEGER");
    schemaStep(!p.UseDormant, "ALTER TABLE [WxStation] ADD [UseDormant] INTEGER");
    schemaStep(!p.DormantJulian, "ALTER TABLE [WxStation] ADD [DormantJulian] DATETIME");
    schemaStep(!p.RegSchedObs, "ALTER TABLE [WxStation] ADD [RegSchedObs] INTEGER");
    schemaStep(!p.NESDIS_ID, "ALTER TABLE [WxStation] ADD [NESDIS_ID] CHAR(8)");
    schemaStep(!p.WRCC_ID, "ALTER TABLE [WxStation] ADD [WRCC_ID] CHAR(4)");

    // V is added first because the probe looks for it, so a group that failed at V is tried again
    // whole at the next open.
    const auto group = [&](bool present, const char* prefix, const char* type) {
        if (present)
            return;
        for (const char letter : {'V', 'W', 'X', 'Y', 'Z'}) {
            if (!ExecuteQuietly(db, QStringLiteral("ALTER TABLE [WxStation] ADD [%1%2] %3")
                                        .arg(QLatin1String(prefix), QString(QLatin1Char(letter)),
                                             QLatin1String(type))))
                return;
        }
    };
    group(p.SCM_V, "SCM_", "INTEGER");
    group(p.MX_Humid_V, "MX_Humid_", "YESNO NOT NULL");
    // Like the two groups, these last three columns are added without raising m_bUpgraded.
    if (!p.TimeZoneOffset)
        ExecuteQuietly(db, QStringLiteral("ALTER TABLE [WxStation] ADD [TimeZoneOffset] INTEGER"));
    if (!p.KBDIThreshold)
        ExecuteQuietly(db, QStringLiteral("ALTER TABLE [WxStation] ADD [KBDIThreshold] INTEGER"));
    if (!p.MXD_Override)
        ExecuteQuietly(db, QStringLiteral("ALTER TABLE [WxStation] ADD [MXD_Override] INTEGER"));
}

// Copies one field together with its null state. A recordset knows a field by the address of its
// member, so source must belong to from and target to to. They are passed by reference for that
// reason: a copy would have another address.
template <class T>
void CopyField(const CSIGStationSet& from, const T& source, CSIGStationSet& to, T& target)
{
    if (from.IsFieldNull(&source)) {
        to.SetFieldNull(&target);
    } else {
        target = source;
        to.SetFieldNull(&target, false);
    }
}

// The date must be a member of rs, since its address identifies the field. A null field fails
// whatever status the DateTime holds.
bool IsValidDate(const CSIGStationSet& rs, const DateTime& date)
{
    return !rs.IsFieldNull(&date) && date.GetStatus() == DateTime::valid;
}

// The master's stations: those the project lacks are added, those it has
// get the ids that were added to the project at this open.
void CopyStationList(Database& db, Database& master, const Probe& p)
{
    Transaction trans(db);
    CSIGStationSet source(&master);
    source.m_strSort = QStringLiteral("[StationID]");
    source.Open();
    CSIGStationSet target(&db);
    target.m_strSort = QStringLiteral("[StationID]");
    // This condition matches no row, so the set opens without loading any stations; the loop then
    // narrows it to one id at a time.
    target.m_strFilter = QStringLiteral("1 = 0");
    target.Open();

    for (; !source.IsEOF(); source.MoveNext()) {
        const QString id = source.IsFieldNull(&source.m_StationID) ? QString() : source.m_StationID;
        target.m_strFilter = QStringLiteral("[StationID]=%1").arg(SqlQuote(id));
        // Applies the new filter; without it the set would still hold the result for the previous
        // station.
        target.Requery();
        if (target.IsEOF() || target.IsBOF()) {
            target.AddNew();
// Naming the member once keeps both sides of a copy on the same field. The SCM and MX_Humid groups
// are not in the list: FillDefaults supplies them, which is one reason it runs after this copy.
#define VTL_COPY_STATION_FIELD(member) CopyField(source, source.member, target, target.member);
            VTL_COPY_STATION_FIELD(m_StationID)
            VTL_COPY_STATION_FIELD(m_Name)
            VTL_COPY_STATION_FIELD(m_NFDRSFM)
            VTL_COPY_STATION_FIELD(m_Use88)
            VTL_COPY_STATION_FIELD(m_LatDegrees)
            VTL_COPY_STATION_FIELD(m_LonDegrees)
            VTL_COPY_STATION_FIELD(m_Elevation)
            VTL_COPY_STATION_FIELD(m_ClimateCls)
            VTL_COPY_STATION_FIELD(m_SlopeCls)
            VTL_COPY_STATION_FIELD(m_HerbAnnual)
            VTL_COPY_STATION_FIELD(m_GreenJulian)
            VTL_COPY_STATION_FIELD(m_FreezeJulian)
            VTL_COPY_STATION_FIELD(m_StartGreenHerb)
            VTL_COPY_STATION_FIELD(m_StartGreenShrub)
            VTL_COPY_STATION_FIELD(m_StartKBDI)
            VTL_COPY_STATION_FIELD(m_Deciduous)
            VTL_COPY_STATION_FIELD(m_AvgPrecip)
            VTL_COPY_STATION_FIELD(m_Start1000)
            VTL_COPY_STATION_FIELD(m_FM1Eq10)
            VTL_COPY_STATION_FIELD(m_Aspect)
            VTL_COPY_STATION_FIELD(m_PsnOnSlope)
            VTL_COPY_STATION_FIELD(m_StnType)
            VTL_COPY_STATION_FIELD(m_Site)
            VTL_COPY_STATION_FIELD(m_State)
            VTL_COPY_STATION_FIELD(m_County)
            VTL_COPY_STATION_FIELD(m_ObsAgy)
            VTL_COPY_STATION_FIELD(m_ObsUnit)
            VTL_COPY_STATION_FIELD(m_TolvaRegion)
            VTL_COPY_STATION_FIELD(m_WRCC_ID)
            VTL_COPY_STATION_FIELD(m_RegSchedObs)
            VTL_COPY_STATION_FIELD(m_NESDIS_ID)
#undef VTL_COPY_STATION_FIELD
        } else {
            // The project's own station data stays. An id is taken from the master only if its
            // column was missing before this open, so values already kept in an existing column
            // are not overwritten.
            target.Edit();
            if (!p.WRCC_ID)
                CopyField(source, source.m_WRCC_ID, target, target.m_WRCC_ID);
            if (!p.RegSchedObs)
                CopyField(source, source.m_RegSchedObs, target, target.m_RegSchedObs);
            if (!p.NESDIS_ID)
                CopyField(source, source.m_NESDIS_ID, target, target.m_NESDIS_ID);
            // A date that is neither null nor valid becomes null here, and FillDefaults then
            // replaces it with its default.
            if (!target.IsFieldNull(&target.m_GreenJulian) &&
                !IsValidDate(target, target.m_GreenJulian))
                target.SetFieldNull(&target.m_GreenJulian);
            if (!target.IsFieldNull(&target.m_FreezeJulian) &&
                !IsValidDate(target, target.m_FreezeJulian))
                target.SetFieldNull(&target.m_FreezeJulian);
        }
        // Completes both branches: it writes the row begun by AddNew or the one opened by Edit.
        target.Update();
    }
    // Reached only after the last station, so the whole list is committed together.
    trans.Commit();
}

// Each rule that applies is its own edit of the row.
template <class Change> void EditRow(CSIGStationSet& rs, Change change)
{
    // The assignments in change have to fall between Edit and Update to be written to the row.
    rs.Edit();
    change();
    rs.Update();
}

// Goes over every station, including those just added from the master. Dates, RegSchedObs and the
// two V to Z groups are checked by value on each run, while the time zone offset and KBDIThreshold
// are filled only when their column was missing before this open. UseStick, UseDormant,
// DormantJulian and MXD_Override get no default here.
void FillDefaults(Database& db, const Probe& p, bool bHumidMXD)
{
    // Static, so the zone table is built on the first call and reused by later ones.
    static const CTimeZoneTable zones;
    Transaction trans(db);
    CSIGStationSet rs(&db);
    rs.Open();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Null and invalid dates both fail the test, so either one becomes 1 January 2008, 13:00.
        if (!IsValidDate(rs, rs.m_GreenJulian))
            EditRow(rs, [&] { rs.m_GreenJulian = DateTime(2008, 1, 1, 13, 0, 0); });
        if (!IsValidDate(rs, rs.m_FreezeJulian))
            EditRow(rs, [&] { rs.m_FreezeJulian = DateTime(2008, 12, 31, 13, 0, 0); });
        if (rs.IsFieldNull(&rs.m_RegSchedObs))
            EditRow(rs, [&] { rs.m_RegSchedObs = 13; });

        // Pointers to the members themselves, so that the null test by address and the assignment
        // both reach the recordset's fields. Index 0 to 4 means V to Z, the order of kDefaultSCM.
        long* const scm[5] = {&rs.m_SCM_V, &rs.m_SCM_W, &rs.m_SCM_X, &rs.m_SCM_Y, &rs.m_SCM_Z};
        const auto scmOutOfRange = [&](int k) {
            return rs.IsFieldNull(scm[k]) || *scm[k] > 300 || *scm[k] < 1;
        };
        // A missing SCM_V column means all five values are set; otherwise only the bad ones are.
        // Stored values 108, 0, 104, 5 and 301 become 108, 62, 104, 5 and 19. The limits 1 and 300
        // themselves are accepted.
        bool scmRepair = !p.SCM_V;
        // This pass only decides whether an edit is needed, so it stops at the first bad value and
        // a row in order is not written.
        for (int k = 0; k < 5 && !scmRepair; ++k)
            scmRepair = scmOutOfRange(k);
        if (scmRepair) {
            EditRow(rs, [&] {
                for (int k = 0; k < 5; ++k) {
                    if (!p.SCM_V || scmOutOfRange(k))
                        *scm[k] = kDefaultSCM[k];
                }
            });
        }

        // The same plan as for the SCM values but without a range: once the column exists, any
        // value that is not null stands. The default is 1 when bHumidMXD is set and 0 otherwise.
        int* const humid[5] = {&rs.m_MX_Humid_V, &rs.m_MX_Humid_W, &rs.m_MX_Humid_X,
                               &rs.m_MX_Humid_Y, &rs.m_MX_Humid_Z};
        bool humidRepair = !p.MX_Humid_V;
        for (int k = 0; k < 5 && !humidRepair; ++k)
            humidRepair = rs.IsFieldNull(humid[k]);
        if (humidRepair) {
            EditRow(rs, [&] {
                for (int k = 0; k < 5; ++k) {
                    if (!p.MX_Humid_V || rs.IsFieldNull(humid[k]))
                        *humid[k] = bHumidMXD ? 1 : 0;
                }
            });
        }

        if (!p.TimeZoneOffset) {
            // A state the table does not know leaves the offset unknown.
            const QString zone =
                StandardTimeZoneOfState(rs.IsFieldNull(&rs.m_State) ? QString() : rs.m_State);
            if (!zone.isEmpty())
                EditRow(rs, [&] {
                    // The way goes from state to zone name to offset: CO gives MST, and the
                    // m_nUtcOffset found for MST is stored, narrowed to short.
                    rs.m_TimeZoneOffset =
                        static_cast<short>(zones.Find(zone.toStdString()).m_nUtcOffset);
                });
        }
        // Every station gets 100, but only when the column is new, so a threshold changed later is
        // not reset.
        if (!p.KBDIThreshold)
            EditRow(rs, [&] { rs.m_KBDIThreshold = 100; });
    }
    // Comes after the last row, so the edits of all stations are committed together.
    trans.Commit();
}

} // namespace

// Ignores case and surrounding spaces, so " co " gives MST. A state not in the table gives a null
// QString, for which isEmpty is true.
QString StandardTimeZoneOfState(const QString& state)
{
    const QString key = state.trimmed().toUpper();
    for (const StateZone& s : kStateZones) {
        if (key == QLatin1String(s.state))
            return QLatin1String(s.zone);
    }
    return QString();
}

void UpgradeWxStationTable(Database& db, SchemaFlags& flags, const QString& programDir,
                           bool bHumidMXD)
{
    // Must come before AlterColumns: a later probe would find the new columns, and the copy and
    // the defaults meant for them would be skipped.
    const Probe p = ProbeColumns(db);
    AlterColumns(db, flags, p);

    // These are the columns whose values come from the master's stations, so the master database
    // is opened only when at least one of them was missing.
    if (!p.WRCC_ID || !p.RegSchedObs || !p.NESDIS_ID) {
        Database master;
        if (!OpenMasterDatabase(master, programDir))
            return; // no defaults at this open either
        CopyStationList(db, master, p);
    }
    // Runs last so that stations added by the copy get their defaults too. It is also reached when
    // no column was missing, because stored values may still need repair.
    FillDefaults(db, p, bHumidMXD);
}

