#include "exchange/FireImport.h"
#include "exchange/FireImportSupport.h"

#include "database/CDOIUnitSet.h"
#include "database/CFireAgencySet.h"
#include "database/CFireRegionSet.h"
#include "database/CFireSubunitSet.h"
#include "database/CFireUnitSet.h"
#include "database/CFiresSet.h"
#include "database/CStatCauseSet.h"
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

namespace {

constexpr size_t kMaxLine = 4095;
constexpr size_t kMaxField = 249;

// ---- text -------------------------------------------------------------

// Key text as the project's collation compares it: case and trailing blanks
// ignored.
void NormInto(std::string_view s, std::string& out)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    out.assign(s);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 'a' && u <= 'z' && u != 'i')
            c = static_cast<char>(u - 'a' + 'A');
        else if (u >= 0x80 || u == 'i')
            c = static_cast<char>(std::toupper(u)); // as the locale has it
    }
}

std::string Norm(std::string_view s)
{
    std::string out;
    NormInto(s, out);
    return out;
}

std::string Trim(std::string s)
{
    return TrimString(s);
}

// s without what TrimString strips from its ends.
std::string_view TrimView(std::string_view s)
{
    const auto trimmed = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u == ' ' || (u >= '\t' && u <= '\r') || u >= 0x80;
    };
    while (!s.empty() && trimmed(s.back()))
        s.remove_suffix(1);
    while (!s.empty() && trimmed(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string UpperCopy(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool StartsWith(const std::string& upperHay, const std::string& needle)
{
    return upperHay.compare(0, needle.size(), UpperCopy(needle)) == 0;
}

bool ContainsRaw(const std::string& upperHay, const std::string& needle)
{
    std::string n(needle);
    for (char& c : n)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upperHay.find(n) != std::string::npos;
}

std::string Upper(const QString& s)
{
    std::string out = s.toStdString();
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The leading integer of s, as atoi reads it (0 when there is none or it
// overflows a long; clamped to int).
long LeadingInt(std::string_view s)
{
    s = s.substr(0, 40);
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    constexpr unsigned long long kMax = static_cast<unsigned long long>(LONG_MAX);
    const unsigned long long limit = negative ? kMax + 1 : kMax;
    unsigned long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(s[i] - '0');
        if (v > (limit - digit) / 10)
            return 0;
        v = v * 10 + digit;
    }
    if (negative)
        return v > static_cast<unsigned long long>(-static_cast<long long>(INT_MIN)) ? INT_MIN
                                                                                 : -static_cast<long>(v);
    return v > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<long>(v);
}

double LeadingDouble(std::string_view s)
{
    if (const std::optional<double> v = fireimport::PlainDecimal(s))
        return *v;
    char text[256];
    if (s.size() >= sizeof text)
        return CStrtod(std::string(s).c_str(), nullptr);
    std::copy_n(s.data(), s.size(), text);
    text[s.size()] = '\0';
    return CStrtod(text, nullptr);
}

// The fire number's leading part: discovery day, agency, region, unit.
std::string NumberPrefix(int year, int month, int day, long agency, long region, long unit)
{
    std::string out;
    out.reserve(64);
    const auto put = [&out](long v, bool twoDigits) {
        char digits[24];
        if (twoDigits && v >= 0 && v < 10)
            out += '0';
        out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    };
    put(year, false);
    put(month, true);
    put(day, true);
    for (const long id : {agency, region, unit}) {
        out += '-';
        put(id, false);
    }
    out += "-0-";
    return out;
}

QString Q(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

// Sets column c to a date's stored text; d was made from these fields.
void SetDate(FireValues& row, FireValues::Column c, const DateTime& d, int year, int month, int day, int hour,
             int minute)
{
    if (d.GetStatus() == DateTime::valid && year >= 0 && year <= 9999) {
        char text[kDbDateLength];
        DbDateText(text, year, month, day, hour, minute, 0);
        row.SetText(c, std::string_view(text, sizeof text));
    } else {
        row.SetText(c, DbDate(d).toStdString());
    }
}

// Sets column c to bytes read as Latin-1.
void SetLatin1(FireValues& row, FireValues::Column c, std::string_view text)
{
    if (std::any_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }))
        row.SetText(c, Latin1ToUtf8(text));
    else
        row.SetText(c, text);
}

QVariant Id(long v)
{
    return QVariant::fromValue<qlonglong>(v);
}

// Fields split at "|" into out; the last one of maxFields takes the rest.
template <class Field>
void BarFields(std::string_view line, std::vector<Field>& out, size_t maxFields = 0)
{
    out.clear();
    size_t start = 0;
    while (true) {
        const size_t bar = line.find('|', start);
        if (bar == std::string_view::npos || (maxFields && out.size() + 1 == maxFields)) {
            out.emplace_back(line.substr(start));
            return;
        }
        out.emplace_back(line.substr(start, bar - start));
        start = bar + 1;
    }
}

std::vector<std::string> BarFields(std::string_view line)
{
    std::vector<std::string> out;
    BarFields(line, out);
    return out;
}

template <class Field>
bool HasLongField(const std::vector<Field>& fields)
{
    return std::any_of(fields.begin(), fields.end(), [](const Field& f) { return f.size() > kMaxField; });
}


} // namespace

bool FireTypeFilter::Takes(int code) const
{
    for (size_t i = 0; i < kFireTypeCodes.size(); ++i)
        if (kFireTypeCodes[i] == code)
            return selected[i];
    return false;
}

void NasfTime(const std::string& field, int& hour, int& minute)
{
    hour = 0;
    minute = 0;
    const size_t n = field.size();
    if (n == 1 || n == 2) {
        hour = static_cast<int>(LeadingInt(field));
    } else if (n == 4 || n == 5) {
        hour = static_cast<int>(LeadingInt(field.substr(0, 2)));
        minute = static_cast<int>(LeadingInt(field.substr(2, 2)));
    }
    if (hour < 0 || hour > 23)
        hour = 13;
    if (minute < 0 || minute > 59)
        minute = 0;
}

// ---------------------------------------------------------------- NASF

namespace {

struct NasfColumn
{
    const char* first;
    const char* second;
    const char* missing; // log line, nullptr for none
};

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
enum NasfCol { kLocalId, kDiscDate, kName, kDiscTime, kContDate, kContTime, kAgencyUnit, kDistrict,
               kLat, kLon, kCause, kAcres, kState, kStateFips, kCounty, kCountyFips };

struct NamedRow
{
    long id = 0;
    long parent = 0;
    std::string upperName;
};

class NasfReader
{
public:
    NasfReader(const FireImportContext& ctx, const QString& path) : m_ctx(ctx), m_path(path), m_db(*ctx.pDb) {}

    long Run()
    {
        FILE* log = m_ctx.pLog;
        WriteLog(log, QStringLiteral("**************************************************\nImport File Name: %1\n")
                          .arg(m_path));
        *m_ctx.pImported = 0;
        FileLines f;
        if (!OpenFile(m_path, f, log))
            return kFireImportCannotOpen;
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
            if (m_col[c] < 0) {
                complete = false;
                if (kNasfColumns[c].missing)
                    WriteLog(log, QString::fromLatin1(kNasfColumns[c].missing));
            }
        }
        if (!complete)
            return kFireImportBadHeader;
        m_maxCol = *std::max_element(std::begin(m_col), std::end(m_col));

        long lineNumber = static_cast<long>(header) + 1;
        Transaction trans(m_db);
        try {
            StartStaging(m_db);
            LoadLookups();
            FileProgress progress(*m_ctx.pSink, f);
            m_now = DateTime::GetCurrentTime();
            m_staged.reserve(f.lines.size() - header);
            for (size_t i = header + 1; i < f.lines.size(); ++i) {
                lineNumber = static_cast<long>(i) + 1;
                if (progress.Cancelled(i))
                    throw Cancelled{};
                FireValues row;
                // The merge reads the rows from here: the staging table
                // would only hold a copy, dropped with it.
                if (ReadRecord(f.lines[i], lineNumber, row))
                    m_staged.push_back(std::move(row));
            }
            lineNumber = static_cast<long>(f.lines.size());
            Merge();
            m_db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlTempFire]"));
            trans.Commit();
        } catch (const Cancelled&) {
            return NotImported(log, m_path, lineNumber, nullptr);
        } catch (const DbException& e) {
            if (IsProjectBusy(e))
                throw; // nothing of the file was stored; the caller says so
            return m_rejected + NotImported(log, m_path, lineNumber, &e.m_strError);
        }
        return m_rejected;
    }

private:
    void Reject(const QString& line)
    {
        WriteLog(m_ctx.pLog, line);
        ++m_rejected;
    }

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
            NormInto(row.Bytes(3), key);
            m_existing.push_back({static_cast<long>(row.Int(1)), static_cast<long>(row.Int(2)),
                                  static_cast<long>(row.Int(0)), m_existingText.size(), key.size()});
            m_existingText += key;
        }
    }

    // The first unit (of region, when it is not negative) whose name begins
    // with prefix or, with no prefix, contains contains.
    std::optional<long> FindUnit(long region, const std::string& prefix, const std::string& contains)
    {
        std::string key = std::to_string(region);
        key += '\n';
        key += prefix;
        key += '\n';
        key += contains;
        const auto known = m_unitFound.find(key);
        if (known != m_unitFound.end())
            return known->second;
        const std::optional<long> id = ScanUnits(region, prefix, contains);
        m_unitFound.emplace(std::move(key), id);
        return id;
    }

    std::optional<long> ScanUnits(long region, const std::string& prefix, const std::string& contains) const
    {
        const bool byPrefix = !prefix.empty();
        const std::string needle = UpperCopy(byPrefix ? prefix : contains);
        for (const NamedRow& u : m_units) {
            if (region >= 0 && u.parent != region)
                continue;
            if (byPrefix ? u.upperName.compare(0, needle.size(), needle) == 0
                         : u.upperName.find(needle) != std::string::npos)
                return u.id;
        }
        return std::nullopt;
    }

    bool ReadRecord(std::string_view line, long n, FireValues& row)
    {
        if (line.size() > kMaxLine) {
            Reject(BadInputLine(n, "line longer than 4095 characters"));
            return false;
        }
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
        auto F = [&](int c) { return TrimView(fields[static_cast<size_t>(m_col[c])]); };

        DateTime disc;
        if (!ParseImportDate(F(kDiscDate), disc)) {
            Reject(QStringLiteral("\tRecord Number %1, Discovery date is not valid.\n").arg(n));
            return false;
        }
        int hour = 0, minute = 0;
        NasfTime(std::string(F(kDiscTime)), hour, minute);
        const int y = disc.GetYear(), m = disc.GetMonth(), d = disc.GetDay();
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
        std::string name = fields[static_cast<size_t>(m_col[kName])].substr(0, 25);
        std::replace(name.begin(), name.end(), ';', ',');
        name = Trim(name);
        if (!fields[static_cast<size_t>(m_col[kName])].empty())
            SetLatin1(row, FireValues::kName, name);
        const std::string_view causeText = F(kCause);
        if (causeText.empty()) {
            Reject(QStringLiteral("\tRecord Number %1, Missing required field: Statistical Cause Code.\n").arg(n));
            return false;
        }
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
        if (const std::string_view lat = F(kLat); !lat.empty())
            row.SetLat(LeadingDouble(lat));
        if (const std::string_view lon = F(kLon); !lon.empty())
            row.SetLon(LeadingDouble(lon));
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
        if (state.size() < 3) {
            const auto it = m_states.find(Norm(state));
            stateName = it == m_states.end() ? std::string() : it->second;
        }
        std::optional<long> region;
        if (const auto known = m_regionFound.find(stateName); known != m_regionFound.end()) {
            region = known->second;
        } else {
            const bool byPrefix = stateName.size() < 3;
            const std::string needle = UpperCopy(byPrefix ? stateName + ' ' : ' ' + stateName);
            for (const NamedRow& r : m_regions) {
                if (byPrefix ? r.upperName.compare(0, needle.size(), needle) == 0
                             : r.upperName.find(needle) != std::string::npos) {
                    region = r.id;
                    break;
                }
            }
            m_regionFound.emplace(stateName, region);
        }
        if (!region) {
            Reject(QStringLiteral("\tRecord Number %1, Invalid Region for state: %2\n").arg(n).arg(Q(stateName)));
            return false;
        }
        if (fips.size() == 3 && fips[0] == '0') {
            if (fips == "000") {
                fips = "0";
                county.clear();
            } else {
                fips.erase(0, fips[1] == '0' ? 2 : 1);
            }
        }
        const std::string word = county.substr(0, std::min(county.find_first_of(" '"), size_t{79}));
        std::optional<long> unit;
        if (!fips.empty() && !county.empty())
            unit = FindUnit(-1, fips + ' ' + word, {});
        else if (!county.empty())
            unit = FindUnit(*region, {}, ' ' + word);
        if (!unit && !fips.empty())
            unit = FindUnit(*region, fips + ' ', {});
        if (!unit) {
            Reject(QStringLiteral("\tRecord Number %1, Invalid County (%2) or FIPS (%3)\n")
                       .arg(n)
                       .arg(Q(county), Q(fips)));
            return false;
        }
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

    void Merge()
    {
        FILE* log = m_ctx.pLog;
        long& processed = *m_ctx.pImported;
        processed = 0;
        long appended = 0, updated = 0;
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
                const auto [at, first] = firstOf.Insert(6, s.region, s.unit, keys[i]);
                if (first) {
                    writes.push_back({i, std::nullopt});
                    continue;
                }
                ++updated;
                FireValues& w = m_staged[writes[at].row];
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
                    m_staged[w.row].Clear(FireValues::kDiscovery);
                } else {
                    ++appended;
                }
            }
            FireWriter writer(m_db);
            for (const auto& [row, rowid] : writes) {
                if (rowid) {
                    const long long id = *rowid;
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
    int m_col[16] = {};
    int m_maxCol = 0;
    long m_rejected = 0;
    DateTime m_now;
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
    std::unordered_map<std::string, std::optional<long>> m_regionFound, m_unitFound;
    std::vector<std::string> m_fields;
    std::vector<FireValues> m_staged;
};

FireImportContext Complete(const FireImportContext& ctx, NullProgressSink& none, long& imported)
{
    FireImportContext c = ctx;
    if (!c.pSink)
        c.pSink = &none;
    if (!c.pImported)
        c.pImported = &imported;
    return c;
}

} // namespace

