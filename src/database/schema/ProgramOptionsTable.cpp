/*
 * Keeps the program options in the project table vtlOpts and reads them back into ProgramOptions.
 * CreateOptsTable makes the first ten columns, has UpgradeOptsTable add the rest, then stores one
 * row. LoadProgramOptions needs all the columns in place, so an older table must go through
 * UpgradeOptsTable before it is loaded. Loading can also write, when the stored sort order is out
 * of range.
 */
#include "database/schema/ProgramOptionsTable.h"

#include "database/CVTLOptsSet.h"
#include "database/schema/SchemaSteps.h"
#include "platform/db/Database.h"
#include "database/ProgramOptions.h"

#include <utility>
#include <vector>

using namespace SchemaSteps;

namespace {

// Columns the upgrade adds, in table order after the first ten.
const char* const kLaterColumns[] = {
    "OverlayYear1",  "OverlayYear2",  "OverlayYear3",  "OverlayColor1", "OverlayColor2",
    "OverlayColor3", "OverlayWidth1", "OverlayWidth2", "OverlayWidth3", "OverlayStyle1",
    "OverlayStyle2", "OverlayStyle3", "MergeColor1",   "MergeColor2",   "MergeColor3",
    "MergeColor4",   "MergeStyle1",   "MergeStyle2",   "MergeStyle3",   "MergeStyle4",
    "MergeWidth1",   "MergeWidth2",   "MergeWidth3",   "MergeWidth4",   "EnableFuture",
    "VarSortOrder",  "DL_Export"};

// The row's fields and the option values they hold.
std::vector<std::pair<long*, int*>> OptionBindings(CVTLOptsSet& rs, ProgramOptions& options)
{
    // Pairs of addresses into rs and options, so the list is valid only while both exist, and it
    // reads whichever row rs is on. RunSaveOn is absent because it goes to a separate argument;
    // EventHours, EventDays and DL_Export are not loaded. A new option needs a pair here to be
    // read.
    return {
        {&rs.m_CP1, &options.m_nCP1},
        {&rs.m_CP1Color, &options.m_nCP1Color},
        {&rs.m_CP2, &options.m_nCP2},
        {&rs.m_CP2Color, &options.m_nCP2Color},
        {&rs.m_PctWxVarID, &options.m_nPctWxVarID},
        {&rs.m_MaxMissWx, &options.m_nMaxMissWx},
        {&rs.m_LastGfxFmt, &options.m_nLastGfxFmt},
        {&rs.m_OverlayYear1, &options.m_nOverlayYear[0]},
        {&rs.m_OverlayYear2, &options.m_nOverlayYear[1]},
        {&rs.m_OverlayYear3, &options.m_nOverlayYear[2]},
        {&rs.m_OverlayColor1, &options.m_nOverlayColor[0]},
        {&rs.m_OverlayColor2, &options.m_nOverlayColor[1]},
        {&rs.m_OverlayColor3, &options.m_nOverlayColor[2]},
        {&rs.m_OverlayWidth1, &options.m_nOverlayWidth[0]},
        {&rs.m_OverlayWidth2, &options.m_nOverlayWidth[1]},
        {&rs.m_OverlayWidth3, &options.m_nOverlayWidth[2]},
        {&rs.m_OverlayStyle1, &options.m_nOverlayStyle[0]},
        {&rs.m_OverlayStyle2, &options.m_nOverlayStyle[1]},
        {&rs.m_OverlayStyle3, &options.m_nOverlayStyle[2]},
        {&rs.m_MergeColor1, &options.m_nMergeColor[0]},
        {&rs.m_MergeColor2, &options.m_nMergeColor[1]},
        {&rs.m_MergeColor3, &options.m_nMergeColor[2]},
        {&rs.m_MergeColor4, &options.m_nMergeColor[3]},
        {&rs.m_MergeStyle1, &options.m_nMergeStyle[0]},
        {&rs.m_MergeStyle2, &options.m_nMergeStyle[1]},
        {&rs.m_MergeStyle3, &options.m_nMergeStyle[2]},
        {&rs.m_MergeStyle4, &options.m_nMergeStyle[3]},
        {&rs.m_MergeWidth1, &options.m_nMergeWidth[0]},
        {&rs.m_MergeWidth2, &options.m_nMergeWidth[1]},
        {&rs.m_MergeWidth3, &options.m_nMergeWidth[2]},
        {&rs.m_MergeWidth4, &options.m_nMergeWidth[3]},
        {&rs.m_EnableFuture, &options.m_nEnableFuture},
        {&rs.m_VarSortOrder, &options.m_nVarSortOrder},
    };
}

} // namespace

