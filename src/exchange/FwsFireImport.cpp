/*
 * Reads a "~"-separated fire file line by line, stages the records that pass its checks and merges
 * them in one step. Run tests the header before it touches the database, then does the rest in the
 * body it gives to InFileTransaction. There each line goes through ReadFwsRecord, which applies
 * the length limits and the fire type filter, and then ParseFwsRecord, which checks the values,
 * finds the region and unit ids and stages the row. The counters and the id caches are members
 * that last for one file, so a reader is built, run once and dropped.
 */
#include "exchange/FwsFireImport.h"

#include "database/FireCauses.h"
#include "database/common/ConstantTables.h"
#include "exchange/FireRowText.h"
#include "exchange/ImportDates.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "platform/time/DateTime.h"

#include <array>
#include <map>
#include <memory>
#include <set>

using namespace fireimport;

namespace {

constexpr std::string_view kFwsHeader =
    "ORGCODE~UNITIDENTIFIER~FIRENAME~FIRENUM~FIRESUBTYPE~IGNITIONCAUSE~DISCOVERYDATETIME~LATITUDE~LONGITUDE~"
    "TOTALACRES";
constexpr size_t kMaxLine = 158;
// Both a reject limit and a cut: HasLongField refuses a line with an 80-character field, while
// SplitFwsRecord and GetTildeField shorten to 79.
constexpr size_t kMaxField = 79;
constexpr size_t kMaxOrgCode = 15;
constexpr int kFwsAgency = 5;

QString Text(std::string_view s)
{
    // A view into a line has no terminating zero, so its length must go along with the pointer.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The fields of a record the reader uses; the texts view the line.
struct FwsRecord
{
    // These point into the text held by Run's FileLines, so a record must not outlive it; whatever
    // is kept longer is copied through Text or std::string.
    std::string_view orgCode, fireName, fireNum, fireSubtype, ignitionCause, discovery;
    double latitude = 0, longitude = 0, totalAcres = 0;
};

// Fields 0 to 9 of the line in one pass, as GetTildeField gives them.
void SplitFwsRecord(std::string_view line, FwsRecord& r)
{
    // A line with too few separators leaves the later entries as empty views: "A~B" fills entries
    // 0 and 1 only, and ParseFwsRecord then rejects it for its empty FIRENUM.
    std::string_view field[10];
    size_t start = 0;
    for (std::string_view& f : field) {
        const size_t tilde = line.find('~', start);
        f = line.substr(start, (tilde == std::string_view::npos ? line.size() : tilde) - start).substr(0, kMaxField);
        if (tilde == std::string_view::npos)
            break;
        start = tilde + 1;
    }
    r.orgCode = field[0];
    r.fireName = field[2];
    r.fireNum = field[3];
    r.fireSubtype = field[4];
    r.ignitionCause = field[5];
    r.discovery = field[6];
    r.latitude = QuickReal(field[7]);
    r.longitude = QuickReal(field[8]);
    r.totalAcres = QuickReal(field[9]);
}

// Looks at the whole line, also past the tenth field. It has to run before SplitFwsRecord, whose
// cut to 79 characters would otherwise store a shortened text without a word in the log.
bool HasLongField(std::string_view line)
{
    size_t start = 0;
    while (true) {
        const size_t tilde = line.find('~', start);
        const size_t end = tilde == std::string_view::npos ? line.size() : tilde;
        if (end - start > kMaxField)
            return true;
        if (tilde == std::string_view::npos)
            return false;
        start = tilde + 1;
    }
}

std::array<long, 256> MakeUnknownRegions()
{
    // Filled with -1 because 0 is a real answer, meaning no such region; a zeroed table would make
    // RegionOf report every region as missing without looking.
    std::array<long, 256> ids;
    ids.fill(-1);
    return ids;
}

class FwsReader
{
public:
    FwsReader(const FireImportContext& ctx, const QString& path, const FireTypeFilter& filter, CreatedUnits& created)
        : m_ctx(ctx), m_path(path), m_filter(filter), m_created(created), m_db(*ctx.pDb)
    {
    }

    long Run()
    {
        FILE* log = m_ctx.pLog;
        WriteLog(log, QStringLiteral("\n**********************************************\nImport File Name: %1\n FWS "
                                     "Short Format\n")
                          .arg(m_path));
        // The caller's count is cleared ahead of the early returns, so an unreadable file or a
        // wrong header leaves 0 there and not an older number.
        long staged = 0, stored = 0;
        *m_ctx.pImported = 0;
        FileLines f;
        if (!OpenFile(m_path, f, log))
            return 1;
        // The match is exact, so even one extra space at the end of the header refuses the file.
        // The empty test must come first, as lines[0] does not exist in an empty file.
        if (f.lines.empty() || f.lines[0] != kFwsHeader) {
            GetPrompt().Message(QStringLiteral("Error. Incorrect Header for FWS Short format."));
            WriteLog(log, QStringLiteral("\nError. Incorrect Header for FWS Short format.\n"));
            return 1;
        }
        long lineNumber = 1;
        // The two small lambdas capture by reference, so they give the line and the reject count
        // reached at the moment they are called, not those at the start.
        const std::optional<long> failed = InFileTransaction(
            m_db, log, m_path, *m_ctx.pImported, [&] { return lineNumber; },
            [&] { return m_dateRejected + m_otherRejected; },
            [&] {
                StartStaging(m_db);
                UnitCodeLookup lookup(m_db, kFwsAgency); // its sets close before a rollback
                // Points at a local of this body, so RegionOf and UnitOf may be called only while
                // the body runs.
                m_lookup = &lookup;
                m_causes = KnownCauseCodes(m_db);
                FireStager stager(m_db);
                FileProgress progress(*m_ctx.pSink, f);
                // Taken once, so that all records of the file are measured against the same
                // moment.
                m_now = DateTime::GetCurrentTime();
                for (size_t i = 1; i < f.lines.size(); ++i) {
                    lineNumber = static_cast<long>(i) + 1;
                    // The throw leaves the body before the merge, and the staged rows never reach
                    // MergeStagedFires.
                    if (progress.Cancelled(i))
                        throw Cancelled{};
                    FwsRecord r;
                    // ReadFwsRecord has already counted the line as rejected or unselected;
                    // counting it here too would double it.
                    if (!ReadFwsRecord(f.lines[i], lineNumber, r))
                        continue;
                    // The results 2 and -2 both end in the default branch; only dates have a
                    // counter of their own.
                    switch (ParseFwsRecord(r, stager)) {
                    case 0:
                        ++staged;
                        break;
                    case -1:
                        ++m_dateRejected;
                        break;
                    default:
                        ++m_otherRejected;
                        break;
                    }
                }
                const long duplicates = MergeStagedFires(m_db, kFwsAgency);
                // Duplicates show up only in the merge, so the stored count comes from
                // subtraction: 9 rows staged with 2 duplicates gives 7 appended.
                stored = staged - duplicates;
                WriteLog(log,
                         CFormat(
                             "Processed %ld fire records\n\tAppended %ld fire records.\n\tRejected "
                             "%ld duplicate fire records.\n\tRejected %ld records for bad data.\n",
                             m_nRecordNumber, stored, duplicates,
                             m_dateRejected + m_otherRejected));
                if (m_unselected > 0)
                    WriteLog(log, CFormat(
                                      "\tRejected %ld records for unselected record type.\n",
                                      m_unselected));
            });
        if (failed)
            return *failed;
        *m_ctx.pImported = stored;
        // Reached only when the transaction did not fail, so the caller's total never includes
        // units that were rolled back.
        m_created.units += m_mine.units;
        // Duplicates and records of unselected types are logged but are not part of the returned
        // count.
        return m_dateRejected + m_otherRejected;
    }

private:
    // Counts the line and splits it: true when it is a record of a chosen
    // fire type. Lines and fields too long to be a record are rejected.
    bool ReadFwsRecord(std::string_view line, long lineNumber, FwsRecord& r)
    {
        // Counted before any check, so the record number in the log keeps step with the file:
        // record n stands on line n + 1, below the header.
        ++m_nRecordNumber;
        const char* tooLong = line.size() > kMaxLine ? "line longer than 158 characters"
                              : HasLongField(line)   ? "field longer than 79 characters"
                                                     : nullptr;
        if (!tooLong) {
            SplitFwsRecord(line, r);
            if (r.orgCode.size() > kMaxOrgCode)
                tooLong = "ORGCODE longer than 15 characters";
        }
        if (tooLong) {
            WriteLog(m_ctx.pLog, BadInputLine(lineNumber, tooLong));
            ++m_otherRejected;
            return false;
        }
        // The filter comes after the length checks, so an overlong line counts as rejected even if
        // its fire type was not chosen.
        if (!m_filter.Takes(static_cast<int>(ReadWhole(r.fireSubtype)))) {
            ++m_unselected;
            return false;
        }
        return true;
    }

    // 0 staged; -1 date rejected; 2 or -2 otherwise rejected.
    int ParseFwsRecord(const FwsRecord& r, FireStager& stager)
    {
        const long n = m_nRecordNumber;
        auto reject = [&](const QString& line, int result) {
            WriteLog(m_ctx.pLog, line);
            return result;
        };
        // These four tests catch only empty fields; a field made of spaces passes them and is left
        // to the later steps.
        if (r.orgCode.empty())
            return reject(CFormat("\tRecord Number %ld, could not read UNIT\n", n), 2);
        if (r.fireNum.empty())
            return reject(CFormat("\tRecord Number %ld, could not read FIRENUM\n", n), 2);
        if (r.ignitionCause.empty())
            return reject(CFormat("\tRecord Number %ld, could not read IGNITIONCAUSE\n", n), 2);
        if (r.discovery.empty())
            return reject(CFormat("\tRecord Number %ld, could not read DISCOVERYDATETIME\n", n), 2);
        DateTime discovery;
        if (!ParseImportDate(r.discovery, discovery))
            return reject(CFormat("\tRecord Number %ld, invalid date\n", n), -1);
        if (discovery > m_now)
            return reject(CFormat("\tRecord Number %ld, Date is in the furure!\n", n), -1);
        // The range tests are written as a negated "inside", because a NaN fails every comparison
        // and is rejected this way; testing for "outside" would let it through.
        if (!(r.latitude >= -90 && r.latitude <= 90))
            return reject(CFormat("\tRecord Number %ld, invalid LATITUDE: %f\n", n, r.latitude), 2);
        if (!(r.longitude >= -360 && r.longitude <= 360))
            return reject(CFormat("\tRecord Number %ld, invalid LONGITUDE: %f\n", n, r.longitude), 2);
        if (!(r.totalAcres >= 0))
            return reject(CFormat("\tRecord Number %ld, invalid TOTALACRES: %f\n", n, r.totalAcres), 2);
        const long region = RegionOf(r.orgCode);
        if (region == 0) {
            // Builds the same key RegionOf looked up, for the log: ORGCODE "41550" gives "40000".
            const QString key = Text(r.orgCode.substr(0, 1)) + QStringLiteral("0000");
            return reject(QStringLiteral("\tRecord Number %1, %2: '%3'\n").arg(n).arg(g_strImportErrors[2], key), -2);
        }
        // This can add a unit, so it follows the date, coordinate and region checks: a record that
        // fails one of those adds none.
        const long unit = UnitOf(r.orgCode, region, n);
        StagedFire row;
        row.number = Text(r.fireNum);
        row.region = QVariant::fromValue<qlonglong>(region);
        row.unit = QVariant::fromValue<qlonglong>(unit);
        row.agency = QVariant::fromValue<qlonglong>(kFwsAgency);
        row.discovery = fireimport::DbDate(discovery);
        row.lat = r.latitude;
        row.lon = r.longitude;
        row.acres = r.totalAcres;
        std::string_view cause = r.ignitionCause;
        // An empty cause was refused above, so only a field of spaces can end up empty here, and
        // it keeps code 1. Any other text must read as one of the codes loaded into m_causes.
        while (!cause.empty() && cause.back() == ' ')
            cause.remove_suffix(1);
        long code = 1;
        if (!cause.empty()) {
            code = ReadWhole(cause);
            if (!m_causes.count(code))
                return reject(QStringLiteral("\tRecord Number %1, invalid statistical cause: %2\n")
                                  .arg(n)
                                  .arg(Text(cause)),
                              2);
        }
        row.cause = QVariant::fromValue<qlonglong>(code);
        const QString name = Text(r.fireName).trimmed();
        // A blank name leaves the row's name as StagedFire sets it up.
        if (!name.isEmpty())
            row.name = name;
        stager.Stage(row);
        return 0;
    }

    // RegionID named by the ORGCODE's first byte, looked up once per byte.
    long RegionOf(std::string_view orgCode)
    {
        // The caller must have ruled out an empty ORGCODE. The cast matters where char is signed:
        // a byte above 127 would otherwise give a negative index. The reference makes the
        // assignment below fill the cache, and a 0 is remembered as well, so a missing region is
        // looked up once.
        long& id = m_regionIds[static_cast<unsigned char>(orgCode[0])];
        if (id < 0)
            id = m_lookup->Region(Text(orgCode.substr(0, 1)) + QStringLiteral("0000"));
        return id;
    }

    // UnitID of the ORGCODE (which names its region), looked up once per
    // code; a unit added for it is logged the first time.
    long UnitOf(std::string_view orgCode, long region, long n)
    {
        // The map's std::less<> lets the view be searched for directly, without building a string
        // per line. The region need not be in the key, since the code's first character settles
        // it.
        if (const auto it = m_unitIds.find(orgCode); it != m_unitIds.end())
            return it->second;
        const QString code = Text(orgCode);
        bool added = false;
        const long unit = m_lookup->Unit(region, code, added);
        if (added) {
            WriteLog(m_ctx.pLog,
                     QStringLiteral("\tRecord Number %1, Added New Unit: '%2 Unknown'\n").arg(n).arg(code, 5));
            ++m_mine.units;
        }
        // The key is a copy of the code, so the cache does not depend on the line's text.
        m_unitIds.emplace(std::string(orgCode), unit);
        return unit;
    }

    const FireImportContext& m_ctx;
    QString m_path;
    const FireTypeFilter& m_filter;
    CreatedUnits& m_created;
    CreatedUnits m_mine; // this file's, until it commits
    Database& m_db;
    DateTime m_now;
    long m_nRecordNumber = 0; // data lines read
    long m_dateRejected = 0, m_otherRejected = 0, m_unselected = 0;
    UnitCodeLookup* m_lookup = nullptr;
    std::set<long> m_causes;
    std::array<long, 256> m_regionIds = MakeUnknownRegions();   // by the ORGCODE's first byte; -1 unknown
    std::map<std::string, long, std::less<>> m_unitIds; // by ORGCODE
};

} // namespace

// Steps over n separators and takes the text up to the next one: in "a~b~c", n = 1 starts at 2,
// ends at 3 and gives "b". A missing field and an empty one look the same to the caller.
void GetTildeField(std::string& out, std::string_view line, int n)
{
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const size_t tilde = line.find('~', start);
        if (tilde == std::string_view::npos) {
            out.clear();
            return;
        }
        start = tilde + 1;
    }
    // After a trailing "~" start equals the line's length, which find and substr both accept; the
    // result is empty.
    const size_t end = line.find('~', start);
    out.assign(line.substr(start, (end == std::string_view::npos ? line.size() : end) - start).substr(0, kMaxField));
}

long ImportFwsShortFile(const FireImportContext& ctx, const QString& path, const FireTypeFilter& filter,
                        CreatedUnits& created)
{
    // Stand for the sink and count the caller may have left out. They are declared here so that
    // they outlive the run.
    NullProgressSink none;
    long imported = 0;
    // The reader holds references to its arguments. Building and running it in one expression
    // keeps even a temporary context alive until Run returns.
    return FwsReader(WithDefaults(ctx, none, imported), path, filter, created).Run();
}