long ImportNasfFile(const FireImportContext& ctx, const QString& path)
{
    NullProgressSink none;
    long imported = 0;
    const FireImportContext c = Complete(ctx, none, imported);
    return NasfReader(c, path).Run();
}

// ---------------------------------------------------------------- WFMI

namespace {

struct DoiUnit
{
    long agency = 0, region = 0, unit = 0, subunit = 0;
};

// Month, day, year, hour, minute of the MM/DD/YYYY HH:MM layout, by
// position; positions past the text read as 0.
struct LayoutDate
{
    int month = 0, day = 0, year = 0, hour = 0, minute = 0;
    explicit LayoutDate(std::string_view s)
    {
        auto at = [&](size_t pos, size_t len) {
            return pos < s.size() ? static_cast<int>(LeadingInt(s.substr(pos, len))) : 0;
        };
        month = at(0, 2);
        day = at(3, 2);
        year = at(6, 4);
        hour = at(11, 2);
        minute = at(14, 2);
    }
    DateTime Moment() const { return DateTime(year, month, day, hour, minute, 0); }
};

class WfmiReader
{
public:
    WfmiReader(const FireImportContext& ctx, const QString& path, const FireTypeFilter& filter)
        : m_ctx(ctx), m_path(path), m_filter(filter), m_db(*ctx.pDb)
    {
    }

