/*
 * Turns the rows of a candidate set into the text of a 23-column table, exports that table as CSV
 * and deletes rows from it. The column number is the key throughout: it picks the heading, width,
 * cell text, sort clause and visibility, so the tables and switches here must keep one common
 * order. The CSV is built from the same cell texts and visibility rule as the window. Reading a
 * cell leaves the set where it stands, but the CSV walk and the deletion move its cursor, so a
 * caller must not rely on its current row afterwards.
 */
#include "fireanalysis/CandidatesList.h"

#include "database/CCandidateSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "exchange/ExportFiles.h"
#include "platform/file/ShownFile.h"
#include "platform/db/Database.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"

#include <QFile>

namespace CandidatesList {

namespace {

const char* const kHeadings[kColumns] = {
    "SIG/Station", "Years",     "Annual Filter", "Variable",  "Model",       "Greenup",
    "Freeze",      "FD Type",   "FD R^2",        "FD Chi^2",  "FD P-Val",    "FD P-Range",
    "LFD Acres",   "LFD R^2",   "LFD Chi^2",     "LFD P-Val", "LFD P-Range", "MFD Fires",
    "MFD R^2",     "MFD Chi^2", "MFD P-Val",     "MFD P-Range", "Comment"};

// Runs in the order of kHeadings, with underscores in place of spaces; a column added or moved
// there has to change here too.
const char* const kCsvHeadings[kColumns] = {
    "SIG/Station", "Years",     "Annual_Filter", "Variable",  "Model",       "Greenup",
    "Freeze",      "FD_Type",   "FD_R^2",        "FD_Chi^2",  "FD_P-Val",    "FD_P-Range",
    "LFD_Acres",   "LFD_R^2",   "LFD_Chi^2",     "LFD_P-Val", "LFD_P-Range", "MFD_Fires",
    "MFD_R^2",     "MFD_Chi^2", "MFD_P-Val",     "MFD_P-Range", "Comment"};

// Field lists without ORDER BY, indexed by column. Entries after the first end in the station,
// which settles the order of rows with equal values.
const char* const kAscending[kColumns] = {
    "[SIG_Station],[StartYear],[EndYear]",
    "[StartYear],[EndYear],[SIG_Station]",
    "[StartMonth],[StartDay],[EndMonth],[EndDay],[SIG_Station]",
    "[VarName],[SIG_Station]",
    "[MODEL],[SIG_Station]",
    "[GreenJulian],[SIG_Station]",
    "[FreezeJulian],[SIG_Station]",
    "[FD_Type],[SIG_Station]",
    "[FD_R2],[SIG_Station]",
    "[FD_Chi2],[SIG_Station]",
    "[FD_PVal],[SIG_Station]",
    "[FD_PMin],[FD_PMax],[SIG_Station]",
    "[LFD_Acres],[SIG_Station]",
    "[LFD_R2],[SIG_Station]",
    "[LFD_Chi2],[SIG_Station]",
    "[LFD_PVal],[SIG_Station]",
    "[LFD_PMin],[LFD_PMax],[SIG_Station]",
    "[MFD_NumFires],[SIG_Station]",
    "[MFD_R2],[SIG_Station]",
    "[MFD_Chi2],[SIG_Station]",
    "[MFD_PVal],[SIG_Station]",
    "[MFD_PMin],[MFD_PMax],[SIG_Station]",
    "[Comment],[SIG_Station]"};

const char* const kDescending[kColumns] = {
    "[SIG_Station] DESC,[StartYear] DESC,[EndYear]",
    "[StartYear] DESC,[EndYear],[SIG_Station]",
    "[StartMonth] DESC,[StartDay] DESC,[EndMonth] DESC,[EndDay] DESC,[SIG_Station]",
    "[VarName] DESC,[SIG_Station]",
    "[MODEL] DESC,[SIG_Station]",
    "[GreenJulian] DESC,[SIG_Station]",
    "[FreezeJulian] DESC,[SIG_Station]",
    "[FD_Type] DESC,[SIG_Station]",
    "[FD_R2] DESC,[SIG_Station]",
    "[FD_Chi2] DESC,[SIG_Station]",
    "[FD_PVal] DESC,[SIG_Station]",
    "[FD_PMax] DESC,[FD_PMin] DESC,[SIG_Station]",
    "[LFD_Acres] DESC,[SIG_Station]",
    "[LFD_R2] DESC,[SIG_Station]",
    "[LFD_Chi2] DESC,[SIG_Station]",
    "[LFD_PVal] DESC,[SIG_Station]",
    "[LFD_PMax] DESC,[LFD_PMin] DESC,[SIG_Station]",
    "[MFD_NumFires] DESC,[SIG_Station]",
    "[MFD_R2] DESC,[SIG_Station]",
    "[MFD_Chi2] DESC,[SIG_Station]",
    "[MFD_PVal] DESC,[SIG_Station]",
    "[MFD_PMax] DESC,[MFD_PMin] DESC,[SIG_Station]",
    "[Comment] DESC,[SIG_Station]"};

// The fit statistics of one model kind: R^2, Chi^2, P-Val, P-Range.
QString Fit(const CCandidateSet& s, int k, const double& r2, const double& chi2,
            const double& pval, const double& pmin, const double& pmax)
{
    // The null test goes by the address of the field, which is why the values come in as
    // references to the set's own members; a parameter taken by value would have an address the
    // set does not know.
    const auto null = [&s](const void* f) { return s.IsFieldNull(f); };
    switch (k) {
    case 0: return null(&r2) ? QString() : CFormat("%.2f", r2);
    case 1: return null(&chi2) ? QString() : CFormat("%.2f", chi2);
    case 2: return null(&pval) ? QString() : CFormat("%.4f", pval);
    // A range needs both bounds; with either one null the cell stays empty.
    default:
        return null(&pmin) || null(&pmax) ? QString() : CFormat("%.2f - %.2f", pmin, pmax);
    }
}

// The year is dropped: 1 May of any year gives "5/1". A null or invalid date gives an empty text.
QString MonthDay(const CCandidateSet& s, const DateTime& date)
{
    if (s.IsFieldNull(&date) || date.GetStatus() != DateTime::valid)
        return QString();
    return CFormat("%d/%d", date.GetMonth(), date.GetDay());
}

} // namespace

QString Heading(int col)
{
    return col >= 0 && col < kColumns ? QString::fromLatin1(kHeadings[col]) : QString();
}

int Width(int col)
{
    switch (col) {
    // The station, the annual filter and the three P-Range columns hold longer texts than the
    // single values.
    case 0: case 2: case 11: case 16: case 21: return 88;
    case kComment: return 220;
    default: return 66;
    }
}

QString CellText(const CCandidateSet& s, int col)
{
    const auto null = [&s](const void* f) { return s.IsFieldNull(f); };
    switch (col) {
    case 0: return null(&s.m_SIG_Station) ? QString() : s.m_SIG_Station;
    case 1:
        return null(&s.m_StartYear) || null(&s.m_EndYear)
                   ? QString()
                   : CFormat("%d - %d", int(s.m_StartYear), int(s.m_EndYear));
    // The months are stored as names and shown as numbers, so a season from the first of May to
    // the end of October reads "5/1 - 10/31". One null part empties the whole cell.
    case 2:
        return null(&s.m_StartMonth) || null(&s.m_StartDay) || null(&s.m_EndMonth) ||
                       null(&s.m_EndDay)
                   ? QString()
                   : CFormat("%d/%d - %d/%d", MonthNameToNumber(s.m_StartMonth.trimmed()),
                                       int(s.m_StartDay), MonthNameToNumber(s.m_EndMonth.trimmed()),
                                       int(s.m_EndDay));
    case 3: return null(&s.m_VarName) ? QString() : s.m_VarName;
    case 4: return null(&s.m_MODEL) ? QString() : s.m_MODEL;
    case 5: return MonthDay(s, s.m_GreenJulian);
    case 6: return MonthDay(s, s.m_FreezeJulian);
    case 7: return null(&s.m_FD_Type) ? QString() : s.m_FD_Type.trimmed();
    // Subtracting the group's first statistic column gives Fit its 0 to 3. Column 15 less 13 is 2,
    // the large-fire-day P-Val with four decimals.
    case 8: case 9: case 10: case 11:
        return Fit(s, col - 8, s.m_FD_R2, s.m_FD_Chi2, s.m_FD_PVal, s.m_FD_PMin, s.m_FD_PMax);
    case 12: return null(&s.m_LFD_Acres) ? QString() : s.m_LFD_Acres.trimmed();
    case 13: case 14: case 15: case 16:
        return Fit(s, col - 13, s.m_LFD_R2, s.m_LFD_Chi2, s.m_LFD_PVal, s.m_LFD_PMin, s.m_LFD_PMax);
    case 17: return null(&s.m_MFD_NumFires) ? QString() : s.m_MFD_NumFires.trimmed();
    case 18: case 19: case 20: case 21:
        return Fit(s, col - 18, s.m_MFD_R2, s.m_MFD_Chi2, s.m_MFD_PVal, s.m_MFD_PMin, s.m_MFD_PMax);
    case kComment: return null(&s.m_Comment) ? QString() : s.m_Comment;
    default: return QString();
    }
}

QString SortClause(int col, bool descending)
{
    if (col < 0 || col >= kColumns)
        return QString();
    return QString::fromLatin1(descending ? kDescending[col] : kAscending[col]);
}

bool Shown(int col, bool fireDay, bool largeFireDay, bool multiFireDay)
{
    // The groups start at their type, acres or fires column, not always at R^2, so 12 and 17 hide
    // together with the statistics they belong to.
    if (col >= 8 && col <= 11)
        return fireDay;
    if (col >= 12 && col <= 16)
        return largeFireDay;
    if (col >= 17 && col <= 21)
        return multiFireDay;
    return col >= 0 && col < kColumns;
}

QString CsvText(CCandidateSet& set, bool fd, bool lfd, bool mfd)
{
    const QString crlf = QStringLiteral("\r\n");
    QStringList header;
    for (int c = 0; c < kColumns; ++c)
        if (Shown(c, fd, lfd, mfd))
            header << QString::fromLatin1(kCsvHeadings[c]);
    QString text = header.join(QLatin1Char(',')) + crlf;
    // An empty set gives the header line alone and is left before any cursor move.
    if (set.IsBOF() && set.IsEOF())
        return text;
    for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
        QStringList cells;
        for (int c = 0; c < kColumns; ++c)
            if (Shown(c, fd, lfd, mfd))
                cells << QuoteDelimited(CellText(set, c).trimmed(), QStringLiteral(","));
        text += cells.join(QLatin1Char(',')) + crlf;
    }
    // The walk ends past the last row; this puts the set back on a record, the first one, not the
    // one it stood on before.
    set.MoveFirst();
    return text;
}

bool ExportCsv(CCandidateSet& set, const QString& path, bool fd, bool lfd, bool mfd)
{
    if (!WriteShownFile(path, CsvText(set, fd, lfd, mfd).toUtf8())) {
        GetPrompt().Message(QStringLiteral("Error opening %1 as output.").arg(path));
        return false;
    }
    return true;
}

void DeleteRange(CCandidateSet& set, long first, long last)
{
    const long rows = set.GetRecordCount();
    // With an empty set this makes last 0, so the check below returns without a transaction or a
    // requery.
    last = std::min(last, rows);
    if (first < 1 || last < first)
        return;
    Transaction transaction(*set.m_pDatabase);
    set.SetAbsolutePosition(first);
    if (!set.IsEOF() && !set.IsBOF())
        set.Delete();
    // The first row is already gone, so the loop runs once for each further row: first 3 and last
    // 5 delete row 3 above, then rows 4 and 5 here. Each MoveNext steps off the row just deleted.
    for (long k = first; k < last; ++k) {
        if (set.IsEOF())
            break;
        set.MoveNext();
        if (!set.IsEOF())
            set.Delete();
    }
    transaction.Commit();
    set.Requery();
}

} // namespace CandidatesList
