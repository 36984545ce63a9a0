/*
 * Imports fires from a comma-separated file in which the header decides where each needed column
 * stands. Run checks the header before it touches the database, then works inside one file
 * transaction: lookups are loaded, ReadRow turns lines into staged fires, new units are inserted
 * and the staged fires are merged. Regions must already exist, while units are created as they are
 * met. The lookup maps, new units and error count are shared by these steps, so a reader serves
 * one file.
 */
#include "exchange/InformsImport.h"

#include "database/CFireRegionSet.h"
#include "database/CFireUnitSet.h"
#include "exchange/CsvRows.h"
#include "exchange/FireRowText.h"
#include "exchange/ImportDates.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/text/CFormat.h"
#include "platform/time/DateTime.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using namespace fireimport;

namespace {

constexpr size_t kMaxLine = 2999;

enum InformsCol {
    kUniqueId, kDiscovery, kContainment, kControl, kIncidentName, kIncidentSize, kLatitude, kLongitude, kForId,
    kIrwinIds, kFireCause, kGacc, kProtectingUnit, kStatus, kTypeCategory, kFireCauseGeneral, kColumnCount
};

// Indexed by InformsCol, so the order must match the enum.
const char* const kColumnNames[kColumnCount] = {
    "UniqueFireIdentifier", "FireDiscoveryDateTime", "ContainmentDateTime", "ControlDateTime", "IncidentName",
    "IncidentSize", "Latitude", "Longitude", "FORID", "RelatedIrwinIDs", "Fire Cause", "GACC",
    "POOProtectingUnit", "Status", "IncidentTypeCategory", "Fire Cause General"};

// The order missing columns are logged in.
const InformsCol kMissingOrder[kColumnCount] = {
    kUniqueId, kDiscovery, kContainment, kControl, kIncidentName, kIncidentSize, kLatitude, kLongitude,
    kForId, kIrwinIds, kFireCause, kFireCauseGeneral, kGacc, kProtectingUnit, kStatus, kTypeCategory};

// Latin-1 maps every byte to one character, so no input byte can fail to convert.
QString Text(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// A unit named in the file but absent from the table. Its id is handed out while rows are read,
// and it is inserted only after the last row.
struct CreatedUnit
{
    long unitId, regionId;
    QString name;
};

class InformsReader
{
public:
    // The context is kept by reference and its database pointer is dereferenced here, so it must
    // not be null.
    InformsReader(const FireImportContext& ctx, const QString& path, long agencyId, CreatedUnits& created)
        : m_ctx(ctx), m_path(path), m_agency(agencyId), m_created(created), m_db(*ctx.pDb)
    {
    }

    long Run()
    {
        FILE* log = m_ctx.pLog;
        WriteLog(log, QStringLiteral("**************************************************\nImport File Name: %1\n")
                          .arg(m_path));
        long staged = 0, stored = 0;
        *m_ctx.pImported = 0;
        FileLines f;
        if (!OpenFile(m_path, f, log))
            return kFireImportCannotOpen;
        // An empty file or an overlong first line gives no names, so the loop below reports all
        // the columns as missing.
        const std::vector<std::string> names =
            f.lines.empty() || f.lines[0].size() > kMaxLine ? std::vector<std::string>() : CsvFields(f.lines[0]);
        bool complete = true;
        for (int c = 0; c < kColumnCount; ++c)
            m_col[c] = FindCsvColumn(kColumnNames[c], names);
        // All missing columns are logged before giving up, so one run shows everything the header
        // lacks.
        for (const InformsCol c : kMissingOrder) {
            if (m_col[c] < 0) {
                WriteLog(log, QStringLiteral("Error, field %1 not found in header\n")
                                  .arg(QLatin1String(kColumnNames[c])));
                complete = false;
            }
        }
        if (!complete)
            return kFireImportBadHeader;
        // The highest position in use, with which ReadRow tells whether a line has enough fields.
        m_maxCol = *std::max_element(std::begin(m_col), std::end(m_col));

        // The two small lambdas below read this and m_errors when they are called, so a failure is
        // reported with the values of that moment.
        long lineNumber = 1;
        const std::optional<long> failed = InFileTransaction(
            m_db, log, m_path, *m_ctx.pImported, [&] { return lineNumber; }, [&] { return m_errors; },
            [&] {
                StartStaging(m_db);
                // Must come before the first ReadRow, which needs the regions, the known units and
                // the next free unit id.
                LoadLookups();
                FireStager stager(m_db);
                FileProgress progress(*m_ctx.pSink, f);
                for (size_t i = 1; i < f.lines.size(); ++i) {
                    lineNumber = static_cast<long>(i) + 1;
                    // The exception leaves the whole transaction body, so neither the new units
                    // nor the merge are reached.
                    if (progress.Cancelled(i))
                        throw Cancelled{};
                    StagedFire row;
                    if (ReadRow(f.lines[i], lineNumber, row)) {
                        stager.Stage(row);
                        ++staged;
                    }
                }
                // The staged fires already carry the ids of these units, so the units go in before
                // the merge.
                PreparedStatement addUnit(
                    m_db,
                    QStringLiteral(
                        "INSERT INTO [FireUnits] ([UnitID],[RegionID],[Name]) VALUES (?,?,?)"));
                for (const CreatedUnit& u : m_newUnits)
                    addUnit.Execute({QVariant::fromValue<qlonglong>(u.unitId),
                                     QVariant::fromValue<qlonglong>(u.regionId), u.name});
                // Duplicates show up only in the merge, so the number stored is worked out
                // afterwards: 10 staged with 3 duplicates gives 7.
                const long duplicates = MergeStagedFires(m_db, m_agency);
                stored = staged - duplicates;
                WriteLog(
                    log,
                    CFormat(
                        "\t%ld errors encountered\n\t%ld fires imported\n\t%d fires updated\n"
                        "\tRejected %ld duplicate fire records.\n\t%ld new FireUnits created\n",
                        m_errors, stored, 0, duplicates,
                        static_cast<long>(m_newUnits.size())));
            });
        if (failed)
            return *failed;
        *m_ctx.pImported = stored;
        // Raised only after success, so units of a failed or cancelled file are not reported as
        // created.
        m_created.units += static_cast<long>(m_newUnits.size());
        return m_errors;
    }

private:
    // For problems that count towards the result of Run. Warnings go straight to WriteLog and
    // leave the count alone.
    void Error(const QString& line)
    {
        WriteLog(m_ctx.pLog, line);
        ++m_errors;
    }

    void LoadLookups()
    {
        CFireRegionSet regions(&m_db);
        regions.m_strFilter = QStringLiteral("[AgencyID] = %1").arg(m_agency);
        regions.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        std::vector<long> ids;
        for (; !regions.IsEOF(); regions.MoveNext()) {
            m_regions.emplace_back(regions.m_Name, regions.m_RegionID);
            ids.push_back(regions.m_RegionID);
        }
        CFireUnitSet units(&m_db);
        units.Open(Recordset::snapshot, QString(), Recordset::readOnly);
        for (; !units.IsEOF(); units.MoveNext()) {
            // The units are read without a region filter because a new id must lie above those of
            // all agencies. With 41 as the highest id the next is 42; an empty table starts at 1.
            m_nextUnit = std::max(m_nextUnit, static_cast<long>(units.m_UnitID) + 1);
            // Only units in this agency's regions can be matched. Of two units with the same
            // region and name, the first one read is kept.
            if (std::find(ids.begin(), ids.end(), units.m_RegionID) != ids.end())
                m_units.emplace(std::make_pair(static_cast<long>(units.m_RegionID), units.m_Name),
                                static_cast<long>(units.m_UnitID));
        }
    }

    // The line's fields into m_fields. A line without quotes, carriage
    // returns or bytes from 0x80 splits at its commas; any other goes
    // through the full reader.
    void SplitRow(std::string_view line)
    {
        m_fields.clear();
        unsigned special = 0;
        for (const char c : line)
            special |= (c == '"') | (c == '\r') | (static_cast<unsigned char>(c) >= 0x80);
        // The fields then view m_slowFields, which stays unchanged until the next such line. On
        // the direct path they view the line itself, so the line must outlive their use.
        if (special != 0) {
            m_slowFields = CsvFields(line);
            m_fields.assign(m_slowFields.begin(), m_slowFields.end());
            return;
        }
        // Empty fields are kept: "a,,b" gives three fields, a comma at the end adds an empty one,
        // and an empty line gives a single empty field.
        size_t start = 0;
        while (true) {
            const size_t comma = line.find(',', start);
            if (comma == std::string_view::npos) {
                m_fields.push_back(line.substr(start));
                return;
            }
            m_fields.push_back(line.substr(start, comma - start));
            start = comma + 1;
        }
    }

    // The region of a GACC, looked up once per text; -1 when unrecognized.
    long RegionOf(std::string_view gacc)
    {
        if (const auto it = m_regionByGacc.find(gacc); it != m_regionByGacc.end())
            return it->second;
        const QString name = Text(gacc);
        const auto region =
            std::find_if(m_regions.begin(), m_regions.end(), [&](const auto& r) { return r.first == name; });
        const long id = region == m_regions.end() ? -1 : region->second;
        // An unknown text is remembered as -1 too, so the list is not searched again for it. Names
        // must match exactly, including case.
        m_regionByGacc.emplace(std::string(gacc), id);
        return id;
    }

    // The unit of a POOProtectingUnit in the region, added (and logged) the
    // first time it is met; looked up once per text.
    long UnitOf(long regionId, std::string_view unitText, std::string_view gacc)
    {
        // Kept apart by region, because the same unit text in two regions means two units.
        auto& byName = m_unitByText[regionId];
        if (const auto it = byName.find(unitText); it != byName.end())
            return it->second;
        const QString unitName = Text(unitText);
        auto unit = m_units.find({regionId, unitName});
        if (unit == m_units.end()) {
            // The id is taken from the counter and entered in m_units at once, so later rows with
            // this unit share it instead of creating another.
            const long id = m_nextUnit++;
            unit = m_units.emplace(std::make_pair(regionId, unitName), id).first;
            m_newUnits.push_back({id, regionId, unitName});
            WriteLog(m_ctx.pLog, QStringLiteral("Added new FireUnit \"%1\" for FireRegion \"%2\", UnitID = %3\n")
                                     .arg(unitName, Text(gacc), QString::number(id)));
        }
        byName.emplace(std::string(unitText), unit->second);
        return unit->second;
    }

    // CauseFromInforms of the two texts, kept for the first few pairs met.
    int CauseOf(std::string_view cause, std::string_view general)
    {
        for (const KnownCause& k : m_knownCauses)
            if (k.cause == cause && k.general == general)
                return k.code;
        const int code = CauseFromInforms(Text(cause), Text(general));
        // Once the list is full, further pairs are worked out anew each time, which keeps the
        // linear search short.
        if (m_knownCauses.size() < kKnownCausesMax)
            m_knownCauses.push_back({std::string(cause), std::string(general), code});
        return code;
    }

    // True when the row is to be staged; errors are logged and counted.
    bool ReadRow(std::string_view line, long n, StagedFire& row)
    {
        if (line.size() > kMaxLine) {
            Error(BadInputLine(n, "line longer than 2999 characters"));
            return false;
        }
        SplitRow(line);
        // With 20 as the highest column index a line needs at least 21 fields. A short line is
        // only warned of and does not raise the error count.
        if (static_cast<int>(m_fields.size()) <= m_maxCol) {
            WriteLog(m_ctx.pLog, QStringLiteral("Warning, line %1 has too few fields, skipping record\n").arg(n));
            return false;
        }
        auto F = [&](InformsCol c) { return m_fields[static_cast<size_t>(m_col[c])]; };
        const std::string_view type = F(kTypeCategory);
        const std::string_view status = F(kStatus);
        // Rows of other categories or states are passed over without a log line or an error.
        if ((type != "WF" && type != "CX") || (status != "Complete" && status != "Certified"))
            return false;

        const std::string_view discoveryText = F(kDiscovery);
        DateTime discovery;
        if (discoveryText.empty()) {
            Error(QStringLiteral("Error, FireDiscoveryDateTime is blank, record %1\n").arg(n));
            return false;
        }
        if (!ParseImportDate(discoveryText, discovery)) {
            Error(QStringLiteral("Error, FireDiscoveryDateTime (%1) is invalid, record %2\n")
                      .arg(Text(discoveryText), QString::number(n)));
            return false;
        }
        // A bad date here is dropped with a warning and does not reject the row, unlike the
        // discovery date.
        row.contain = OptionalDate(F(kContainment), "ContainmentDateTime", n);
        row.met = OptionalDate(F(kControl), "ControlDateTime", n);
        const std::string_view gacc = F(kGacc);
        const std::string_view unitText = F(kProtectingUnit);
        if (gacc.empty()) {
            Error(QStringLiteral("Error, GACC is blank, record %1\n").arg(n));
            return false;
        }
        if (unitText.empty()) {
            Error(QStringLiteral("Error, POOProtectingUnit is blank, record %1\n").arg(n));
            return false;
        }
        const long regionId = RegionOf(gacc);
        if (regionId < 0) {
            Error(QStringLiteral("Error, GACC %1 is unrecognized, record %2\n").arg(Text(gacc), QString::number(n)));
            return false;
        }
        // Comes after the last check that can reject the row, so a rejected row never creates a
        // unit.
        const long unitId = UnitOf(regionId, unitText, gacc);
        row.agency = QVariant::fromValue<qlonglong>(m_agency);
        row.region = QVariant::fromValue<qlonglong>(regionId);
        row.unit = QVariant::fromValue<qlonglong>(unitId);
        const QString stored = fireimport::DbDate(discovery);
        row.discovery = stored;
        row.name = Text(F(kIncidentName));
        // The date's fields back from its stored text, which has them all.
        auto digits = [&](int from, int width) {
            int v = 0;
            for (int i = from; i < from + width; ++i)
                v = v * 10 + (stored[i].unicode() - u'0');
            return v;
        };
        // The digits are read at fixed positions, which holds only for the full 19 characters: in
        // "2021-07-04 13:05:00", two digits from position 5 give month 7. A text of another length
        // falls back to the date's own getters.
        const bool whole = stored.size() == 19;
        row.number = FireNumberText(whole ? digits(0, 4) : discovery.GetYear(),
                                    whole ? digits(5, 2) : discovery.GetMonth(),
                                    whole ? digits(8, 2) : discovery.GetDay(), m_agency, regionId, unitId, 0,
                                    F(kUniqueId));
        row.forid = Text(F(kForId));
        row.irwinid = Text(F(kIrwinIds).substr(0, 38));
        row.lat = QuickReal(F(kLatitude));
        row.lon = QuickReal(F(kLongitude));
        const double size = QuickReal(F(kIncidentSize));
        // A zero, negative, infinite or unreadable size that comes out as not a number is stored
        // as 0.1, so acres is never zero.
        row.acres = size > 0 && std::isfinite(size) ? size : 0.1;
        row.cause = CauseOf(F(kFireCause), F(kFireCauseGeneral));
        return true;
    }

    // A date column that may be empty; a text that is no date is warned of.
    QVariant OptionalDate(std::string_view text, const char* column, long n)
    {
        // An empty column and an invalid text both give a null value; only the invalid text is
        // logged.
        if (text.empty())
            return {};
        DateTime d;
        if (ParseImportDate(text, d))
            return fireimport::DbDate(d);
        WriteLog(m_ctx.pLog, QStringLiteral("Warning, %1 (%2) is invalid, record %3\n")
                                 .arg(QLatin1String(column), Text(text), QString::number(n)));
        return {};
    }

    const FireImportContext& m_ctx;
    QString m_path;
    long m_agency;
    CreatedUnits& m_created;
    Database& m_db;
    int m_col[kColumnCount] = {};
    int m_maxCol = 0;
    long m_errors = 0;
    long m_nextUnit = 1;
    std::vector<std::pair<QString, long>> m_regions; // name, id in table order
    std::map<std::pair<long, QString>, long> m_units; // (region, name) -> unit
    std::vector<CreatedUnit> m_newUnits;
    std::vector<std::string_view> m_fields;  // of the row being read
    std::vector<std::string> m_slowFields;   // what they view for a quoted row
    // The transparent comparison lets a string_view be looked up without building a string first.
    std::map<std::string, long, std::less<>> m_regionByGacc;
    std::map<long, std::map<std::string, long, std::less<>>> m_unitByText; // by region
    struct KnownCause
    {
        std::string cause, general;
        int code;
    };
    static constexpr size_t kKnownCausesMax = 64;
    std::vector<KnownCause> m_knownCauses;
};

} // namespace

// Natural is 1 whatever the general cause says. For Human the position in the list plus 2 is the
// code, so "Smoking" gives 3 and "Misuse of fire by a minor" gives 8. Anything else, including a
// human cause not in the list, gives 9.
int CauseFromInforms(const QString& fireCause, const QString& fireCauseGeneral)
{
    if (fireCause.compare(QLatin1String("Natural"), Qt::CaseInsensitive) == 0)
        return 1;
    if (fireCause.compare(QLatin1String("Human"), Qt::CaseInsensitive) != 0)
        return 9;
    static const char* const kHuman[] = {"Equipment and vehicle use", "Smoking", "Recreation and ceremony",
                                         "Debris and open burning", "Railroad operations and maintenance",
                                         "Arson", "Misuse of fire by a minor"};
    for (int i = 0; i < 7; ++i)
        if (fireCauseGeneral.compare(QLatin1String(kHuman[i]), Qt::CaseInsensitive) == 0)
            return i + 2;
    return 9;
}

long ImportInformsFile(const FireImportContext& ctx, const QString& path, long agencyId, CreatedUnits& created)
{
    // Stand in for a sink or a count the caller left out, so they must live until Run returns.
    // Building and running the reader in one expression also keeps a temporary context alive for
    // the whole run.
    NullProgressSink none;
    long imported = 0;
    return InformsReader(WithDefaults(ctx, none, imported), path, agencyId, created).Run();
}
