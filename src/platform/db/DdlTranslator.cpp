/*
 * Turns Access-style DDL and SELECT ... INTO into statements SQLite can run, and describes a
 * declared column type for the catalogue. ExecuteDdl tokenizes the text and moves one Cursor over
 * it; the parsers fill ColumnSpec and KeySpec, and the SQL built from them goes to db.Exec. A
 * false return means nothing was run and the text is left to the caller, while a statement
 * recognised as DDL but malformed throws DbException. Keys parsed here become unique indexes named
 * after their table. Column changes that need a new table go through RebuildTable, and work made
 * of several statements runs inside a savepoint.
 */
#include "platform/db/DdlTranslator.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/StatementHandle.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlLexer.h"

#include <functional>

namespace {

// ---- types -----------------------------------------------------------------

enum class Canonical { None, Integer, SmallInt, TinyInt, Double, Real, DateTime, VarChar, LongChar, Bit };

struct TypeName
{
    const char* name;
    Canonical type;
};

// Access type names and their synonyms, plus the names the catalogue gives.
constexpr TypeName kTypeNames[] = {
    {"INTEGER", Canonical::Integer},   {"LONG", Canonical::Integer},
    {"INT", Canonical::Integer},       {"INTEGER4", Canonical::Integer},
    {"SHORT", Canonical::SmallInt},    {"SMALLINT", Canonical::SmallInt},
    {"INTEGER2", Canonical::SmallInt}, {"BYTE", Canonical::TinyInt},
    {"TINYINT", Canonical::TinyInt},   {"INTEGER1", Canonical::TinyInt},
    {"DOUBLE", Canonical::Double},     {"FLOAT", Canonical::Double},
    {"FLOAT8", Canonical::Double},     {"NUMBER", Canonical::Double},
    {"NUMERIC", Canonical::Double},    {"IEEEDOUBLE", Canonical::Double},
    {"REAL", Canonical::Real},         {"SINGLE", Canonical::Real},
    {"FLOAT4", Canonical::Real},       {"IEEESINGLE", Canonical::Real},
    {"DATETIME", Canonical::DateTime}, {"DATE", Canonical::DateTime},
    {"TIME", Canonical::DateTime},     {"TIMESTAMP", Canonical::DateTime},
    {"CHAR", Canonical::VarChar},      {"TEXT", Canonical::VarChar},
    {"VARCHAR", Canonical::VarChar},   {"CHARACTER", Canonical::VarChar},
    {"STRING", Canonical::VarChar},    {"ALPHANUMERIC", Canonical::VarChar},
    {"NCHAR", Canonical::VarChar},     {"NVARCHAR", Canonical::VarChar},
    {"MEMO", Canonical::LongChar},     {"LONGTEXT", Canonical::LongChar},
    {"LONGCHAR", Canonical::LongChar}, {"NOTE", Canonical::LongChar},
    {"NTEXT", Canonical::LongChar},    {"YESNO", Canonical::Bit},
    {"BIT", Canonical::Bit},           {"LOGICAL", Canonical::Bit},
    {"LOGICAL1", Canonical::Bit},      {"BOOLEAN", Canonical::Bit},
};

// Used when a text type has no size or a size of 0: both TEXT and TEXT(0) are declared as
// VARCHAR(255).
constexpr long kDefaultTextSize = 255;
constexpr long kLongCharSize = 1073741823;

// Compares without regard to case. None means the name is unknown, and the callers treat that
// differently: ParseColumn refuses the column, DescribeColumnType goes on to ByAffinity.
Canonical LookUpType(const QString& name)
{
    for (const TypeName& t : kTypeNames) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.type;
    }
    return Canonical::None;
}

// The declared type written into the schema.
QString DeclaredType(Canonical type, long size)
{
    // Each name returned here is also in kTypeNames, so a column created by this code reads back
    // from the schema as the same Canonical. Keep the two in step: a name missing there would be
    // left to the affinity rules. Only VarChar carries its size into the schema; MEMO(50) becomes
    // plain LONGCHAR.
    switch (type) {
    case Canonical::Integer:
        return QStringLiteral("INTEGER");
    case Canonical::SmallInt:
        return QStringLiteral("SMALLINT");
    case Canonical::TinyInt:
        return QStringLiteral("TINYINT");
    case Canonical::Double:
        return QStringLiteral("DOUBLE");
    case Canonical::Real:
        return QStringLiteral("REAL");
    case Canonical::DateTime:
        return QStringLiteral("DATETIME");
    case Canonical::VarChar:
        return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : kDefaultTextSize);
    case Canonical::LongChar:
        return QStringLiteral("LONGCHAR");
    case Canonical::Bit:
        return QStringLiteral("BIT");
    case Canonical::None:
        break;
    }
    // Reached for None only. ParseColumn throws on an unknown type, so no column it has accepted
    // gets here.
    return QString();
}

