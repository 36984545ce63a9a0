/*
 * Supports the climatology reports with a listing of a station group and with two small operations
 * on the DL_Output table. The listing reads the group name from the working set, walks the group's
 * members and looks up the station record for each, appending lines to text the caller owns. The
 * table functions turn a database exception into a 0 result, so callers test a return value and
 * need no try block.
 */
#include "climatology/CClimAnalysis.h"
#include "climatology/ClimReportFrame.h"
#include "database/CSIGStationSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVantrelSet.h"
#include "output/ReportText.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"

namespace {

// Cuts or pads an ID to exactly six characters so that the list columns line up: "1234" becomes "
// 1234", and "12345678" becomes "123456".
QString Fit6(const QString& id)
{
    return id.left(6).rightJustified(6, QLatin1Char(' '));
}

} // namespace

void CClimAnalysis::FormatSIGStationList(QString* text)
{
    if (!text || !m_pWorkingSet)
        return;
    const QString sigText = m_pWorkingSet->m_SIGStation;
    // The group name starts after a six-character prefix such as "SIG - ", which mid(6) skips
    // below. Text of six characters or fewer holds no group name, so nothing is appended, not even
    // the heading.
    if (sigText.trimmed().size() <= 6)
        return;
    *text += CFormat("\nStations in %s\n", U8(sigText).constData());

    CStationInSIGSet members(m_pDatabase);
    members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(sigText.mid(6).trimmed());
    members.Open();
    CSIGStationSet station(m_pDatabase);
    // This filter matches no row, so the set opens empty. The loop then reuses the one open set,
    // changing its filter and requerying for each member.
    station.m_strFilter = QStringLiteral("1 = 0");
    station.Open();
    for (; !members.IsEOF(); members.MoveNext()) {
        station.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(members.m_StationID.trimmed());
        station.Requery();
        // A member without a station record is still listed, with a blank name and model, so its
        // weight is not lost from the report.
        const bool found = !station.IsEOF();
        const QString name = found ? station.m_Name : QString();
        if (m_bNFDRS) {
            const QString model = found ? FormatModelCode(station) : QString();
            *text += CFormat("    %s - %s Model: %s      Weight: %.2f\n",
                                       U8(Fit6(members.m_StationID)).constData(),
                                       U8(FitText(name, 20)).constData(), U8(model).constData(),
                                       members.m_WeightFactor);
        } else {
            *text += CFormat("    %s - %s Weight: %.2f\n",
                                       U8(Fit6(members.m_StationID)).constData(),
                                       U8(FitText(name, 20)).constData(), members.m_WeightFactor);
        }
    }
}

// Any database error counts as a missing table, so a 0 can also mean that the query failed for
// another reason.
BOOL CClimAnalysis::DLOutputTableExists()
{
    try {
        // Only whether it opens matters; no row is read.
        m_pDatabase->ExecuteSQL(QStringLiteral("SELECT * FROM DL_Output WHERE 0"), {});
        return 1;
    } catch (const DbException&) {
        return 0;
    }
}

// Has no IF NOT EXISTS clause: creating the table when it is already there fails, which is
// reported to the user and returned as 0. DLOutputTableExists can be asked first.
BOOL CClimAnalysis::CreateDLOutputTable()
{
    try {
        m_pDatabase->ExecuteSQL(QStringLiteral(
            "CREATE TABLE [DL_Output] ([ID] INTEGER,[ObsDate] VARCHAR(30) NOT NULL,"
            "CONSTRAINT IDConstraint PRIMARY KEY ([ID]))"));
        return 1;
    } catch (const DbException& e) {
        ReportDBException(e);
        return 0;
    }
}
