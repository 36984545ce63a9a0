/*
 * Pairs weather rows with their station's options row and uses it to pick observed or estimated
 * values. EnsureSowOptions finds or creates that row for the current m_StationID; ChooseSOW and
 * ChooseWetFlag then read its usage codes. Neither checks the station, so EnsureSowOptions must
 * run again after moving to another station's row.
 */
#include "database/CWxSet.h"

#include "platform/db/SqlText.h"

CWxSet::CWxSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CWXSET_COLUMNS)
}

CWxSet::~CWxSet() = default;

QString CWxSet::GetDefaultSQL() const
{
    return QStringLiteral("[WXObs]");
}

void CWxSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CWXSET_COLUMNS)
}

void CWxSet::EnsureSowOptions()
{
    if (m_pSowOptions) {
        m_pSowOptions->m_SIG_Station = m_pSowOptions->m_SIG_Station.trimmed();
        if (m_pSowOptions->m_SIG_Station != m_StationID)
            m_pSowOptions.reset();
    }
    if (!m_pSowOptions) {
        auto options = std::make_unique<CSowOptionsSet>(m_pDatabase);
        options->m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(m_StationID);
        options->Open();
        if (options->IsBOF() || options->IsEOF()) {
            options->AddNew();
            options->m_SIG_Station = m_StationID;
            options->m_SOW_Usage = 0;
            options->m_WetFlag_Usage = 0;
            options->Update();
            options->Requery();
        }
        // Handed over only once the row exists, so an exception above leaves m_pSowOptions null.
        m_pSowOptions = std::move(options);
    }
}

void CWxSet::EnsureSowOptionsRow(Database* pDatabase, const QString& stationID)
{
    // This set is never opened; the lookup needs only its database and m_StationID.
    CWxSet wx(pDatabase);
    wx.m_StationID = stationID;
    wx.EnsureSowOptions();
}

namespace {

// The values must be references to rs's own members, because IsFieldNull identifies a field by its
// address.
long ChooseValue(long usage, const CWxSet& rs, const long& observed, const long& estimated)
{
    const bool hasObserved = !rs.IsFieldNull(&observed);
    const bool hasEstimated = !rs.IsFieldNull(&estimated);
    switch (usage) {
    case 1:
        return hasEstimated ? estimated : 0;
    case 2:
        return hasObserved ? observed : 0;
    default:
        // An observed 0 still wins over an estimate of 3; only null falls through.
        if (hasObserved)
            return observed;
        return hasEstimated ? estimated : 0;
    }
}

} // namespace

long CWxSet::ChooseSOW() const
{
    const long usage = m_pSowOptions ? m_pSowOptions->m_SOW_Usage : 0;
    return ChooseValue(usage, *this, m_SOW, m_SR_SOW);
}

long CWxSet::ChooseWetFlag() const
{
    const long usage = m_pSowOptions ? m_pSowOptions->m_WetFlag_Usage : 0;
    return ChooseValue(usage, *this, m_WetFlag, m_SR_WetFlag);
}
