/*
 * Imports fires from a comma-separated NASF file into the Fires table. The reader finds the header
 * line, maps its sixteen columns, and then checks each record and turns it into a staged row with
 * agency, region, unit and a composed fire number. After the last line the staged rows are merged:
 * rows of one fire are folded together and matched with stored fires, and each result is inserted
 * or updated. The lookups must be loaded before the first record is read, because states, regions,
 * counties and stored fires are matched in memory. Staging and merge share one transaction,
 * committed at the very end.
 */
#include "exchange/FireImport.h"
#include "exchange/FireImportSupport.h"
#include "exchange/FireImportText.h"

#include "database/CDOIUnitSet.h"
#include "database/CFireAgencySet.h"
#include "database/CFireRegionSet.h"
#include "database/CFireSubunitSet.h"
#include "database/CFireUnitSet.h"
#include "database/CFiresSet.h"
#include "database/CStateSet.h"
#include "database/common/ConstantTables.h"
#include "database/schema/StagingTables.h"
#include "exchange/CsvRows.h"
#include "exchange/ImportDates.h"
#include "exchange/StagedFires.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"
#include "platform/db/StatementHandle.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"

#include <QFile>
#include <QVariant>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace fireimport;

using namespace firetext;

bool FireTypeFilter::Takes(int code) const
{
    // selected runs parallel to kFireTypeCodes, so the position of the code picks the flag. A code
    // that is not listed is not taken.
    for (size_t i = 0; i < kFireTypeCodes.size(); ++i)
        if (kFireTypeCodes[i] == code)
            return selected[i];
    return false;
}

void NasfTime(const std::string& field, int& hour, int& minute)
{
    hour = 0;
    minute = 0;
    // The length decides the reading: one or two characters are an hour, four or five are an hour
    // followed by minutes at the third and fourth character. "7" gives 7:00 and "1430" gives
    // 14:30. Any other length, empty included, stays at 0:00.
    const size_t n = field.size();
    if (n == 1 || n == 2) {
        hour = static_cast<int>(LeadingInt(field));
    } else if (n == 4 || n == 5) {
        hour = static_cast<int>(LeadingInt(field.substr(0, 2)));
        minute = static_cast<int>(LeadingInt(field.substr(2, 2)));
    }
    // An hour out of range becomes 13 and a minute out of range becomes 0, so "2575" ends as
    // 13:00. The record is kept with that time instead of being rejected.
    if (hour < 0 || hour > 23)
        hour = 13;
    if (minute < 0 || minute > 59)
        minute = 0;
}

// ---------------------------------------------------------------- NASF

namespace {

// first is the preferred header text, and second an alternative tried when first is absent, or
// null when there is none.
struct NasfColumn
{
    const char* first;
    const char* second;
    const char* missing; // log line, nullptr for none
};

// The rows must stay in the order of NasfCol, which indexes both this table and m_col.
const NasfColumn kNasfColumns[16] = {
    {"Local Incident ID", nullptr, "Error, field Local Incident ID not found in header\n"},
    {"Fire Discovery Date", "Fire Date", "Error, field Fire Discovery Date nor Fire Date not found in header\n"},
    {"Incident Name", nullptr, nullptr},
    {"Fire Discovery Time", nullptr, "Error, field Fire Discovery Time not found in header\n"},
    {"Fire Containment Date", "Containment Date",
     "Error, field Fire Containment Date nor Containment Date not found in header\n"},
    {"Fire Containment Time", "Containment Time",
     "Error, field Fire Containment Time nor Containment Time not found in header\n"},
    {"Fire Reporting Agency Unit ID", nullptr, "Error, field Fire Reporting Agency Unit ID not found in header\n"},
    {"District", nullptr, "Error, field District not found in header\n"},
    {"Latitude", nullptr, "Error, field Latitude not found in header\n"},
    {"Longitude", nullptr, "Error, field Longitude not found in header\n"},
    {"Cause Code", "Statistical Cause Code",
     "Error, field Cause Code nor Statistical Cause Code not found in header\n"},
    {"Total Acres Burned", "Final Fire Acre Quantity",
     "Error, field Total Acres Burned nor Final Fire Acre Quantity not found in header\n"},
    {"State", nullptr, "Error, field State not found in header\n"},
    {"State FIPS", nullptr, "Error, field State FIPS not found in header\n"},
    {"County", nullptr, "Error, field County not found in header\n"},
    {"County FIPS", nullptr, "Error, field County FIPS not found in header\n"},
};
// Positions in kNasfColumns and m_col, not in the file; ReadRecord goes through m_col to get the
// file's own column.
enum NasfCol { kLocalId, kDiscDate, kName, kDiscTime, kContDate, kContTime, kAgencyUnit, kDistrict,
               kLat, kLon, kCause, kAcres, kState, kStateFips, kCounty, kCountyFips };

// Made for a single Run: the counters, lookups and staged rows are not reset. The context is held
// by reference and must outlive the reader.
class NasfReader
{
public:
    NasfReader(const FireImportContext& ctx, const QString& path) : m_ctx(ctx), m_path(path), m_db(*ctx.pDb) {}