    long Run()
    {
        FILE* log = m_ctx.pLog;
        WriteLog(log, QStringLiteral("**************************************************\nImport File Name: %1\n")
                          .arg(m_path));
        FileLines f;
        if (!OpenFile(m_path, f, log))
            return 1;
        size_t header = f.lines.size();
        for (size_t i = 0; i < f.lines.size(); ++i) {
            if (Trim(std::string(f.lines[i])).empty())
                continue;
            const std::vector<std::string> fields = BarFields(f.lines[i]);
            if (fields.size() >= 2 && fields[0].find("Export Name") != std::string::npos &&
                fields[1].rfind("PCHA", 0) == 0) {
                header = i;
                break;
            }
        }
        if (header == f.lines.size()) {
            WriteLog(log, QStringLiteral("No Export Name|PCHA header encountered.\n"));
            return 1;
        }
        long& processed = *m_ctx.pImported;
        processed = 0;
        Transaction trans(m_db);
        try {
            StartStaging(m_db);
            m_linesToRead = f.lines.size() - header - 1;
            m_rows.reserve(m_linesToRead);
            LoadLookups();
            FileProgress progress(*m_ctx.pSink, f);
            m_now = DateTime::GetCurrentTime();
            for (size_t i = header + 1; i < f.lines.size(); ++i) {
                if (progress.Cancelled(i))
                    throw Cancelled{};
                const std::string_view line = f.lines[i];
                if (LeadingInt(line.substr(0, 6)) <= 0)
                    continue;
                ++processed;
                ReadRecord(line, processed);
            }
            long appended = 0;
            if (m_nStaged > 0) // the staging table would only hold a copy of m_rows
                appended = m_nStaged - AppendNewFires(m_db, m_rows, 0);
            m_db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlTempFire]"));
            WriteLog(log, QStringLiteral("Processed %1 fire records\n\tSkipped %2 fire records due to Fire Type "
                                         "filter.\n\tAppended %3 fire records.\n\tRejected %4 fire records.\n")
                              .arg(processed)
                              .arg(m_skipped)
                              .arg(appended)
                              .arg(m_rejected));
            trans.Commit();
        } catch (const Cancelled&) {
            return NotImported(log, m_path, processed, nullptr);
        } catch (const DbException& e) {
            if (IsProjectBusy(e))
                throw; // nothing of the file was stored; the caller says so
            return m_rejected + NotImported(log, m_path, processed, &e.m_strError);
        }
        ReportNewUnits();
        return m_rejected;
    }

private:
    void Reject(const QString& line)
    {
        WriteLog(m_ctx.pLog, line);
        ++m_rejected;
    }

