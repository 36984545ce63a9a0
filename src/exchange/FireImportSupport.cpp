/*
 * Carries a fire file from raw bytes to project rows: the text is split into lines, fields become
 * numbers, dates and UTF-8, rows wait in vtlTempFire, and a merge hands them to AppendNewFires.
 * The file is read before any database work; staging and merging belong inside the transaction
 * wrapper, which turns a cancel or a database error into the import's result code. The staging
 * table has to be recreated before the first row is staged, and the merge reads it back
 * afterwards. Region, unit and subunit codes are resolved through a cache that adds placeholder
 * units and subunits for codes it cannot match.
 */
#include "exchange/FireImportSupport.h"

#include "database/CFireRegionSet.h"
#include "database/CFireSubunitSet.h"
#include "database/CFireUnitSet.h"
#include "database/CFiresSet.h"
#include "database/schema/StagingTables.h"
#include "exchange/CsvRows.h"
#include "exchange/FireImport.h"
#include "exchange/FireUnitLookups.h"
#include "exchange/StagedFires.h"
#include "exchange/TextLines.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/DdlTranslator.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/db/StatementHandle.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/time/DateTime.h"
#include "platform/text/CFormat.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace fireimport {

// Fills in the optional pointers so that later code can use pSink and pImported without null
// checks. The result may point at none and imported, so both must outlive it; pDb and pLog are
// passed on unchecked.
FireImportContext WithDefaults(const FireImportContext& ctx, NullProgressSink& none, long& imported)
{
    FireImportContext c = ctx;
    if (!c.pSink)
        c.pSink = &none;
    if (!c.pImported)
        c.pImported = &imported;
    return c;
}

// The stored lines are views into f.bytes, so f.bytes must stay unchanged for as long as the lines
// are in use.
FileStatus LoadLines(const QString& path, FileLines& f)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileStatus::CannotOpen;
    f.bytes = file.readAll();
    // Plain text holds no zero byte, while UTF-16 puts one beside each ASCII character, so this
    // one test catches both binary files and UTF-16.
    if (f.bytes.contains('\0'))
        return FileStatus::NotText;
    const std::string_view all(f.bytes.constData(), static_cast<size_t>(f.bytes.size()));
    // One more than the newlines, for a last line without one: "a\nb" has one newline and two
    // lines.
    const size_t lines = static_cast<size_t>(std::count(all.begin(), all.end(), '\n')) + 1;
    f.lines.reserve(lines);
    f.ends.reserve(lines);
    // lines and ends grow together, so ends[i] is the byte offset reached after lines[i], which
    // FileProgress turns into a percentage. Dropping the '\r' makes CRLF files give the same lines
    // as LF files.
    ForEachLine(all, [&](std::string_view line, size_t next) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        f.lines.push_back(line);
        f.ends.push_back(static_cast<qint64>(next));
    });
    return FileStatus::Ok;
}

bool OpenFile(const QString& path, FileLines& f, FILE* log)
{
    switch (LoadLines(path, f)) {
    case FileStatus::Ok:
        return true;
    case FileStatus::CannotOpen:
        WriteLog(log, QStringLiteral("Error opening %1 as input\n").arg(path));
        return false;
    case FileStatus::NotText:
        WriteLog(log, QStringLiteral("Error opening %1 as input: not a text file (binary or UTF-16)\n").arg(path));
        return false;
    }
    return false;
}

std::vector<std::string> CsvFields(std::string_view line)
{
    return ReadCsvRow(line);
}

void CsvFields(std::string_view line, std::vector<std::string>& fields)
{
    ReadCsvRow(line, fields);
}

QString BadInputLine(long lineNumber, const char* reason)
{
    return QStringLiteral("\tError: Line Number %1, %2\n").arg(lineNumber).arg(QLatin1String(reason));
}