    // Returns one of the two error codes when the file cannot be opened or its header is
    // incomplete, otherwise the number of rejected records, to which a database failure adds the
    // result of NotImported.
    long Run()
    {
        FILE* log = m_ctx.pLog;
        WriteLog(log, QStringLiteral("**************************************************\nImport File Name: %1\n")
                          .arg(m_path));
        *m_ctx.pImported = 0;
        FileLines f;
        if (!OpenFile(m_path, f, log))
            return kFireImportCannotOpen;
        // The header is the first line with a "Local Incident ID" column, so title lines above it
        // are passed over. If there is no such line, names holds the last line's fields, the
        // column search below misses that column, and the import ends as a bad header.
        size_t header = f.lines.size();
        std::vector<std::string> names;
        for (size_t i = 0; i < f.lines.size(); ++i) {
            names = CsvFields(f.lines[i]);
            if (FindCsvColumn("Local Incident ID", names) >= 0) {
                header = i;
                break;
            }
        }
        bool complete = true;
        for (int c = 0; c < 16; ++c) {
            m_col[c] = FindCsvColumn(kNasfColumns[c].first, names);
            if (m_col[c] < 0 && kNasfColumns[c].second)
                m_col[c] = FindCsvColumn(kNasfColumns[c].second, names);
            // Each of the sixteen columns is required, Incident Name too, although it has no log
            // line. The loop goes on after a miss so that the log names the other missing columns
            // as well.
            if (m_col[c] < 0) {
                complete = false;
                if (kNasfColumns[c].missing)
                    WriteLog(log, QString::fromLatin1(kNasfColumns[c].missing));
            }
        }
        if (!complete)
            return kFireImportBadHeader;
        // A record is usable only if it reaches the rightmost needed column: with 20 as the
        // highest index, it must have at least 21 fields.
        m_maxCol = *std::max_element(std::begin(m_col), std::end(m_col));

        // Counts lines from 1 for the messages, while i and header count from 0.
        long lineNumber = static_cast<long>(header) + 1;
        // Staging, lookups and merge all run inside this transaction. Commit comes after the last
        // write, so neither a cancel nor a database error reaches it.
        Transaction trans(m_db);
        try {
            StartStaging(m_db);
            LoadLookups();
            FileProgress progress(*m_ctx.pSink, f);
            // Taken once, so that all records are held against the same moment in the tests for
            // future dates.
            m_now = DateTime::GetCurrentTime();
            // The header was found if this point is reached, so the subtraction cannot go below
            // zero.
            m_staged.reserve(f.lines.size() - header);
            for (size_t i = header + 1; i < f.lines.size(); ++i) {
                lineNumber = static_cast<long>(i) + 1;
                // A cancel is thrown so that it leaves the loop and the try block together and is
                // logged with the line reached.
                if (progress.Cancelled(i))
                    throw Cancelled{};
                FireValues row;
                // The merge reads the rows from here: the staging table
                // would only hold a copy, dropped with it.
                if (ReadRecord(f.lines[i], lineNumber, row))
                    m_staged.push_back(std::move(row));
            }
            // An error during the merge belongs to no single line and is reported with the last
            // one.
            lineNumber = static_cast<long>(f.lines.size());
            Merge();
            m_db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlTempFire]"));
            trans.Commit();
            *m_ctx.pImported = m_nStored;
        } catch (const Cancelled&) {
            return NotImported(log, m_path, lineNumber, nullptr, *m_ctx.pImported);
        } catch (const DbException& e) {
            // A busy project is passed on to the caller instead of being logged as a failed
            // import.
            if (IsProjectBusy(e))
                throw; // nothing of the file was stored; the caller says so
            return m_rejected + NotImported(log, m_path, lineNumber, &e.m_strError, *m_ctx.pImported);
        }
        return m_rejected;
    }

private:
    // Logs the line and counts the record for the summary and the return value. Messages written
    // straight to the log, such as the one for too few fields, are not counted.
    void Reject(const QString& line)
    {
        WriteLog(m_ctx.pLog, line);
        ++m_rejected;
    }

