/*
 * Reads a bar-separated list of unit codes and links each code to the subunit or unit whose name
 * matches. The stored names are loaded first, each line's name is then reduced to a few spellings
 * and compared with subunits before units, and the matches are held in memory until one
 * transaction replaces their refDOIUnits rows. Lines that are unfit or find no match are passed
 * over without stopping the import; a cancel or a database error ends it.
 */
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
#include "exchange/FireImportText.h"

using namespace fireimport;
using namespace firetext;

// ---------------------------------------------------------------- DOI units

namespace {

// altName holds this until a rule sets another. Being longer than one character, it sends
// MeetsNameCondition into its first branch.
constexpr const char* kNoAlternative = "2359203580923509852";

// s with the first occurrence of what replaced by the text before it and
// tail; false when s does not hold it.
bool CutAt(std::string& s, const char* what, std::string* before)
{
    // Whatever follows the match is lost, and *before is written only on a hit.
    const size_t at = s.find(what);
    if (at == std::string::npos)
        return false;
    *before = s.substr(0, at);
    return true;
}

} // namespace

// Builds the spellings in steps, each working on the s that the step before left, with a later
// altName replacing an earlier one. "Salmon National Forest" gives altName "Salmon N.F." and
// shortName "Salmon NF"; fullName keeps the text as it came.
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
    // The cut can take the ending off: "Horicon Valley NWR" becomes "Horicon Valley ".
    m.shortName = s.substr(0, 15);
    return m;
}

namespace {

bool MeetsNameCondition(const std::string& upperName, const DoiMatchNames& m, const std::string& code)
{
    // altName is shorter than two characters only when at most one character precedes "National
    // Wildlife Refuge". The code itself is then a further way to match.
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

// Returns 0 when done, even with no match, and 1 when the file cannot be opened.
long ImportDoiUnitCodes(const FireImportContext& ctx, const QString& path)
{
    NullProgressSink none;
    long importedLocal = 0;
    const FireImportContext c = Complete(ctx, none, importedLocal);
    FILE* log = c.pLog;
    Database& db = *c.pDb;
    WriteLog(log, QStringLiteral("**************************************************\nImport File Name: %1\n").arg(path));
    *c.pImported = 0;
    FileLines f;
    if (!OpenFile(path, f, log))
        return 1;

    std::vector<NamedRow> subunits, units; // in name order
    // Steps up from a unit to its region and from a region to its agency.
    std::map<long, long> unitRegion, regionAgency;
    long lineNumber = 0;
    try {
        CFireSubunitSet subs(&db);
        // The first matching name wins, so this order decides between several matches.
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
            // Declared outside the try, so the handlers can pass on the line reached; it stays 0
            // while the tables are read.
            lineNumber = static_cast<long>(i) + 1;
            // A cancel comes before the transaction opens, so no stored row has changed.
            if (progress.Cancelled(i))
                throw Cancelled{};
            const std::string_view line = f.lines[i];
            if (line.size() > kMaxLine) {
                WriteLog(log, BadInputLine(lineNumber, "line longer than 4095 characters"));
                continue;
            }
            std::vector<std::string> fields = BarFields(line);
            // A short line is padded so that fields[3], the name, can be read.
            fields.resize(std::max<size_t>(fields.size(), 4));
            const std::string agencyCode = Trim(fields[1]);
            // Other agencies are passed over without a log line; the field length check comes
            // after this so that it reports wanted lines only.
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
            // Subunits come first, as a hit there settles the whole chain: subunit 12 under unit
            // 5, region 3 and agency 1 fills all four ids. If the unit has no positive region,
            // region and agency keep their initial values.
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
                // A unit hit leaves the subunit id as it was initialised.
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
            // The line adds nothing to rows, so by itself it changes nothing stored for its code.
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
        // The deletes run before the first insert, once per code. A code on two lines thus gives
        // one DELETE and two INSERTs; deleting inside the second loop would remove the first
        // line's new row.
        for (const DoiRow& r : rows)
            if (replaced.insert(Norm(r.code)).second)
                drop.Execute({Q(r.code)});
        for (const DoiRow& r : rows)
            add.Execute({Q(r.code), Id(r.ids.agency), Id(r.ids.region), Id(r.ids.unit), Id(r.ids.subunit)});
        // The count is set after Commit, so a failed commit reports 0 rows.
        trans.Commit();
        *c.pImported = static_cast<long>(rows.size());
    } catch (const Cancelled&) {
        return NotImported(log, path, lineNumber, nullptr, *c.pImported);
    } catch (const DbException& e) {
        // Callers must be ready for this exception; other database errors end here with
        // NotImported's result.
        if (IsProjectBusy(e))
            throw; // nothing of the file was stored; the caller says so
        return NotImported(log, path, lineNumber, &e.m_strError, *c.pImported);
    }
    return 0;
}