// The sink is asked about a cancel on every call, but progress moves only at indexes 0, 256, 512
// and so on. lineIndex must be a valid index into ends; the empty check avoids dividing by zero.
bool FileProgress::Cancelled(size_t lineIndex)
{
    if ((lineIndex & 0xFF) == 0 && !m_f.bytes.isEmpty())
        m_sink.SetProgress(static_cast<int>(m_f.ends[lineIndex] * 100 / m_f.bytes.size()));
    return m_sink.IsCancelled();
}

// A null dbError means the user cancelled. The stored count is zeroed because the rollback takes
// back whatever the file had written.
long NotImported(FILE* log, const QString& path, long lineNumber, const QString* dbError, long& stored)
{
    stored = 0;
    if (dbError)
        WriteLog(log, QStringLiteral("\tError: Line Number %1, %2\n").arg(lineNumber).arg(*dbError));
    else
        WriteLog(log, QStringLiteral("\n****** Import Cancelled by user. **********\n"));
    WriteLog(log, QStringLiteral("File %1 was not imported.\n").arg(path));
    return dbError ? 1 : kFireImportCancelled;
}

// Returns nullopt once the work is committed, otherwise the result the import should return. The
// work signals a cancel by throwing Cancelled. line and rejected are functions because their
// values are needed as they stand at the moment of failure, not at the start.
std::optional<long> InFileTransaction(Database& db, FILE* log, const QString& path, long& stored,
                                      const std::function<long()>& line,
                                      const std::function<long()>& rejected, const std::function<void()>& work)
{
    Transaction trans(db);
    try {
        work();
        trans.Commit();
    } catch (const Cancelled&) {
        return NotImported(log, path, line(), nullptr, stored);
    } catch (const DbException& e) {
        if (IsProjectBusy(e))
            throw; // nothing of the file was stored; the caller says so
        // NotImported gives 1 here, so the failing line counts as one more reject: 4 earlier
        // rejects give 5. A cancel returns its negative code alone, since adding a count would
        // change its meaning.
        return rejected() + NotImported(log, path, line(), &e.m_strError, stored);
    }
    return std::nullopt;
}

size_t FireCount(Database& db)
{
    return static_cast<size_t>(db.QueryValue(QStringLiteral("SELECT count(*) FROM [Fires]"), {}).toLongLong());
}

// Bytes from 0x80 up become two: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. The casts to
// unsigned matter because char may be signed, and such a byte would then compare as negative.
std::string Latin1ToUtf8(std::string_view text)
{
    if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

void StartStaging(Database& db)
{
    // Rows left from an earlier run would otherwise be merged along with this file's.
    if (TempFireTableExists(db)) {
        try {
            db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlTempFire]"));
        } catch (const DbException&) {
        }
    }
    MakeTempFireTable(db);
}

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number at the start of text (after blanks and tabs), as far as it
// goes; empty when it has no digit.
std::string NumberText(std::string_view text, bool fraction)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Digits on both sides of the point count together, so ".5" and "5." are numbers while "." and
    // "-" are not.
    size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        ++digits;
    if (fraction && i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            ++digits;
    if (digits == 0)
        return {};
    // The exponent is taken only when a digit follows it: "3e5" is kept whole, "3ex" ends at "3".
    if (fraction && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return std::string(text.substr(start, i - start));
}

// The column order here must match the order in which FireStager::Stage binds its values; swapping
// two columns in one place only would store values under the wrong names.
const QString kStageAll = QStringLiteral(
    "INSERT INTO [vtlTempFire] ([AgencyID],[RegionID],[UnitID],[SubunitID],[FireNumber],[TotalAcres],"
    "[FireName],[StatisticalCause],[Latitude],[Longitude],[Discovery],[Contain],[StrategyMet],[FORID],"
    "[IRWINID]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");

} // namespace

