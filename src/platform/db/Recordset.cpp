/*
 * Provides a movable, updatable cursor over a SQLite query whose rows are loaded into members of a
 * derived class. Open works out the source, collects the members through DoFieldExchange and
 * starts the query; the move calls then turn a request into a row index and pass it to GoTo. A
 * source with a usable rowid is "keyed": its rowids are held in keys, and Update and Delete find
 * their row by them. AddNew and Edit take a snapshot that Update compares with the members, so
 * that just the changed columns are written. Moving, requerying or closing ends a pending edit
 * without writing it.
 */
#include "platform/db/Recordset.h"

#include "platform/db/DbException.h"
#include "platform/db/RecordsetImpl.h"
#include "platform/db/SqlLexer.h"

// ---- FieldExchange ---------------------------------------------------------

void FieldExchange::Long(const char* name, long& value)
{
    Field(QString::fromUtf8(name), FieldKind::Long, &value);
}
void FieldExchange::Int(const char* name, short& value)
{
    Field(QString::fromUtf8(name), FieldKind::Int, &value);
}
void FieldExchange::Bool(const char* name, int& value)
{
    Field(QString::fromUtf8(name), FieldKind::Bool, &value);
}
void FieldExchange::Byte(const char* name, unsigned char& value)
{
    Field(QString::fromUtf8(name), FieldKind::Byte, &value);
}
void FieldExchange::Single(const char* name, float& value)
{
    Field(QString::fromUtf8(name), FieldKind::Single, &value);
}
void FieldExchange::Double(const char* name, double& value)
{
    Field(QString::fromUtf8(name), FieldKind::Double, &value);
}
void FieldExchange::Text(const char* name, QString& value)
{
    Field(QString::fromUtf8(name), FieldKind::Text, &value);
}
void FieldExchange::Date(const char* name, DateTime& value)
{
    Field(QString::fromUtf8(name), FieldKind::Date, &value);
}
// Keeps the member's address, not its value, so the member must stay in place while the recordset
// is open. The order of these calls is the order in which LoadRow matches result columns to
// members.
void FieldExchange::Field(const QString& name, FieldKind kind, void* value)
{
    m_rs.d->fields.push_back(Binding{name, kind, value});
}

// ---- Recordset -------------------------------------------------------------

Recordset::Recordset(Database* pDatabase) : m_pDatabase(pDatabase), d(std::make_unique<Impl>())
{
    d->owner = this;
}

Recordset::~Recordset()
{
    // The derived class's fields are already gone: a pending AddNew or Edit
    // is dropped without restoring values into them.
    d->mode = Impl::NoEdit;
    Close();
}

bool Recordset::Open(int nOpenType, const QString& sql, unsigned nOptions)
{
    Q_UNUSED(nOpenType);
    // Reopening is allowed: the earlier query is closed before any new state is set.
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        throw DbException(QStringLiteral("The database is not open."));
    d->readOnly = (nOptions & readOnly) != 0;
    const QString source = (sql.isEmpty() ? GetDefaultSQL() : sql).trimmed();
    if (source.isEmpty())
        throw DbException(QStringLiteral("The recordset has no SQL statement."));
    const std::vector<SqlToken> tokens = TokenizeSql(source);
    d->callerSql = source;
    // DoFieldExchange appends to this list, so without the clear a second Open would bind each
    // member twice.
    d->fields.clear();
    d->byAddress.clear();
    // Whatever does not begin with SELECT is taken as the name of a table or a list of tables.
    d->tableMode = tokens.empty() || !tokens[0].Is("SELECT");
    if (d->tableMode) {
        // A table (or a table list): select the bound columns from it.
        FieldExchange fx(*this);
        DoFieldExchange(fx);
        QStringList names;
        for (const Binding& b : d->fields)
            names << b.name;
        d->defaultSelect = names.join(QLatin1String(", "));
        d->shape = Shape();
        // A single name such as Orders is keyed and can be updated. A list such as "Orders, Items"
        // has no single rowid, so CanUpdate returns false for it.
        if (tokens.size() == 1 && tokens[0].IsIdentifier()) {
            d->shape.keyed = true;
            d->shape.table = source;
            d->shape.selectList = d->defaultSelect;
        }
        // In a keyed query the rowid is result column 0 and the fields begin at column 1.
        d->offset = d->shape.keyed ? 1 : 0;
    } else {
        d->shape = AnalyseSelect(source, tokens);
        d->offset = d->shape.keyed ? 1 : 0;
        d->Prepare(AdaptFunctionNames(d->MainSql()));
        // Recordsets built at run time see the result columns here.
        FieldExchange fx(*this);
        DoFieldExchange(fx);
        d->ReleaseMain();
    }
    d->IndexAddresses();
    if (d->shape.keyed) {
        // Fetches one row by its key. The rowid is not selected here, so the fields begin at
        // column 0, unlike in the main query.
        d->lookup = StatementHandle(d->Db(), QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                                 .arg(d->shape.selectList, d->shape.table)
                                                 .toUtf8());
    }
    // Set before the query starts, because Close returns at once on a recordset that is not open.
    // If StartQuery throws, Close then releases the statements and undoes Register.
    d->open = true;
    d->Db()->Register(this);
    try {
        d->StartQuery();
    } catch (...) {
        Close();
        throw;
    }
    return true;
}

