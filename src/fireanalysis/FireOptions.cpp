#include "fireanalysis/FireOptions.h"

#include "database/CFireOptionsSet.h"
#include "platform/db/SqlText.h"

std::unique_ptr<CFireOptionsSet> OpenFireOptions(Database* db, const QString& sigStation)
{
    auto options = std::make_unique<CFireOptionsSet>(db);
    options->m_strFilter = QStringLiteral("[SIG/Station] = ") + SqlQuote(sigStation);
    options->Open();
    if (options->IsEOF()) {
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
        options->m_CauseFlag = 1022;
        options->m_VarID = 1;
        options->m_Conditional = 1;
        options->Update();
        options->Requery();
    }
    return options;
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
