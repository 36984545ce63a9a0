/*
 * Moves a database whose schema names the VTLTEXT collation over to NOCASE. The schema is first
 * read into memory, and that snapshot drives the work: affected views are dropped, affected tables
 * rebuilt with their indexes and triggers, remaining indexes and triggers replaced, and the views
 * created again last. The order matters, because dropping an object removes its SQL from the file
 * and the snapshot is then what it is remade from. PlainCollation supplies both the new SQL and,
 * through NamesOldCollation, the test for what is affected.
 */
#include "platform/db/TextCollationUpgrade.h"

#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/DdlTranslator.h"
#include "platform/db/SqlLexer.h"

#include <QStringList>

#include <sqlite3.h>

#include <vector>

namespace {

// One sqlite_master row. For an index or trigger, table is the table it belongs to.
struct SchemaObject
{
    QString type;
    QString name;
    QString table;
    QString sql;
};

// Call it straight after the failure: sqlite3_errmsg describes the connection's latest call.
[[noreturn]] void ThrowFrom(sqlite3* db, int rc)
{
    throw DbException(QString::fromUtf8(sqlite3_errmsg(db)), rc);
}

void Exec(sqlite3* db, const QString& sql)
{
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        ThrowFrom(db, rc);
}

// Rows of a query of text columns.
std::vector<QStringList> Rows(sqlite3* db, const QString& sql, const QString& param = QString())
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        ThrowFrom(db, rc);
    // A null param means the query has no parameter; an empty one that is not null is still bound.
    if (!param.isNull()) {
        const QByteArray p = param.toUtf8();
        sqlite3_bind_text(stmt, 1, p.constData(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
    }
    std::vector<QStringList> rows;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const unsigned char* s = sqlite3_column_text(stmt, i);
            // An SQL NULL becomes a null QString, so a row has one entry for each column and can
            // be indexed by position.
            row << (s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString());
        }
        rows.push_back(row);
    }
    // Finalised before rc is checked, so that a failed step does not leave the statement open when
    // ThrowFrom throws.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        ThrowFrom(db, rc);
    return rows;
}

std::vector<SchemaObject> ReadSchema(sqlite3* db)
{
    // Rows without sql are the indexes SQLite makes itself for UNIQUE and PRIMARY KEY; they come
    // back with their table and cannot be created by hand.
    std::vector<SchemaObject> objects;
    for (const QStringList& r : Rows(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM "
                                                        "sqlite_master WHERE sql IS NOT NULL "
                                                        "ORDER BY rowid")))
        objects.push_back({r[0], r[1], r[2], r[3]});
    return objects;
}

// sql with every "COLLATE VTLTEXT" made "COLLATE NOCASE"; changed tells
// whether there was one.
QString PlainCollation(const QString& sql, bool* changed = nullptr)
{
    if (changed)
        *changed = false;
    if (!sql.contains(QLatin1String("VTLTEXT"), Qt::CaseInsensitive))
        return sql;
    const std::vector<SqlToken> t = TokenizeSql(sql);
    QString out;
    int from = 0;
    for (size_t k = 0; k + 1 < t.size(); ++k) {
        // The name counts only straight after COLLATE, quoted or not, so VTLTEXT in a string
        // literal or as a column name is left alone. "a TEXT COLLATE VTLTEXT NOT NULL" becomes "a
        // TEXT COLLATE NOCASE NOT NULL".
        if (t[k].Is("COLLATE") && t[k + 1].IsIdentifier() &&
            t[k + 1].text.compare(QLatin1String("VTLTEXT"), Qt::CaseInsensitive) == 0) {
            out += sql.mid(from, t[k + 1].begin - from);
            out += QLatin1String("NOCASE");
            from = t[k + 1].end;
        }
    }
    if (from == 0)
        return sql;
    if (changed)
        *changed = true;
    return out + sql.mid(from);
}

// A trial run of PlainCollation whose text is thrown away, so that test and rewrite cannot
// disagree.
bool NamesOldCollation(const QString& sql)
{
    bool changed = false;
    PlainCollation(sql, &changed);
    return changed;
}

bool WithoutRowid(const QString& sql)
{
    const std::vector<SqlToken> t = TokenizeSql(sql);
    for (size_t k = 0; k + 1 < t.size(); ++k) {
        // Depth 0 lies outside the column list, where the table options stand.
        if (t[k].depth == 0 && t[k].Is("WITHOUT") && t[k + 1].Is("ROWID"))
            return true;
    }
    return false;
}

