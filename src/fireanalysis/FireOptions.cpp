/*
 * Reads, creates, copies and restores the fire analysis options row kept for each SIG or station.
 * OpenFireOptions hands back a live recordset and adds a missing row, while ReadFireOptions and
 * StoredFireCauses only look and fall back on defaults. Copying, snapshot and restore expand the
 * one column list, CFIREOPTIONSSET_COLUMNS, so a column added there is carried by all three.
 */
#include "fireanalysis/FireOptions.h"

#include "database/CFireOptionsSet.h"
#include "database/FireCauses.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"

namespace {

QString RowFilter(const QString& sigStation)
{
    // The key goes through SqlQuote because it becomes part of the filter's SQL text.
    return QStringLiteral("[SIG/Station] = ") + SqlQuote(sigStation);
}

void SetDefaults(CFireOptionsSet& o, const QString& sigStation)
{
    o.m_SIGStation = sigStation;
    o.m_Lightning = 0;
    o.m_Human = 0;
    o.m_All = 1;
    o.m_Cumulative = 0;
    o.m_Probability = 0;
    o.m_Both = 1;
    o.m_LFAcres = 10;
    o.m_MFDFires = 5;
    o.m_CauseFlag = long(kAllHumanCauseFlags);
    o.m_VarID = 1;
    o.m_Conditional = 1;
}

} // namespace

std::unique_ptr<CFireOptionsSet> OpenFireOptions(Database* db, const QString& sigStation)
{
    auto options = std::make_unique<CFireOptionsSet>(db);
    options->m_strFilter = RowFilter(sigStation);
    options->Open();
    if (options->IsEOF()) {
        // The new row is committed before the requery, which then finds it by the same filter and
        // leaves the recordset on the stored record, ready for the caller to edit.
        Transaction t(*db);
        options->AddNew();
        SetDefaults(*options, sigStation);
        options->Update();
        t.Commit();
        options->Requery();
    }
    return options;
}

std::unique_ptr<CFireOptionsSet> ReadFireOptions(Database* db, const QString& sigStation)
{
    // Never opened: it serves as a holder of values, so the caller keeps no cursor on the table.
    auto values = std::make_unique<CFireOptionsSet>(db);
    CFireOptionsSet row(db);
    row.m_strFilter = RowFilter(sigStation);
    row.Open();
    if (row.IsEOF()) {
        SetDefaults(*values, sigStation);
    } else {
        // Copied while row is still open, since its members and null flags belong to the current
        // record.
        CopyFireOptionValues(row, *values);
    }
    row.Close();
    return values;
}

void CopyFireOptionValues(const CFireOptionsSet& from, CFireOptionsSet& to)
{
// Expands to one assignment per column. Null flags are not carried over by it, hence the separate
// test of the cause flags below.
#define VTL_FIRE_OPTION_COPY_(kind, member, column, def) to.member = from.member;
    CFIREOPTIONSSET_COLUMNS(VTL_FIRE_OPTION_COPY_)
#undef VTL_FIRE_OPTION_COPY_
    // A null flag list reads as every offered human cause.
    if (from.IsFieldNull(&from.m_CauseFlag))
        to.m_CauseFlag = long(kAllHumanCauseFlags);
}

void SetFireCauses(CFireOptionsSet& row, const FireCauseChoice& causes)
{
    // Sets members only; storing them is left to the caller's Edit and Update.
    row.m_Lightning = causes.Type() == FireCauseType::Lightning ? 1 : 0;
    row.m_Human = causes.Type() == FireCauseType::Human ? 1 : 0;
    // Derived from the other two, so exactly one of the three flags is 1 whatever the choice.
    row.m_All = !row.m_Lightning && !row.m_Human ? 1 : 0;
    // The other choices keep the row's ticked human causes.
    if (row.m_Human)
        row.m_CauseFlag = long(causes.HumanFlags());
}

FireCauseChoice StoredFireCauses(Database* db, const QString& sigStation)
{
    CFireOptionsSet options(db);
    options.m_strFilter = RowFilter(sigStation);
    options.Open();
    return options.IsEOF() ? FireCauseChoice::All() : FireCauseChoice::Of(options);
}

FireOptionsSnapshot::FireOptionsSnapshot(const CFireOptionsSet& row)
{
// The null state is kept beside each value, because a null column could not be told from its
// member's value alone.
#define VTL_FIRE_OPTION_TAKE_(kind, member, column, def) \
    member = row.member;                                 \
    member##Null = row.IsFieldNull(&row.member);
    CFIREOPTIONSSET_COLUMNS(VTL_FIRE_OPTION_TAKE_)
#undef VTL_FIRE_OPTION_TAKE_
}

void FireOptionsSnapshot::Restore(CFireOptionsSet& row) const
{
    row.Edit();
// A column that was null is made null again rather than given the value held in its member. All
// columns go between one Edit and one Update, so they are written together.
#define VTL_FIRE_OPTION_PUT_(kind, member, column, def) \
    if (member##Null)                                   \
        row.SetFieldNull(&row.member);                  \
    else                                                \
        row.member = member;
    CFIREOPTIONSSET_COLUMNS(VTL_FIRE_OPTION_PUT_)
#undef VTL_FIRE_OPTION_PUT_
    row.Update();
}
