/*
 * Keeps terms in three tables tied together by TermID: the term row, its dates and its key
 * probabilities. New ids come from GetNextTermID, which AddTermRow and CopyTerm call just before
 * inserting. Functions that write several statements wrap them in a Transaction and commit last,
 * so leaving early or by an exception skips the commit. AddTermRow and DeleteTermPercentiles open
 * none and rely on the caller's when they are one step of several.
 */
#include "season/TermStorage.h"

#include "database/CTermPercentilesSet.h"
#include "database/CTermsSet.h"
#include "platform/db/Database.h"

namespace {

QVariant DateParam(const DateTime& date)
{
    // An invalid date becomes a null parameter, so the column gets NULL instead of the text of a
    // date that does not exist.
    return date.GetStatus() == DateTime::valid ? QVariant(QString::fromStdString(date.ToDbText()))
                                               : QVariant();
}

} // namespace

long GetNextTermID(Database& db)
{
    CTermsSet terms(&db);
    // The search for a gap works only on ascending ids.
    terms.m_strSort = QStringLiteral("[TermID]");
    terms.Open();
    long candidate = 1;
    bool first = true;
    for (; !terms.IsEOF(); terms.MoveNext()) {
        if (terms.IsFieldNull(&terms.m_TermID))
            continue;
        const long id = terms.m_TermID;
        if (first) {
            first = false;
            // A first id of 1 or less moves the candidate to 2; a first id above 1 stops the loop
            // below at once and gives 1.
            if (id <= 1) {
                candidate = 2;
                continue;
            }
        }
        // With ids 1, 2, 4 the candidate goes to 2, then to 3, and 4 is greater than 3, so 3 is
        // returned. Without a gap the loop runs out and the candidate is one past the last id.
        if (id > candidate)
            break;
        ++candidate;
    }
    return candidate;
}

long CopyTerm(Database& db, long termId)
{
    Transaction trans(db);
    const long newId = GetNextTermID(db);
    db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlTerm] ([TermID],[SIG_Station],[Name],[StartDate],[Comment]) "
                                 "SELECT ?,[SIG_Station],[Name],[StartDate],[Comment] FROM [vtlTerm] "
                                 "WHERE [TermID] = ? LIMIT 1"),
                  {qlonglong(newId), qlonglong(termId)});
    db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlTermDates] ([TermID],[Year],[Date],[Comment]) "
                                 "SELECT ?,[Year],[Date],[Comment] FROM [vtlTermDates] WHERE [TermID] = ? "
                                 "ORDER BY [Year], rowid"),
                  {qlonglong(newId), qlonglong(termId)});
    // Rows may already be stored under the new id even though no term uses it. Without this delete
    // they would mix with the copied ones.
    DeleteTermPercentiles(db, newId);
    db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlTermPercentiles] ([TermID],[Percentile]) "
                                 "SELECT ?,[Percentile] FROM [vtlTermPercentiles] WHERE [TermID] = ? "
                                 "ORDER BY rowid"),
                  {qlonglong(newId), qlonglong(termId)});
    trans.Commit();
    return newId;
}

void InitTermPercentiles(Database& db, long termId)
{
    Transaction trans(db);
    const QVariant any = db.QueryValue(
        QStringLiteral("SELECT COUNT(*) FROM [vtlTermPercentiles] WHERE [TermID] = ?"), {qlonglong(termId)});
    // Existing probabilities are left alone, so a second call changes nothing. When no rows are
    // stored under -1, the term simply stays without any.
    if (any.toLongLong() == 0) {
        db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlTermPercentiles] ([TermID],[Percentile]) "
                                     "SELECT ?,[Percentile] FROM [vtlTermPercentiles] WHERE [TermID] = -1 "
                                     "ORDER BY rowid"),
                      {qlonglong(termId)});
    }
    trans.Commit();
}

void DeleteTermPercentiles(Database& db, long termId)
{
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlTermPercentiles] WHERE [TermID] = ?"), {qlonglong(termId)});
}