    void LoadLookups()
    {
        CDOIUnitSet doi(&m_db);
        doi.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        for (; !doi.IsEOF(); doi.MoveNext())
            m_doi.emplace(Norm(doi.m_WFMIcode.toStdString()),
                          DoiUnit{doi.m_AgencyID, doi.m_RegionID, doi.m_UnitID, doi.m_SubunitID});
        CFireAgencySet agencies(&m_db);
        agencies.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        for (; !agencies.IsEOF(); agencies.MoveNext()) {
            m_agencies.emplace(Norm(Trim(agencies.m_Name.toStdString())), agencies.m_AgencyID);
            m_agencyNames.emplace(agencies.m_AgencyID, agencies.m_Name);
        }
        CFireRegionSet regions(&m_db);
        regions.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        for (; !regions.IsEOF(); regions.MoveNext())
            m_regionNames.emplace(regions.m_RegionID, regions.m_Name);
        CFireUnitSet units(&m_db);
        units.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        for (; !units.IsEOF(); units.MoveNext())
            m_maxUnit = std::max(m_maxUnit, units.m_UnitID);
        CStatCauseSet causes(&m_db);
        causes.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        for (; !causes.IsEOF(); causes.MoveNext())
            m_causes.insert(causes.m_StatisticalCause);
        // A null id reads as 0.
        m_keys.Reserve(FireCount(m_db) + m_linesToRead);
        std::string key;
        StatementHandle row(m_db, QStringLiteral("SELECT AgencyID, RegionID, UnitID, FireNumber FROM [Fires]"));
        while (row.Step()) {
            NormInto(row.Bytes(3), key);
            m_keys.Insert(static_cast<long>(row.Int(0)), static_cast<long>(row.Int(1)), static_cast<long>(row.Int(2)),
                          key);
        }
    }

