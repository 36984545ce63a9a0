/*
 * Checks a pocket card's input, writes the card to the database, and builds the filter and sort
 * text for its fire list. CheckPocketCardInput and WriteCardColumns both read fire dates through
 * ParseFireDate, so under one default locale a date that passes the check is stored as that same
 * date. StorePocketCard does not check its input, so the check has to come before it. It also
 * works with the global g_nCurrentRunID, which it puts back when an exception ends the write.
 */
#include "season/PocketCardStore.h"

#include "database/CFireAssocSet.h"
#include "database/CPocketCardSet.h"
#include "database/CRunPocketCardSet.h"
#include "database/CRunSave.h"
#include "database/CVantrelSet.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

namespace {

// Serves both the card row and the run's copy of it, so the two cannot drift apart. The caller
// must have put the row into AddNew or Edit, and must call Update afterwards.
template <class Row> void WriteCardColumns(Row& row, const PocketCardInput& in)
{
    row.m_Index = in.indexName;
    row.m_CP = in.cp;
    row.m_ExtraVar = in.extraVar.trimmed();
    row.m_FireDangerArea = in.areaName;
    row.m_AreaBitmap = in.bitmapPath.trimmed();
    row.m_PastExperience = in.pastExperience;
    row.m_RH = static_cast<short>(in.rh);
    row.m_Temp = static_cast<short>(in.temp);
    row.m_WindSpeed = static_cast<short>(in.windSpeed);
    row.m_LiveFM = static_cast<short>(in.extraValue);
    row.m_Year1 = static_cast<short>(in.year1);
    row.m_Year2 = static_cast<short>(in.year2);
    QString* names[3] = {&row.m_Fire1, &row.m_Fire2, &row.m_Fire3};
    DateTime* dates[3] = {&row.m_Fire1Date, &row.m_Fire2Date, &row.m_Fire3Date};
    for (int n = 0; n < 3; ++n) {
        // A blank name is stored as a single space with a null date, whatever its dateText holds.
        const QString name = in.fires[n].name.trimmed();
        *names[n] = name.isEmpty() ? QStringLiteral(" ") : name;
        DateTime date;
        if (!name.isEmpty())
            date = ParseFireDate(in.fires[n].dateText);
        else
            date.SetStatus(DateTime::null);
        *dates[n] = date;
    }
    row.m_Line1 = in.lines[0];
    row.m_Line2 = in.lines[1];
    row.m_Line3 = in.lines[2];
    row.m_NWCGStd = in.bNwcgStd ? 1 : 0;
    row.m_RespAgency = in.respAgency;
    row.m_pcRyVal = in.redYellow;
    row.m_pcGyVal = in.greenYellow;
    row.m_pcYVal = in.yellow;
}

} // namespace

QString CheckBackgroundPercents(int redYellow, int yellow, int greenYellow)
{
    // The range is tested before the sum because a sum of 100 alone proves little: 120, -30 and 10
    // also add up to 100.
    for (const int p : {redYellow, yellow, greenYellow})
        if (p < 0 || p > 100)
            return QStringLiteral("ERROR: Percents must be in range 0 - 100!");
    if (redYellow + yellow + greenYellow != 100)
        return QStringLiteral("ERROR: Percents must sum to 100!");
    return {};
}