// Text without a leading number gives 0, so callers cannot tell it from a real 0; "12.7" gives 12.
long ReadWhole(std::string_view text)
{
    const std::string n = NumberText(text, false);
    if (n.empty())
        return 0;
    errno = 0;
    const long v = std::strtol(n.c_str(), nullptr, 10);
    // strtol stops at the limits of long, whose size differs by platform; the clamp gives the same
    // int range everywhere, so 99999999999 becomes 2147483647.
    return std::clamp(v, static_cast<long>(INT_MIN), static_cast<long>(INT_MAX));
}

// NumberText cuts the text first, so forms strtod would also accept, such as hexadecimal, "inf" or
// "nan", are not read as such: "0x1A" gives 0.
double ReadReal(std::string_view text)
{
    const std::string n = NumberText(text, true);
    return n.empty() ? 0.0 : CStrtod(n.c_str(), nullptr);
}

QString DbDate(const DateTime& d)
{
    // -1 marks an invalid date. It and years that do not fit four digits go through Format,
    // because the fixed-width writer below cannot hold them.
    const int year = d.GetStatus() == DateTime::valid ? d.GetYear() : -1;
    if (year < 0 || year > 9999)
        return QString::fromStdString(d.Format("%Y-%m-%d %H:%M:%S"));
    return DbDateText(year, d.GetMonth(), d.GetDay(), d.GetHour(), d.GetMinute(), d.GetSecond());
}

QString DbDateText(int year, int month, int day, int hour, int minute, int second)
{
    char out[kDbDateLength];
    DbDateText(out, year, month, day, hour, minute, second);
    // The length is passed because the buffer has no terminating zero.
    return QString::fromLatin1(out, kDbDateLength);
}

// Writes exactly 19 characters and no terminator, so out needs room for them: 2005, 7, 4, 9, 5, 0
// gives "2005-07-04 09:05:00". Values must not be negative and must fit their width, as higher
// digits are dropped.
void DbDateText(char* out, int year, int month, int day, int hour, int minute, int second)
{
    const auto put = [out](size_t at, int v, int width) {
        for (int k = width - 1; k >= 0; --k, v /= 10)
            out[at + static_cast<size_t>(k)] = static_cast<char>('0' + v % 10);
    };
    put(0, year, 4);
    out[4] = '-';
    put(5, month, 2);
    out[7] = '-';
    put(8, day, 2);
    out[10] = ' ';
    put(11, hour, 2);
    out[13] = ':';
    put(14, minute, 2);
    out[16] = ':';
    put(17, second, 2);
}

// The plain decimal at the start of s ("-12.5"), read exactly as strtod
// reads it where the decimal point is '.'; nullopt for anything else.
std::optional<double> PlainDecimal(std::string_view s)
{
    size_t i = 0;
    // The sign is kept apart and applied last, so "-0" yields negative zero as strtod does.
    const bool negative = !s.empty() && s[0] == '-';
    if (!s.empty() && (s[0] == '-' || s[0] == '+'))
        ++i;
    std::uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits)
        mantissa = mantissa * 10 + static_cast<unsigned>(s[i] - '0');
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits, ++fraction)
            mantissa = mantissa * 10 + static_cast<unsigned>(s[i] - '0');
    // More than 15 digits, leading zeros included, could exceed what a double holds exactly; this
    // also discards a mantissa that wrapped. Exponent and hex letters are refused because strtod
    // might read on past them. strchr also finds the terminator, hence the separate test for '\0'.
    if (digits == 0 || digits > 15 || (i < s.size() && std::strchr("eEpPxX", s[i]) && s[i] != '\0'))
        return std::nullopt;
    static const double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
                                   1e15};
    // Both below 2^53 and exact: the quotient is the correctly rounded value.
    const double v = static_cast<double>(mantissa) / kTens[fraction];
    return negative ? -v : v;
}

FireStager::FireStager(Database& db) : m_insert(db, kStageAll) {}