    void ReadRecord(std::string_view line, long n)
    {
        if (line.size() > kMaxLine) {
            Reject(BadInputLine(n, "line longer than 4095 characters"));
            return;
        }
        BarFields(line, m_fields, 22);
        std::vector<std::string_view>& fields = m_fields;
        if (HasLongField(fields)) {
            Reject(BadInputLine(n, "field longer than 249 characters"));
            return;
        }
        fields.resize(22);
        const std::string_view fireType = fields[7];
        const std::string_view protection = fields[8];
        if (fireType.empty() || protection.empty()) {
            ++m_skipped;
            return;
        }
        const long ft = LeadingInt(fireType), pt = LeadingInt(protection);
        if (ft >= 10 || pt >= 10) {
            Reject(QStringLiteral("\tRecord Number %1, Invalid FireType  or ProtectionType (%2 %3)\n")
                       .arg(n)
                       .arg(Q(fireType), Q(protection)));
            return;
        }
        if (!m_filter.Takes(static_cast<int>(ft * 10 + pt))) {
            ++m_skipped;
            return;
        }
        const std::string_view start = fields[9];
        if (start.size() < 2) {
            Reject(QStringLiteral("\tRecord Number %1, no StartTime\n").arg(n));
            return;
        }
        const LayoutDate sd(start);
        const DateTime discovery = sd.Moment();
        // The date as the messages give it, made only for a message.
        const auto when = [&sd] { return CFormat("%d/%d/%04d", sd.month, sd.day, sd.year); };
        if (discovery.GetStatus() != DateTime::valid || sd.year < 1900 || discovery > m_now) {
            Reject(QStringLiteral("\tRecord Number %1, %2: %3\n").arg(n).arg(g_strImportErrors[1], when()));
            return;
        }
        std::string number(fields[5].empty() ? fields[0] : fields[5]);
        if (number.empty()) {
            Reject(QStringLiteral("\tRecord Number %1, no FireID or FireNumber: %2\n").arg(n).arg(when()));
            return;
        }
        std::string code(fields[3]);
        if (code.size() >= 2 && code.compare(0, 2, "US") == 0)
            code.erase(0, 2);
        if (code.empty()) {
            Reject(QStringLiteral("\tRecord Number %1, No WFMI UnitCode: %2\n").arg(n).arg(when()));
            return;
        }
        if (Trim(code).size() > 6) {
            Reject(QStringLiteral("\tRecord Number %1, UnitCode: %2 longer than 6 characters: %3\n")
                       .arg(n)
                       .arg(Q(code), when()));
            return;
        }
        auto unit = m_doi.find(Norm(code));
        bool added = false;
        if (unit == m_doi.end()) {
            const auto agency = m_agencies.find(Norm(Trim(std::string(fields[1]))));
            if (agency == m_agencies.end()) {
                Reject(QStringLiteral("\tRecord Number %1, UnitCode: %2 has no match in refDOIUnits, COULDN'T ADD "
                                      "(no agency):  %3\n")
                           .arg(n)
                           .arg(Q(code), when()));
                return;
            }
            WriteLog(m_ctx.pLog,
                     QStringLiteral("\tRecord Number %1, UnitCode: %2 has no match in refDOIUnits, ADDED:  %3\n")
                         .arg(n)
                         .arg(Q(code), when()));
            const std::string stored = Trim(code);
            const long newUnit = ++m_maxUnit;
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO [FireUnits] ([UnitID],[RegionID],[Name]) VALUES (?,?,?)"),
                            {Id(newUnit), Id(m_lastRegion), Q(code)});
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO [refDOIUnits] ([WFMIcode],[AgencyID],[RegionID],[UnitID],"
                                           "[SubunitID]) VALUES (?,?,?,?,0)"),
                            {Q(stored), Id(agency->second), Id(m_lastRegion), Id(newUnit)});
            const DoiUnit u{agency->second, m_lastRegion, newUnit, 0};
            unit = m_doi.emplace(Norm(stored), u).first;
            m_added.push_back({u, Q(stored)});
            added = true;
        }
        const DoiUnit u = unit->second;
        (void)added;
        number = NumberPrefix(sd.year, sd.month, sd.day, u.agency, u.region, u.unit) + number;
        if (number.size() > 50) {
            Reject(QStringLiteral("\tRecord Number %1, FireNumber %2 longer than 50 characters: %3\n")
                       .arg(n)
                       .arg(Q(number), when()));
            return;
        }
        const std::string key = Norm(number);
        if (m_keys.Find(u.agency, u.region, u.unit, key) != FireKeySet::npos) {
            Reject(QStringLiteral("\tRecord Number %1, FireNumber %2  Duplicate record:  %3\n")
                       .arg(n)
                       .arg(Q(number), when()));
            return;
        }
        if (u.region != 0)
            m_lastRegion = u.region;
        const long cause = LeadingInt(fields[13]);
        if (!m_causes.count(cause)) {
            Reject(QStringLiteral("\tRecord Number %1, invalid statistical cause: %2\n").arg(n).arg(Q(fields[13])));
            return;
        }
        FireValues& row = m_rows.emplace_back();
        row.SetAgency(u.agency);
        row.SetRegion(u.region);
        row.SetUnit(u.unit);
        row.SetSubunit(u.subunit == -999 ? 0 : u.subunit);
        SetLatin1(row, FireValues::kNumber, number);
        SetDate(row, FireValues::kDiscovery, discovery, sd.year, sd.month, sd.day, sd.hour, sd.minute);
        row.SetAcres(LeadingDouble(fields[12]));
        SetLatin1(row, FireValues::kName, TrimView(fields[4].substr(0, 25)));
        row.SetCause(cause);
        if (!fields[15].empty())
            row.SetLat(LeadingDouble(fields[15]));
        if (!fields[16].empty())
            row.SetLon(LeadingDouble(fields[16]));
        if (fields[11].size() >= 2) {
            const LayoutDate md(fields[11]);
            const DateTime met = md.Moment();
            if (met.GetStatus() == DateTime::valid)
                SetDate(row, FireValues::kMet, met, md.year, md.month, md.day, md.hour, md.minute);
        }
        m_keys.Insert(u.agency, u.region, u.unit, key);
        ++m_nStaged;
    }

    void ReportNewUnits()
    {
        if (m_added.empty())
            return;
        QString text = QStringLiteral("The WFMI import file included new units, which have been added to this "
                                      "database.\n\nThe following new units have been added:\n\n");
        for (const auto& [u, code] : m_added) {
            const auto agency = m_agencyNames.find(u.agency);
            const auto region = m_regionNames.find(u.region);
            text += agency == m_agencyNames.end() ? QStringLiteral("Agency: N/A")
                                                  : QStringLiteral("Agency: %1").arg(agency->second);
            text += region == m_regionNames.end() ? QStringLiteral("\tRegion: N/A")
                                                  : QStringLiteral("\tRegion: %1").arg(region->second);
            text += QStringLiteral("\tUnit: %1\n").arg(code);
        }
        GetPrompt().Message(text);
    }

    const FireImportContext& m_ctx;
    QString m_path;
    const FireTypeFilter& m_filter;
    Database& m_db;
    DateTime m_now;
    long m_rejected = 0, m_skipped = 0, m_nStaged = 0;
    long m_lastRegion = 0;
    long m_maxUnit = 0;
    std::vector<std::string_view> m_fields;
    size_t m_linesToRead = 0;
    std::vector<FireValues> m_rows;
    std::unordered_map<std::string, DoiUnit> m_doi;
    std::unordered_map<std::string, long> m_agencies;
    std::map<long, QString> m_agencyNames, m_regionNames;
    std::set<long> m_causes;
    FireKeySet m_keys;
    std::vector<std::pair<DoiUnit, QString>> m_added;
};

} // namespace

