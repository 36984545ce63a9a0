/*
 * Finds out which tables a project has by opening a query on each, and creates the older ones that
 * did not answer. TableProbes::Run must come first, because NewerTableMissing and
 * CreateOlderTables only consult the set it fills. Tables created afterwards do not enter that
 * set, so it keeps describing the project as it was when probed. Run also brings the columns of
 * vtlInit up to date on the way and records in a global whether vtlLFI was there.
 */
#include "database/schema/EarlyTables.h"

#include "database/schema/GenericImportTables.h"
#include "database/schema/GraphLineTables.h"
#include "database/schema/ProgramOptionsTable.h"
#include "database/schema/ProjectionTables.h"
#include "database/schema/SchemaSteps.h"
#include "database/schema/SowOptionTables.h"
#include "database/schema/TermTables.h"
#include "database/schema/UserVariableTables.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "database/ProgramOptions.h"
#include "platform/feedback/Prompt.h"

#include <functional>

using namespace SchemaSteps;

bool g_bLFITableExisted = false;

namespace {

// Probe order. vtlInit's columns are looked at right after its probe.
// clang-format off
const char* const kProbedTables[] = {
    "vtlSowOptions", "vtlSowThresholds", "vtlTermPercentiles", "vtlTermDates",
    "vtlTerm", "vtlFxOpts", "vtlFxVars", "vtlUserVars",
    "vtlRunDescription", "vtlRunClimateOptions", "vtlRunFireAssociations", "vtlRunFireOptions",
    "vtlRunWxStation", "vtlRuns", "vtlLFI", "vtlReports",
    "vtlRunOptions", "vtlReportOptions", "vtlBatchRuns", "vtlBatch",
    "vtlBatchOptions", "refDOIUnits", "refDOICause", "vtlCandidates",
    "vtlFireRisk", "vtlInit", "vtlRunPocketCard", "vtlGenericFireImports",
    "vtlGenericFireFields", "vtlGenericWxImports", "vtlGenericWxFields", "vtlOpts",
    "vtlOverlays", "vtlMerges", "vtlHourlyEvents", "vtlDailyEvents",
    "Fires",
};
// clang-format on

// Missing any of these means the project is of an older version.
// clang-format off
const char* const kNewerTables[] = {
    "vtlRunDescription", "vtlRunClimateOptions", "vtlRunFireAssociations", "vtlRunFireOptions",
    "vtlRunWxStation", "vtlRuns", "vtlLFI", "vtlReports",
    "vtlRunOptions", "vtlReportOptions", "vtlBatch", "vtlBatchRuns",
    "vtlBatchOptions", "refDOIUnits", "vtlInit", "vtlRunPocketCard",
    "vtlCandidates",
};
// clang-format on

// Opens a statement and reads nothing.
class ProbeSet : public Recordset
{
public:
    explicit ProbeSet(Database* pDatabase) : Recordset(pDatabase) {}
    // Binding no field lets this one class open a table whatever its columns are.
    void DoFieldExchange(FieldExchange&) override {}
};

struct InitColumn
{
    const char* name;
    const char* type;
    const char* firstValue; // SQL expression for the rows already there
};

// The first values are put into the UPDATE as SQL, not as quoted text: [GreenJulian] copies that
// column of the same row, 0 is a plain number.
const InitColumn kInitColumns[] = {
    {"StartUpDay", "DATETIME", "[GreenJulian]"},
    {"FFMC", "NUMBER", "0"},
    {"DMC", "NUMBER", "0"},
    {"DC", "NUMBER", "0"},
};

// One entry of the creation list: the name that is looked up in the probes, the message shown on
// failure, and the creator.
struct OlderTable
{
    const char* table;
    const char* failure;
    std::function<bool(Database&, const ProgramOptions&)> create;
};

// Gives a creator that needs only the database the signature of OlderTable::create; the options
// are ignored.
template <bool (*Create)(Database&)> bool Plain(Database& db, const ProgramOptions&)
{
    return Create(db);
}

// Copies by index, so the year, colour, width and style of line k stay together. The arrays on
// both sides must hold at least three elements.
OverlayLineValues OverlayLines(const ProgramOptions& options)
{
    OverlayLineValues lines;
    for (int k = 0; k < 3; ++k) {
        lines.year[k] = options.m_nOverlayYear[k];
        lines.color[k] = options.m_nOverlayColor[k];
        lines.width[k] = options.m_nOverlayWidth[k];
        lines.style[k] = options.m_nOverlayStyle[k];
    }
    return lines;
}

// Works as OverlayLines does, but for four lines and without a year.
MergeLineValues MergeLines(const ProgramOptions& options)
{
    MergeLineValues lines;
    for (int k = 0; k < 4; ++k) {
        lines.color[k] = options.m_nMergeColor[k];
        lines.width[k] = options.m_nMergeWidth[k];
        lines.style[k] = options.m_nMergeStyle[k];
    }
    return lines;
}

} // namespace

// The name is appended as it stands, without brackets, so it has to be one that SQL accepts
// unquoted. Close lies inside the try too: an error there also counts as a missing table.
bool ProbeTable(Database& db, const QString& table)
{
    try {
        ProbeSet rs(&db);
        const bool bOpen = rs.Open(Recordset::dynaset, QStringLiteral("SELECT * FROM ") + table);
        rs.Close();
        return bOpen;
    } catch (const DbException&) {
        return false;
    }
}