// Builds the description from the canonical type, not from the declared text, so synonyms such as
// LONG and INTEGER4 give the same result. TinyInt is described as BYTE although the schema says
// TINYINT; both names look up to the same type.
ColumnTypeInfo Describe(Canonical type, long size)
{
    ColumnTypeInfo info;
    switch (type) {
    case Canonical::Integer:
        info = {4, QStringLiteral("INTEGER"), 10, 4, 0, 10, false};
        break;
    case Canonical::SmallInt:
        info = {5, QStringLiteral("SMALLINT"), 5, 2, 0, 10, false};
        break;
    case Canonical::TinyInt:
        info = {-6, QStringLiteral("BYTE"), 3, 1, 0, 10, false};
        break;
    case Canonical::Double:
        info = {8, QStringLiteral("DOUBLE"), 53, 8, 0, 2, false};
        break;
    case Canonical::Real:
        info = {7, QStringLiteral("REAL"), 24, 4, 0, 2, false};
        break;
    case Canonical::DateTime:
        info = {93, QStringLiteral("DATETIME"), 19, 16, 0, 0, false};
        break;
    case Canonical::LongChar:
        info = {-1, QStringLiteral("LONGCHAR"), kLongCharSize, kLongCharSize, 0, 0, true};
        break;
    case Canonical::Bit:
        info = {-7, QStringLiteral("BIT"), 1, 1, 0, 0, false};
        break;
    case Canonical::VarChar:
    case Canonical::None: {
        // None shares this case: a column with no type, or with one that nothing matches, is
        // described as text of 255. ColumnSqlFromSchema relies on the text flag when it decides on
        // a collation.
        const long n = size > 0 ? size : kDefaultTextSize;
        info = {12, QStringLiteral("VARCHAR"), n, n, 0, 0, true};
        break;
    }
    }
    return info;
}

// Splits "VARCHAR(20)" into the name and the size (-1 without one).
bool SplitType(const QString& decl, QString& name, long& size)
{
    // "VARCHAR(20)" gives four tokens, so size becomes 20. "NUMBER(10,2)" gives size 10 and the
    // second number is not read. An empty declaration returns false and leaves name and size as
    // the caller set them.
    const std::vector<SqlToken> t = TokenizeSql(decl);
    if (t.empty() || !t[0].IsIdentifier())
        return false;
    name = t[0].text;
    size = -1;
    if (t.size() >= 4 && t[1].IsPunct('(') && t[2].kind == SqlToken::Number)
        size = t[2].text.toLong();
    return true;
}

// Column types of tables made elsewhere, by SQLite's affinity rules.
Canonical ByAffinity(const QString& decl)
{
    // The tests run in order and the first match wins, so INT beats the rest. The whole
    // declaration is searched, not its first word: "UNSIGNED BIG INT" is Integer. BLOB or DECIMAL
    // matches nothing and gives None.
    const QString u = decl.toUpper();
    if (u.contains(QLatin1String("INT")))
        return Canonical::Integer;
    if (u.contains(QLatin1String("CHAR")) || u.contains(QLatin1String("CLOB")) ||
        u.contains(QLatin1String("TEXT")))
        return Canonical::VarChar;
    if (u.contains(QLatin1String("REAL")) || u.contains(QLatin1String("FLOA")) ||
        u.contains(QLatin1String("DOUB")))
        return Canonical::Double;
    return Canonical::None;
}

// ---- parsing ---------------------------------------------------------------

struct Cursor
{
    // A reference, so the token vector must outlive the cursor; ExecuteDdl holds both for the
    // length of the call.
    const std::vector<SqlToken>& t;
    size_t i = 0;

    // One closing semicolon counts as the end. Anything after it does not, so "DROP TABLE a; DROP
    // TABLE b" is not at its end behind a.
    bool AtEnd() const { return i >= t.size() || (t[i].IsPunct(';') && i + 1 == t.size()); }
    const SqlToken* Peek(size_t ahead = 0) const
    {
        return i + ahead < t.size() ? &t[i + ahead] : nullptr;
    }
    // Moves on only when the keyword matches, which lets callers try alternatives one after
    // another. Words already accepted are not given back: a parser that fails half way leaves the
    // cursor where it stopped, so its caller must give up rather than try another reading.
    bool Accept(const char* keyword)
    {
        if (i < t.size() && t[i].Is(keyword)) {
            ++i;
            return true;
        }
        return false;
    }
    bool AcceptPunct(char c)
    {
        if (i < t.size() && t[i].IsPunct(c)) {
            ++i;
            return true;
        }
        return false;
    }
    bool Identifier(QString& out)
    {
        if (i < t.size() && t[i].IsIdentifier()) {
            out = t[i++].text;
            return true;
        }
        return false;
    }
};