long ImportWfmiFile(const FireImportContext& ctx, const QString& path, const FireTypeFilter& filter)
{
    NullProgressSink none;
    long imported = 0;
    const FireImportContext c = Complete(ctx, none, imported);
    return WfmiReader(c, path, filter).Run();
}

// ---------------------------------------------------------------- DOI units

namespace {

constexpr const char* kNoAlternative = "2359203580923509852";

// s with the first occurrence of what replaced by the text before it and
// tail; false when s does not hold it.
bool CutAt(std::string& s, const char* what, std::string* before)
{
    const size_t at = s.find(what);
    if (at == std::string::npos)
        return false;
    *before = s.substr(0, at);
    return true;
}

} // namespace

DoiMatchNames MakeDoiMatchNames(const std::string& unitName)
{
    DoiMatchNames m;
    m.fullName = unitName;
    m.altName = kNoAlternative;
    std::string s = unitName;
    if (const size_t q = s.find('\''); q != std::string::npos)
        s.erase(q, 1);
    std::string before;
    if (const size_t at = s.find("MTN "); at != std::string::npos)
        m.altName = s.substr(0, at) + " MTN. " + s.substr(at + 4);
    if (CutAt(s, "Ranger District", &before))
        s = before + "RD";
    if (CutAt(s, "National Forest", &before)) {
        m.altName = before + "N.F.";
        s = before + "NF";
    }
    if (CutAt(s, "National Wildlife Refuge", &before)) {
        m.altName = before;
        s = before + "NWR";
    }
    m.shortName = s.substr(0, 15);
    return m;
}

