#include "season/TermStorage.h"

#include "database/CTermsSet.h"
#include "platform/db/Database.h"

namespace {

QVariant DateParam(const DateTime& date)
{
    return date.GetStatus() == DateTime::valid ? QVariant(QString::fromStdString(date.ToDbText()))
                                               : QVariant();
}

} // namespace

long GetNextTermID(Database& db)
{
    CTermsSet terms(&db);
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
            if (id <= 1) {
                candidate = 2;
                continue;
            }
        }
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
    DeleteTermPercentiles(db, termId);
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlTermDates] WHERE [TermID] = ?"), {qlonglong(termId)});
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlTerm] WHERE [TermID] = ?"), {qlonglong(termId)});
    trans.Commit();
}

long AddTermRow(Database& db, const QString& sigStation, const DateTime& startDate, const QString& comment)
{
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