struct ColumnSpec
{
    QString name;
    Canonical type = Canonical::None;
    long size = -1;
    bool notNull = false;
};

// The columns are held unquoted, as written; AddKey quotes them. With primary false the key is a
// UNIQUE one.
struct KeySpec
{
    QString name;
    QStringList columns;
    bool primary = false;
};

[[noreturn]] void SyntaxError(const QString& what)
{
    throw DbException(QStringLiteral("Syntax error in %1.").arg(what));
}

// [CONSTRAINT c] PRIMARY KEY | [CONSTRAINT c] UNIQUE, of a column or a table.
bool ParseKeyHead(Cursor& c, KeySpec& key)
{
    // The word CONSTRAINT must be followed by a name. Without the word, key.name stays empty and
    // AddKey chooses one.
    if (c.Accept("CONSTRAINT") && !c.Identifier(key.name))
        return false;
    if (c.Accept("PRIMARY")) {
        if (!c.Accept("KEY"))
            return false;
        key.primary = true;
        return true;
    }
    return c.Accept("UNIQUE");
}

// name TYPE[(n[, m])] [NOT NULL | NULL | [CONSTRAINT c] PRIMARY KEY | UNIQUE | WITH COMP...]
bool ParseColumn(Cursor& c, ColumnSpec& col, std::vector<KeySpec>* keys)
{
    if (!c.Identifier(col.name))
        return false;
    QString typeName;
    if (!c.Identifier(typeName))
        return false;
    col.type = LookUpType(typeName);
    // Parsing is finished before the first statement runs, so a single unknown type makes the
    // whole CREATE TABLE fail with nothing created.
    if (col.type == Canonical::None)
        SyntaxError(QStringLiteral("field definition"));
    // The first number is kept as the size, a second one is only checked and skipped: NUMBER(10,2)
    // gives size 10, which DeclaredType then ignores for a DOUBLE.
    if (c.AcceptPunct('(')) {
        const SqlToken* n = c.Peek();
        if (!n || n->kind != SqlToken::Number)
            return false;
        col.size = n->text.toLong();
        ++c.i;
        if (c.AcceptPunct(',')) {
            if (!c.Peek() || c.Peek()->kind != SqlToken::Number)
                return false;
            ++c.i;
        }
        if (!c.AcceptPunct(')'))
            return false;
    }
    // Takes the options in whatever order they come and stops at the first token that is none of
    // them. That token stays unread; the caller expects a comma, a closing bracket or the end
    // there and rejects anything else. NULL and WITH COMPRESSION are accepted and leave nothing in
    // the column.
    for (;;) {
        if (c.Accept("NOT")) {
            if (!c.Accept("NULL"))
                return false;
            col.notNull = true;
        } else if (c.Accept("NULL")) {
        } else if (c.Accept("WITH")) {
            if (!c.Accept("COMPRESSION") && !c.Accept("COMP"))
                return false;
        } else if (c.Peek() && (c.Peek()->Is("CONSTRAINT") || c.Peek()->Is("PRIMARY") ||
                                c.Peek()->Is("UNIQUE"))) {
            // ALTER TABLE passes no list, so a key written on a column there ends in a syntax
            // error. CREATE TABLE collects such keys and adds them once the table exists.
            if (!keys)
                return false;
            KeySpec key;
            if (!ParseKeyHead(c, key))
                return false;
            key.columns << col.name;
            keys->push_back(key);
        } else {
            return true;
        }
    }
}

// (a [ASC|DESC], b ...)
bool ParseKeyColumns(Cursor& c, QStringList& columns, QStringList* withOrder = nullptr)
{
    if (!c.AcceptPunct('('))
        return false;
    do {
        QString name;
        if (!c.Identifier(name))
            return false;
        // The sort word goes only into withOrder, whose entries are already quoted and ready for
        // CREATE INDEX. The names in columns stay bare. ParseKey asks for no withOrder, so ASC or
        // DESC inside a key is read and dropped.
        QString order;
        if (c.Accept("ASC"))
            order = QStringLiteral(" ASC");
        else if (c.Accept("DESC"))
            order = QStringLiteral(" DESC");
        columns << name;
        if (withOrder)
            *withOrder << QuoteIdentifier(name) + order;
    } while (c.AcceptPunct(','));
    return c.AcceptPunct(')');
}