namespace {

bool MeetsNameCondition(const std::string& upperName, const DoiMatchNames& m, const std::string& code)
{
    if (m.altName.size() >= 2)
        return ContainsRaw(upperName, m.altName) || ContainsRaw(upperName, m.shortName) ||
               StartsWith(upperName, m.shortName) || ContainsRaw(upperName, m.fullName);
    return Norm(upperName) == Norm(m.shortName) || ContainsRaw(upperName, m.shortName) ||
           StartsWith(upperName, m.shortName) || ContainsRaw(upperName, m.fullName) ||
           ContainsRaw(upperName, code);
}

struct DoiRow
{
    std::string code;
    DoiUnit ids;
};

} // namespace

long ImportDoiUnitCodes(const FireImportContext& ctx, const QString& path)
{
    NullProgressSink none;
    long importedLocal = 0;
    const FireImportContext c = Complete(ctx, none, importedLocal);
    FILE* log = c.pLog;
    Database& db = *c.pDb;
    WriteLog(log, QStringLiteral("**************************************************\nImport File Name: %1\n").arg(path));
    long& processed = *c.pImported;
    processed = 0;
    FileLines f;
    if (!OpenFile(path, f, log))
        return 1;

    std::vector<NamedRow> subunits, units; // in name order
    std::map<long, long> unitRegion, regionAgency;
    long lineNumber = 0;
    try {
        CFireSubunitSet subs(&db);
        subs.m_strSort = QStringLiteral("[Name]");
        subs.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        for (; !subs.IsEOF(); subs.MoveNext())
            subunits.push_back({subs.m_SubunitID, subs.m_UnitID, Upper(subs.m_Name)});
        CFireUnitSet us(&db);
        us.m_strSort = QStringLiteral("[Name]");
        us.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        for (; !us.IsEOF(); us.MoveNext()) {
            units.push_back({us.m_UnitID, us.m_RegionID, Upper(us.m_Name)});
            unitRegion.emplace(us.m_UnitID, us.m_RegionID);
        }
        CFireRegionSet rs(&db);
        rs.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        for (; !rs.IsEOF(); rs.MoveNext())
            regionAgency.emplace(rs.m_RegionID, rs.m_AgencyID);

        static const std::set<std::string> kAgencies = {"Tolva", "BLM", "BIA", "FWS", "NPS"};
        std::vector<DoiRow> rows;
        FileProgress progress(*c.pSink, f);
        for (size_t i = 0; i < f.lines.size(); ++i) {
            lineNumber = static_cast<long>(i) + 1;
            if (progress.Cancelled(i))
                throw Cancelled{};
            ++processed;
            const std::string_view line = f.lines[i];
            if (line.size() > kMaxLine) {
                WriteLog(log, BadInputLine(lineNumber, "line longer than 4095 characters"));
                continue;
            }
            std::vector<std::string> fields = BarFields(line);
            fields.resize(std::max<size_t>(fields.size(), 4));
            const std::string agencyCode = Trim(fields[1]);
            if (agencyCode.size() < 2 || !kAgencies.count(agencyCode))
                continue;
            if (HasLongField(fields)) {
                WriteLog(log, BadInputLine(lineNumber, "field longer than 249 characters"));
                continue;
            }
            const std::string code = Trim(fields[0]);
            if (code.size() > 6) {
                WriteLog(log, QStringLiteral("\tError: Line Number %1, unit code %2 longer than 6 characters\n")
                                  .arg(lineNumber)
                                  .arg(Q(code)));
                continue;
            }
            const DoiMatchNames names = MakeDoiMatchNames(Trim(fields[3]));
            DoiRow row{code, {}};
            bool found = false;
            for (const NamedRow& s : subunits) {
                if (!MeetsNameCondition(s.upperName, names, code))
                    continue;
                found = true;
                row.ids.subunit = s.id;
                row.ids.unit = s.parent;
                if (const auto u = unitRegion.find(s.parent); u != unitRegion.end() && u->second > 0) {
                    row.ids.region = u->second;
                    if (const auto r = regionAgency.find(u->second); r != regionAgency.end())
                        row.ids.agency = r->second;
                }
                break;
            }
            if (!found) {
                for (const NamedRow& u : units) {
                    if (!MeetsNameCondition(u.upperName, names, code))
                        continue;
                    found = true;
                    row.ids.unit = u.id;
                    row.ids.region = u.parent;
                    if (u.parent > 0)
                        if (const auto r = regionAgency.find(u.parent); r != regionAgency.end())
                            row.ids.agency = r->second;
                    break;
                }
            }
            if (!found) {
                QString text = names.altName.size() < 2
                                   ? QStringLiteral("Checking: %1  (%2)").arg(Q(code), Q(names.shortName))
                                   : QStringLiteral("Checking: %1  (%2)(%3)")
                                         .arg(Q(code), Q(names.shortName), Q(names.altName));
                WriteLog(log, text + QStringLiteral(" - not found\n"));
                continue;
            }
            rows.push_back(std::move(row));
        }
        if (rows.empty())
            return 0;
        Transaction trans(db);
        std::set<std::string> replaced;
        PreparedStatement drop(db, QStringLiteral("DELETE FROM [refDOIUnits] WHERE [WFMIcode] = ?"));
        PreparedStatement add(db, QStringLiteral("INSERT INTO [refDOIUnits] ([WFMIcode],[AgencyID],[RegionID],"
                                                 "[UnitID],[SubunitID]) VALUES (?,?,?,?,?)"));
        for (const DoiRow& r : rows)
            if (replaced.insert(Norm(r.code)).second)
                drop.Execute({Q(r.code)});
        for (const DoiRow& r : rows)
            add.Execute({Q(r.code), Id(r.ids.agency), Id(r.ids.region), Id(r.ids.unit), Id(r.ids.subunit)});
        trans.Commit();
    } catch (const Cancelled&) {
        return NotImported(log, path, lineNumber, nullptr);
    } catch (const DbException& e) {
        if (IsProjectBusy(e))
            throw; // nothing of the file was stored; the caller says so
        return NotImported(log, path, lineNumber, &e.m_strError);
    }
    return 0;
}