// SQLite cannot change a column's collation in place, so the table is created anew and its rows
// are copied. The new one needs the old name, which is why the old table is renamed first and
// dropped once the copy is done.
void RebuildTable(sqlite3* db, const SchemaObject& table, const std::vector<SchemaObject>& schema)
{
    const QString name = QuoteIdentifier(table.name);
    QStringList columns;
    // VTLTEXT ignored trailing blanks and NOCASE does not: 'ab ' and 'ab' were equal before and
    // would differ afterwards, so text columns are trimmed.
    QStringList textColumns;
    for (const QStringList& c :
         Rows(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?1) ORDER BY cid"),
              table.name)) {
        columns << QuoteIdentifier(c[0]);
        if (DescribeColumnType(c[1]).isText)
            textColumns << QuoteIdentifier(c[0]);
    }

    // Trailing blanks go first, in the table as it stands: its own triggers
    // see the change as they would any other.
    for (const QString& c : textColumns)
        Exec(db, QStringLiteral("UPDATE %1 SET %2 = rtrim(%2, ' ') "
                                "WHERE typeof(%2) = 'text' AND substr(%2, -1) = ' '")
                     .arg(name, c));

    const QString temp = QuoteIdentifier(QStringLiteral("vtl_collation_") + table.name);
    const QString list = columns.join(QLatin1String(", "));
    // Copying rowid keeps the row numbers that other code may address rows by; a WITHOUT ROWID
    // table has no such column to name.
    const QString key = WithoutRowid(table.sql) ? QString() : QStringLiteral("rowid, ");
    // The old table steps aside under another name; its indexes and triggers
    // go with it and are made anew on the rebuilt one.
    Exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(name, temp));
    Exec(db, PlainCollation(table.sql));
    // For columns id and name of table t this reads INSERT INTO "t" (rowid, "id", "name") SELECT
    // rowid, "id", "name" FROM "vtl_collation_t". The new table has no triggers yet, so the copy
    // fires none.
    Exec(db, QStringLiteral("INSERT INTO %1 (%2%3) SELECT %2%3 FROM %4").arg(name, key, list, temp));
    // The drop takes the old indexes and triggers along and frees their names; the loop below
    // could not create them before that.
    Exec(db, QStringLiteral("DROP TABLE %1").arg(temp));
    for (const SchemaObject& o : schema) {
        // No test for the old collation here: those with plain SQL were dropped as well and have
        // to return.
        if ((o.type == QLatin1String("index") || o.type == QLatin1String("trigger")) &&
            o.table.compare(table.name, Qt::CaseInsensitive) == 0)
            Exec(db, PlainCollation(o.sql));
    }
}

} // namespace

bool UsesOldTextCollation(Database& db)
{
    const QVariant n = db.QueryValue(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%VTLTEXT%'"), {});
    // A quick filter. LIKE also finds the word in literals and names, so a hit is confirmed on the
    // tokens below.
    if (n.toInt() == 0)
        return false;
    for (const SchemaObject& o : ReadSchema(db.Handle())) {
        if (NamesOldCollation(o.sql))
            return true;
    }
    return false;
}

void RewriteOldTextCollation(Database& db)
{
    sqlite3* h = db.Handle();
    if (!h)
        throw DbException(QStringLiteral("The database is not open."));
    db.BeforeRawWrite(QString());
    // Kept unchanged to the end: views holds pointers into it, and its SQL still tells which
    // tables named the old collation after they have been rebuilt.
    const std::vector<SchemaObject> schema = ReadSchema(h);

    // Names inside views and triggers stay as they are written while tables
    // step aside and come back.
    Exec(h, QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        std::vector<const SchemaObject*> views;
        for (const SchemaObject& o : schema) {
            if (o.type == QLatin1String("view") && NamesOldCollation(o.sql)) {
                Exec(h, QStringLiteral("DROP VIEW %1").arg(QuoteIdentifier(o.name)));
                views.push_back(&o);
            }
        }
        for (const SchemaObject& o : schema) {
            if (o.type == QLatin1String("table") && NamesOldCollation(o.sql))
                RebuildTable(h, o, schema);
        }
        // Indexes and triggers of tables kept as they were.
        for (const SchemaObject& o : schema) {
            if ((o.type != QLatin1String("index") && o.type != QLatin1String("trigger")) ||
                !NamesOldCollation(o.sql))
                continue;
            // RebuildTable has already remade whatever belongs to a rebuilt table, so just those
            // of other tables go on.
            bool rebuilt = false;
            for (const SchemaObject& t : schema)
                rebuilt = rebuilt || (t.type == QLatin1String("table") &&
                                      t.name.compare(o.table, Qt::CaseInsensitive) == 0 &&
                                      NamesOldCollation(t.sql));
            if (rebuilt)
                continue;
            // The type doubles as the keyword, as in DROP INDEX "i". The drop comes first because
            // the name must be free.
            Exec(h, QStringLiteral("DROP %1 %2").arg(o.type.toUpper(), QuoteIdentifier(o.name)));
            Exec(h, PlainCollation(o.sql));
        }
        for (const SchemaObject* v : views)
            Exec(h, PlainCollation(v->sql));
    } catch (...) {
        // Called directly, not through Exec, which could throw and replace the exception being
        // passed on. The setting belongs to the connection and would otherwise outlast the
        // failure.
        sqlite3_exec(h, "PRAGMA legacy_alter_table = OFF", nullptr, nullptr, nullptr);
        throw;
    }
    Exec(h, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
}