// [CONSTRAINT c] PRIMARY KEY (cols) | [CONSTRAINT c] UNIQUE (cols)
bool ParseKey(Cursor& c, KeySpec& key)
{
    return ParseKeyHead(c, key) && ParseKeyColumns(c, key.columns);
}

QString ColumnSql(const ColumnSpec& col)
{
    QString sql = QuoteIdentifier(col.name) + QLatin1Char(' ') + DeclaredType(col.type, col.size);
    if (col.notNull)
        sql += QLatin1String(" NOT NULL");
    // The default also lets ALTER TABLE ADD take a BIT NOT NULL column: SQLite refuses to add a
    // NOT NULL column whose default is NULL.
    if (col.type == Canonical::Bit)
        sql += QLatin1String(" DEFAULT 0");
    if (col.type == Canonical::VarChar || col.type == Canonical::LongChar)
        sql += QLatin1String(" COLLATE NOCASE");
    return sql;
}

// ---- schema helpers --------------------------------------------------------

// Index names belong to their table, as they did in Access.
QString IndexName(const QString& table, const QString& name)
{
    // SQLite index names must be unique across the whole schema, so the table goes in front:
    // PrimaryKey on Jobs and on Parts become Jobs.PrimaryKey and Parts.PrimaryKey.
    return table + QLatin1Char('.') + name;
}

// A catalogue query with its one parameter (none when param is null).
void ForEachRow(Database::Impl& db, const QString& sql, const QString& param,
                const std::function<void(const StatementHandle&)>& row)
{
    StatementHandle stmt(&db, sql.toUtf8());
    // The test is for null, not for empty: an empty but non-null name is still bound. Pass
    // QString() only for SQL without a parameter.
    if (!param.isNull())
        stmt.BindText(1, param);
    while (stmt.Step())
        row(stmt);
}

struct TableColumn
{
    QString name;
    QString decl;
    bool notNull = false;
    QString dflt; // SQL text of the default, empty for none
    int pk = 0;   // position in the primary key, 0 when not in it
};

// A table that does not exist gives an empty list, not an error; RebuildTable and SelectInto turn
// that into "no such table". The order by cid matters to SelectInto, which copies rows by
// position.
std::vector<TableColumn> ReadColumns(Database::Impl& db, const QString& table)
{
    std::vector<TableColumn> cols;
    ForEachRow(db,
               QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                              "FROM pragma_table_info(?1) ORDER BY cid"),
               table, [&cols](const StatementHandle& s) {
                   TableColumn c;
                   c.name = s.Text(0);
                   c.decl = s.Text(1);
                   c.notNull = s.Int(2) != 0;
                   c.dflt = s.Text(3);
                   c.pk = static_cast<int>(s.Int(4));
                   cols.push_back(c);
               });
    return cols;
}

bool TableExists(Database::Impl& db, const QString& table)
{
    bool found = false;
    ForEachRow(db,
               QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                              "COLLATE NOCASE"),
               table, [&found](const StatementHandle&) { found = true; });
    return found;
}

// The SQLite name of index `name` of `table`: ours ("table.name"), or a plain
// one made elsewhere on that table. Empty when there is none.
QString FindIndex(Database::Impl& db, const QString& table, const QString& name)
{
    QString found;
    const QString scoped = IndexName(table, name);
    // Reads the whole index list and compares here. The scoped name is enough by itself, but a
    // plain name must also belong to this table, or an index of the same name on another table
    // would be taken for it.
    ForEachRow(db,
               QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index'"),
               QString(), [&](const StatementHandle& s) {
                   const QString index = s.Text(0);
                   const QString owner = s.Text(1);
                   if (index.compare(scoped, Qt::CaseInsensitive) == 0 ||
                       (index.compare(name, Qt::CaseInsensitive) == 0 &&
                        owner.compare(table, Qt::CaseInsensitive) == 0))
                       found = index;
               });
    return found;
}

void RequireTable(Database::Impl& db, const QString& table)
{
    if (!TableExists(db, table))
        throw DbException(QStringLiteral("no such table: %1").arg(table));
}