bool CreateOptsTable(Database& db, const ProgramOptions& options)
{
    return Guarded([&] {
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE [vtlOpts] ([CP1] INTEGER,[CP1Color] INTEGER,[CP2] INTEGER,"
            "[CP2Color] INTEGER,[RunSaveOn] INTEGER,[PctWxVarID] INTEGER,[MaxMissWx] INTEGER,"
            "[LastGfxFmt] INTEGER,[EventHours] INTEGER,[EventDays] INTEGER)"));
        // Must run before the recordset opens, because CVTLOptsSet also has fields for the later
        // columns. The table is still empty, so the DL_Export update inside changes no row.
        UpgradeOptsTable(db);

        CVTLOptsSet rs(&db);
        rs.Open();
        rs.AddNew();
        // Seven values come from the caller's options; RunSaveOn starts at 0, and EventHours and
        // EventDays at 1. The overlay, merge and other later options are not taken from the caller
        // here.
        rs.m_CP1 = options.m_nCP1;
        rs.m_CP1Color = options.m_nCP1Color;
        rs.m_CP2 = options.m_nCP2;
        rs.m_CP2Color = options.m_nCP2Color;
        rs.m_RunSaveOn = 0;
        rs.m_PctWxVarID = options.m_nPctWxVarID;
        rs.m_MaxMissWx = options.m_nMaxMissWx;
        rs.m_LastGfxFmt = options.m_nLastGfxFmt;
        rs.m_EventHours = 1;
        rs.m_EventDays = 1;
        rs.Update();
        rs.Close();
    });
}

void UpgradeOptsTable(Database& db)
{
    // Listed once before the loop. Each absent column then gets its own statement, so one that
    // fails does not keep the others from being added.
    const QStringList columns = ListColumns(db, QStringLiteral("vtlOpts"));
    bool bAddedDLExport = false;
    for (const char* name : kLaterColumns) {
        const QString column = QLatin1String(name);
        if (HasColumn(columns, column))
            continue;
        ExecuteQuietly(db, QStringLiteral("ALTER TABLE [vtlOpts] ADD [%1] INTEGER").arg(column));
        if (column == QLatin1String("DL_Export"))
            bAddedDLExport = true;
    }
    // Runs only in the pass that tries to add DL_Export, so a later open does not reset it. A row
    // with VarSortOrder 1 gets 0. A null VarSortOrder does not satisfy ">= 0", so that row keeps a
    // null DL_Export.
    if (bAddedDLExport)
        ExecuteQuietly(
            db, QStringLiteral("UPDATE [vtlOpts] SET [DL_Export]=0 WHERE [VarSortOrder] >= 0"));
}

void LoadProgramOptions(Database& db, ProgramOptions& options, int& bRunSaveOn)
{
    CVTLOptsSet rs(&db);
    rs.Open();
    // Without a row the options keep the values the caller set, and only bRunSaveOn is given one.
    if (rs.IsEOF()) {
        bRunSaveOn = 0;
        rs.Close();
        return;
    }
    // A null counts as off, and any non-zero number becomes 1, so the caller sees just 0 or 1.
    bRunSaveOn = !rs.IsFieldNull(&rs.m_RunSaveOn) && rs.m_RunSaveOn != 0 ? 1 : 0;

    // A null field is skipped, so its option keeps the value it had before the call. A row with
    // CP1 null and CP2 90 changes m_nCP2 to 90 and leaves m_nCP1 alone. This is how columns just
    // added to an old row fall back to the caller's values.
    for (const auto& b : OptionBindings(rs, options))
        if (!rs.IsFieldNull(b.first))
            *b.second = static_cast<int>(*b.first);

    // Valid sort orders are 0 to 2. The check is on the option, not the field, so it also catches
    // a bad value the caller brought in when the field was null. A stored 5 becomes 0 in memory
    // and in the row, so the next load finds it in range.
    if (options.m_nVarSortOrder < 0 || options.m_nVarSortOrder > 2) {
        options.m_nVarSortOrder = 0;
        rs.Edit();
        rs.m_VarSortOrder = 0;
        rs.Update();
    }
    rs.Close();
}