    // Reads what ReadRecord and Merge match against. Regions and stored fires are limited to
    // agency 6, the agency given to all fires of this import; units are loaded for all regions and
    // narrowed when searched.
    void LoadLookups()
    {
        CStateSet states(&m_db);
        states.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        for (; !states.IsEOF(); states.MoveNext())
            m_states.emplace(Norm(states.m_State.toStdString()), states.m_StateName.toStdString());
        CFireRegionSet regions(&m_db);
        regions.m_strFilter = QStringLiteral("[AgencyID] = 6");
        regions.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        for (; !regions.IsEOF(); regions.MoveNext())
            m_regions.push_back({regions.m_RegionID, regions.m_AgencyID, Upper(regions.m_Name)});
        CFireUnitSet units(&m_db);
        units.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        for (; !units.IsEOF(); units.MoveNext())
            m_units.push_back({units.m_UnitID, units.m_RegionID, Upper(units.m_Name)});
        m_existing.reserve(FireCount(m_db));
        std::string key;
        StatementHandle row(m_db, QStringLiteral("SELECT rowid, RegionID, UnitID, FireNumber FROM [Fires] "
                                                 "WHERE AgencyID = 6"));
        while (row.Step()) {
            if (row.IsNull(2)) // never matches a county's
                continue;
            // Stored numbers are normalised like the staged ones in Merge; the two must stay the
            // same or stored fires would not be recognised.
            NormInto(row.Bytes(3), key);
            // The number is kept as offset and length in one shared string, since pointers would
            // break when the string grows. A first number of 10 characters has at 0 and size 10,
            // and the next starts at 10.
            m_existing.push_back({static_cast<long>(row.Int(1)), static_cast<long>(row.Int(2)),
                                  static_cast<long>(row.Int(0)), m_existingText.size(), key.size()});
            m_existingText += key;
        }
    }

    // The first unit (of region, when it is not negative) whose name begins
    // with prefix or, with no prefix, contains contains.
    std::optional<long> FindUnit(long region, const std::string& prefix, const std::string& contains)
    {
        // The newlines keep the three parts apart, so "1" with "2x" does not make the same key as
        // "12" with "x".
        std::string key = std::to_string(region);
        key += '\n';
        key += prefix;
        key += '\n';
        key += contains;
        const auto known = m_unitFound.find(key);
        if (known != m_unitFound.end())
            return known->second;
        const std::optional<long> id = ScanUnits(region, prefix, contains);
        // Misses are remembered too, so a county that is not in the table is scanned for once and
        // not again for each record.
        m_unitFound.emplace(std::move(key), id);
        return id;
    }

    std::optional<long> ScanUnits(long region, const std::string& prefix, const std::string& contains) const
    {
        const bool byPrefix = !prefix.empty();
        const std::string needle = UpperCopy(byPrefix ? prefix : contains);
        // Goes through the units in the order they were loaded, so the first match wins when
        // several names fit. Both sides are upper-cased, which makes the comparison ignore case.
        for (const NamedRow& u : m_units) {
            if (region >= 0 && u.parent != region)
                continue;
            if (byPrefix ? u.upperName.compare(0, needle.size(), needle) == 0
                         : u.upperName.find(needle) != std::string::npos)
                return u.id;
        }
        return std::nullopt;
    }