void FireStager::Stage(const StagedFire& r)
{
    int i = 0;
    // Same order as the columns of kStageAll; parameters are numbered from 1.
    for (const QVariant* v : {&r.agency, &r.region, &r.unit, &r.subunit, &r.number, &r.acres, &r.name, &r.cause,
                              &r.lat, &r.lon, &r.discovery, &r.contain, &r.met, &r.forid, &r.irwinid})
        m_insert.Bind(++i, *v);
    m_insert.Run();
    ++m_nStaged;
}

// Loads all staged rows into memory, then returns what AppendNewFires reports. A NULL column is
// not marked as set, which keeps it distinct from a zero or an empty text.
long MergeStagedFires(Database& db, long agencyId)
{
    // The staged rows as a set open on the staging table reads them, in its
    // order.
    std::vector<FireValues> rows;
    // A date column's value as the set binds it; false for NULL.
    const auto date = [](const StatementHandle& row, int c, FireValues& v, FireValues::Column col) {
        std::string out;
        if (!row.IsText(c)) {
            out = DateTime(row.Double(c)).ToDbText();
        } else {
            const std::string_view t = row.Bytes(c);
            const auto digits = [&](size_t at) { return IsDigit(t[at]) && IsDigit(t[at + 1]); };
            const auto two = [&](size_t at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); };
            // The length test comes first so that the fixed offsets stay in range. The seven digit
            // pairs cover year, month, day, hour, minute and second; the year 2005 is 20 * 100 +
            // 5.
            if (t.size() == 19 && t[4] == '-' && t[7] == '-' && t[10] == ' ' && t[13] == ':' && t[16] == ':' &&
                digits(0) && digits(2) && digits(5) && digits(8) && digits(11) && digits(14) && digits(17)) {
                DateTime d;
                if (d.SetDateTime(two(0) * 100 + two(2), two(5), two(8), two(11), two(14), two(17)) != 0)
                    return false;
                v.SetText(col, t); // a valid date in its stored form
                return true;
            }
            out = DateTime::FromDbText(t).ToDbText();
        }
        if (out.empty())
            return false;
        v.SetText(col, out);
        return true;
    };
    // The loop casts the column index straight to FireValues::Column, so this list must keep the
    // order of that enum.
    StatementHandle row(db, QStringLiteral(
        "SELECT [AgencyID],[RegionID],[UnitID],[SubunitID],[FireNumber],[TotalAcres],[FireName],"
        "[StatisticalCause],[Latitude],[Longitude],[Discovery],[Contain],[StrategyMet],[FORID],[IRWINID] "
        "FROM [vtlTempFire] ORDER BY [UnitID],[FireNumber] COLLATE BINARY"));
    while (row.Step()) {
        FireValues& v = rows.emplace_back();
        for (int c = 0; c < static_cast<int>(FireValues::kColumnCount); ++c) {
            if (row.IsNull(c))
                continue;
            const auto col = static_cast<FireValues::Column>(c);
            // Only a date can still turn out to be missing, when its stored value does not
            // convert.
            bool present = true;
            switch (col) {
            case FireValues::kAgency: v.agency = static_cast<long>(row.Int(c)); break;
            case FireValues::kRegion: v.region = static_cast<long>(row.Int(c)); break;
            case FireValues::kUnit: v.unit = static_cast<long>(row.Int(c)); break;
            case FireValues::kSubunit: v.subunit = static_cast<long>(row.Int(c)); break;
            case FireValues::kCause: v.cause = static_cast<long>(row.Int(c)); break;
            case FireValues::kAcres: v.acres = row.Double(c); break;
            case FireValues::kLat: v.lat = row.Double(c); break;
            case FireValues::kLon: v.lon = row.Double(c); break;
            case FireValues::kNumber:
            case FireValues::kName:
            case FireValues::kForid:
            case FireValues::kIrwinid: v.SetText(col, row.Bytes(c)); break;
            case FireValues::kDiscovery:
            case FireValues::kContain:
            case FireValues::kMet: present = date(row, c, v, col); break;
            case FireValues::kColumnCount: break;
            }
            if (present)
                v.Set(col);
        }
    }
    return AppendNewFires(db, rows, agencyId);
}

