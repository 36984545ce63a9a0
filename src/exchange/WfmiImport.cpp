/*
 * Reads a bar-delimited text file of fire records and stores the new ones in the database, all
 * inside one transaction. Run finds the header line and loads the lookup tables into memory. It
 * then passes each record line to ReadRecord, which skips it, rejects it with a log line or stages
 * it in m_rows. The staged rows are appended together at the end, just before the commit. Records
 * depend on those before them through the duplicate keys, the units added so far and the last
 * region seen, so they must be read in file order.
 */
#include "exchange/FireImport.h"
#include "exchange/FireImportSupport.h"

#include "database/CDOIUnitSet.h"
#include "database/CFireAgencySet.h"
#include "database/CFireRegionSet.h"
#include "database/CFireSubunitSet.h"
#include "database/CFireUnitSet.h"
#include "database/CFiresSet.h"
#include "database/CStateSet.h"
#include "database/FireCauses.h"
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
#include "exchange/FireImportText.h"

using namespace fireimport;
using namespace firetext;

// ---------------------------------------------------------------- WFMI

namespace {

// Month, day, year, hour, minute of the MM/DD/YYYY HH:MM layout, by
// position; positions past the text read as 0.
struct LayoutDate
{
    int month = 0, day = 0, year = 0, hour = 0, minute = 0;
    // Reads by position alone and does not check the separators: "07/04/2023 13:05" gives 7, 4,
    // 2023, 13 and 5. A ten-character date without a time leaves hour and minute 0.
    explicit LayoutDate(std::string_view s)
    {
        // The size test must come before substr, which throws when the position lies past the end
        // of the text.
        auto at = [&](size_t pos, size_t len) {
            return pos < s.size() ? static_cast<int>(LeadingInt(s.substr(pos, len))) : 0;
        };
        month = at(0, 2);
        day = at(3, 2);
        year = at(6, 4);
        hour = at(11, 2);
        minute = at(14, 2);
    }
    // Does not judge the numbers; callers test GetStatus before they use the moment.
    DateTime Moment() const { return DateTime(year, month, day, hour, minute, 0); }
};

// One import of one file. The counters and lookups start empty and are not reset, so each object
// serves a single Run. It keeps references to the context and the filter, which must outlive it.
class WfmiReader
{
public:
    WfmiReader(const FireImportContext& ctx, const QString& path, const FireTypeFilter& filter)
        : m_ctx(ctx), m_path(path), m_filter(filter), m_db(*ctx.pDb)
    {
    }

