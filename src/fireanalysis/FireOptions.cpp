#include "fireanalysis/FireOptions.h"

#include "database/CFireOptionsSet.h"
#include "database/FireCauses.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"

namespace {

QString RowFilter(const QString& sigStation)
{
    return QStringLiteral("[SIG/Station] = ") + SqlQuote(sigStation);
}

} // namespace

std::unique_ptr<CFireOptionsSet> OpenFireOptions(Database* db, const QString& sigStation)
{
    auto options = std::make_unique<CFireOptionsSet>(db);
    options->m_strFilter = RowFilter(sigStation);
    options->Open();
    if (options->IsEOF()) {
        Transaction t(*db);
        options->AddNew();
        options->m_SIGStation = sigStation;
        options->m_Lightning = 0;
        options->m_Human = 0;
        options->m_All = 1;
        options->m_Cumulative = 0;
        options->m_Probability = 0;
        options->m_Both = 1;
        options->m_LFAcres = 10;
        options->m_MFDFires = 5;
        options->m_CauseFlag = long(kAllHumanCauseFlags);
        options->m_VarID = 1;
        options->m_Conditional = 1;
        options->Update();
        t.Commit();
        options->Requery();
    }
    return options;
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
#define VTL_FIRE_OPTION_TAKE_(kind, member, column, def) \
    member = row.member;                                 \
    member##Null = row.IsFieldNull(&row.member);
    CFIREOPTIONSSET_COLUMNS(VTL_FIRE_OPTION_TAKE_)
#undef VTL_FIRE_OPTION_TAKE_
}

void FireOptionsSnapshot::Restore(CFireOptionsSet& row) const
{
    row.Edit();
#define VTL_FIRE_OPTION_PUT_(kind, member, column, def) \
    if (member##Null)                                   \
        row.SetFieldNull(&row.member);                  \
    else                                                \
        row.member = member;
    CFIREOPTIONSSET_COLUMNS(VTL_FIRE_OPTION_PUT_)
#undef VTL_FIRE_OPTION_PUT_
    row.Update();
}