void TableProbes::Run(Database& db)
{
    m_present.clear();
    // Cleared with the set, so that the answer for a project opened earlier does not carry over to
    // this one.
    g_bLFITableExisted = false;
    for (const char* name : kProbedTables) {
        const QString table = QLatin1String(name);
        if (!ProbeTable(db, table))
            continue;
        // Entered before the column upgrade of vtlInit, which drops its own errors; a column that
        // cannot be added does not make the table count as missing.
        m_present.insert(table);
        if (table == QLatin1String("vtlLFI"))
            g_bLFITableExisted = true;
        else if (table == QLatin1String("vtlInit"))
            UpgradeInitColumns(db);
    }
}

// Before Run the set is empty and the answer is true. Each name in kNewerTables must also stand in
// kProbedTables, otherwise it would be reported missing at every open.
bool TableProbes::NewerTableMissing() const
{
    for (const char* name : kNewerTables)
        if (!Has(QLatin1String(name)))
            return true;
    return false;
}

void UpgradeInitColumns(Database& db)
{
    const QStringList columns = ListColumns(db, QStringLiteral("vtlInit"));
    for (const InitColumn& c : kInitColumns) {
        if (HasColumn(columns, QLatin1String(c.name)))
            continue;
        // A column the listing missed but the table has is not added, so its
        // stored values are left alone.
        if (!ExecuteQuietly(db, QStringLiteral("ALTER TABLE [vtlInit] ADD [%1] %2")
                                    .arg(QLatin1String(c.name), QLatin1String(c.type))))
            continue;
        // Reached only when the ADD succeeded. It needs no WHERE, since the column is new and
        // holds nothing worth keeping: a row whose GreenJulian is 1 April gets 1 April as
        // StartUpDay, and 0 in an added FFMC.
        ExecuteQuietly(db, QStringLiteral("UPDATE [vtlInit] SET [%1] = %2")
                               .arg(QLatin1String(c.name), QLatin1String(c.firstValue)));
    }
}

void CreateOlderTables(Database& db, const TableProbes& probes, const ProgramOptions& options)
{
    // The order of the entries is the order of creation. Names must be among the probed ones, or
    // creation would be tried at every open. Most creators go through Plain; CreateOptsTable takes
    // the options directly, and the two lambdas first pick their line settings out of them.
    // vtlCandidates is also one of the newer tables, and creating it here does not change what
    // NewerTableMissing answers.
    const OlderTable tables[] = {
        {"vtlSowOptions", "Error: Could not create SowOptions table.",
         Plain<CreateSowOptionsTable>},
        {"vtlSowThresholds", "Error: Could not create SowThresholds table.",
         Plain<CreateSowThresholdsTable>},
        {"vtlTerm", "Error: Could not create Term table.", Plain<CreateTermTable>},
        {"vtlTermDates", "Error: Could not create Term table.", Plain<CreateTermDatesTable>},
        {"vtlTermPercentiles", "Error: Could not create Term table.",
         Plain<CreateTermPercentilesTable>},
        {"vtlUserVars", "Error: Could not create User Variable table.", Plain<CreateUserVarsTable>},
        {"vtlGenericFireImports", "Error: Could not create GenericFireImports table.",
         Plain<CreateGenericFireImportsTable>},
        {"vtlGenericFireFields", "Error: Could not create GenericFireFields table.",
         Plain<CreateGenericFireFieldsTable>},
        {"vtlGenericWxImports", "Error: Could not create GenericWxImports table.",
         Plain<CreateGenericWxImportsTable>},
        {"vtlGenericWxFields", "Error: Could not create GenericWxFields table.",
         Plain<CreateGenericWxFieldsTable>},
        {"vtlOpts", "Error: Could not create vtlOpts table.", CreateOptsTable},
        {"vtlOverlays", "Error: Could not create vtlOverlays table.",
         [](Database& d, const ProgramOptions& a) { return CreateOverlaysTable(d, OverlayLines(a)); }},
        {"vtlMerges", "Error: Could not create vtlMerges table.",
         [](Database& d, const ProgramOptions& a) { return CreateMergesTable(d, MergeLines(a)); }},
        {"vtlHourlyEvents", "Error: Could not create vtlHourlyEvents table.",
         Plain<CreateHourlyEventsTable>},
        {"vtlDailyEvents", "Error: Could not create vtlDailyEvents table.",
         Plain<CreateDailyEventsTable>},
        {"vtlCandidates", "Error: Could not create vtlCandidates table.",
         Plain<CreateCandidatesTable>},
        {"vtlFxOpts", "Error: Could not create vtlFxOpts table.", Plain<CreateFxOptsTable>},
        {"vtlFxVars", "Error: Could not create vtlFxVars table.", Plain<CreateFxVarsTable>},
    };
    for (const OlderTable& t : tables) {
        // Goes by the probes taken earlier and does not look at the database again.
        if (probes.Has(QLatin1String(t.table)))
            continue;
        // A failure ends only this entry. The table stays missing, so the probes of the next open
        // lead to another attempt.
        if (!t.create(db, options))
            GetPrompt().Message(QLatin1String(t.failure));
    }
}