    // Returns the number of rejected records, or 1 when the file does not open or has no header. A
    // cancelled or failed import returns what NotImported gives, with the rejects added on a
    // database error.
    long Run()
    {
        FILE* log = m_ctx.pLog;
        WriteLog(log, QStringLiteral("**************************************************\nImport File Name: %1\n")
                          .arg(m_path));
        FileLines f;
        if (!OpenFile(m_path, f, log))
            return 1;
        // The line count stands for "no header found", since no index can reach it.
        size_t header = f.lines.size();
        for (size_t i = 0; i < f.lines.size(); ++i) {
            if (Trim(std::string(f.lines[i])).empty())
                continue;
            const std::vector<std::string> fields = BarFields(f.lines[i]);
            // The first field may hold "Export Name" anywhere, but the second must begin with
            // "PCHA". Whatever stands above this line is ignored.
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
        long processed = 0;
        long appended = 0;
        *m_ctx.pImported = 0;
        // Opened before the first database write, so the staging table, the added units and the
        // fires share one commit. A throw in the block leaves before Commit is reached.
        Transaction trans(m_db);
        try {
            StartStaging(m_db);
            // An upper bound, as lines that are no records count too: 100 lines with the header at
            // index 4 give 95. It must be set before LoadLookups, which sizes the key set with it.
            m_linesToRead = f.lines.size() - header - 1;
            m_rows.reserve(m_linesToRead);
            LoadLookups();
            FileProgress progress(*m_ctx.pSink, f);
            // Taken once, so that every record's date is held against the same moment.
            m_now = DateTime::GetCurrentTime();
            for (size_t i = header + 1; i < f.lines.size(); ++i) {
                if (progress.Cancelled(i))
                    throw Cancelled{};
                const std::string_view line = f.lines[i];
                // A line whose first six characters give no positive number is passed over and not
                // counted. The record numbers in the log therefore count records, not file lines.
                if (LeadingInt(line.substr(0, 6)) <= 0)
                    continue;
                ++processed;
                ReadRecord(line, processed);
            }
            // The result of AppendNewFires is taken off the staged count: 10 staged and a result
            // of 2 make 8 appended.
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
            return NotImported(log, m_path, processed, nullptr, *m_ctx.pImported);
        } catch (const DbException& e) {
            if (IsProjectBusy(e))
                throw; // nothing of the file was stored; the caller says so
            return m_rejected + NotImported(log, m_path, processed, &e.m_strError, *m_ctx.pImported);
        }
        *m_ctx.pImported = appended;
        // Comes after the commit, so the message names units that are already stored and no
        // transaction waits on the user.
        ReportNewUnits();
        return m_rejected;
    }

private:
    // Only logs and counts; the caller must return right after it, or the record would go on to be
    // staged.
    void Reject(const QString& line)
    {
        WriteLog(m_ctx.pLog, line);
        ++m_rejected;
    }

    // Reads the tables once, so that each record can be checked in memory. The text keys go
    // through Norm here, and every lookup has to pass its text through Norm as well.
    void LoadLookups()
    {
        CDOIUnitSet doi(&m_db);
        doi.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        // emplace keeps the first row when two share a code.
        for (; !doi.IsEOF(); doi.MoveNext())
            m_doi.emplace(Norm(doi.m_WFMIcode.toStdString()),
                          DoiUnit{doi.m_AgencyID, doi.m_RegionID, doi.m_UnitID, doi.m_SubunitID});
        CFireAgencySet agencies(&m_db);
        agencies.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        // Agencies are kept both ways: name to id for placing a new unit, id to name for the
        // closing message.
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
        // Leaves the highest unit id in use, from which new units count up. With no units it stays
        // 0 and the first new one gets 1.
        for (; !units.IsEOF(); units.MoveNext())
            m_maxUnit = std::max(m_maxUnit, units.m_UnitID);
        m_causes = KnownCauseCodes(m_db);
        // A null id reads as 0.
        m_keys.Reserve(FireCount(m_db) + m_linesToRead);
        std::string key;
        StatementHandle row(m_db, QStringLiteral("SELECT AgencyID, RegionID, UnitID, FireNumber FROM [Fires]"));
        // Each stored fire becomes a key of agency, region, unit and normalized number, the same
        // four parts ReadRecord looks for.
        while (row.Step()) {
            NormInto(row.Bytes(3), key);
            m_keys.Insert(static_cast<long>(row.Int(0)), static_cast<long>(row.Int(1)), static_cast<long>(row.Int(2)),
                          key);
        }
    }

    // The tests run in a fixed order, and the first that fails decides the message and ends the
    // record. n is the record number shown in the log.
    void ReadRecord(std::string_view line, long n)
    {
        if (line.size() > kMaxLine) {
            Reject(BadInputLine(n, "line longer than 4095 characters"));
            return;
        }
        // The views in m_fields point into the file's text and are overwritten by the next record;
        // the vector is a member so that its storage is reused.
        BarFields(line, m_fields, 22);
        std::vector<std::string_view>& fields = m_fields;
        if (HasLongField(fields)) {
            Reject(BadInputLine(n, "field longer than 249 characters"));
            return;
        }
        // Short lines get empty views for the missing fields, so the fixed indexes below stay in
        // range.
        fields.resize(22);
        const std::string_view fireType = fields[7];
        const std::string_view protection = fields[8];
        // A record without a type or protection counts as skipped by the filter, not as rejected.
        if (fireType.empty() || protection.empty()) {
            ++m_skipped;
            return;
        }
        const long ft = LeadingInt(fireType), pt = LeadingInt(protection);
        // Both must stay below 10 because the filter takes them as one number. Type 1 with
        // protection 3 gives 13, and type 0 with protection 13 would give the same.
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
        // A date that is invalid, before 1900 or later than the start of the import rejects the
        // record.
        if (discovery.GetStatus() != DateTime::valid || sd.year < 1900 || discovery > m_now) {
            Reject(QStringLiteral("\tRecord Number %1, %2: %3\n").arg(n).arg(g_strImportErrors[1], when()));
            return;
        }
        // Field 5 is preferred, and field 0 stands in when it is empty.
        std::string number(fields[5].empty() ? fields[0] : fields[5]);
        if (number.empty()) {
            Reject(QStringLiteral("\tRecord Number %1, no FireID or FireNumber: %2\n").arg(n).arg(when()));
            return;
        }
        std::string code(fields[3]);
        // "USABC" becomes "ABC". A code of just "US" becomes empty and is rejected by the next
        // test.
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
            // An unknown unit can be added only when field 1 names a known agency; otherwise the
            // record is rejected.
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
            // The new unit goes under m_lastRegion, which comes from earlier records and is 0
            // until one has set it. It is stored before the number, duplicate and cause tests, so
            // it stays when one of those rejects the record.
            const long newUnit = ++m_maxUnit;
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO [FireUnits] ([UnitID],[RegionID],[Name]) VALUES (?,?,?)"),
                            {Id(newUnit), Id(m_lastRegion), Q(code)});
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO [refDOIUnits] ([WFMIcode],[AgencyID],[RegionID],[UnitID],"
                                           "[SubunitID]) VALUES (?,?,?,?,0)"),
                            {Q(stored), Id(agency->second), Id(m_lastRegion), Id(newUnit)});
            const DoiUnit u{agency->second, m_lastRegion, newUnit, 0};
            // Entering the unit in the map lets later lookups of the code find it without a second
            // insert.
            unit = m_doi.emplace(Norm(stored), u).first;
            m_added.push_back({u, Q(stored)});
            added = true;
        }
        const DoiUnit u = unit->second;
        (void)added;
        // The prefix is built from the date and the unit, so the number can be completed only now.
        // The limit of 50 and the duplicate test apply to the whole text, prefix included.
        number = NumberPrefix(sd.year, sd.month, sd.day, u.agency, u.region, u.unit) + number;
        if (number.size() > 50) {
            Reject(QStringLiteral("\tRecord Number %1, FireNumber %2 longer than 50 characters: %3\n")
                       .arg(n)
                       .arg(Q(number), when()));
            return;
        }
        const std::string key = Norm(number);
        // Finds fires already in the database and those accepted earlier from this file, since
        // accepted keys join the same set.
        if (m_keys.Find(u.agency, u.region, u.unit, key) != FireKeySet::npos) {
            Reject(QStringLiteral("\tRecord Number %1, FireNumber %2  Duplicate record:  %3\n")
                       .arg(n)
                       .arg(Q(number), when()));
            return;
        }
        // A duplicate does not change the last region, but a record rejected below for its cause
        // does.
        if (u.region != 0)
            m_lastRegion = u.region;
        const long cause = LeadingInt(fields[13]);
        if (!m_causes.count(cause)) {
            Reject(QStringLiteral("\tRecord Number %1, invalid statistical cause: %2\n").arg(n).arg(Q(fields[13])));
            return;
        }
        // Nothing below rejects the record, so no half-filled row is left in m_rows by an early
        // return.
        FireValues& row = m_rows.emplace_back();
        row.SetAgency(u.agency);
        row.SetRegion(u.region);
        row.SetUnit(u.unit);
        // A subunit of -999 is stored as 0.
        row.SetSubunit(u.subunit == -999 ? 0 : u.subunit);
        SetLatin1(row, FireValues::kNumber, number);
        SetDate(row, FireValues::kDiscovery, discovery, sd.year, sd.month, sd.day, sd.hour, sd.minute);
        row.SetAcres(LeadingDouble(fields[12]));
        // The name is cut to 25 characters before it is trimmed, so leading blanks use up part of
        // the 25.
        SetLatin1(row, FireValues::kName, TrimView(fields[4].substr(0, 25)));
        row.SetCause(cause);
        // An empty coordinate stays unset instead of becoming 0.
        if (!fields[15].empty())
            row.SetLat(LeadingDouble(fields[15]));
        if (!fields[16].empty())
            row.SetLon(LeadingDouble(fields[16]));
        // Unlike the discovery date, a missing or invalid date here only leaves the column unset;
        // the fire is still taken.
        if (fields[11].size() >= 2) {
            const LayoutDate md(fields[11]);
            const DateTime met = md.Moment();
            if (met.GetStatus() == DateTime::valid)
                SetDate(row, FireValues::kMet, met, md.year, md.month, md.day, md.hour, md.minute);
        }
        m_keys.Insert(u.agency, u.region, u.unit, key);
        ++m_nStaged;
    }

    // Shows one message for the whole file, or none when no unit was added. An id without a loaded
    // name, such as a region of 0 that has no row, shows as N/A.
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
    // Region of the latest record that passed the duplicate test with a region other than 0.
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
    // Units added by this run, in file order, each with its trimmed code for the message.
    std::vector<std::pair<DoiUnit, QString>> m_added;
};

} // namespace

long ImportWfmiFile(const FireImportContext& ctx, const QString& path, const FireTypeFilter& filter)
{
    // These two must outlive the reader: the completed context is built with them, and the reader
    // keeps a reference to that context.
    NullProgressSink none;
    long imported = 0;
    const FireImportContext c = Complete(ctx, none, imported);
    return WfmiReader(c, path, filter).Run();
}
