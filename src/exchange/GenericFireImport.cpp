/*
 * Turns a delimited fire file into rows of Fires in two passes. The first checks each line, places
 * it in a region, unit and subunit, and keeps a good one twice: as a row of the staging table and
 * as a Staged in memory. The second works from the memory copy, matching each record against the
 * stored fires of the same years and then appending, updating or refusing it. The staging
 * statement and the lookup recordsets must be open before a line is read, and the summary relies
 * on the counters the merge leaves in the job.
 */
#include "exchange/GenericFireImport.h"

#include "database/CFireRegionSet.h"
#include "database/CFireSubunitSet.h"
#include "database/CFireUnitSet.h"
#include "database/schema/StagingTables.h"
#include "exchange/FireUnitLookups.h"
#include "exchange/GenericImportRun.h"
#include "exchange/GenericWxImport.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/DdlTranslator.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/text/CFormat.h"
#include "platform/text/FileNumbers.h"

#include <QVariant>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// A longer fire number refuses the record, while a longer name is only cut to its limit.
constexpr int kMaxFireNumber = 50;
constexpr int kMaxFireName = 25;

// Latin-1 maps each byte to one character, so no byte sequence fails to convert and byte limits
// equal character limits.
QString Q(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

// Widened because long has 32 bits on some platforms and 64 on others.
QVariant Id(long v)
{
    return QVariant::fromValue<qlonglong>(v);
}

QString DbDate(const DateTime& d)
{
    return QString::fromStdString(d.ToDbText());
}

std::string_view TrimmedView(std::string_view s)
{
    // The cast matters: isspace is undefined for a negative char, which bytes above 127 can be.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Fire numbers compare as the text collation does: case and trailing
// blanks ignored.
std::string NumberKey(std::string_view number)
{
    // Only blanks at the end go; leading ones stay part of the key. "ab12 " becomes "AB12".
    while (!number.empty() && number.back() == ' ')
        number.remove_suffix(1);
    std::string key(number);
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// A record that passed every check. Its values list is bound unchanged to the staging insert and
// to the insert into Fires, and with a rowid added to the update.
struct Staged
{
    long line = 0;
    long record = 0;
    long region = 0;
    long unit = 0;    // 0: none
    long subunit = 0; // 0: none
    QString number;
    std::string key;
    DateTime discovery;
    // As written, in the column order of the statements below.
    QVariantList values;
    // Positions in values. They match the question marks of three statements by order alone, so a
    // new column has to go into this enum and all three column lists at the same place.
    enum { kAgency, kRegion, kUnit, kSubunit, kNumber, kAcres, kName, kCause, kLat, kLon, kDiscovery, kContain,
           kMet, kCount };
};

// What the merge remembers of a fire. A fire with a unit is held in two separate copies, one under
// its unit and one under "any unit".
struct Stored
{
    long rid;  // 0: appended by this file, not yet looked up
    long unit; // LONG_MIN for none
};

class StoredSet : public Recordset
{
public:
    explicit StoredSet(Database* db) : Recordset(db) {}
    void DoFieldExchange(FieldExchange& fx) override
    {
        // These names match the columns and the rowid alias of the SELECT in Merge; change both
        // together.
        fx.Long("[rid]", m_rid);
        fx.Long("[RegionID]", m_region);
        fx.Long("[UnitID]", m_unit);
        fx.Text("[FireNumber]", m_number);
        fx.Date("[Discovery]", m_discovery);
    }
    long m_rid = 0, m_region = 0, m_unit = 0;
    QString m_number;
    DateTime m_discovery;
};

// Region, discovery year and fire number key of a fire.
// Region, discovery year, unit (LONG_MIN: any) and fire number of a fire.
struct FireKey
{
    // The agency is left out because Merge loads and writes fires of one agency only. The year is
    // in because numbers repeat: fire 12 of 2019 and fire 12 of 2020 are two fires.
    long region;
    int year;
    long unit;
    std::string number;
    bool operator==(const FireKey& o) const
    {
        return region == o.region && year == o.year && unit == o.unit && number == o.number;
    }
};
struct FireKeyHash
{
    // Built from the same four members that operator== compares, so equal keys get equal hashes. A
    // collision costs time, not correctness.
    size_t operator()(const FireKey& k) const
    {
        return std::hash<std::string>()(k.number) ^ (static_cast<size_t>(k.region) * 1000003u) ^
               (static_cast<size_t>(k.year) << 7) ^ (static_cast<size_t>(k.unit) * 7919u);
    }
};

// Reads and merges one file for one job. Results go straight into the caller's job through m_job,
// so the job must outlive the reader.
class GenericFireReader : public GenericImportRun
{
public:
    // The recordsets take m_db from the base, which is constructed before them. Of the job's
    // counters this class itself raises only appended, updated, duplicates and stored.
    GenericFireReader(GenericFireJob& job, ProgressSink& sink)
        : GenericImportRun(*job.pDb, sink, {job.pLog, job.path, job.read, job.badData, job.duplicates, job.appended, job.updated},
                           {"vtlTempFire", TempFireTableExists, MakeTempFireTable}, kGenericFireFieldCount),
          m_job(job), m_regions(&m_db), m_units(&m_db), m_subunits(&m_db)
    {
    }

private:
    void BeginStaging(size_t lines) override;
    void ReadLine(const GenericFileLine& line, long record, std::vector<std::string>& f) override;
    // Only counts of rows written return to zero; read, duplicates and badData still describe what
    // the file held.
    void Release() override { m_job.appended = m_job.updated = m_job.stored = 0; } // rolled back
    void MergeStaged() override;
    void WriteSummary() override;
    // A date and time pair of the record; false (logged) when rejected.
    bool ReadMoment(long record, const char* what, const std::string& date, const std::string& time,
                    bool bLengthCheck, DateTime& out);
    bool PlaceRecord(long record, std::vector<std::string>& f, Staged& s);
    long FindSubunit(long unit, const QString& text);
    void Merge();

    GenericFireJob& m_job;
    CFireRegionSet m_regions;
    CFireUnitSet m_units;
    CFireSubunitSet m_subunits;
    std::vector<Staged> m_staged;
    // Lookups of this file, by text as given.
    std::unordered_map<std::string, long> m_regionByText;
    // Keyed by region as well as text, since the same unit code can mean different units in two
    // regions. Subunits are keyed by unit for the same reason.
    std::map<std::pair<long, std::string>, long> m_unitByText;
    std::map<std::pair<long, std::string>, long> m_subunitByText;
    std::string m_quoted; // a line whose quoted commas were replaced
    // Records refused for a region code the agency lacks, and the code
    // while they all name the same one.
    long m_nUnknownRegion = 0;
    std::string m_unknownRegion;
    bool m_bOneUnknownRegion = true;
};

// Splits the texts, then checks year, month, day and time in that order, so the log names the
// first part that fails. After a false result out may already hold the refused moment, so callers
// must not use it.
bool GenericFireReader::ReadMoment(long record, const char* what, const std::string& date, const std::string& time,
                                   bool bLengthCheck, DateTime& out)
{
    const QLatin1String name(what);
    const auto reject = [&](const QString& tail) {
        Reject(QStringLiteral("\tRecord Number %1, %2\n").arg(record).arg(tail));
        return false;
    };
    const auto notValid = [&](const char* tail) {
        return reject(name + QStringLiteral(" date is not valid") + QLatin1String(tail));
    };
    // Eight characters is the shortest full date: 1/1/2020 as well as 20200101. Only the discovery
    // date asks for this check.
    if (bLengthCheck && date.size() < 8)
        return notValid(".");
    int month = 0, day = 0, year = 0;
    // The fixed-width forms report no failure here; parts they lack come back as 0 and fall to the
    // range checks below.
    if (!SplitGenericDate(date, m_job.layout.dateFormat, month, day, year) && m_job.layout.dateFormat == kDateSlashed)
        return notValid(".");
    if (year < 1900 || year > 2100)
        return notValid(" (bad year).");
    if (month < 1 || month > 12)
        return notValid(" (bad month).");
    // The same limit for each month; February 30 passes here and is caught by the DateTime status.
    if (day < 1 || day > 31)
        return notValid(" (bad day).");
    int hour = 13, minute = 0;
    // An empty time is Ok and gives 13:00.
    switch (SplitGenericTime(time, m_job.layout.timeFormat, hour, minute)) {
    case GenericTime::BadFormat: return reject(name + QStringLiteral("Time is not valid (bad format)."));
    case GenericTime::BadHour: return reject(name + QStringLiteral(" time is not valid (bad hour)."));
    case GenericTime::BadMinute: return reject(name + QStringLiteral(" time is not valid (bad minute)."));
    case GenericTime::Ok: break;
    }
    const auto mdy = [&] { return CFormat("%d/%d/%04d", month, day, year); };
    out = DateTime(year, month, day, hour, minute, 0);
    if (out.GetStatus() != DateTime::valid)
        return reject(name + QStringLiteral(" Date/Time is not valid: ") + mdy());
    if (out > m_now)
        return reject(name + QStringLiteral(" Date/Time is not valid (future): ") + mdy());
    return true;
}

long GenericFireReader::FindSubunit(long unit, const QString& text)
{
    // Agency 1 compares the first two characters of the name; the others
    // as many as the text has.
    const int n = m_job.agencyId == 1 ? 2 : static_cast<int>(text.size());
    // Both values go in with one arg call, so a percent sign in the subunit text is not taken for
    // a place marker.
    m_subunits.m_strFilter = QStringLiteral("[UnitID] = %1 AND [SubunitID] >= 1 AND %2")
                                 .arg(QString::number(unit),
                                      TextPrefixCondition(QStringLiteral("[Name]"), n, text));
    // When several subunits match, the lowest id wins, so the result does not depend on the order
    // of rows.
    m_subunits.m_strSort = QStringLiteral("[SubunitID]");
    m_subunits.Requery();
    return m_subunits.IsEOF() ? 0 : m_subunits.m_SubunitID;
}

// Resolves region, then unit, then subunit, because each is looked up inside the one before. Only
// an unresolved region refuses the record; unknown units and subunits are added to the project.
// ReadLine therefore calls this after its other checks, so a record with a bad field adds no unit.
bool GenericFireReader::PlaceRecord(long record, std::vector<std::string>& f, Staged& s)
{
    FILE* log = m_job.pLog;
    const std::string& regionText = f[kFireRegion];
    long region = 0;
    if (!regionText.empty()) {
        // Failed lookups are cached too, so an unknown name is searched once per file. The default
        // is applied after the cache and does not enter it.
        const auto cached = m_regionByText.find(regionText);
        if (cached != m_regionByText.end()) {
            region = cached->second;
        } else {
            region = FindRegionByName(m_regions, m_job.agencyId, Q(regionText));
            m_regionByText.emplace(regionText, region);
        }
    }
    // The default region also covers a name that was not found, not just a blank one.
    if (region <= 0)
        region = m_job.defaultRegion;
    if (region <= 0) {
        // The first miss keeps its text and a later miss with another text clears the flag.
        // WriteSummary uses both to tell whether one region explains the whole failure.
        if (m_nUnknownRegion++ == 0)
            m_unknownRegion = regionText;
        else if (regionText != m_unknownRegion)
            m_bOneUnknownRegion = false;
        Reject(QStringLiteral("\tRecord Number %1, Bad or Unknown region: %2\n").arg(record).arg(Q(regionText)));
        return false;
    }
    s.region = region;

    const std::string& unitCode = f[kFireUnit];
    long unit = 0;
    if (!unitCode.empty()) {
        const std::pair<long, std::string> key(region, unitCode);
        const auto cached = m_unitByText.find(key);
        if (cached != m_unitByText.end()) {
            unit = cached->second;
        } else {
            const QString unitText = Q(unitCode);
            unit = FindUnitByName(m_units, m_job.agencyId, region, unitText);
            // The new unit is cached below, so further records with this code use it and the log
            // mentions it once.
            if (unit <= 0) {
                unit = FindOrAddUnknownUnit(m_units, m_job.agencyId, region, unitText);
                WriteLog(log, QStringLiteral("\tRecord Number %1, Added New Unit: '%2 Unknown'\n").arg(record).arg(unitText));
            }
            m_unitByText.emplace(key, unit);
        }
    } else if (m_job.defaultUnit > 0) {
        // Unlike the region, the default unit is used only when the code is blank; an unknown code
        // gets a new unit instead.
        unit = m_job.defaultUnit;
    }
    s.unit = unit > 0 ? unit : 0;

    const std::string& subunitCode = f[kFireSubunit];
    long subunit = 0;
    if (!subunitCode.empty()) {
        const QString subunitText = Q(subunitCode);
        // A subunit exists only inside a unit. Without one the code is logged and dropped, but the
        // record is still imported.
        if (s.unit <= 0) {
            WriteLog(log, QStringLiteral("\tRecord Number %1, Subunit '%2' ignored: the record has no unit\n")
                              .arg(record)
                              .arg(subunitText));
        } else {
            const std::pair<long, std::string> key(s.unit, subunitCode);
            const auto cached = m_subunitByText.find(key);
            if (cached != m_subunitByText.end()) {
                subunit = cached->second;
            } else {
                subunit = FindSubunit(s.unit, subunitText);
                if (subunit <= 0) {
                    subunit = FindOrAddUnknownSubunit(m_subunits, s.unit, subunitText);
                    WriteLog(log, QStringLiteral("\tRecord Number %1, Added New Unit Subunit: '%2 Unknown'\n")
                                      .arg(record)
                                      .arg(subunitText));
                }
                m_subunitByText.emplace(key, subunit);
            }
        }
    } else if (m_job.defaultSubunit > 0 && s.unit > 0) {
        subunit = m_job.defaultSubunit;
    }
    s.subunit = subunit > 0 ? subunit : 0;
    return true;
}

// Each failed check logs through Reject and returns, so a record is counted as bad once. Nothing
// is staged until the last check has passed.
void GenericFireReader::ReadLine(const GenericFileLine& line, long record, std::vector<std::string>& f)
{
    if (line.text.size() > kGenericMaxLine) {
        Reject(QStringLiteral("\tError: Line Number %1, line longer than %2 characters\n").arg(line.number).arg(kGenericMaxLine));
        return;
    }
    std::string_view text = line.text;
    // A NUL would cut the fire's name or number short unseen.
    if (HasControlCharacter(text)) {
        Reject(QStringLiteral("\tError: Line Number %1, Invalid character (not text) in record\n").arg(line.number));
        return;
    }
    // Only comma layouts need this. The commas are changed in a copy, as line.text is a view of
    // the file's bytes; the view then moves to the copy, which lasts until the split has filled f.
    if (m_job.layout.delimiter == kDelimComma && text.find('"') != std::string_view::npos) {
        m_quoted.assign(text);
        ProtectQuotedCommas(m_quoted);
        text = m_quoted;
    }
    if (!SplitGenericLine(text, GenericDelimiterChar(m_job.layout.delimiter), m_job.layout.fields, f)) {
        Reject(QStringLiteral("\tError: Line Number %1, a field is longer than %2 characters\n")
                   .arg(line.number)
                   .arg(kGenericMaxField));
        return;
    }
    const auto reject = [&](const char* what) {
        Reject(QStringLiteral("\tRecord Number %1, %2\n").arg(record).arg(QLatin1String(what)));
    };
    // A number field that is not a plain decimal number in its range.
    const auto badNumber = [&](const char* what, const std::string& field) {
        // The two numbers are filled in first and the two texts together, so a "%1" inside the
        // field is logged as it stands.
        Reject(QStringLiteral("\tRecord Number %1, Line Number %2, Invalid field: %3 '%4'.\n")
                   .arg(record)
                   .arg(line.number)
                   .arg(QLatin1String(what), Q(field)));
    };
    // Sets out only on success, so a failed field leaves its value null. Both limits are allowed:
    // latitude 90 passes, 90.5 does not.
    const auto readNumber = [&](int index, double low, double high, QVariant& out) {
        double v = 0;
        if (!ReadPlainNumber(f[index], v) || v < low || v > high)
            return false;
        out = v;
        return true;
    };
    // A column the layout does not list is empty in f. A layout without the fire number therefore
    // refuses each record here.
    const std::string_view number = TrimmedView(f[kFireNumber]);
    if (number.empty())
        return reject("no FireID or FireNumber");
    if (f[kFireDiscoveryDate].empty())
        return reject("no Discovery date");
    Staged s;
    s.line = line.number;
    s.record = record;
    // Fills the list with null values. Columns not set below are stored as NULL, which the update
    // statement reads as "not given".
    s.values.resize(Staged::kCount);
    if (!ReadMoment(record, "Discovery", f[kFireDiscoveryDate], f[kFireDiscoveryTime], true, s.discovery))
        return;
    // Refused rather than cut, because two long numbers cut to the same text would merge as one
    // fire.
    if (number.size() > kMaxFireNumber)
        return Reject(QStringLiteral("\tRecord Number %1, FireNumber longer than %2 characters: %3\n")
                          .arg(record)
                          .arg(kMaxFireNumber)
                          .arg(Q(number)));
    s.number = Q(number);
    s.key = NumberKey(number);
    if (f[kFireTotalAcres].empty())
        return reject("Missing required field: Total Acres.");
    if (!readNumber(kFireTotalAcres, 0.0, HUGE_VAL, s.values[Staged::kAcres]))
        return badNumber("Total Acres", f[kFireTotalAcres]);
    // Turns back the semicolons that stand for quoted commas: "Smith; North" is stored as "Smith,
    // North". A semicolon written in the file changes as well. The cut comes first, and the
    // replacement keeps the length.
    if (!f[kFireName].empty()) {
        QString name = Q(std::string_view(f[kFireName]).substr(0, kMaxFireName));
        s.values[Staged::kName] = name.replace(QLatin1Char(';'), QLatin1Char(','));
    }
    if (f[kFireCause].empty())
        return reject("Missing required field: Statistical Cause.");
    long long cause = 0;
    // The range test comes before the cast to long, so the cast cannot lose digits.
    if (!ReadPlainInteger(f[kFireCause], cause) || cause < 1 || cause > 9)
        return Reject(QStringLiteral("\tRecord Number %1, Invalid field: Statistical Cause '%2'.\n")
                          .arg(record)
                          .arg(Q(f[kFireCause])));
    s.values[Staged::kCause] = Id(static_cast<long>(cause));
    // Blank is allowed and stays null; text that is there but is no number in range refuses the
    // record.
    if (!TrimmedView(f[kFireLatitude]).empty() && !readNumber(kFireLatitude, -90.0, 90.0, s.values[Staged::kLat]))
        return badNumber("Latitude", f[kFireLatitude]);
    if (!TrimmedView(f[kFireLongitude]).empty() &&
        !readNumber(kFireLongitude, -180.0, 180.0, s.values[Staged::kLon]))
        return badNumber("Longitude", f[kFireLongitude]);
    DateTime when;
    // A containment time without a date is ignored; the same holds for the strategy met pair.
    if (!f[kFireContainDate].empty()) {
        if (!ReadMoment(record, "Contain", f[kFireContainDate], f[kFireContainTime], false, when))
            return;
        s.values[Staged::kContain] = DbDate(when);
    }
    if (!f[kFireStrategyMetDate].empty()) {
        if (!ReadMoment(record, "StrategyMet", f[kFireStrategyMetDate], f[kFireStrategyMetTime], false, when))
            return;
        s.values[Staged::kMet] = DbDate(when);
    }
    // Set before the database work of this record, so that m_line names the line being handled;
    // Merge does the same.
    m_line = line.number;
    if (!PlaceRecord(record, f, s))
        return;
    s.values[Staged::kAgency] = Id(m_job.agencyId);
    s.values[Staged::kRegion] = Id(s.region);
    if (s.unit > 0)
        s.values[Staged::kUnit] = Id(s.unit);
    if (s.subunit > 0)
        s.values[Staged::kSubunit] = Id(s.subunit);
    s.values[Staged::kNumber] = s.number;
    s.values[Staged::kDiscovery] = DbDate(s.discovery);
    // Staged before the move below, which empties s.
    m_stage->Execute(s.values);
    m_staged.push_back(std::move(s));
}

// Indexes the stored fires by key, then takes the staged records in order of fire number. Fires
// appended on the way enter the index too, so a second line for the same fire meets the first as
// if it had been stored. Needs at least one staged record, which MergeStaged ensures.
void GenericFireReader::Merge()
{
    FILE* log = m_job.pLog;
    // The first fire of each key, whatever its unit, and of each key and unit.
    std::unordered_map<FireKey, Stored, FireKeyHash> stored;
    // Only fires of the file's years can be the same as one of its fires.
    int firstYear = 9999, lastYear = 0;
    for (const Staged& s : m_staged) {
        firstYear = std::min(firstYear, s.discovery.GetYear());
        lastYear = std::max(lastYear, s.discovery.GetYear());
    }
    stored.reserve(m_staged.size() * 4);
    // Enters a fire under "any unit" and, if it has one, under its unit. emplace keeps an existing
    // entry, so the first fire wins. With fire 12 stored in unit 7, a line without a unit or with
    // unit 7 finds it; a line with unit 9 does not and is appended.
    const auto remember = [&](FireKey key, long unit, long rid) {
        key.unit = LONG_MIN;
        stored.emplace(key, Stored{rid, unit});
        if (unit != LONG_MIN) {
            key.unit = unit;
            stored.emplace(std::move(key), Stored{rid, unit});
        }
    };
    {
        StoredSet rs(&m_db);
        // The upper bound is the first day after the last year: fires of 2018 to 2021 give >=
        // 2018-01-01 and < 2022-01-01. Ordering by rowid makes the oldest row the first one
        // remembered.
        rs.Open(Recordset::snapshot,
                QStringLiteral("SELECT rowid AS [rid],[RegionID],[UnitID],[FireNumber],[Discovery] FROM [Fires] "
                               "WHERE [AgencyID] = %1 AND [Discovery] >= '%2' AND [Discovery] < '%3' ORDER BY rowid")
                    .arg(m_job.agencyId)
                    .arg(QString::number(firstYear) + QStringLiteral("-01-01"))
                    .arg(QString::number(lastYear + 1) + QStringLiteral("-01-01")),
                Recordset::readOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // Without a region or a discovery date there is no key to match on.
            if (rs.IsFieldNull(&rs.m_discovery) || rs.IsFieldNull(&rs.m_region))
                continue;
            remember(FireKey{rs.m_region, rs.m_discovery.GetYear(), LONG_MIN, NumberKey(rs.m_number.toStdString())},
                     rs.IsFieldNull(&rs.m_unit) ? LONG_MIN : rs.m_unit, rs.m_rid);
        }
    }
    // Sorts indexes instead of the records, which stay in file order.
    std::vector<size_t> order(m_staged.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Must be stable: lines with the same number keep their file order, so a later line updates
    // what an earlier one wrote.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return m_staged[a].key < m_staged[b].key; });

    PreparedStatement insert(m_db, QStringLiteral(
        "INSERT INTO [Fires] ([AgencyID],[RegionID],[UnitID],[SubunitID],[FireNumber],[TotalAcres],[FireName],"
        "[StatisticalCause],[Latitude],[Longitude],[Discovery],[Contain],[StrategyMet]) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    // COALESCE keeps the stored value where the line gives none, so a blank name or unit erases
    // nothing. Latitude, longitude and discovery are written as they come, and a blank latitude
    // clears the stored one.
    PreparedStatement update(m_db, QStringLiteral(
        "UPDATE [Fires] SET [AgencyID]=?,[RegionID]=?,[UnitID]=COALESCE(?,[UnitID]),"
        "[SubunitID]=COALESCE(?,[SubunitID]),[FireNumber]=?,[TotalAcres]=COALESCE(?,[TotalAcres]),"
        "[FireName]=COALESCE(?,[FireName]),[StatisticalCause]=COALESCE(?,[StatisticalCause]),[Latitude]=?,"
        "[Longitude]=?,[Discovery]=?,[Contain]=COALESCE(?,[Contain]),[StrategyMet]=COALESCE(?,[StrategyMet]) "
        "WHERE rowid=?"));
    const bool bReject = m_job.layout.dupHandling == kDupReject;
    // Rows this file appended, and rows it found stored and changed.
    std::unordered_set<long> appendedRows, changedRows;
    size_t done = 0;
    for (const size_t i : order) {
        // Every 256 records. The merge fills the second half of the bar: 512 of 1024 records give
        // 50 + 25 = 75.
        if ((++done & 0xFF) == 0) {
            m_sink.SetProgress(static_cast<int>(50 + done * 50 / order.size()));
            CheckCancel();
        }
        const Staged& s = m_staged[i];
        m_line = s.line;
        // A line without a unit looks under LONG_MIN, the entry for any unit.
        FireKey key{s.region, s.discovery.GetYear(), s.unit > 0 ? s.unit : LONG_MIN, s.key};
        const auto found = stored.find(key);
        Stored* match = found == stored.end() ? nullptr : &found->second;
        if (!match) {
            insert.Execute(s.values);
            // The new rowid is not fetched here; 0 marks it as open until a later line has to
            // update the row.
            remember(std::move(key), s.unit > 0 ? s.unit : LONG_MIN, 0);
            ++m_job.appended;
        } else if (bReject) {
            WriteLog(log, QStringLiteral("\tDuplicate record rejected  Date: %1/%2/%3 FireNumber: %4\n")
                              .arg(s.discovery.GetMonth())
                              .arg(s.discovery.GetDay())
                              .arg(s.discovery.GetYear())
                              .arg(s.number));
            // Counts lines that repeat a fire of the same file as well as those that repeat a
            // stored one.
            ++m_job.duplicates;
        } else {
            if (match->rid == 0) {
                // Appended by an earlier line of this file: the newest such row.
                QVariantList params{Id(m_job.agencyId), Id(s.region), s.number, s.discovery.GetYear()};
                QString sql = QStringLiteral("SELECT MAX(rowid) FROM [Fires] WHERE [AgencyID]=? AND [RegionID]=? AND "
                                             "[FireNumber]=? AND Year([Discovery])=?");
                if (s.unit > 0) {
                    sql += QStringLiteral(" AND [UnitID]=?");
                    params << Id(s.unit);
                }
                // match points into the index, so the rowid is kept there and this query runs once
                // per entry.
                match->rid = static_cast<long>(m_db.QueryValue(sql, params).toLongLong());
                appendedRows.insert(match->rid);
            }
            // A row this file appended is already counted in appended and must not count again as
            // changed.
            if (!appendedRows.count(match->rid))
                changedRows.insert(match->rid);
            QVariantList params = s.values;
            // The rowid comes last, after the thirteen values, to meet the WHERE of the update.
            params << Id(match->rid);
            update.Execute(params);
            ++m_job.updated;
        }
    }
    // Counts rows, where updated counts lines: 3 appended rows and 2 lines changing one old row
    // give updated 2 and stored 4.
    m_job.stored = m_job.appended + static_cast<long>(changedRows.size());
}

// Prepares what ReadLine needs, so it has to run first and after the staging table exists.
void GenericFireReader::BeginStaging(size_t lines)
{
    m_stage = std::make_unique<PreparedStatement>(m_db, QStringLiteral(
        "INSERT INTO [vtlTempFire] ([AgencyID],[RegionID],[UnitID],[SubunitID],[FireNumber],[TotalAcres],"
        "[FireName],[StatisticalCause],[Latitude],[Longitude],[Discovery],[Contain],[StrategyMet]) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    // A filter no row meets opens the set empty. Later lookups set their own filter and call
    // Requery, as FindSubunit does.
    m_regions.m_strFilter = QStringLiteral("0 = 1");
    m_regions.Open();
    m_units.m_strFilter = QStringLiteral("0 = 1");
    m_units.Open();
    m_subunits.m_strFilter = QStringLiteral("0 = 1");
    m_subunits.Open();
    m_staged.reserve(lines);
}

// Merge derives its range of years from the staged records, so it is skipped when there are none.
void GenericFireReader::MergeStaged()
{
    if (m_staged.empty())
        WriteLog(m_job.pLog, QStringLiteral("\tNo valid fires to import!\n"));
    else
        Merge();
}

void GenericFireReader::WriteSummary()
{
    // A run either rejects duplicates or updates them, so one of the two counters stays 0 and is
    // left out of the text.
    if (m_job.layout.dupHandling == kDupReject)
        WriteLog(m_job.pLog,
                 CFormat("Processed %ld fire records :\n\tAppended %ld records.\n\tRejected %ld "
                                   "duplicate records.\n\tRejected %ld records for bad data.\n",
                                   m_job.read, m_job.appended, m_job.duplicates, m_job.badData));
    else
        WriteLog(m_job.pLog,
                 CFormat("Processed %ld fire records :\n\tAppended %ld records.\n\tUpdated %ld "
                                   "existing records.\n\tRejected %ld records for bad data.\n",
                                   m_job.read, m_job.appended, m_job.updated, m_job.badData));
    // One missing region refused the whole file: say so once, with the way out.
    if (m_job.read == 0 || m_nUnknownRegion != m_job.read || !m_bOneUnknownRegion || m_unknownRegion.empty())
        return;
    // The name is only for the message; without one the agency's number stands in.
    QString agency = m_db.QueryValue(QStringLiteral("SELECT [Name] FROM [FireAgency] WHERE [AgencyID] = ?"),
                                     {QVariant::fromValue<qlonglong>(m_job.agencyId)})
                         .toString()
                         .trimmed();
    if (agency.isEmpty())
        agency = QString::number(m_job.agencyId);
    // Both texts go in with one call, so a percent sign in the region name cannot disturb the
    // agency's place.
    m_job.regionNote = QStringLiteral("Every record names the region \"%1\", and agency \"%2\" has no region of that "
                                      "name.\nAdd it under Data > Agencies (choose \"%2\", then Regions), or check "
                                      "\"Region:\" under Optional Default Values and choose a region, then import the "
                                      "file again.")
                           .arg(Q(m_unknownRegion), agency);
    WriteLog(m_job.pLog, m_job.regionNote + QLatin1Char('\n'));
}

} // namespace

long ImportGenericFireFile(GenericFireJob& job, ProgressSink& sink)
{
    job.read = job.appended = job.updated = job.duplicates = job.badData = 0;
    // The summary sets the note in one case only, so a note from an earlier run would otherwise
    // remain.
    job.regionNote.clear();
    // A new reader for each run, so lookups and staged records of one file do not reach the next.
    return GenericFireReader(job, sink).Run();
}
