/*
 * Steps an SQLite query on demand and remembers each row it passes, as a rowid when the set is
 * keyed and as a copy of the whole row otherwise, so the set can be walked backwards too.
 * StartQuery composes and prepares the statement, then has GoTo make the first row current. GoTo
 * takes a row already remembered through LoadIndex and fetches later ones through StepMain. When
 * the query ends or fails, complete is set and the statement released, and no more rows are
 * fetched.
 */
#include "platform/db/RecordsetImpl.h"

#include "platform/db/DbException.h"
#include "platform/db/SqlLexer.h"

void Recordset::Impl::FreeRows()
{
    // The set owns these values, made by sqlite3_value_dup in StepMain; clearing the vector alone
    // would leak them.
    for (auto& row : rows) {
        for (sqlite3_value* v : row)
            sqlite3_value_free(v);
    }
    rows.clear();
}

bool Recordset::Impl::StepWalk()
{
    const int rc = sqlite3_step(walk);
    if (rc == SQLITE_ROW) {
        keys.push_back(sqlite3_column_int64(walk, 0));
        // Column 0 is the rowid, so walked field k sits in column k + 1: with walkFields {4, 7},
        // column 1 loads field 4 and column 2 field 7.
        for (size_t k = 0; k < walkFields.size(); ++k) {
            const size_t i = static_cast<size_t>(walkFields[k]);
            LoadCell(fields[i], sqlite3_column_value(walk, static_cast<int>(k) + 1), nulls[i]);
        }
        return true;
    }
    return EndWalk(rc);
}

bool Recordset::Impl::EndWalk(int rc)
{
    // Set before the throw below, so that a failed query is not stepped again.
    complete = true;
    partial = false;
    if (rc != SQLITE_DONE) {
        sqlite3_reset(walk);
        // Copied before the statement goes, since a later SQLite call may replace the message.
        const QString text = QString::fromUtf8(sqlite3_errmsg(Db()->db));
        walk.Reset();
        throw DbException(text, rc);
    }
    walk.Reset();
    return false;
}

bool Recordset::Impl::StepMain(bool load)
{
    if (!main && walk) {
        // A field walk's query gives the keys; the row is read whole.
        const int rc = sqlite3_step(walk);
        if (rc == SQLITE_ROW) {
            keys.push_back(sqlite3_column_int64(walk, 0));
            // The key just pushed is looked up for the full row. If that row is gone, its key is
            // taken back and the next one tried.
            if (load && !LoadIndex(Size() - 1)) {
                keys.pop_back();
                return StepMain(load);
            }
            return true;
        }
        return EndWalk(rc);
    }
    if (!main)
        return false;
    const int rc = sqlite3_step(main);
    if (rc == SQLITE_ROW) {
        if (shape.keyed) {
            keys.push_back(sqlite3_column_int64(main, 0));
        } else {
            const int n = sqlite3_column_count(main);
            std::vector<sqlite3_value*> row(static_cast<size_t>(n));
            // A column value is valid only until the next step, so the row keeps duplicates. All
            // columns are kept, hence the offset added in LoadIndex.
            for (int i = 0; i < n; ++i)
                row[i] = sqlite3_value_dup(sqlite3_column_value(main, i));
            rows.push_back(std::move(row));
        }
        if (load)
            LoadRow(main, offset, fields, nulls);
        return true;
    }
    complete = true;
    if (rc != SQLITE_DONE) {
        sqlite3_reset(main);
        const QString text = QString::fromUtf8(sqlite3_errmsg(Db()->db));
        ReleaseMain();
        throw DbException(text, rc);
    }
    ReleaseMain();
    return false;
}

void Recordset::Impl::ReadAll()
{
    // Nothing is loaded, so the members keep the current row's values.
    while (!complete)
        StepMain(false);
}

bool Recordset::Impl::LoadIndex(long idx)
{
    if (!shape.keyed) {
        LoadRow(rows[static_cast<size_t>(idx)].data() + offset, fields, nulls);
        return true;
    }
    sqlite3_bind_int64(lookup, 1, keys[static_cast<size_t>(idx)]);
    const int rc = sqlite3_step(lookup);
    if (rc == SQLITE_ROW) {
        LoadRow(lookup, 0, fields, nulls);
        // Reset only after LoadRow, because the column values end with it; the reset also readies
        // lookup for the next key.
        sqlite3_reset(lookup);
        return true;
    }
    sqlite3_reset(lookup);
    if (rc != SQLITE_DONE)
        Db()->Throw(rc);
    return false;
}

void Recordset::Impl::Erase(long idx)
{
    if (shape.keyed) {
        keys.erase(keys.begin() + idx);
    } else {
        for (sqlite3_value* v : rows[static_cast<size_t>(idx)])
            sqlite3_value_free(v);
        rows.erase(rows.begin() + idx);
    }
}