void CreateIndex(Database::Impl& db, const QString& table, const QString& name, bool unique,
                 const QStringList& orderedColumns)
{
    // Both checks come before the CREATE so that the error names the table and index as the user
    // wrote them, not the joined name. FindIndex also catches a plain index of that name made
    // elsewhere.
    RequireTable(db, table);
    if (!FindIndex(db, table, name).isEmpty())
        throw DbException(
            QStringLiteral("Index '%1' already exists on table '%2'.").arg(name, table));
    // All the texts go in through one arg call, which replaces the markers in a single pass.
    // Chained calls would take a %1 inside a table or column name for a marker.
    db.Exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(unique ? QStringLiteral("UNIQUE ") : QString(),
                     QuoteIdentifier(IndexName(table, name)), QuoteIdentifier(table),
                     orderedColumns.join(QLatin1String(", "))));
}

void AddKey(Database::Impl& db, const QString& table, const KeySpec& key)
{
    if (key.primary) {
        // pk is set only for a key declared inside the table itself. A primary key made by this
        // function is a unique index and does not show up here.
        for (const TableColumn& col : ReadColumns(db, table)) {
            if (col.pk > 0)
                throw DbException(
                    QStringLiteral("Table '%1' already has a primary key.").arg(table));
        }
    }
    QStringList cols;
    for (const QString& c : key.columns)
        cols << QuoteIdentifier(c);
    // An unnamed primary key is called PrimaryKey, the name DROP CONSTRAINT also looks for. An
    // unnamed UNIQUE (a, b) takes its columns run together, so on table t its index is t.ab.
    const QString name =
        key.name.isEmpty() ? (key.primary ? QStringLiteral("PrimaryKey") : key.columns.join(QString()))
                           : key.name;
    CreateIndex(db, table, name, true, cols);
}

// Runs body as one unit: all of it or nothing.
void Atomically(Database::Impl& db, const std::function<void()>& body)
{
    // A savepoint rather than BEGIN, because the caller may already be in a transaction, where
    // BEGIN would fail. Outside one, the savepoint starts a transaction and its release commits
    // it.
    db.Exec(QStringLiteral("SAVEPOINT vtl_ddl"));
    try {
        body();
    } catch (...) {
        // ROLLBACK TO undoes the work but leaves the savepoint open, hence the RELEASE after it.
        // If the engine has already rolled everything back, both fail because the savepoint is
        // gone; that error is swallowed so the caller gets the first one, which tells the cause.
        try {
            db.Exec(QStringLiteral("ROLLBACK TO vtl_ddl"));
            db.Exec(QStringLiteral("RELEASE vtl_ddl"));
        } catch (const DbException&) {
        }
        throw;
    }
    db.Exec(QStringLiteral("RELEASE vtl_ddl"));
}

QString ColumnSqlFromSchema(const TableColumn& col)
{
    QString sql = QuoteIdentifier(col.name);
    if (!col.decl.isEmpty())
        sql += QLatin1Char(' ') + col.decl;
    if (col.notNull)
        sql += QLatin1String(" NOT NULL");
    // dflt is SQL text as the schema holds it, with any quotes already in place, so it must not be
    // quoted again.
    if (!col.dflt.isEmpty())
        sql += QLatin1String(" DEFAULT ") + col.dflt;
    // ReadColumns does not report the collation, so it is derived from the type again. Without
    // this a rebuilt text column would begin to compare with regard to case.
    if (DescribeColumnType(col.decl).isText)
        sql += QLatin1String(" COLLATE NOCASE");
    return sql;
}

QString CreateSql(const QString& table, const std::vector<TableColumn>& cols)
{
    QStringList defs;
    QStringList pk;
    std::vector<const TableColumn*> byPk;
    for (const TableColumn& col : cols) {
        defs << ColumnSqlFromSchema(col);
        if (col.pk > 0)
            byPk.push_back(&col);
    }
    // pk gives the place within the key, which may differ from the column order. For PRIMARY KEY
    // (b, a) on columns a, b the values are 2 and 1, and sorting restores b, a. The pointers refer
    // into cols, which must not change meanwhile.
    std::sort(byPk.begin(), byPk.end(),
              [](const TableColumn* a, const TableColumn* b) { return a->pk < b->pk; });
    for (const TableColumn* col : byPk)
        pk << QuoteIdentifier(col->name);
    if (!pk.isEmpty())
        defs << QStringLiteral("PRIMARY KEY (%1)").arg(pk.join(QLatin1String(", ")));
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(QuoteIdentifier(table), defs.join(QLatin1String(", ")));
}