void Recordset::Close()
{
    // Makes a second Close harmless, as when the destructor runs after an explicit one.
    if (!d->open)
        return;
    d->EndEdit();
    Database::Impl* db = d->Db();
    d->ReleaseMain();
    d->lookup.Reset();
    d->FreeRows();
    d->keys.clear();
    // Both flags true means there is no row on either side, the state of an empty recordset.
    d->bof = d->eof = true;
    d->cur = -1;
    d->curDeleted = false;
    d->open = false;
    db->Unregister(this);
}

bool Recordset::IsOpen() const
{
    return d->open;
}

QString Recordset::GetDefaultSQL() const
{
    return QString();
}

// Runs the query again with the bindings and the lookup statement that Open set up;
// DoFieldExchange is not called.
bool Recordset::Requery()
{
    d->RequireOpen();
    d->EndEdit();
    d->ReleaseMain();
    d->StartQuery();
    return true;
}

bool Recordset::IsBOF() const
{
    return d->bof;
}

bool Recordset::IsEOF() const
{
    return d->eof;
}

void Recordset::MoveNext()
{
    d->RequireOpen();
    if (d->eof)
        throw DbException(QStringLiteral("Attempt to move past the end of the recordset."));
    d->EndEdit();
    const bool dropped = d->DropDeleted();
    // Once a deleted row is taken out of the list, the next row has moved into its place. From
    // index 3 the target is therefore 3 after a delete and 4 otherwise; from BOF it is 0.
    const long target = d->bof ? 0 : (dropped ? d->cur : d->cur + 1);
    // During a field walk, a step to the first row not yet held is answered by the narrow query.
    // When that gives no further row, GoTo settles the position.
    if (d->partial && !d->main && d->walk && target == d->Size()) {
        if (d->StepWalk()) {
            d->bof = d->eof = false;
            d->cur = target;
        } else {
            d->GoTo(target, 1);
        }
        return;
    }
    // Any other move leaves the field walk.
    d->partial = false;
    d->GoTo(target, 1);
}

void Recordset::MovePrev()
{
    d->RequireOpen();
    d->partial = false;
    if (d->bof)
        throw DbException(QStringLiteral("Attempt to move before the beginning of the recordset."));
    d->EndEdit();
    d->DropDeleted();
    // The last index is known only when all rows have been read. With 5 rows, stepping back from
    // EOF goes to index 4.
    if (d->eof)
        d->ReadAll();
    const long target = d->eof ? d->Size() - 1 : d->cur - 1;
    d->GoTo(target, -1);
}

void Recordset::MoveFirst()
{
    d->RequireOpen();
    d->partial = false;
    d->EndEdit();
    d->DropDeleted();
    d->GoTo(0, 1);
}

void Recordset::MoveLast()
{
    d->RequireOpen();
    d->partial = false;
    d->EndEdit();
    d->DropDeleted();
    // Size() is final only after the rest of the query has been read. An empty result gives the
    // target -1.
    d->ReadAll();
    d->GoTo(d->Size() - 1, -1);
}

void Recordset::Move(long nRows)
{
    d->RequireOpen();
    d->partial = false;
    // Move(0) loads the current row again, which also drops a pending edit. It throws if the row
    // can no longer be loaded.
    if (nRows == 0) {
        if (d->bof || d->eof || d->curDeleted)
            throw DbException(QStringLiteral("No current record."));
        d->EndEdit();
        if (!d->LoadIndex(d->cur))
            throw DbException(QStringLiteral("The current record has been deleted."));
        return;
    }
    if ((nRows > 0 && d->eof) || (nRows < 0 && d->bof))
        throw DbException(QStringLiteral("Attempt to move beyond the ends of the recordset."));
    d->EndEdit();
    const bool dropped = d->DropDeleted();
    long target;
    if (nRows > 0) {
        // From BOF, Move(1) is index 0. After a delete at index 3, Move(2) gives 3 + 2 - 1 = 4,
        // the row that was at 5 before the removal.
        target = d->bof ? nRows - 1 : d->cur + nRows - (dropped ? 1 : 0);
        d->GoTo(target, 1);
    } else {
        if (d->eof)
            d->ReadAll();
        // No correction for a deleted row is needed going back, since the rows before it keep
        // their indexes.
        target = (d->eof ? d->Size() : d->cur) + nRows;
        d->GoTo(target, -1);
    }
}

