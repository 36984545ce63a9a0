/*
 * Reads pocket card rows and supplies a standard card for a SIG or station that has none.
 */
#include "database/CPocketCardSet.h"

#include "platform/db/SqlText.h"

CPocketCardSet::CPocketCardSet(Database* pDatabase)
    : Recordset(pDatabase)
{
    VTL_SET_FIELD_DEFAULTS(CPOCKETCARDSET_COLUMNS)
}

QString CPocketCardSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlPocketCard]");
}

void CPocketCardSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CPOCKETCARDSET_COLUMNS)
}

int CPocketCardSet::LoadOrDefault(const QString& sigStation, bool storeNew)
{
    // The set may be reused for another card; closing it first lets the new filter take effect on
    // Open.
    if (IsOpen())
        Close();
    m_strSort = QStringLiteral("[SIG/Station]");
    // The brackets keep the slash part of the column name, and quoting lets an apostrophe in the
    // name pass.
    m_strFilter = QStringLiteral("[SIG/Station] = ") + SqlQuote(sigStation);
    Open();
    if (IsBOF() || IsEOF()) {
        // The columns not set here (bitmap, fuel model name, years, fires,
        // extra variable) stay null.
        if (storeNew)
            AddNew();
        // The new row must carry the filtered key, or the Requery below would not find it.
        m_SIGStation = sigStation;
        m_FireDangerArea = QStringLiteral("(Fire Danger Area)");
        m_Index = QStringLiteral("Burning Index");
        m_Line1 = QStringLiteral("(Fire Danger Area)");
        m_Line2 = QStringLiteral("(Forecast Zone)");
        m_Line3 = QStringLiteral("(Weather Station)");
        m_PastExperience = QStringLiteral("(Past and Local Experience)");
        m_RespAgency = QStringLiteral("Unknown");
        m_pcRyVal = 70;
        m_pcGyVal = 20;
        m_pcYVal = 10;
        m_Temp = 90;
        m_RH = 25;
        m_WindSpeed = 15;
        m_LiveFM = 100;
        m_CP = 90;
        m_NWCGStd = 0;
        if (storeNew) {
            Update();
            // Reads the row back so the set stands on the stored card.
            Requery();
        }
    }
    return 0;
}