void DeleteTerm(Database& db, long termId)
{
    Transaction trans(db);
    // A deleted id can be handed out again by GetNextTermID, so the dates and probabilities must
    // go with the term or a later term would take them over.
    DeleteTermPercentiles(db, termId);
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlTermDates] WHERE [TermID] = ?"), {qlonglong(termId)});
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlTerm] WHERE [TermID] = ?"), {qlonglong(termId)});
    trans.Commit();
}

long AddTermRow(Database& db, const QString& sigStation, const DateTime& startDate, const QString& comment)
{
    // The id is only looked up here, not reserved; it is taken once the insert below has run. Two
    // lookups in a row without an insert give the same id.
    const long id = GetNextTermID(db);
    db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlTerm] ([TermID],[SIG_Station],[Name],[StartDate],[Comment]) "
                                 "VALUES (?,?,?,?,?)"),
                  {qlonglong(id), sigStation, QString(QLatin1String("")), DateParam(startDate), comment});
    return id;
}

long CreateTerm(Database& db, const QString& sigStation)
{
    Transaction trans(db);
    const long id = AddTermRow(db, sigStation, DateTime(1985, 1, 1, 0, 0, 0));
    InitTermPercentiles(db, id);
    trans.Commit();
    return id;
}

bool StoreTermDates(Database& db, long termId, const QString& name, const QString& comment,
                    const DateTime& startDate, const std::vector<TermDatesData>& rows, const double* coeffs)
{
    Transaction trans(db);
    const QVariant exists =
        db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlTerm] WHERE [TermID] = ?"), {qlonglong(termId)});
    // Nothing has been written at this point, so returning without Commit loses nothing.
    if (exists.toLongLong() == 0)
        return false;
    const QString start = QString::fromStdString(startDate.ToDbText());
    // coeffs must point to three values. When it is null the stored coefficients stay unchanged.
    if (coeffs)
        db.ExecuteSQL(QStringLiteral("UPDATE [vtlTerm] SET [Name] = ?, [Comment] = ?, [StartDate] = ?, "
                                     "[Coeff1] = ?, [Coeff2] = ?, [Coeff3] = ? WHERE [TermID] = ?"),
                      {name, comment, start, coeffs[0], coeffs[1], coeffs[2], qlonglong(termId)});
    else
        db.ExecuteSQL(QStringLiteral("UPDATE [vtlTerm] SET [Name] = ?, [Comment] = ?, [StartDate] = ? WHERE [TermID] = ?"),
                      {name, comment, start, qlonglong(termId)});
    // rows is the complete new list: a date missing from it is gone afterwards, and an empty list
    // leaves the term without dates. Rows are not merged by year.
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlTermDates] WHERE [TermID] = ?"), {qlonglong(termId)});
    PreparedStatement insert(db, QStringLiteral("INSERT INTO [vtlTermDates] ([TermID],[Year],[Date],"
                                                "[Comment]) VALUES (?,?,?,?)"));
    for (const TermDatesData& row : rows)
        insert.Execute({qlonglong(termId), row.year, DateParam(row.date), row.comment.left(kTermDateCommentWidth)});
    trans.Commit();
    return true;
}

std::vector<double> ReadTermPercentiles(Database& db, long termId, bool sorted)
{
    std::vector<double> values;
    CTermPercentilesSet set(&db);
    set.m_strFilter = QStringLiteral("[TermID] = %1").arg(termId);
    if (sorted)
        set.m_strSort = QStringLiteral("[Percentile]");
    set.Open();
    for (; !set.IsEOF(); set.MoveNext())
        values.push_back(set.m_Percentile);
    return values;
}

void StoreTermPercentiles(Database& db, long termId, const std::vector<double>& values)
{
    Transaction trans(db);
    // An empty list leaves no rows, and a later InitTermPercentiles would then give the term the
    // defaults again. With termId -1 this changes what terms initialised from now on receive, not
    // those that already have their own rows.
    DeleteTermPercentiles(db, termId);
    PreparedStatement insert(db, QStringLiteral("INSERT INTO [vtlTermPercentiles] ([TermID],[Percentile]) VALUES (?,?)"));
    for (double v : values)
        insert.Execute({qlonglong(termId), v});
    trans.Commit();
}