void Recordset::SetAbsolutePosition(long nRow)
{
    d->RequireOpen();
    d->partial = false;
    d->EndEdit();
    d->DropDeleted();
    // Positions count from 1, so 0 means before the first row.
    if (nRow == 0) {
        d->GoTo(-1, -1);
        return;
    }
    if (nRow > 0) {
        d->GoTo(nRow - 1, 1);
        return;
    }
    // Negative positions count from the end: with 10 rows, -1 gives index 9. All rows must be read
    // first to know the size.
    d->ReadAll();
    d->GoTo(d->Size() + nRow, -1);
}

// Returns 0 when there is no position. A deleted row keeps its number until the next move.
long Recordset::GetAbsolutePosition() const
{
    return (d->open && !d->bof && !d->eof) ? d->cur + 1 : 0;
}

long Recordset::GetRecordCount()
{
    if (!d->open)
        return 0;
    // Counting reads the rest of the query. A row just deleted is still in the list, so it is
    // subtracted.
    d->ReadAll();
    return d->Size() - (d->curDeleted ? 1 : 0);
}

void Recordset::AddNew()
{
    d->RequireUpdatable();
    d->EndEdit();
    const size_t n = d->fields.size();
    // before and beforeNulls keep the values of the row being left, while start holds the state
    // that Update compares with.
    d->before.resize(n);
    for (size_t i = 0; i < n; ++i)
        d->before[i] = Save(d->fields[i]);
    d->beforeNulls = d->nulls;
    d->start.resize(n);
    // Every member begins as its marker, so a member the caller never assigns equals its snapshot
    // and is left out of the INSERT.
    for (size_t i = 0; i < n; ++i) {
        SetMarker(d->fields[i]);
        d->start[i] = Save(d->fields[i]);
    }
    d->startNulls.assign(n, 1);
    d->nulls.assign(n, 1);
    d->touched.assign(n, 0);
    d->mode = Impl::Adding;
}

void Recordset::Edit()
{
    d->RequireUpdatable();
    if (d->bof || d->eof || d->curDeleted)
        throw DbException(QStringLiteral("No current record."));
    d->EndEdit();
    const size_t n = d->fields.size();
    d->start.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // The marker goes in before the snapshot is taken. A null field left alone then compares
        // equal, while one assigned 0 differs.
        if (d->nulls[i])
            SetMarker(d->fields[i]);
        d->start[i] = Save(d->fields[i]);
    }
    d->startNulls = d->nulls;
    d->touched.assign(n, 0);
    d->mode = Impl::Editing;
}