UnitCodeLookup::UnitCodeLookup(Database& db, long agencyId)
    : m_agency(agencyId),
      m_pRegions(std::make_unique<CFireRegionSet>(&db)),
      m_pUnits(std::make_unique<CFireUnitSet>(&db)),
      m_pSubunits(std::make_unique<CFireSubunitSet>(&db))
{
    // A condition no row meets opens the set empty; the lookups put in their own filter and
    // requery.
    m_pRegions->m_strFilter = QStringLiteral("0 = 1");
    m_pRegions->Open();
    m_pUnits->m_strFilter = QStringLiteral("0 = 1");
    m_pUnits->Open();
    m_pSubunits->m_strFilter = QStringLiteral("0 = 1");
    m_pSubunits->Open();
}

UnitCodeLookup::~UnitCodeLookup() = default;

// The answer is cached whatever it is, so a repeated code costs no second search. Regions are not
// added here, unlike units and subunits.
long UnitCodeLookup::Region(const QString& code)
{
    const auto it = m_regions.find(code);
    if (it != m_regions.end())
        return it->second;
    const long id = FindRegionByName(*m_pRegions, m_agency, code);
    m_regions.emplace(code, id);
    return id;
}

// Tries the cache, then the code as a name prefix, then the placeholder name, and adds a unit
// last. added is true only on the call that reached that last step; repeats come from the cache
// with false, so a caller can report each new unit once. The region is part of the key because the
// same code may occur in several regions.
long UnitCodeLookup::Unit(long regionId, const QString& code, bool& added)
{
    added = false;
    const std::pair key(regionId, code);
    if (const auto it = m_units.find(key); it != m_units.end())
        return it->second;
    long id = FindUnitByName(*m_pUnits, m_agency, regionId, code);
    if (id == 0) {
        // A code shorter or longer than the prefix never matches the name it
        // was given: look for that name itself.
        const int width = m_agency == 5 ? 5 : 2;
        m_pUnits->m_strFilter = QStringLiteral("[RegionID] = %1 AND [Name] = %2")
                                    .arg(QString::number(regionId),
                                         SqlQuote(StoredText(UnknownUnitName(code, width))));
        // With several matches the lowest UnitID wins, so the choice does not depend on row order.
        m_pUnits->m_strSort = QStringLiteral("[UnitID]");
        m_pUnits->Requery();
        id = m_pUnits->IsEOF() ? 0 : m_pUnits->m_UnitID;
    }
    if (id == 0) {
        id = FindOrAddUnknownUnit(*m_pUnits, m_agency, regionId, code);
        added = true;
    }
    // The cache also holds ids added within the current transaction; after a rollback those rows
    // are gone, so the lookup must not be reused.
    m_units.emplace(key, id);
    return id;
}

// Works like Unit, but always matches on the first two characters of the name, within the given
// unit, and takes the lowest SubunitID.
long UnitCodeLookup::Subunit(long unitId, const QString& code, bool& added)
{
    added = false;
    const std::pair key(unitId, code);
    if (const auto it = m_subunits.find(key); it != m_subunits.end())
        return it->second;
    m_pSubunits->m_strFilter = QStringLiteral("[UnitID] = %1 AND %2")
                                   .arg(QString::number(unitId),
                                        TextPrefixCondition(QStringLiteral("[Name]"), 2, code));
    m_pSubunits->m_strSort = QStringLiteral("[SubunitID]");
    m_pSubunits->Requery();
    long id = m_pSubunits->IsEOF() ? 0 : m_pSubunits->m_SubunitID;
    if (id == 0) {
        id = FindOrAddUnknownSubunit(*m_pSubunits, unitId, code);
        added = true;
    }
    m_subunits.emplace(key, id);
    return id;
}

} // namespace fireimport
