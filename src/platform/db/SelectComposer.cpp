/*
 * Recognises simple one-table SELECTs and splices a condition, sort keys and a rowid column into a
 * caller's statement. Both jobs work on a token list that must come from the same sql string: the
 * tokens locate the clauses, and their begin and end offsets cut the original text, so the clauses
 * keep the caller's own wording.
 */
#include "platform/db/SelectComposer.h"

// Depth 0 keeps a keyword inside a subquery from matching, and Is accepts unquoted words alone, so
// a column written "order" in quotes is passed over.
int FindTopLevel(const std::vector<SqlToken>& t, size_t from, const char* keyword)
{
    for (size_t k = from; k < t.size(); ++k) {
        if (t[k].depth == 0 && t[k].Is(keyword))
            return static_cast<int>(k);
    }
    return -1;
}

Shape AnalyseSelect(const QString& sql, const std::vector<SqlToken>& t)
{
    Shape shape;
    if (t.size() < 4 || !t[0].Is("SELECT"))
        return shape;
    // With DISTINCT one result row may stand for several table rows, so no single rowid would
    // address it.
    if (t[1].Is("DISTINCT") || t[1].Is("DISTINCTROW") || t[1].Is("ALL") || t[1].Is("TOP"))
        return shape;
    const int from = FindTopLevel(t, 1, "FROM");
    if (from < 2)
        return shape;
    for (int k = 1; k < from; ++k) {
        if (t[k].IsPunct('('))
            return shape; // functions, aggregates, subqueries
    }
    if (from + 1 >= static_cast<int>(t.size()) || !t[from + 1].IsIdentifier())
        return shape;
    if (from + 2 < static_cast<int>(t.size())) {
        // An alias, a comma, a dot or a join after the table name fails this test, which leaves
        // one unqualified table.
        const SqlToken& next = t[from + 2];
        if (!(next.Is("WHERE") || next.Is("ORDER") || next.IsPunct(';')))
            return shape;
    }
    for (const char* kw : {"GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT", "LIMIT", "JOIN"}) {
        if (FindTopLevel(t, from, kw) >= 0)
            return shape;
    }
    shape.keyed = true;
    shape.table = sql.mid(t[from + 1].begin, t[from + 1].end - t[from + 1].begin);
    shape.selectList = sql.mid(t[0].end, t[from].begin - t[0].end).trimmed();
    return shape;
}

QString ComposeSelect(const QString& sql, const std::vector<SqlToken>& t, const QString& filter,
                      const QString& sort, const QString& rowidRef)
{
    size_t n = t.size();
    while (n > 0 && t[n - 1].IsPunct(';'))
        --n;
    // The end of the last token kept: trailing semicolons and comments drop out, so clauses can be
    // appended.
    const int end = n > 0 ? t[n - 1].end : 0;
    const std::vector<SqlToken> body(t.begin(), t.begin() + static_cast<long>(n));

    for (const char* kw : {"UNION", "EXCEPT", "INTERSECT"}) {
        // A WHERE appended to a compound SELECT would belong to its last member alone, so the
        // whole becomes a subquery.
        if (FindTopLevel(body, 0, kw) >= 0) {
            QString wrapped = QStringLiteral("SELECT * FROM (%1)").arg(sql.left(end));
            if (!filter.isEmpty())
                wrapped += QLatin1String(" WHERE ") + filter;
            if (!sort.isEmpty())
                wrapped += QLatin1String(" ORDER BY ") + sort;
            return wrapped;
        }
    }

    const int where = FindTopLevel(body, 1, "WHERE");
    int tailTok = -1; // first of GROUP, HAVING, ORDER, LIMIT after the WHERE
    for (const char* kw : {"GROUP", "HAVING", "ORDER", "LIMIT"}) {
        const int k = FindTopLevel(body, where >= 0 ? static_cast<size_t>(where) : 1, kw);
        if (k >= 0 && (tailTok < 0 || k < tailTok))
            tailTok = k;
    }
    const int tailPos = tailTok >= 0 ? body[tailTok].begin : end;
    // Without a WHERE the head stops where the tail starts, so a new condition still lands ahead
    // of GROUP BY or ORDER BY.
    const int headEnd = where >= 0 ? body[where].begin : tailPos;

    QString out = sql.left(headEnd).trimmed();
    if (!rowidRef.isEmpty())
        out = QStringLiteral("SELECT %1.rowid, ").arg(rowidRef) + out.mid(body[0].end).trimmed();

    QString condition;
    if (where >= 0)
        condition = sql.mid(body[where].end, tailPos - body[where].end).trimmed();
    // AND binds tighter than OR, hence the parentheses: "a = 1 OR b = 2" with filter "c = 3" gives
    // "(a = 1 OR b = 2) AND (c = 3)".
    if (!filter.isEmpty())
        condition = condition.isEmpty() ? filter
                                        : QStringLiteral("(%1) AND (%2)").arg(condition, filter);
    if (!condition.isEmpty())
        out += QLatin1String(" WHERE ") + condition;

    QString tail = sql.mid(tailPos, end - tailPos).trimmed();
    if (!sort.isEmpty()) {
        const int order = FindTopLevel(body, 1, "ORDER");
        const int limit = FindTopLevel(body, 1, "LIMIT");
        if (order >= 0) {
            // Extra keys after the statement's own.
            const int orderEnd = limit > order ? body[limit].begin : end;
            // "ORDER BY a LIMIT 5" with sort "b" becomes "ORDER BY a, b LIMIT 5".
            tail = sql.mid(tailPos, orderEnd - tailPos).trimmed() + QLatin1String(", ") + sort +
                   (limit > order ? QLatin1Char(' ') + sql.mid(orderEnd, end - orderEnd).trimmed()
                                  : QString());
        } else if (limit >= 0) {
            // ORDER BY has to precede LIMIT, so the tail is split there: "GROUP BY a LIMIT 5"
            // becomes "GROUP BY a ORDER BY b LIMIT 5".
            tail = sql.mid(tailPos, body[limit].begin - tailPos).trimmed() +
                   QLatin1String(" ORDER BY ") + sort + QLatin1Char(' ') +
                   sql.mid(body[limit].begin, end - body[limit].begin).trimmed();
        } else {
            tail += QLatin1String(" ORDER BY ") + sort;
        }
    }
    if (!tail.isEmpty())
        out += QLatin1Char(' ') + tail.trimmed();
    return out;
}