// Returns false only when an Edit changed nothing, in which case no statement runs. Parameters are
// numbered by position in changed, not by field index: if one column N changed, the text is
// "UPDATE T SET N = ?1 WHERE rowid = ?2".
bool Recordset::Update()
{
    d->RequireUpdatable();
    if (d->mode == Impl::NoEdit)
        throw DbException(QStringLiteral("Update without AddNew or Edit."));
    Database::Impl* db = d->Db();
    const size_t n = d->fields.size();

    // Fields to write: those assigned or set null since AddNew/Edit; a field
    // still holding its marker is written as NULL.
    std::vector<size_t> changed;
    std::vector<char> writeNull(n, 0);
    for (size_t i = 0; i < n; ++i) {
        // touched covers what the comparison can't see, such as SetFieldNull on a field that was
        // already null.
        if (!d->touched[i] && SameAsSaved(d->fields[i], d->start[i]))
            continue;
        writeNull[i] = IsMarker(d->fields[i]) ? 1 : 0;
        if (d->mode == Impl::Adding && writeNull[i])
            continue; // left out: the column takes its default
        changed.push_back(i);
    }

    if (d->mode == Impl::Editing) {
        if (changed.empty()) {
            d->EndEdit();
            return false;
        }
        QStringList sets;
        for (size_t k = 0; k < changed.size(); ++k)
            sets << QStringLiteral("%1 = ?%2").arg(d->writeNames[changed[k]], QString::number(k + 1));
        const QString text = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                 .arg(d->shape.table, sets.join(QLatin1String(", ")),
                                      QString::number(changed.size() + 1));
        db->BeforeWrite(d->shape.table);
        {
            StatementHandle stmt(db, text.toUtf8());
            for (size_t k = 0; k < changed.size(); ++k) {
                const size_t i = changed[k];
                if (writeNull[i])
                    sqlite3_bind_null(stmt, static_cast<int>(k + 1));
                else
                    BindField(stmt, static_cast<int>(k + 1), d->fields[i]);
            }
            // The key takes the parameter after the last changed column.
            sqlite3_bind_int64(stmt, static_cast<int>(changed.size() + 1),
                               d->keys[static_cast<size_t>(d->cur)]);
            stmt.StepDone();
        }
        // SQLite counts a matched row even if its values stay the same, so 0 means that no row has
        // this rowid any more.
        if (sqlite3_changes(db->db) == 0)
            throw DbException(QStringLiteral("The record has been deleted by another user."));
        for (size_t i : changed)
            d->nulls[i] = writeNull[i];
        // Goes over all fields, not just the changed ones, because untouched null fields also hold
        // markers, which must not outlast the edit.
        for (size_t i = 0; i < n; ++i) {
            if (d->nulls[i])
                SetZero(d->fields[i]);
        }
        // The mode is reset directly so that the members keep the values just written.
        d->mode = Impl::NoEdit;
        return true;
    }

    // AddNew
    QString text;
    // SQLite does not accept an INSERT with an empty column list, so a row made of defaults needs
    // its own form.
    if (changed.empty()) {
        text = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(d->shape.table);
    } else {
        QStringList cols, params;
        for (size_t k = 0; k < changed.size(); ++k) {
            cols << d->writeNames[changed[k]];
            params << QStringLiteral("?%1").arg(k + 1);
        }
        text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(d->shape.table, cols.join(QLatin1String(", ")),
                        params.join(QLatin1String(", ")));
    }
    db->BeforeWrite(d->shape.table);
    {
        StatementHandle stmt(db, text.toUtf8());
        for (size_t k = 0; k < changed.size(); ++k)
            BindField(stmt, static_cast<int>(k + 1), d->fields[changed[k]]);
        stmt.StepDone();
    }
    // The new row's key goes to the end of the list, and cur is not moved to it.
    d->keys.push_back(sqlite3_last_insert_rowid(db->db));
    d->EndEdit();
    return true;
}

void Recordset::CancelUpdate()
{
    d->EndEdit();
}

void Recordset::Delete()
{
    d->RequireUpdatable();
    if (d->bof || d->eof || d->curDeleted)
        throw DbException(QStringLiteral("No current record."));
    d->EndEdit();
    Database::Impl* db = d->Db();
    db->BeforeWrite(d->shape.table);
    {
        StatementHandle stmt(
            db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(d->shape.table).toUtf8());
        sqlite3_bind_int64(stmt, 1, d->keys[static_cast<size_t>(d->cur)]);
        stmt.StepDone();
    }
    // The key stays in the list until the next move calls DropDeleted. Until then, calls that need
    // a current record throw.
    d->curDeleted = true;
}

bool Recordset::IsDeleted() const
{
    return d->curDeleted;
}

// Updates need a keyed source, because rows are written by rowid.
bool Recordset::CanUpdate() const
{
    return d->open && !d->readOnly && d->shape.keyed;
}

QString Recordset::GetWriteTable() const
{
    return d->shape.table;
}

QString Recordset::GetWriteColumn(const void* pv) const
{
    const int i = d->FieldIndex(pv);
    return i >= 0 && i < static_cast<int>(d->writeNames.size()) ? d->writeNames[static_cast<size_t>(i)]
                                                                  : QString();
}

qint64 Recordset::GetRowKeyForWrite() const
{
    d->RequireUpdatable();
    if (d->bof || d->eof || d->curDeleted)
        throw DbException(QStringLiteral("No current record."));
    return d->keys[static_cast<size_t>(d->cur)];
}

bool Recordset::IsFieldNull(const void* pv) const
{
    const int i = d->FieldIndex(pv);
    return i >= 0 && IsFieldNull(i);
}

bool Recordset::IsFieldNull(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(d->nulls.size()))
        return false;
    // The null flags are not kept up with assignments made during an edit, so the member is
    // examined: once it is assigned an ordinary value it is no longer null.
    if (d->mode != Impl::NoEdit)
        return IsMarker(d->fields[static_cast<size_t>(nIndex)]);
    return d->nulls[static_cast<size_t>(nIndex)] != 0;
}

