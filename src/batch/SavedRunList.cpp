/*
 * Turns the joined run recordset into display rows and gives the restore list its headings and
 * cell texts. ReadSavedRuns formats the year and date ranges once while reading, so SavedRunCell
 * merely picks a field by column number.
 */
#include "batch/SavedRunList.h"

#include "database/CRunSaveViewSet.h"
#include "platform/text/CFormat.h"

namespace {

// Trims before cutting, so " January" gives "Jan" and not " Ja".
QString Month3(const QString& month)
{
    return month.trimmed().left(3);
}

} // namespace

std::vector<SavedRunRow> ReadSavedRuns(CRunSaveViewSet& runs)
{
    std::vector<SavedRunRow> rows;
    if (!runs.IsOpen())
        return rows;
    for (runs.MoveFirst(); !runs.IsEOF(); runs.MoveNext()) {
        SavedRunRow r;
        r.hasRunID = !runs.IsFieldNull(&runs.m_runID);
        // A null id is stored as 0; hasRunID is what tells it from a real number.
        r.runID = r.hasRunID ? long(runs.m_runID) : 0;
        r.sigStation = runs.IsFieldNull(&runs.m_SIG_Station) ? QStringLiteral("Station") : runs.m_SIG_Station;
        if (!runs.IsFieldNull(&runs.m_StartYear) && !runs.IsFieldNull(&runs.m_EndYear))
            r.years = CFormat("%4d-%4d", int(runs.m_StartYear), int(runs.m_EndYear));
        // One null part leaves the whole filter text empty. June 5 to September 30 gives "Jun  5 -
        // Sep 30": the padding keeps the texts aligned.
        if (!runs.IsFieldNull(&runs.m_StartMonth) && !runs.IsFieldNull(&runs.m_EndMonth) &&
            !runs.IsFieldNull(&runs.m_StartDay) && !runs.IsFieldNull(&runs.m_EndDay))
            r.annualFilter = CFormat("%-3s %2d - %-3s %2d", Month3(runs.m_StartMonth).toUtf8().constData(),
                                               int(runs.m_StartDay), Month3(runs.m_EndMonth).toUtf8().constData(),
                                               int(runs.m_EndDay));
        r.description = runs.m_RunDescription;
        r.createdOn = runs.m_CreatedOn;
        r.lastRun = runs.m_LastRun;
        r.included = !runs.IsFieldNull(&runs.m_BatchInc) && runs.m_BatchInc == 1;
        rows.push_back(std::move(r));
    }
    // The loop leaves the recordset past its last row, so it is put back on the first one for the
    // caller, unless there are no records.
    if (runs.GetRecordCount() > 0)
        runs.MoveFirst();
    return rows;
}

// Built on the first call and shared afterwards. The order must match the column numbers in
// SavedRunCell.
const std::vector<QString>& SavedRunHeadings()
{
    static const std::vector<QString> headings = {
        QStringLiteral("RunID"),       QStringLiteral("SIG/Sta"), QStringLiteral("Years"),
        QStringLiteral("Ann. Filter"), QStringLiteral("Description"), QStringLiteral("Created"),
        QStringLiteral("LastRun")};
    return headings;
}

QString SavedRunCell(const SavedRunRow& row, int col)
{
    switch (col) {
    case 0:
        // A run without an id shows an empty cell, not the 0 held in runID.
        return row.hasRunID ? QString::number(row.runID) : QString();
    case 1:
        return row.sigStation;
    case 2:
        return row.years;
    case 3:
        return row.annualFilter;
    case 4:
        return row.description;
    case 5:
        return row.createdOn;
    case 6:
        return row.lastRun;
    default:
        return QString();
    }
}