    // Checks one record and fills row, or returns false. On false row may be half filled, and the
    // caller throws it away. The order of the checks decides which message a record with several
    // faults gets, as the first one ends it.
    bool ReadRecord(std::string_view line, long n, FireValues& row)
    {
        if (line.size() > kMaxLine) {
            Reject(BadInputLine(n, "line longer than 4095 characters"));
            return false;
        }
        // m_fields is reused from record to record to save allocations; the views taken from it
        // below are valid until the next call.
        CsvFields(line, m_fields);
        const std::vector<std::string>& fields = m_fields;
        if (static_cast<int>(fields.size()) <= m_maxCol) {
            WriteLog(m_ctx.pLog, QStringLiteral("Warning, line %1 has too few fields, skipping record\n").arg(n));
            return false;
        }
        if (HasLongField(fields)) {
            Reject(BadInputLine(n, "field longer than 249 characters"));
            return false;
        }
        // Gives the trimmed text of a logical column. The index is in range because records
        // shorter than m_maxCol + 1 were turned away above.
        auto F = [&](int c) { return TrimView(fields[static_cast<size_t>(m_col[c])]); };

        DateTime disc;
        if (!ParseImportDate(F(kDiscDate), disc)) {
            Reject(QStringLiteral("\tRecord Number %1, Discovery date is not valid.\n").arg(n));
            return false;
        }
        int hour = 0, minute = 0;
        NasfTime(std::string(F(kDiscTime)), hour, minute);
        const int y = disc.GetYear(), m = disc.GetMonth(), d = disc.GetDay();
        // The parsed date gets its time of day before the comparison, so a fire dated today but at
        // a later hour counts as being in the future.
        disc = DateTime(y, m, d, hour, minute, 0);
        if (disc > m_now) {
            Reject(CFormat("\tRecord Number %ld, Discovery Date/Time is not valid (future): %d/%d/%04d\n",
                                     n, m, d, y));
            return false;
        }
        SetDate(row, FireValues::kDiscovery, disc, y, m, d, hour, minute);
        const std::string_view acres = F(kAcres);
        if (acres.empty()) {
            Reject(QStringLiteral("\tRecord Number %1, Missing required field: Final Fire Acre Quantity.\n").arg(n));
            return false;
        }
        row.SetAcres(LeadingDouble(acres));
        // The cut to 25 characters comes before the trim, so leading blanks use up part of the
        // length. Semicolons become commas.
        std::string name = fields[static_cast<size_t>(m_col[kName])].substr(0, 25);
        std::replace(name.begin(), name.end(), ';', ',');
        name = Trim(name);
        // Tests the raw field: an empty one leaves the name unset, so that the merge keeps a name
        // already known.
        if (!fields[static_cast<size_t>(m_col[kName])].empty())
            SetLatin1(row, FireValues::kName, name);
        const std::string_view causeText = F(kCause);
        if (causeText.empty()) {
            Reject(QStringLiteral("\tRecord Number %1, Missing required field: Statistical Cause Code.\n").arg(n));
            return false;
        }
        // Causes 10 to 13 are folded into 9 before the range test: 12 is stored as 9, while 0 and
        // 14 are rejected.
        long cause = LeadingInt(causeText);
        if (cause >= 10 && cause <= 13)
            cause = 9;
        if (cause < 1 || cause > 9) {
            Reject(QStringLiteral("\tRecord Number %1, Invalid field: Statistical Cause Code'%2'.\n")
                       .arg(n)
                       .arg(Q(causeText)));
            return false;
        }
        row.SetCause(cause);
        // Coordinates are optional; an empty field stays unset and so does not overwrite a stored
        // value.
        if (const std::string_view lat = F(kLat); !lat.empty())
            row.SetLat(LeadingDouble(lat));
        if (const std::string_view lon = F(kLon); !lon.empty())
            row.SetLon(LeadingDouble(lon));
        // Containment may be missing, but a date that is given and cannot be read, or lies in the
        // future, rejects the whole record. hour and minute can be reused because the discovery
        // was stored in row before this.
        if (const std::string_view cd = F(kContDate); !cd.empty()) {
            DateTime cont;
            if (!ParseImportDate(cd, cont)) {
                Reject(QStringLiteral("\tRecord Number %1, Fire Containment Date is not valid.\n").arg(n));
                return false;
            }
            NasfTime(std::string(F(kContTime)), hour, minute);
            const int cy = cont.GetYear(), cm = cont.GetMonth(), cday = cont.GetDay();
            cont = DateTime(cy, cm, cday, hour, minute, 0);
            if (cont > m_now) {
                Reject(CFormat(
                    "\tRecord Number %ld, Fire Containment Date/Time is not valid (future): %d/%d/%04d\n", n, cm,
                    cday, cy));
                return false;
            }
            SetDate(row, FireValues::kContain, cont, cy, cm, cday, hour, minute);
            // The containment date also serves as the StrategyMet value, since both columns are
            // written from row.
            row.SetText(FireValues::kMet, row.Text(FireValues::kContain));
        }
        const std::string_view localId = F(kLocalId);
        if (localId.empty()) {
            Reject(QStringLiteral("\tRecord Number %1, Missing required field: Local Incident ID.\n").arg(n));
            return false;
        }
        std::string county(F(kCounty));
        std::string fips(F(kCountyFips));
        if (county.empty() && fips.empty()) {
            Reject(QStringLiteral("\tRecord Number %1, Missing County and County FIPS\n").arg(n));
            return false;
        }
        const std::string state(F(kState));
        if (state.empty()) {
            Reject(QStringLiteral("\tRecord Number %1, Invalid state\n").arg(n));
            return false;
        }
        std::string stateName = state;
        // One or two letters are looked up as a state abbreviation, and an unknown one gives an
        // empty name. Longer text is taken as the state name itself.
        if (state.size() < 3) {
            const auto it = m_states.find(Norm(state));
            stateName = it == m_states.end() ? std::string() : it->second;
        }
        std::optional<long> region;
        if (const auto known = m_regionFound.find(stateName); known != m_regionFound.end()) {
            region = known->second;
        } else {
            // A name of three or more characters has to follow a space in the region's name, as
            // "Montana" does in "MT Montana". A shorter one has to begin the name and be followed
            // by a space.
            const bool byPrefix = stateName.size() < 3;
            const std::string needle = UpperCopy(byPrefix ? stateName + ' ' : ' ' + stateName);
            for (const NamedRow& r : m_regions) {
                if (byPrefix ? r.upperName.compare(0, needle.size(), needle) == 0
                             : r.upperName.find(needle) != std::string::npos) {
                    region = r.id;
                    break;
                }
            }
            // The outcome is kept per state name, also when no region was found.
            m_regionFound.emplace(stateName, region);
        }
        if (!region) {
            Reject(QStringLiteral("\tRecord Number %1, Invalid Region for state: %2\n").arg(n).arg(Q(stateName)));
            return false;
        }
        // Leading zeros go, because the number is compared with the start of the unit name: "005"
        // becomes "5" and "031" becomes "31". "000" becomes "0" and drops the county, so that the
        // search below goes by the number alone.
        if (fips.size() == 3 && fips[0] == '0') {
            if (fips == "000") {
                fips = "0";
                county.clear();
            } else {
                fips.erase(0, fips[1] == '0' ? 2 : 1);
            }
        }
        // The county counts up to its first space or apostrophe, at most 79 characters: "Gallatin
        // County" gives "Gallatin" and "O'Brien" gives "O".
        const std::string word = county.substr(0, std::min(county.find_first_of(" '"), size_t{79}));
        std::optional<long> unit;
        // With both values, FIPS 31 and Gallatin look for a unit name starting "31 Gallatin", with
        // -1 meaning any region. A county alone is looked for after a space, within the state's
        // region.
        if (!fips.empty() && !county.empty())
            unit = FindUnit(-1, fips + ' ' + word, {});
        else if (!county.empty())
            unit = FindUnit(*region, {}, ' ' + word);
        // Falls back to the number alone within the state's region. The space after it keeps "3"
        // from matching a name that starts with "31".
        if (!unit && !fips.empty())
            unit = FindUnit(*region, fips + ' ', {});
        if (!unit) {
            Reject(QStringLiteral("\tRecord Number %1, Invalid County (%2) or FIPS (%3)\n")
                       .arg(n)
                       .arg(Q(county), Q(fips)));
            return false;
        }
        // The stored fire number is a prefix made from discovery date, agency, region and unit,
        // followed by up to 25 characters of the local id. A result over 50 characters is
        // rejected, not cut, since the number identifies the fire in the merge.
        std::string number = NumberPrefix(y, m, d, 6L, *region, *unit);
        number += localId.substr(0, 25);
        TrimString(number);
        if (number.size() > 50) {
            Reject(QStringLiteral("\tRecord Number %1, FireNumber %2 longer than 50 characters\n")
                       .arg(n)
                       .arg(Q(number)));
            return false;
        }
        row.SetAgency(6);
        row.SetRegion(*region);
        row.SetUnit(*unit);
        SetLatin1(row, FireValues::kNumber, number);
        return true;
    }