// A null pv applies the call to every field. Outside an edit this changes the members and flags in
// memory, and nothing is written to the database.
void Recordset::SetFieldNull(const void* pv, bool bNull)
{
    for (size_t i = 0; i < d->fields.size(); ++i) {
        if (pv && d->fields[i].ptr != pv)
            continue;
        if (d->mode == Impl::NoEdit) {
            if (i < d->nulls.size())
                d->nulls[i] = bNull ? 1 : 0;
            if (bNull)
                SetZero(d->fields[i]);
            continue;
        }
        // Forces the field into Update's comparison even if its value ends up equal to the
        // snapshot.
        d->touched[i] = 1;
        if (bNull)
            SetMarker(d->fields[i]);
    }
}

int Recordset::GetFieldCount() const
{
    return static_cast<int>(d->fields.size());
}

QString Recordset::GetFieldName(int nIndex) const
{
    // An index out of range throws std::out_of_range here, while the result-column getters below
    // return an empty string.
    return d->fields.at(static_cast<size_t>(nIndex)).name;
}

FieldKind Recordset::GetFieldKind(int nIndex) const
{
    return d->fields.at(static_cast<size_t>(nIndex)).kind;
}

QString Recordset::GetSQL() const
{
    return d->sql;
}

int Recordset::GetResultColumnCount() const
{
    return d->resultNames.size();
}

QString Recordset::GetResultColumnName(int nIndex) const
{
    return d->resultNames.value(nIndex);
}

QString Recordset::GetResultColumnDeclType(int nIndex) const
{
    return d->resultDecls.value(nIndex);
}

// Reads what is left of a query that is still being stepped, so that its rows no longer depend on
// the running statement. It does nothing when no statement is active.
void Recordset::FreezeCursor(Recordset* rs)
{
    if (rs->d->open && (rs->d->main || rs->d->walk))
        rs->d->ReadAll();
}

// Replaces the running query with one that selects just the given members, so stepping on reads
// fewer columns. Members not listed have no column in it. If any condition fails, the call returns
// quietly and the full query goes on.
void Recordset::BeginFieldWalk(std::initializer_list<const void*> members)
{
    Impl& r = *d;
    // Only a fresh walk of one table's rows, still stepping its query.
    if (r.mode != Impl::NoEdit || r.curDeleted ||
        !r.main || r.complete || r.bof || r.eof || r.cur != 0 || r.keys.size() != 1)
        return;
    if (!r.open || !r.shape.keyed)
        return;
    // The select list's items, one a field.
    QStringList items;
    QString rowid;
    if (r.tableMode) {
        for (const Binding& f : r.fields)
            items << f.name;
        rowid = QStringLiteral("rowid");
    } else {
        // A star can't be matched to single fields.
        if (r.shape.selectList.contains(QLatin1Char('*')))
            return;
        // Splitting at commas also cuts through function arguments: "f(a, b), c" gives three
        // pieces for two result columns. The count test catches this and keeps the full query.
        items = r.shape.selectList.split(QLatin1Char(','));
        if (items.size() != r.resultNames.size() || items.size() < static_cast<int>(r.fields.size()))
            return;
        rowid = r.shape.table + QLatin1String(".rowid");
    }
    std::vector<int> walked;
    QStringList names;
    for (const void* m : members) {
        const int i = r.FieldIndex(m);
        if (i < 0)
            return;
        walked.push_back(i);
        names << items[i].trimmed();
    }
    // The statement that runs, with the walked fields as its select list.
    const QString head = QStringLiteral("SELECT %1, %2 FROM %3")
                             .arg(rowid, r.tableMode ? r.defaultSelect : r.shape.selectList,
                                  r.shape.table);
    // Just the text up to the table name is exchanged, so the statement must begin exactly this
    // way. Walking B turns "SELECT rowid, A, B FROM T WHERE A > 1" into "SELECT rowid, B FROM T
    // WHERE A > 1".
    if (!r.sql.startsWith(head))
        return;
    const QString text = QStringLiteral("SELECT %1, %2 FROM %3")
                             .arg(rowid, names.join(QLatin1String(", ")), r.shape.table) +
                         r.sql.mid(head.size());
    StatementHandle walk;
    // A narrow query that can't be prepared is no error, since the main one is still in place.
    try {
        walk = StatementHandle(r.Db(), text.toUtf8());
    } catch (const DbException&) {
        return;
    }
    // Its first row must be the current one.
    if (sqlite3_step(walk) != SQLITE_ROW || sqlite3_column_int64(walk, 0) != r.keys[0])
        return;
    // The main query is given up last, after every test has passed, so the returns above leave the
    // recordset as it was.
    r.main.Reset();
    r.walk = std::move(walk);
    r.walkFields = std::move(walked);
    r.partial = true;
}