// Builds the table anew with changed columns, keeping rows, rowids and indexes.
void RebuildTable(Database::Impl& db, const QString& table,
                  const std::function<void(std::vector<TableColumn>&)>& change)
{
    std::vector<TableColumn> cols = ReadColumns(db, table);
    if (cols.empty())
        throw DbException(QStringLiteral("no such table: %1").arg(table));
    // The names are taken before change runs and serve for both sides of the copy, so change may
    // alter types, defaults and keys but must not rename or remove a column. If it throws, nothing
    // has been written yet.
    QStringList names;
    for (const TableColumn& col : cols)
        names << QuoteIdentifier(col.name);
    change(cols);

    // Dropping the table drops its indexes, so their SQL is saved first. Rows with NULL sql are
    // the indexes SQLite makes for constraints; those have no statement to run again.
    QStringList indexes;
    ForEachRow(db,
               QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND "
                              "tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL"),
               table, [&indexes](const StatementHandle& s) { indexes << s.Text(0); });

    const QString temp = QStringLiteral("vtl_rebuild_") + table;
    const QString list = names.join(QLatin1String(", "));
    db.Exec(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        Atomically(db, [&] {
            db.Exec(CreateSql(temp, cols));
            // Naming rowid in the copy keeps each row's number. A value the new definition
            // refuses, such as NULL in a column now NOT NULL, fails here, and the savepoint
            // restores the old table.
            db.Exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3")
                        .arg(QuoteIdentifier(temp), list, QuoteIdentifier(table)));
            db.Exec(QStringLiteral("DROP TABLE %1").arg(QuoteIdentifier(table)));
            db.Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                        .arg(QuoteIdentifier(temp), QuoteIdentifier(table)));
            // Only now can the saved statements run: they name the final table, and the index
            // names became free with the drop.
            for (const QString& sql : indexes)
                db.Exec(sql);
        });
    } catch (...) {
        db.Exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        throw;
    }
    db.Exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
}

// ---- statements ------------------------------------------------------------

bool CreateTable(Database::Impl& db, Cursor& c)
{
    QString table;
    if (!c.Identifier(table) || !c.AcceptPunct('('))
        return false; // CREATE TABLE ... AS SELECT and the like run as they stand
    const QString what = QStringLiteral("CREATE TABLE statement");
    std::vector<ColumnSpec> cols;
    std::vector<KeySpec> keys;
    do {
        const SqlToken* t = c.Peek();
        // Decides between a table key and a column by the first word. The continue below goes to
        // the loop condition, which reads the comma, so keys and columns may be mixed in the list.
        if (t && (t->Is("CONSTRAINT") || t->Is("PRIMARY") || t->Is("UNIQUE"))) {
            KeySpec key;
            if (!ParseKey(c, key))
                SyntaxError(what);
            keys.push_back(key);
            continue;
        }
        ColumnSpec col;
        if (!ParseColumn(c, col, &keys))
            SyntaxError(QStringLiteral("field definition"));
        cols.push_back(col);
    } while (c.AcceptPunct(','));
    if (!c.AcceptPunct(')') || !c.AtEnd() || cols.empty())
        SyntaxError(what);

    // Keys are left out of the table's own SQL and added as indexes afterwards, so that DROP
    // CONSTRAINT can later remove one with a plain DROP INDEX. A key that fails takes the new
    // table with it.
    QStringList defs;
    for (const ColumnSpec& col : cols)
        defs << ColumnSql(col);
    const QString create = QStringLiteral("CREATE TABLE %1 (%2)")
                               .arg(QuoteIdentifier(table), defs.join(QLatin1String(", ")));
    Atomically(db, [&] {
        db.Exec(create);
        for (const KeySpec& key : keys)
            AddKey(db, table, key);
    });
    return true;
}

bool CreateIndexStatement(Database::Impl& db, Cursor& c, bool unique)
{
    QString name, table;
    if (!c.Identifier(name) || !c.Accept("ON") || !c.Identifier(table))
        SyntaxError(QStringLiteral("CREATE INDEX statement"));
    QStringList columns, ordered;
    if (!ParseKeyColumns(c, columns, &ordered))
        SyntaxError(QStringLiteral("CREATE INDEX statement"));
    // WITH PRIMARY gives a unique index, the same form AddKey gives a primary key. The two NULL
    // options are only parsed.
    if (c.Accept("WITH")) {
        if (c.Accept("PRIMARY")) {
            unique = true;
        } else if (c.Accept("DISALLOW") || c.Accept("IGNORE")) {
            if (!c.Accept("NULL"))
                SyntaxError(QStringLiteral("CREATE INDEX statement"));
        } else {
            SyntaxError(QStringLiteral("CREATE INDEX statement"));
        }
    }
    if (!c.AtEnd())
        SyntaxError(QStringLiteral("CREATE INDEX statement"));
    CreateIndex(db, table, name, unique, ordered);
    return true;
}