// Each pass either settles or changes the set and tries again. With 3 rows read and idx 5, rows 3
// and 4 are stepped over unloaded and row 5 is loaded as it arrives; if the query ends first, the
// next pass sets EOF.
bool Recordset::Impl::GoTo(long idx, int dir)
{
    for (;;) {
        if (idx < 0) {
            bof = true;
            eof = Size() == 0 && complete;
            cur = -1;
            return false;
        }
        if (idx < Size()) {
            if (LoadIndex(idx)) {
                bof = eof = false;
                cur = idx;
                return true;
            }
            // With keys {10, 20, 30}, idx 1 and 20 gone, the keys become {10, 30}: forward, idx 1
            // is now 30; backward, idx drops to 0, which is 10.
            Erase(idx);
            if (dir < 0)
                --idx;
            continue;
        }
        if (complete) {
            eof = true;
            bof = Size() == 0;
            cur = Size();
            return false;
        }
        // A forward walk reads the row straight from the query.
        const bool next = idx == Size();
        if (StepMain(next) && next) {
            bof = eof = false;
            cur = idx;
            return true;
        }
    }
}

// Once the row is erased its successor has index cur, so true tells the caller that the next row
// is at cur, not cur + 1.
bool Recordset::Impl::DropDeleted()
{
    if (!curDeleted)
        return false;
    curDeleted = false;
    if (cur >= 0 && cur < Size())
        Erase(cur);
    return true;
}

void Recordset::Impl::EndEdit()
{
    if (mode == NoEdit)
        return;
    if (mode == Adding) {
        for (size_t i = 0; i < fields.size(); ++i)
            Restore(fields[i], before[i]);
        nulls = beforeNulls;
    } else {
        for (size_t i = 0; i < fields.size(); ++i) {
            // For a field that was null, start holds the edit marker, which must not stay in the
            // member once the edit is over.
            if (startNulls[i])
                SetZero(fields[i]);
            else
                Restore(fields[i], start[i]);
        }
        nulls = startNulls;
    }
    mode = NoEdit;
}

void Recordset::Impl::Prepare(const QString& text)
{
    sql = text;
    main = StatementHandle(Db(), text.toUtf8());
    complete = false;
    resultNames.clear();
    resultDecls.clear();
    const int n = sqlite3_column_count(main);
    // Starting at offset leaves out the rowid, so resultNames[i] belongs to fields[i].
    for (int i = offset; i < n; ++i) {
        resultNames << QString::fromUtf8(sqlite3_column_name(main, i));
        const char* decl = sqlite3_column_decltype(main, i);
        resultDecls << QString::fromUtf8(decl ? decl : "");
    }
}

QString Recordset::Impl::MainSql() const
{
    const QString filter = owner->m_strFilter.trimmed();
    const QString sort = owner->m_strSort.trimmed();
    if (tableMode) {
        QString text = QStringLiteral("SELECT %1%2 FROM %3")
                           .arg(shape.keyed ? QStringLiteral("rowid, ") : QString(),
                                defaultSelect, shape.keyed ? shape.table : callerSql);
        if (!filter.isEmpty())
            text += QLatin1String(" WHERE ") + filter;
        if (!sort.isEmpty())
            text += QLatin1String(" ORDER BY ") + sort;
        return text;
    }
    const std::vector<SqlToken> tokens = TokenizeSql(callerSql);
    return ComposeSelect(callerSql, tokens, filter, sort,
                         shape.keyed ? shape.table : QString());
}

void Recordset::Impl::StartQuery()
{
    keys.clear();
    FreeRows();
    curDeleted = false;
    Prepare(AdaptFunctionNames(MainSql()));
    // Extra result columns are allowed, but each bound field needs one: 5 fields on 4 columns
    // throw.
    if (static_cast<int>(fields.size()) > resultNames.size()) {
        const int have = resultNames.size();
        ReleaseMain();
        throw DbException(
            QStringLiteral("The query returns %1 columns; the recordset binds %2.")
                .arg(have)
                .arg(fields.size()));
    }
    writeNames.clear();
    for (size_t i = 0; i < fields.size(); ++i)
        writeNames.push_back(QuoteIdentifier(resultNames.at(static_cast<int>(i))));
    // Until a row is loaded every field counts as null, which is how an empty set stays.
    nulls.assign(fields.size(), 1);
    GoTo(0, 1);
}

void Recordset::Impl::IndexAddresses()
{
    byAddress.clear();
    for (size_t i = 0; i < fields.size(); ++i)
        byAddress.emplace_back(fields[i].ptr, static_cast<int>(i));
    // FieldIndex searches with the same std::less order, which is defined even for unrelated
    // pointers. Ties go by index, so a member bound twice resolves to its first field, as in the
    // linear search.
    std::sort(byAddress.begin(), byAddress.end(),
              [](const std::pair<const void*, int>& a, const std::pair<const void*, int>& b) {
                  if (a.first != b.first)
                      return std::less<const void*>()(a.first, b.first);
                  return a.second < b.second;
              });
}