// The first form that reads the text wins, so the order matters. With a short form of dd/MM/yyyy,
// "03/04/2020" is 3 April, and the month-first reading is not reached.
DateTime ParseFireDate(const QString& text, const QLocale& locale)
{
    const QString t = text.trimmed();
    QDate date;
    QString shortFull = locale.dateFormat(QLocale::ShortFormat);
    // A short form such as M/d/yy also gets a four-digit variant, M/d/yyyy. The test is needed
    // because replacing "yy" inside "yyyy" would double it to eight letters.
    if (!shortFull.contains(QLatin1String("yyyy")))
        shortFull.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    for (const QString& format : {locale.dateFormat(QLocale::ShortFormat), shortFull, locale.dateFormat(QLocale::LongFormat),
                                  QStringLiteral("M/d/yyyy"), QStringLiteral("M/d/yy"), QStringLiteral("yyyy-MM-dd")}) {
        date = locale.toDate(t, format);
        if (!date.isValid())
            continue;
        // Qt puts "yy" in the 1900s; two-digit years follow the program's rule.
        if (format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy")))
            date = QDate(DateTime::FullYear(date.year() % 100), date.month(), date.day());
        break;
    }
    DateTime result;
    // When no form matched, date still holds the last failed attempt. Empty text ends here too, as
    // invalid and not as null.
    if (date.isValid())
        result.SetDate(date.year(), date.month(), date.day());
    else
        result.SetStatus(DateTime::invalid);
    return result;
}

QString FormatFireDate(const DateTime& date, const QLocale& locale)
{
    // Null and invalid dates both come out as empty text, so a fire stored without a name shows no
    // date.
    if (date.GetStatus() != DateTime::valid)
        return {};
    return locale.toString(QDate(date.GetYear(), date.GetMonth(), date.GetDay()), QLocale::ShortFormat);
}

QString CheckPocketCardInput(const PocketCardInput& in)
{
    if (in.varIndex < 0)
        return QStringLiteral("ERROR: An Index must be selected.\n");
    QString area = in.areaName;
    // Trims a copy and only at the end, so a name made of spaces counts as missing. The stored
    // area name keeps its spaces.
    while (area.endsWith(QLatin1Char(' ')))
        area.chop(1);
    if (area.isEmpty())
        return QStringLiteral("ERROR: Area name must be filled in.\n");
    if (in.respAgency.isEmpty())
        return QStringLiteral("ERROR: Responsible Agency can not be blank.\n");
    if (in.respAgency.size() > 35)
        return QStringLiteral("ERROR: Responsible Agency field is limited to 35 characters.\n");
    for (int n = 0; n < 3; ++n) {
        // The date of a nameless fire is not checked, since WriteCardColumns stores null for it
        // anyway.
        if (in.fires[n].name.trimmed().isEmpty())
            continue;
        // Name and date text go into one arg call, so a fire name that itself contains "%3" is not
        // taken for a place marker.
        if (ParseFireDate(in.fires[n].dateText).GetStatus() != DateTime::valid)
            return QStringLiteral("ERROR: The date of fire %1 (%2) cannot be read: \"%3\".\n")
                .arg(n + 1)
                .arg(in.fires[n].name.trimmed(), in.fires[n].dateText);
    }
    return CheckBackgroundPercents(in.redYellow, in.yellow, in.greenYellow);
}

void StorePocketCard(CPocketCardSet& card, CVantrelSet* pSet, const PocketCardInput& in)
{
    // The run rows and the card row share the card's connection, which lets one transaction cover
    // both.
    Database* db = card.m_pDatabase;
    const int savedRun = g_nCurrentRunID;
    try {
        // The transaction lives inside the try block, so it is already gone when the handler
        // resets the run number and passes the exception on.
        Transaction t(*db);
        CRunSave save(db);
        // Without a working set no run is saved, but the card row below is still written.
        if (save.IsSaveOn() && pSet) {
            save.SaveRun(QStringLiteral("Pocket Card"), pSet);
            save.SaveClimateOptions(pSet);
            save.SaveFireOptions(pSet);
            save.SaveOption(g_nCurrentRunID, 7, 0, QString(), QString(), pSet);
            CRunPocketCardSet run(db);
            // Reads the run number after SaveRun, so the row belongs to the run just saved. An
            // existing row of that run is edited, not doubled.
            run.m_strFilter = QStringLiteral("[runID] = %1").arg(g_nCurrentRunID);
            run.Open();
            if (run.IsEOF()) {
                run.AddNew();
                run.m_runID = g_nCurrentRunID;
            } else {
                run.Edit();
            }
            // Set here because WriteCardColumns leaves it out. The value is the zero-based index,
            // VarID - 1.
            run.m_varID = in.varIndex;
            WriteCardColumns(run, in);
            run.Update();
            run.Close();
        }
        card.Edit();
        WriteCardColumns(card, in);
        card.Update();
        t.Commit();
    } catch (...) {
        g_nCurrentRunID = savedRun;
        throw;
    }
}

QString PocketCardFireFilter(const CVantrelSet& ws, QString* error)
{
    // A value longer than six characters loses its first six: "123456AB" is looked up as "AB",
    // while "123456" is used whole.
    QString key = ws.m_SIGStation;
    if (key.size() > 6)
        key = key.mid(6);
    CFireAssocSet assoc(ws.m_pDatabase);
    assoc.m_strFilter = QStringLiteral("[SIG/Station] = ") + SqlQuote(key);
    assoc.Open();
    // *error is written only on this path and is not cleared on success, so callers should start
    // with an empty string.
    if (assoc.IsEOF()) {
        assoc.Close();
        if (error)
            *error = QStringLiteral("ERROR:No fire associations specified.");
        return {};
    }
    QStringList terms;
    // Each row adds at most one term, for the narrowest id it has. A row with a subunit is not
    // widened to its unit or region.
    for (; !assoc.IsEOF(); assoc.MoveNext()) {
        if (!assoc.IsFieldNull(&assoc.m_SubunitID))
            terms << QStringLiteral("[SubunitID] = %1").arg(assoc.m_SubunitID);
        else if (!assoc.IsFieldNull(&assoc.m_UnitID))
            terms << QStringLiteral("[UnitID] = %1").arg(assoc.m_UnitID);
        else if (!assoc.IsFieldNull(&assoc.m_RegionID))
            terms << QStringLiteral("[RegionID] = %1").arg(assoc.m_RegionID);
    }
    assoc.Close();
    QString dates;
    ws.BuildAnnualFilter(dates, QStringLiteral("Discovery"), false, false);
    // Associations exist but none has an id, so only the date condition limits the fires.
    if (terms.isEmpty())
        return dates;
    // The brackets are needed because "and" binds tighter than "or" in SQL. Without them the dates
    // would limit only the last association.
    return QStringLiteral("(%1) and (%2)").arg(terms.join(QStringLiteral(" or ")), dates);
}

// Values other than 1 and 2 fall back to discovery order.
QString PocketCardFireSort(int order)
{
    if (order == 1)
        return QStringLiteral("[FireName]");
    if (order == 2)
        return QStringLiteral("[TotalAcres] DESC");
    return QStringLiteral("[Discovery]");
}