bool AlterTable(Database::Impl& db, Cursor& c)
{
    QString table;
    if (!c.Identifier(table))
        return false;
    const QString what = QStringLiteral("ALTER TABLE statement");
    if (c.Accept("ADD")) {
        const SqlToken* t = c.Peek();
        if (t && (t->Is("CONSTRAINT") || t->Is("PRIMARY") || t->Is("UNIQUE"))) {
            KeySpec key;
            if (!ParseKey(c, key) || !c.AtEnd())
                SyntaxError(what);
            RequireTable(db, table);
            AddKey(db, table, key);
            return true;
        }
        // The word is optional in both ADD and ALTER, so the result is not looked at.
        c.Accept("COLUMN");
        ColumnSpec col;
        if (!ParseColumn(c, col, nullptr) || !c.AtEnd())
            SyntaxError(what);
        db.Exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                    .arg(QuoteIdentifier(table), ColumnSql(col)));
        return true;
    }
    if (c.Accept("ALTER")) {
        c.Accept("COLUMN");
        ColumnSpec col;
        if (!ParseColumn(c, col, nullptr) || !c.AtEnd())
            SyntaxError(what);
        // The new definition replaces the old one whole: NOT NULL is lost unless it is repeated,
        // and an earlier default goes. The column keeps its stored spelling and its place in the
        // primary key. An unknown column throws before the rebuild has written anything.
        RebuildTable(db, table, [&](std::vector<TableColumn>& cols) {
            for (TableColumn& existing : cols) {
                if (existing.name.compare(col.name, Qt::CaseInsensitive) == 0) {
                    existing.decl = DeclaredType(col.type, col.size);
                    existing.notNull = col.notNull;
                    existing.dflt = col.type == Canonical::Bit ? QStringLiteral("0") : QString();
                    return;
                }
            }
            throw DbException(QStringLiteral("no such column: %1").arg(col.name));
        });
        return true;
    }
    if (c.Accept("DROP")) {
        if (c.Accept("CONSTRAINT")) {
            QString name;
            if (!c.Identifier(name) || !c.AtEnd())
                SyntaxError(what);
            RequireTable(db, table);
            // Keys added through this code are indexes, so they are looked for first and need no
            // rebuild.
            const QString index = FindIndex(db, table, name);
            if (!index.isEmpty()) {
                db.Exec(QStringLiteral("DROP INDEX %1").arg(QuoteIdentifier(index)));
                return true;
            }
            // A key declared inside the table itself: build the table anew
            // without it.
            bool hasKey = false;
            for (const TableColumn& col : ReadColumns(db, table))
                hasKey = hasKey || col.pk > 0;
            // A key inside the table has no name of its own here, so it answers to PrimaryKey
            // only.
            if (!hasKey || name.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) != 0)
                throw DbException(
                    QStringLiteral("No constraint '%1' on table '%2'.").arg(name, table));
            RebuildTable(db, table, [](std::vector<TableColumn>& cols) {
                for (TableColumn& col : cols)
                    col.pk = 0;
            });
            return true;
        }
        c.Accept("COLUMN");
        QString column;
        if (!c.Identifier(column) || !c.AtEnd())
            SyntaxError(what);
        db.Exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                    .arg(QuoteIdentifier(table), QuoteIdentifier(column)));
        return true;
    }
    return false; // RENAME and the like run as they stand
}

bool DropIndex(Database::Impl& db, Cursor& c)
{
    QString name, table;
    if (!c.Identifier(name))
        return false;
    // Without ON there is no table to scope the name with, so it goes to SQLite exactly as given.
    if (c.AtEnd()) {
        db.Exec(QStringLiteral("DROP INDEX %1").arg(QuoteIdentifier(name)));
        return true;
    }
    if (!c.Accept("ON") || !c.Identifier(table) || !c.AtEnd())
        SyntaxError(QStringLiteral("DROP INDEX statement"));
    const QString index = FindIndex(db, table, name);
    if (index.isEmpty())
        throw DbException(QStringLiteral("no such index: %1 on %2").arg(name, table));
    db.Exec(QStringLiteral("DROP INDEX %1").arg(QuoteIdentifier(index)));
    return true;
}