    // Each staged row ends up as either appended or updated. Three rows of one new fire count as 3
    // processed, 1 appended and 2 updated; if the fire was already stored, as 3 updated and none
    // appended.
    void Merge()
    {
        FILE* log = m_ctx.pLog;
        long processed = 0, appended = 0, updated = 0;
        m_nStored = 0;
        if (m_staged.empty()) {
            WriteLog(log, QStringLiteral("\tNo valid fires to import!\n"));
        } else {
            // Fire-number order; rows of one fire fold into one write, the
            // later non-null values winning.
            std::vector<size_t> order(m_staged.size());
            std::vector<std::string> keys(m_staged.size());
            for (size_t i = 0; i < order.size(); ++i) {
                order[i] = i;
                keys[i] = Norm(m_staged[i].Text(FireValues::kNumber));
            }
            // The sort must be stable: rows with equal numbers stay in file order, which is what
            // makes the later line's values win.
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
            // The first staged row of each fire takes the later rows' values
            // in place; writes lists those rows in order.
            struct Write
            {
                size_t row;
                std::optional<long> rowid; // when stored
            };
            FireKeySet firstOf; // fire -> its entry in writes
            firstOf.Reserve(order.size());
            std::vector<Write> writes;
            for (const size_t i : order) {
                ++processed;
                FireValues& s = m_staged[i];
                // A fire is known by agency, region, unit and normalised number together, so equal
                // numbers in different units stay separate. at is used as an index into writes,
                // which therefore needs one entry per new key, in the order of insertion.
                const auto [at, first] = firstOf.Insert(6, s.region, s.unit, keys[i]);
                if (first) {
                    writes.push_back({i, std::nullopt});
                    continue;
                }
                ++updated;
                FireValues& w = m_staged[writes[at].row];
                // Leaves out the discovery bit, so the fire keeps the discovery of its first row;
                // fields the later row does not have are left out by their missing bits.
                const unsigned taken = s.present & ~(1u << FireValues::kDiscovery);
                const auto take = [&](FireValues::Column c, auto member) {
                    if (taken & (1u << c))
                        w.*member = s.*member;
                };
                const auto takeText = [&](FireValues::Column c) {
                    if (taken & (1u << c))
                        w.SetText(c, s.Text(c));
                };
                take(FireValues::kAgency, &FireValues::agency);
                take(FireValues::kRegion, &FireValues::region);
                take(FireValues::kUnit, &FireValues::unit);
                take(FireValues::kSubunit, &FireValues::subunit);
                takeText(FireValues::kNumber);
                take(FireValues::kAcres, &FireValues::acres);
                takeText(FireValues::kName);
                take(FireValues::kCause, &FireValues::cause);
                take(FireValues::kLat, &FireValues::lat);
                take(FireValues::kLon, &FireValues::lon);
                takeText(FireValues::kContain);
                takeText(FireValues::kMet);
                // Marks the copied fields as set, so a value that came only from a later row
                // counts as present when the row is written.
                w.present |= taken;
            }
            // A fire already stored is its first row in Fires: updated, and
            // it keeps its discovery.
            for (const ExistingFire& e : m_existing) {
                const size_t at =
                    firstOf.Find(6, e.region, e.unit, std::string_view(m_existingText).substr(e.at, e.size));
                if (at != FireKeySet::npos && !writes[at].rowid)
                    writes[at].rowid = e.rowid;
            }
            for (const Write& w : writes) {
                if (w.rowid) {
                    ++updated;
                    // Without a discovery in the row, the IFNULL in the UPDATE falls back to the
                    // stored one.
                    m_staged[w.row].Clear(FireValues::kDiscovery);
                } else {
                    ++appended;
                }
            }
            // One row of Fires per write, added or brought up to date.
            m_nStored = static_cast<long>(writes.size());
            FireWriter writer(m_db);
            for (const auto& [row, rowid] : writes) {
                if (rowid) {
                    const long long id = *rowid;
                    // IFNULL keeps the stored value wherever the file gave none. The parameters
                    // are filled by position from the same FireValues as in the INSERT, so both
                    // statements must list the thirteen columns in the same order, with the rowid
                    // last here.
                    writer.Run("UPDATE [Fires] SET [AgencyID]=IFNULL(?,[AgencyID]),"
                               "[RegionID]=IFNULL(?,[RegionID]),[UnitID]=IFNULL(?,[UnitID]),"
                               "[SubunitID]=IFNULL(?,[SubunitID]),[FireNumber]=IFNULL(?,[FireNumber]),"
                               "[TotalAcres]=IFNULL(?,[TotalAcres]),[FireName]=IFNULL(?,[FireName]),"
                               "[StatisticalCause]=IFNULL(?,[StatisticalCause]),"
                               "[Latitude]=IFNULL(?,[Latitude]),[Longitude]=IFNULL(?,[Longitude]),"
                               "[Discovery]=IFNULL(?,[Discovery]),[Contain]=IFNULL(?,[Contain]),"
                               "[StrategyMet]=IFNULL(?,[StrategyMet]) WHERE rowid = ?",
                               m_staged[row], &id);
                } else {
                    writer.Run("INSERT INTO [Fires] ([AgencyID],[RegionID],[UnitID],[SubunitID],[FireNumber],"
                               "[TotalAcres],[FireName],[StatisticalCause],[Latitude],[Longitude],[Discovery],"
                               "[Contain],[StrategyMet]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                               m_staged[row]);
                }
            }
        }
        // Written also when nothing was staged; processed is then 0, but the rejected count still
        // tells what happened to the lines.
        WriteLog(log, QStringLiteral("Processed %1 fire records :\n\tAppended %2 records.\n\tUpdated %3 existing "
                                     "records.\n\tRejected %4 records for bad data.\n")
                          .arg(processed)
                          .arg(appended)
                          .arg(updated)
                          .arg(m_rejected));
    }

    const FireImportContext& m_ctx;
    QString m_path;
    Database& m_db;
    // For each NasfCol, the index of that column in the file's records.
    int m_col[16] = {};
    int m_maxCol = 0;
    long m_rejected = 0;
    DateTime m_now;
    // Normalised state abbreviation to full state name.
    std::unordered_map<std::string, std::string> m_states;
    std::vector<NamedRow> m_regions;
    std::vector<NamedRow> m_units;
    struct ExistingFire
    {
        long region, unit, rowid;
        size_t at, size; // its upper-cased fire number in m_existingText
    };
    std::vector<ExistingFire> m_existing; // agency 6's fires, in table order
    std::string m_existingText;
    // Search results already worked out, by state name and by the combined key of FindUnit; an
    // empty optional stands for a search that found nothing.
    std::unordered_map<std::string, std::optional<long>> m_regionFound, m_unitFound;
    std::vector<std::string> m_fields;
    std::vector<FireValues> m_staged;
    long m_nStored = 0; // rows of Fires the merge wrote
};


} // namespace

long ImportNasfFile(const FireImportContext& ctx, const QString& path)
{
    // Both locals are given to Complete and live until Run returns. Run uses the context's sink
    // and imported count without testing them, so it must be given the completed context, not ctx.
    NullProgressSink none;
    long imported = 0;
    const FireImportContext c = Complete(ctx, none, imported);
    return NasfReader(c, path).Run();
}
