/*
 * Imports fixed-column wildfire records into the project. RawFireReader::Run opens the file,
 * settles the line layout and then works inside one transaction: ReadRawRecord collects the lines
 * of a record into a blank-padded buffer, ParseRawRecord checks it, turns its codes into ids and
 * stages a row, and MergeStagedFires finally moves the staged rows over and counts duplicates. A
 * bad record is logged, counted in m_rejected and passed by, while a cancel ends the whole file.
 * Ids found for codes are cached in the reader, which therefore serves a single file.
 */
#include "exchange/RawFireImport.h"

#include "database/FireCauses.h"
#include "database/common/ConstantTables.h"
#include "exchange/FireRowText.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/text/CFormat.h"
#include "platform/time/DateTime.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace fireimport;

namespace {

constexpr int kRecordLength = 262;
// A line of exactly this length still passes. The messages in Run spell out both limits as text,
// so a change here needs one there too.
constexpr size_t kCardLineMax = 261;
constexpr size_t kThreeLineMax = 109;
constexpr long kNoSubunit = LONG_MIN;

bool IsPrintable(char c)
{
    return c >= 32 && c <= 126;
}

// Written as reductions so the compiler can vectorise them.
bool AllPrintable(std::string_view s)
{
    // The subtraction wraps in unsigned char, so one comparison tests both ends: a tab (9) becomes
    // 233 and fails, '~' (126) becomes 94 and passes, 127 becomes 95 and fails.
    unsigned bad = 0;
    for (const char c : s)
        bad |= static_cast<unsigned char>(static_cast<unsigned char>(c) - 32) > 94;
    return bad == 0;
}

bool AnyNonBlank(std::string_view s)
{
    unsigned any = 0;
    for (const char c : s)
        any |= c != ' ';
    return any != 0;
}

bool IsEmptyLine(std::string_view line)
{
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Columns are counted from 1.
std::string_view Columns(const char* record, int first, int last)
{
    // Both ends are included: columns 3 to 4 are record[2] and record[3]. Nothing checks the
    // range, so last must stay within kRecordLength, and the view is good only until the buffer is
    // refilled.
    return std::string_view(record + first - 1, static_cast<size_t>(last - first + 1));
}

std::string_view TrimmedRight(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Record bytes are printable ASCII: blanks are the only white space.
std::string_view TrimmedBlanks(std::string_view s)
{
    s = TrimmedRight(s);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

QString Text(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// ReadWhole of a column a few characters wide (too narrow to overflow):
// blanks and tabs, a sign, then the digits as far as they go.
int NarrowWhole(std::string_view text)
{
    // Text without digits gives 0, so a blank column and a letter both read as 0; " 7" gives 7,
    // and "1 2" stops at the blank with 1.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// Year, month, day, hour and minute at a record column: the moment, or an
// invalid one unless the year is after 1900, the month 1 to 12 and the day 1
// to 31 and they name a real time.
struct RecordMoment
{
    // The parts stay as read even when the moment is invalid, because ParseRawRecord prints them
    // in its reject message.
    int year, month, day, hour, minute;
    DateTime when;
    // With col 144 the year is in columns 144 to 147 and the minute in 154 to 155. A blank hour
    // and minute read as 0, so a bare date means midnight.
    RecordMoment(const char* record, int col)
    {
        year = NarrowWhole(Columns(record, col, col + 3));
        month = NarrowWhole(Columns(record, col + 4, col + 5));
        day = NarrowWhole(Columns(record, col + 6, col + 7));
        hour = NarrowWhole(Columns(record, col + 8, col + 9));
        minute = NarrowWhole(Columns(record, col + 10, col + 11));
        if (year > 1900 && month >= 1 && month <= 12 && day >= 1 && day <= 31)
            when = DateTime(year, month, day, hour, minute, 0);
        else
            when.SetStatus(DateTime::invalid);
    }
    bool Valid() const { return when.GetStatus() == DateTime::valid; }
    // The stored text of a valid moment.
    QString Text() const { return fireimport::DbDateText(year, month, day, hour, minute, 0); }
};

// Degrees, minutes and seconds at a record column; null with blank degrees.
QVariant Coordinate(const char* record, int col, int degreeWidth, double sign)
{
    // Degrees of width 2 at column 71 put the minutes in 73 to 74 and the seconds in 75 to 76. For
    // example 45, 30 and 36 give 45 + 0.5 + 0.01 = 45.51, and a sign of -1.0 turns the sum
    // negative.
    const std::string_view degrees = Columns(record, col, col + degreeWidth - 1);
    if (TrimmedRight(degrees).find_first_not_of(' ') == std::string_view::npos)
        return {};
    const double minutes = QuickReal(Columns(record, col + degreeWidth, col + degreeWidth + 1));
    const double seconds = QuickReal(Columns(record, col + degreeWidth + 2, col + degreeWidth + 3));
    return sign * (QuickReal(degrees) + minutes / 60.0 + seconds / 3600.0);
}

// One object reads one file: the counters and the id caches are never reset, so Run is to be
// called once.
class RawFireReader
{
public:
    RawFireReader(const FireImportContext& ctx, const QString& path, long agencyId, CreatedUnits& created)
        : m_ctx(ctx), m_path(path), m_agency(agencyId), m_created(created), m_db(*ctx.pDb)
    {
    }

    long Run()
    {
        FILE* log = m_ctx.pLog;
        WriteLog(log, QStringLiteral("**************************************************\nImport File Name: %1\n")
                          .arg(m_path));
        long processed = 0, stored = 0;
        *m_ctx.pImported = 0;
        if (!OpenFile(m_path, m_f, log))
            return 1;
        const std::optional<long> failed = InFileTransaction(
            m_db, log, m_path, *m_ctx.pImported, [&] { return static_cast<long>(m_line); },
            [&] { return m_rejected; },
            [&] {
                StartStaging(m_db);
                UnitCodeLookup lookup(m_db, m_agency); // its sets close before a rollback
                // m_lookup and m_stager point to locals of this lambda, so the methods that use
                // them may run only from inside it.
                m_lookup = &lookup;
                m_causes = KnownCauseCodes(m_db);
                FireStager stager(m_db);
                m_stager = &stager;
                FileProgress progress(*m_ctx.pSink, m_f);
                m_now = DateTime::GetCurrentTime();
                ChooseLayout();
                char record[kRecordLength + 1];
                while (true) {
                    // Asked between records, not within one. Throwing leaves the lambda at once,
                    // so nothing past the loop, the merge included, is run.
                    if (m_line < m_f.lines.size() && progress.Cancelled(m_line))
                        throw Cancelled{};
                    const Read read = ReadRawRecord(record);
                    if (read == Read::End)
                        break;
                    ++processed;
                    if (read == Read::Incomplete) {
                        Reject(CFormat(
                            "\tRecord Number %ld, incomplete record at end of file\n",
                            m_nRecordNumber));
                        break;
                    }
                    if (m_longLine) {
                        Reject(BadInputLine(m_longLine, m_bCard
                                                            ? "line longer than 261 characters"
                                                            : "line longer than 109 characters"));
                        continue;
                    }
                    // ParseRawRecord has already logged its reason, so only the count goes up;
                    // Reject would log a second line.
                    if (ParseRawRecord(record) < 0)
                        ++m_rejected;
                }
                m_stager = nullptr;
                const long duplicates = MergeStagedFires(m_db, m_agency);
                stored = stager.Count() - duplicates;
                WriteLog(log,
                         CFormat(
                             "Processed %ld fire records\n\tAppended %ld fire records.\n\tRejected "
                             "%ld duplicate fire records.\n\tRejected %ld fire records for bad "
                             "data.\n",
                             processed, stored, duplicates, m_rejected));
            });
        // A value here is the return code of a file that did not go through. The fire count and
        // m_created are raised only past this point, so units of such a file are not counted.
        if (failed)
            return *failed;
        *m_ctx.pImported = stored;
        m_created.units += m_mine.units;
        m_created.subunits += m_mine.subunits;
        return m_rejected;
    }

private:
    enum class Read { Full, Incomplete, End };

    void Reject(const QString& line)
    {
        WriteLog(m_ctx.pLog, line);
        ++m_rejected;
    }

    // Card images when the first three lines after the empty ones are 80
    // characters long; reading starts at the first of them.
    void ChooseLayout()
    {
        size_t first = 0;
        while (first < m_f.lines.size() && IsEmptyLine(m_f.lines[first]))
            ++first;
        m_bCard = true;
        // All three lines must be there and 80 long: a file with fewer than three lines, or
        // lengths 80, 80 and 79, is read in the three-line layout.
        for (size_t i = first; i < first + 3; ++i)
            if (i >= m_f.lines.size() || m_f.lines[i].size() != 80)
                m_bCard = false;
        m_line = first;
    }

    // The next record, blank-padded. A line longer than the layout allows
    // is noted in m_longLine; it is still read as one line, so the records
    // after it stay in step.
    Read ReadRawRecord(char* record)
    {
        // Starting from blanks makes the columns of short lines read as blank; without it they
        // would keep text of the record before.
        std::memset(record, ' ', kRecordLength);
        record[kRecordLength] = '\0';
        m_longLine = 0;
        bool anyText = false;
        // m_line has moved past the line when this runs, so it is the line's number counted from
        // 1. Only the first long line of a record is kept.
        auto note = [&](std::string_view line, size_t max) {
            if (line.size() > max && !m_longLine)
                m_longLine = static_cast<long>(m_line);
        };
        if (m_bCard) {
            // Lines are joined end to end until 262 columns are taken. With 80-character cards the
            // fourth gives its first 22 and the other 58 are dropped; an empty line adds nothing.
            int taken = 0;
            while (taken < kRecordLength) {
                if (m_line >= m_f.lines.size())
                    return End(anyText);
                const std::string_view line = m_f.lines[m_line++];
                note(line, kCardLineMax);
                if (AllPrintable(line)) {
                    const std::string_view part = line.substr(0, static_cast<size_t>(kRecordLength - taken));
                    // An empty view may hold a null pointer, which memcpy must not be given even
                    // for zero bytes.
                    if (!part.empty())
                        std::memcpy(record + taken, part.data(), part.size());
                    anyText = anyText || AnyNonBlank(part);
                    taken += static_cast<int>(part.size());
                    continue;
                }
                // Unprintable characters take no column here, so the text after them moves left: a
                // tab between A and B stores AB.
                for (const char c : line) {
                    if (!IsPrintable(c))
                        continue;
                    anyText = anyText || c != ' ';
                    record[taken++] = c;
                    if (taken == kRecordLength)
                        break;
                }
            }
        } else {
            // Each line has a fixed place, so a short line leaves blanks and does not shift the
            // next one. Characters past the width, such as 101 to 109 of the first line, are
            // ignored.
            static constexpr int kOffset[3] = {0, 100, 200};
            static constexpr size_t kWidth[3] = {100, 100, 62};
            for (int k = 0; k < 3; ++k) {
                if (m_line >= m_f.lines.size())
                    return End(anyText);
                const std::string_view line = m_f.lines[m_line++];
                note(line, kThreeLineMax);
                if (const std::string_view part = line.substr(0, kWidth[k]); AllPrintable(part)) {
                    if (!part.empty())
                        std::memcpy(record + kOffset[k], part.data(), part.size());
                    anyText = anyText || AnyNonBlank(part);
                    continue;
                }
                // Unlike in the card layout, an unprintable character keeps its column: the blank
                // from memset stays there and the text after it does not move.
                for (size_t i = 0; i < std::min(line.size(), kWidth[k]); ++i) {
                    if (!IsPrintable(line[i]))
                        continue;
                    anyText = anyText || line[i] != ' ';
                    record[kOffset[k] + static_cast<int>(i)] = line[i];
                }
            }
        }
        ++m_nRecordNumber;
        return Read::Full;
    }

    // The file ended inside a record: blanks alone are no record.
    Read End(bool anyText)
    {
        if (!anyText)
            return Read::End;
        ++m_nRecordNumber;
        return Read::Incomplete;
    }

    // Two record bytes as one key.
    static unsigned Pair(const char* at)
    {
        // The casts keep a negative char from spreading its sign bits over the key. The code 12
        // gives 0x31 << 8 | 0x32 = 0x3132.
        return static_cast<unsigned char>(at[0]) << 8 | static_cast<unsigned char>(at[1]);
    }

    // RegionID of the code in columns 1 and 2, looked up once per code.
    long RegionOf(const char* record)
    {
        // The key is the untrimmed bytes. An unknown code is cached with its 0 as well, so a
        // repeated bad code costs no second lookup.
        const unsigned key = Pair(record);
        for (const auto& [code, id] : m_regionIds)
            if (code == key)
                return id;
        const long id = m_lookup->Region(Text(TrimmedRight(Columns(record, 1, 2))));
        m_regionIds.emplace_back(key, id);
        return id;
    }

    // UnitID of the region's code in columns 3 and 4; a unit added for it
    // is logged the first time.
    long UnitOf(const char* record, long region, long n)
    {
        // The same code can occur in several regions, so the region sits above the 16 bits of the
        // code: region 3 with code 12 gives 0x33132.
        const quint64 key = static_cast<quint64>(region) << 16 | Pair(record + 2);
        if (const auto it = m_unitIds.find(key); it != m_unitIds.end())
            return it->second;
        const QString unitCode = Text(TrimmedRight(Columns(record, 3, 4)));
        bool added = false;
        const long unit = m_lookup->Unit(region, unitCode, added);
        if (added) {
            WriteLog(m_ctx.pLog, QStringLiteral("\tRecord Number %1, Added New Unit: '%2 Unknown'\n")
                                     .arg(n)
                                     .arg(unitCode, 2));
            ++m_mine.units;
        }
        m_unitIds.emplace(key, unit);
        return unit;
    }

    // SubunitID of the unit's code in columns 8 and 9, kNoSubunit when they
    // are blank; a subunit added for it is logged the first time.
    long SubunitOf(const char* record, long unit, long n)
    {
        const quint64 key = static_cast<quint64>(unit) << 16 | Pair(record + 7);
        if (const auto it = m_subunitIds.find(key); it != m_subunitIds.end())
            return it->second;
        long subunit = kNoSubunit;
        QString subunitCode = Text(Columns(record, 8, 9)).trimmed();
        if (!subunitCode.isEmpty()) {
            // "5 " and " 5" both become "05", though each spelling has its own cache entry, since
            // the key holds the raw bytes.
            if (subunitCode.size() == 1)
                subunitCode.prepend(QLatin1Char('0'));
            bool added = false;
            subunit = m_lookup->Subunit(unit, subunitCode, added);
            if (added) {
                WriteLog(m_ctx.pLog, QStringLiteral("\tRecord Number %1, Added New SubUnit: '%2 Unknown'\n")
                                         .arg(n)
                                         .arg(subunitCode, 2));
                ++m_mine.subunits;
            }
        }
        m_subunitIds.emplace(key, subunit);
        return subunit;
    }

    // 0 when staged, -1 or -2 when rejected.
    int ParseRawRecord(const char* record)
    {
        // Region and discovery are checked before UnitOf and SubunitOf, which may add units, so a
        // record failing either check adds none. Run treats both negative results alike.
        const long n = m_nRecordNumber;
        const long region = RegionOf(record);
        if (region == 0) {
            WriteLog(m_ctx.pLog, QStringLiteral("\tRecord Number %1, %2: '%3'\n")
                                     .arg(n)
                                     .arg(g_strImportErrors[2], Text(TrimmedRight(Columns(record, 1, 2)))));
            return -2;
        }
        const RecordMoment discovery(record, 144);
        if (!discovery.Valid() || discovery.when > m_now) {
            WriteLog(m_ctx.pLog, QStringLiteral("\tRecord Number %1, %2: %3\n")
                                     .arg(n)
                                     .arg(g_strImportErrors[1],
                                          CFormat("%d/%d/%04d", discovery.month, discovery.day,
                                                            discovery.year)));
            return -1;
        }
        const long unit = UnitOf(record, region, n);
        StagedFire row;
        row.agency = QVariant::fromValue<qlonglong>(m_agency);
        row.region = QVariant::fromValue<qlonglong>(region);
        row.unit = QVariant::fromValue<qlonglong>(unit);
        row.discovery = discovery.Text();
        // The fire number is built with 0 for a blank subunit, while row.subunit is left unset.
        long subunit = SubunitOf(record, unit, n);
        if (subunit != kNoSubunit)
            row.subunit = QVariant::fromValue<qlonglong>(subunit);
        else
            subunit = 0;
        row.number = FireNumberText(discovery.year, discovery.month, discovery.day, m_agency, region, unit,
                                    subunit, TrimmedRight(Columns(record, 5, 7)));
        // Column 10. A blank leaves the cause unset. A letter reads as 0 through NarrowWhole and
        // so passes only when 0 is among the known codes.
        const char cause = record[9];
        if (cause != ' ') {
            const long code = NarrowWhole(std::string_view(&record[9], 1));
            if (!m_causes.count(code)) {
                WriteLog(m_ctx.pLog, QStringLiteral("\tRecord Number %1, invalid statistical cause: %2\n")
                                         .arg(n)
                                         .arg(QLatin1Char(cause)));
                return -1;
            }
            row.cause = QVariant::fromValue<qlonglong>(code);
        }
        row.acres = QuickReal(Columns(record, 16, 24));
        row.lat = Coordinate(record, 71, 2, 1.0);
        row.lon = Coordinate(record, 77, 3, -1.0);
        // These dates are optional: an invalid one is left unset without rejecting the record, and
        // neither is compared with m_now.
        if (const RecordMoment contain(record, 192); contain.Valid())
            row.contain = contain.Text();
        if (const RecordMoment met(record, 204); met.Valid())
            row.met = met.Text();
        const std::string_view name = TrimmedBlanks(Columns(record, 228, 247));
        if (!name.empty())
            row.name = Text(name);
        m_stager->Stage(row);
        return 0;
    }

    const FireImportContext& m_ctx;
    QString m_path;
    long m_agency;
    CreatedUnits& m_created;
    CreatedUnits m_mine; // this file's, until it commits
    Database& m_db;
    FileLines m_f;
    size_t m_line = 0;      // index of the next line to read
    bool m_bCard = false;
    long m_longLine = 0;    // line number of an over-long line of the record read
    long m_nRecordNumber = 0;
    long m_rejected = 0;
    DateTime m_now;
    UnitCodeLookup* m_lookup = nullptr;
    std::set<long> m_causes;
    FireStager* m_stager = nullptr;
    std::vector<std::pair<unsigned, long>> m_regionIds;    // code bytes, RegionID
    std::unordered_map<quint64, long> m_unitIds;           // region and code bytes
    std::unordered_map<quint64, long> m_subunitIds;        // unit and code bytes
};

} // namespace

long ImportRawFile(const FireImportContext& ctx, const QString& path, long agencyId, CreatedUnits& created)
{
    NullProgressSink none;
    long imported = 0;
    // The reader holds its context by reference, so building it and calling Run in one expression
    // keeps even a temporary context alive long enough.
    return RawFireReader(WithDefaults(ctx, none, imported), path, agencyId, created).Run();
}