// SELECT list INTO target FROM rest: a new table holding the rows. From a
// whole table ("SELECT * INTO t FROM s ...") the new table gets the source's
// column definitions.
bool SelectInto(Database::Impl& db, const QString& sql, const std::vector<SqlToken>& t)
{
    size_t into = 0, from = 0;
    // Token 0 is SELECT, so 0 can stand for "not found". Tokens inside brackets are skipped, which
    // keeps the FROM of a subquery in the column list from being taken for the main one.
    for (size_t k = 1; k < t.size(); ++k) {
        if (t[k].depth != 0)
            continue;
        if (!into && t[k].Is("INTO"))
            into = k;
        else if (t[k].Is("FROM")) {
            from = k;
            break;
        }
    }
    // Exactly one token may stand between INTO and FROM. In "SELECT a, b INTO t FROM s" INTO is
    // token 4 and FROM token 6, so t is the target, "a, b" the list and "FROM s" the rest. Both
    // are cut from the original text, not put together from tokens.
    if (!into || !from || from != into + 2 || !t[into + 1].IsIdentifier())
        return false;
    const QString target = t[into + 1].text;
    const QString list = sql.mid(t[0].end, t[into].begin - t[0].end).trimmed();
    QString rest = sql.mid(t[from].begin).trimmed();
    if (rest.endsWith(QLatin1Char(';')))
        rest.chop(1);

    // Definitions can be copied only when the rows have just the source's columns. A join, an
    // alias or an ORDER BY behind the table name therefore takes the CREATE TABLE ... AS route.
    const bool wholeTable =
        list == QLatin1String("*") && from + 1 < t.size() && t[from + 1].IsIdentifier() &&
        (from + 2 >= t.size() || t[from + 2].Is("WHERE") || t[from + 2].IsPunct(';'));
    if (!wholeTable) {
        db.Exec(QStringLiteral("CREATE TABLE %1 AS SELECT %2 %3")
                    .arg(QuoteIdentifier(target), list, rest));
        return true;
    }
    const QString source = t[from + 1].text;
    std::vector<TableColumn> cols = ReadColumns(db, source);
    if (cols.empty())
        throw DbException(QStringLiteral("no such table: %1").arg(source));
    // The new table gets no primary key, just as it gets none of the source's indexes.
    for (TableColumn& col : cols)
        col.pk = 0;
    Atomically(db, [&] {
        db.Exec(CreateSql(target, cols));
        // SELECT * matches by position, which holds because CreateSql was given the columns in
        // table order. If the copy fails, the savepoint removes the new table too.
        db.Exec(QStringLiteral("INSERT INTO %1 SELECT * %2").arg(QuoteIdentifier(target), rest));
    });
    return true;
}

} // namespace

// The name table goes before affinity because it is finer: INTEGER2 is SmallInt there but would be
// Integer by its letters. "VARYING CHARACTER(70)" is unknown by its first word and becomes VarChar
// by affinity, with the default 255, since the size is read only directly behind the first word.
ColumnTypeInfo DescribeColumnType(const QString& declType)
{
    QString name;
    long size = -1;
    if (!SplitType(declType, name, size))
        return Describe(Canonical::None, size);
    Canonical type = LookUpType(name);
    if (type == Canonical::None)
        type = ByAffinity(declType);
    return Describe(type, size);
}

// True means the statement was translated and run. False is returned only before anything has run,
// so the caller can safely run the text as it stands.
bool ExecuteDdl(Database::Impl& db, const QString& sql)
{
    const std::vector<SqlToken> tokens = TokenizeSql(sql);
    Cursor c{tokens};
    if (c.Accept("CREATE")) {
        if (c.Accept("TABLE"))
            return CreateTable(db, c);
        const bool unique = c.Accept("UNIQUE");
        if (c.Accept("INDEX"))
            return CreateIndexStatement(db, c, unique);
        return false;
    }
    if (c.Accept("ALTER")) {
        if (!c.Accept("TABLE"))
            return false;
        return AlterTable(db, c);
    }
    if (c.Accept("DROP")) {
        if (c.Accept("INDEX"))
            return DropIndex(db, c);
        if (c.Accept("TABLE")) {
            QString table;
            // Longer forms such as DROP TABLE IF EXISTS t do not fit this pattern and are left to
            // SQLite.
            if (!c.Identifier(table) || !c.AtEnd())
                return false;
            db.Exec(QStringLiteral("DROP TABLE %1").arg(QuoteIdentifier(table)));
            return true;
        }
        return false;
    }
    // SELECT is peeked at, not accepted, because SelectInto works on token positions from the
    // start. A SELECT without INTO comes back false.
    if (c.Peek() && c.Peek()->Is("SELECT"))
        return SelectInto(db, sql, tokens);
    return false;
}
