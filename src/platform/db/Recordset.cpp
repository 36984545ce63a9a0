#include "platform/db/Recordset.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlLexer.h"

#include <climits>
#include <cstring>
#include <limits>

namespace {

// ---- marker values ---------------------------------------------------------
// Between AddNew/Edit and Update a null field's member holds a marker, so that
// an assignment of any ordinary value (0 included) shows as a change.

constexpr long kLongMarker = std::numeric_limits<long>::min();
constexpr short kShortMarker = SHRT_MIN;
constexpr int kBoolMarker = INT_MIN;
constexpr unsigned char kByteMarker = 255;
constexpr std::uint32_t kFloatMarkerBits = 0x7FE5A5A5u;
constexpr std::uint64_t kDoubleMarkerBits = 0x7FFCA5A5A5A5A5A5ull;

template <typename T, typename Bits>
T FromBits(Bits bits)
{
    T v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

template <typename Bits, typename T>
Bits ToBits(T v)
{
    Bits bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// A copy of one member's value, compared bit for bit.
struct SavedValue
{
    std::uint64_t bits = 0;
    QString text;
    DateTime date;
};

struct Binding
{
    QString name;
    FieldKind kind;
    void* ptr;
};

void SetZero(const Binding& b)
{
    switch (b.kind) {
    case FieldKind::Long:
        *static_cast<long*>(b.ptr) = 0;
        break;
    case FieldKind::Int:
        *static_cast<short*>(b.ptr) = 0;
        break;
    case FieldKind::Bool:
        *static_cast<int*>(b.ptr) = 0;
        break;
    case FieldKind::Byte:
        *static_cast<unsigned char*>(b.ptr) = 0;
        break;
    case FieldKind::Single:
        *static_cast<float*>(b.ptr) = 0.0f;
        break;
    case FieldKind::Double:
        *static_cast<double*>(b.ptr) = 0.0;
        break;
    case FieldKind::Text:
        *static_cast<QString*>(b.ptr) = QString();
        break;
    case FieldKind::Date: {
        DateTime& dt = *static_cast<DateTime*>(b.ptr);
        dt.m_dt = 0.0;
        dt.m_status = DateTime::null;
        break;
    }
    }
}

void SetMarker(const Binding& b)
{
    switch (b.kind) {
    case FieldKind::Long:
        *static_cast<long*>(b.ptr) = kLongMarker;
        break;
    case FieldKind::Int:
        *static_cast<short*>(b.ptr) = kShortMarker;
        break;
    case FieldKind::Bool:
        *static_cast<int*>(b.ptr) = kBoolMarker;
        break;
    case FieldKind::Byte:
        *static_cast<unsigned char*>(b.ptr) = kByteMarker;
        break;
    case FieldKind::Single:
        *static_cast<float*>(b.ptr) = FromBits<float>(kFloatMarkerBits);
        break;
    case FieldKind::Double:
        *static_cast<double*>(b.ptr) = FromBits<double>(kDoubleMarkerBits);
        break;
    case FieldKind::Text:
    case FieldKind::Date:
        SetZero(b); // a null QString, a null date
        break;
    }
}

bool IsMarker(const Binding& b)
{
    switch (b.kind) {
    case FieldKind::Long:
        return *static_cast<const long*>(b.ptr) == kLongMarker;
    case FieldKind::Int:
        return *static_cast<const short*>(b.ptr) == kShortMarker;
    case FieldKind::Bool:
        return *static_cast<const int*>(b.ptr) == kBoolMarker;
    case FieldKind::Byte:
        return *static_cast<const unsigned char*>(b.ptr) == kByteMarker;
    case FieldKind::Single:
        return ToBits<std::uint32_t>(*static_cast<const float*>(b.ptr)) == kFloatMarkerBits;
    case FieldKind::Double:
        return ToBits<std::uint64_t>(*static_cast<const double*>(b.ptr)) == kDoubleMarkerBits;
    case FieldKind::Text:
        return static_cast<const QString*>(b.ptr)->isNull();
    case FieldKind::Date:
        return static_cast<const DateTime*>(b.ptr)->GetStatus() == DateTime::null;
    }
    return false;
}

SavedValue Save(const Binding& b)
{
    SavedValue v;
    switch (b.kind) {
    case FieldKind::Long:
        v.bits = ToBits<std::uint64_t>(static_cast<std::int64_t>(*static_cast<long*>(b.ptr)));
        break;
    case FieldKind::Int:
        v.bits = static_cast<std::uint16_t>(*static_cast<short*>(b.ptr));
        break;
    case FieldKind::Bool:
        v.bits = static_cast<std::uint32_t>(*static_cast<int*>(b.ptr));
        break;
    case FieldKind::Byte:
        v.bits = *static_cast<unsigned char*>(b.ptr);
        break;
    case FieldKind::Single:
        v.bits = ToBits<std::uint32_t>(*static_cast<float*>(b.ptr));
        break;
    case FieldKind::Double:
        v.bits = ToBits<std::uint64_t>(*static_cast<double*>(b.ptr));
        break;
    case FieldKind::Text:
        v.text = *static_cast<QString*>(b.ptr);
        break;
    case FieldKind::Date:
        v.date = *static_cast<DateTime*>(b.ptr);
        break;
    }
    return v;
}

void Restore(const Binding& b, const SavedValue& v)
{
    switch (b.kind) {
    case FieldKind::Long:
        *static_cast<long*>(b.ptr) = static_cast<long>(FromBits<std::int64_t>(v.bits));
        break;
    case FieldKind::Int:
        *static_cast<short*>(b.ptr) = static_cast<short>(static_cast<std::uint16_t>(v.bits));
        break;
    case FieldKind::Bool:
        *static_cast<int*>(b.ptr) = static_cast<int>(static_cast<std::uint32_t>(v.bits));
        break;
    case FieldKind::Byte:
        *static_cast<unsigned char*>(b.ptr) = static_cast<unsigned char>(v.bits);
        break;
    case FieldKind::Single:
        *static_cast<float*>(b.ptr) = FromBits<float>(static_cast<std::uint32_t>(v.bits));
        break;
    case FieldKind::Double:
        *static_cast<double*>(b.ptr) = FromBits<double>(v.bits);
        break;
    case FieldKind::Text:
        *static_cast<QString*>(b.ptr) = v.text;
        break;
    case FieldKind::Date:
        *static_cast<DateTime*>(b.ptr) = v.date;
        break;
    }
}

bool SameAsSaved(const Binding& b, const SavedValue& v)
{
    const SavedValue now = Save(b);
    switch (b.kind) {
    case FieldKind::Text:
        return now.text.isNull() == v.text.isNull() && now.text == v.text;
    case FieldKind::Date:
        return now.date.GetStatus() == v.date.GetStatus() &&
               ToBits<std::uint64_t>(now.date.m_dt) == ToBits<std::uint64_t>(v.date.m_dt);
    default:
        return now.bits == v.bits;
    }
}

// ---- reading values --------------------------------------------------------

// Text into a QString, reusing its buffer for plain ASCII.
void AssignUtf8(QString& s, const char* p, int n)
{
    if (n == 0) {
        s = QStringLiteral("");
        return;
    }
    for (int k = 0; k < n; ++k) {
        if (static_cast<unsigned char>(p[k]) >= 0x80) {
            s = QString::fromUtf8(p, n);
            return;
        }
    }
    s.resize(n);
    QChar* out = s.data();
    for (int k = 0; k < n; ++k)
        out[k] = QLatin1Char(p[k]);
}

bool TwoDigits(const char* p, int& out)
{
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9')
        return false;
    out = (p[0] - '0') * 10 + (p[1] - '0');
    return true;
}

// The stored form "YYYY-MM-DD HH:MM:SS" directly, anything else the long way.
void AssignDate(DateTime& dt, const char* p, int n)
{
    int c1, c2, mo, d, h, mi, s;
    if (n == 19 && p[4] == '-' && p[7] == '-' && p[10] == ' ' && p[13] == ':' && p[16] == ':' &&
        TwoDigits(p, c1) && TwoDigits(p + 2, c2) && TwoDigits(p + 5, mo) && TwoDigits(p + 8, d) &&
        TwoDigits(p + 11, h) && TwoDigits(p + 14, mi) && TwoDigits(p + 17, s)) {
        dt.SetDateTime(c1 * 100 + c2, mo, d, h, mi, s);
        return;
    }
    dt = DateTime::FromDbText(std::string_view(p, static_cast<size_t>(n)));
}

struct StmtSource
{
    sqlite3_stmt* stmt;
    int offset;
    int Type(int i) const { return sqlite3_column_type(stmt, i + offset); }
    sqlite3_int64 Int64(int i) const { return sqlite3_column_int64(stmt, i + offset); }
    double Double(int i) const { return sqlite3_column_double(stmt, i + offset); }
    const char* Text(int i, int& n) const
    {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i + offset));
        n = sqlite3_column_bytes(stmt, i + offset);
        return p ? p : "";
    }
};

struct ValueSource
{
    sqlite3_value* const* values;
    int Type(int i) const { return sqlite3_value_type(values[i]); }
    sqlite3_int64 Int64(int i) const { return sqlite3_value_int64(values[i]); }
    double Double(int i) const { return sqlite3_value_double(values[i]); }
    const char* Text(int i, int& n) const
    {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(values[i]));
        n = sqlite3_value_bytes(values[i]);
        return p ? p : "";
    }
};

template <typename Source>
void LoadRow(const Source& src, const std::vector<Binding>& fields, std::vector<char>& nulls)
{
    const int count = static_cast<int>(fields.size());
    for (int i = 0; i < count; ++i) {
        const Binding& b = fields[i];
        const int type = src.Type(i);
        if (type == SQLITE_NULL) {
            nulls[i] = 1;
            SetZero(b);
            continue;
        }
        nulls[i] = 0;
        switch (b.kind) {
        case FieldKind::Long:
            *static_cast<long*>(b.ptr) = static_cast<long>(src.Int64(i));
            break;
        case FieldKind::Int:
            *static_cast<short*>(b.ptr) = static_cast<short>(src.Int64(i));
            break;
        case FieldKind::Bool:
            *static_cast<int*>(b.ptr) = src.Int64(i) != 0 ? 1 : 0;
            break;
        case FieldKind::Byte:
            *static_cast<unsigned char*>(b.ptr) = static_cast<unsigned char>(src.Int64(i));
            break;
        case FieldKind::Single:
            *static_cast<float*>(b.ptr) = static_cast<float>(src.Double(i));
            break;
        case FieldKind::Double:
            *static_cast<double*>(b.ptr) = src.Double(i);
            break;
        case FieldKind::Text: {
            int n = 0;
            const char* p = src.Text(i, n);
            AssignUtf8(*static_cast<QString*>(b.ptr), p, n);
            break;
        }
        case FieldKind::Date: {
            DateTime& dt = *static_cast<DateTime*>(b.ptr);
            if (type == SQLITE_TEXT) {
                int n = 0;
                const char* p = src.Text(i, n);
                AssignDate(dt, p, n);
            } else {
                dt = DateTime(src.Double(i));
            }
            break;
        }
        }
    }
}

void BindField(sqlite3_stmt* stmt, int index, const Binding& b)
{
    int rc = SQLITE_OK;
    switch (b.kind) {
    case FieldKind::Long:
        rc = sqlite3_bind_int64(stmt, index, *static_cast<const long*>(b.ptr));
        break;
    case FieldKind::Int:
        rc = sqlite3_bind_int(stmt, index, *static_cast<const short*>(b.ptr));
        break;
    case FieldKind::Bool:
        rc = sqlite3_bind_int(stmt, index, *static_cast<const int*>(b.ptr) != 0 ? 1 : 0);
        break;
    case FieldKind::Byte:
        rc = sqlite3_bind_int(stmt, index, *static_cast<const unsigned char*>(b.ptr));
        break;
    case FieldKind::Single:
        rc = sqlite3_bind_double(stmt, index, *static_cast<const float*>(b.ptr));
        break;
    case FieldKind::Double:
        rc = sqlite3_bind_double(stmt, index, *static_cast<const double*>(b.ptr));
        break;
    case FieldKind::Text: {
        const QByteArray text = static_cast<const QString*>(b.ptr)->toUtf8();
        rc = sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT);
        break;
    }
    case FieldKind::Date: {
        const std::string text = static_cast<const DateTime*>(b.ptr)->ToDbText();
        rc = text.empty() ? sqlite3_bind_null(stmt, index)
                          : sqlite3_bind_text(stmt, index, text.data(),
                                              static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        throw DbException(QString::fromUtf8(sqlite3_errstr(rc)), rc);
}

// ---- statement shape -------------------------------------------------------

struct Shape
{
    bool keyed = false;
    QString table;      // keyed: the one table, as written
    QString selectList; // keyed: the text between SELECT and FROM
};

int FindTopLevel(const std::vector<SqlToken>& t, size_t from, const char* keyword)
{
    for (size_t k = from; k < t.size(); ++k) {
        if (t[k].depth == 0 && t[k].Is(keyword))
            return static_cast<int>(k);
    }
    return -1;
}

// A plain "SELECT list FROM table [WHERE ...] [ORDER BY ...]": its rows are
// rows of the table, addressed by rowid.
Shape AnalyseSelect(const QString& sql, const std::vector<SqlToken>& t)
{
    Shape shape;
    if (t.size() < 4 || !t[0].Is("SELECT"))
        return shape;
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

// The caller's SELECT with the filter added to its WHERE and the sort to its
// ORDER BY; rowidRef, when given, becomes the first column.
QString ComposeSelect(const QString& sql, const std::vector<SqlToken>& t, const QString& filter,
                      const QString& sort, const QString& rowidRef)
{
    size_t n = t.size();
    while (n > 0 && t[n - 1].IsPunct(';'))
        --n;
    const int end = n > 0 ? t[n - 1].end : 0;
    const std::vector<SqlToken> body(t.begin(), t.begin() + static_cast<long>(n));

    for (const char* kw : {"UNION", "EXCEPT", "INTERSECT"}) {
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
    const int headEnd = where >= 0 ? body[where].begin : tailPos;

    QString out = sql.left(headEnd).trimmed();
    if (!rowidRef.isEmpty())
        out = QStringLiteral("SELECT %1.rowid, ").arg(rowidRef) + out.mid(body[0].end).trimmed();

    QString condition;
    if (where >= 0)
        condition = sql.mid(body[where].end, tailPos - body[where].end).trimmed();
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
            tail = sql.mid(tailPos, orderEnd - tailPos).trimmed() + QLatin1String(", ") + sort +
                   (limit > order ? QLatin1Char(' ') + sql.mid(orderEnd, end - orderEnd).trimmed()
                                  : QString());
        } else if (limit >= 0) {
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

} // namespace

// ---- Impl ------------------------------------------------------------------

struct Recordset::Impl
{
    Recordset* owner = nullptr;
    std::vector<Binding> fields;
    std::vector<char> nulls;

    bool open = false;
    bool readOnly = false;
    QString callerSql; // empty: the default SQL
    QString sql;       // the statement that runs

    Shape shape;
    QString defaultSelect; // table mode: the bound column list
    bool tableMode = false;
    int offset = 0; // 1 when result column 0 is the rowid
    QStringList resultNames;
    QStringList resultDecls;
    std::vector<QString> writeNames; // quoted column of each field

    sqlite3_stmt* main = nullptr; // still stepping; null once every row is known
    sqlite3_stmt* lookup = nullptr;
    bool complete = false;
    std::vector<sqlite3_int64> keys;
    std::vector<std::vector<sqlite3_value*>> rows; // rows of sets without keys

    bool bof = true;
    bool eof = true;
    long cur = -1;
    bool curDeleted = false;

    enum Mode { NoEdit, Editing, Adding } mode = NoEdit;
    std::vector<SavedValue> start; // the edit buffer as the edit began
    std::vector<char> startNulls;
    std::vector<char> touched; // SetFieldNull during the edit
    std::vector<SavedValue> before; // AddNew: the row it came back to
    std::vector<char> beforeNulls;

    Database::Impl* Db() const { return owner->m_pDatabase->d.get(); }

    long Size() const
    {
        return static_cast<long>(shape.keyed ? keys.size() : rows.size());
    }

    void FreeRows()
    {
        for (auto& row : rows) {
            for (sqlite3_value* v : row)
                sqlite3_value_free(v);
        }
        rows.clear();
    }

    void ReleaseMain()
    {
        if (main) {
            Db()->Release(main);
            main = nullptr;
        }
    }

    // One more row of the query; load: into the members as well.
    bool StepMain(bool load)
    {
        if (!main)
            return false;
        const int rc = sqlite3_step(main);
        if (rc == SQLITE_ROW) {
            if (shape.keyed) {
                keys.push_back(sqlite3_column_int64(main, 0));
            } else {
                const int n = sqlite3_column_count(main);
                std::vector<sqlite3_value*> row(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i)
                    row[i] = sqlite3_value_dup(sqlite3_column_value(main, i));
                rows.push_back(std::move(row));
            }
            if (load)
                LoadRow(StmtSource{main, offset}, fields, nulls);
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

    void ReadAll()
    {
        while (!complete)
            StepMain(false);
    }

    // Loads row idx; false when its row is gone (deleted elsewhere).
    bool LoadIndex(long idx)
    {
        if (!shape.keyed) {
            LoadRow(ValueSource{rows[static_cast<size_t>(idx)].data() + offset}, fields, nulls);
            return true;
        }
        sqlite3_bind_int64(lookup, 1, keys[static_cast<size_t>(idx)]);
        const int rc = sqlite3_step(lookup);
        if (rc == SQLITE_ROW) {
            LoadRow(StmtSource{lookup, 0}, fields, nulls);
            sqlite3_reset(lookup);
            return true;
        }
        sqlite3_reset(lookup);
        if (rc != SQLITE_DONE)
            Db()->Throw(rc);
        return false;
    }

    void Erase(long idx)
    {
        if (shape.keyed) {
            keys.erase(keys.begin() + idx);
        } else {
            for (sqlite3_value* v : rows[static_cast<size_t>(idx)])
                sqlite3_value_free(v);
            rows.erase(rows.begin() + idx);
        }
    }

    // Makes row idx current, skipping rows deleted meanwhile in the direction
    // of dir. False, at BOF or EOF, when there is no such row.
    bool GoTo(long idx, int dir)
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

    // After a Delete the row leaves the set with the next move.
    bool DropDeleted()
    {
        if (!curDeleted)
            return false;
        curDeleted = false;
        if (cur >= 0 && cur < Size())
            Erase(cur);
        return true;
    }

    void EndEdit()
    {
        if (mode == NoEdit)
            return;
        if (mode == Adding) {
            for (size_t i = 0; i < fields.size(); ++i)
                Restore(fields[i], before[i]);
            nulls = beforeNulls;
        } else {
            for (size_t i = 0; i < fields.size(); ++i) {
                if (startNulls[i])
                    SetZero(fields[i]);
                else
                    Restore(fields[i], start[i]);
            }
            nulls = startNulls;
        }
        mode = NoEdit;
    }

    void RequireOpen() const
    {
        if (!open)
            throw DbException(QStringLiteral("The recordset is not open."));
    }

    void RequireUpdatable() const
    {
        RequireOpen();
        if (readOnly || !shape.keyed)
            throw DbException(QStringLiteral("The recordset is read-only."));
    }

    int FieldIndex(const void* pv) const
    {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].ptr == pv)
                return static_cast<int>(i);
        }
        return -1;
    }

    void Prepare(const QString& text)
    {
        sql = text;
        main = Db()->Acquire(text.toUtf8());
        complete = false;
        resultNames.clear();
        resultDecls.clear();
        const int n = sqlite3_column_count(main);
        for (int i = offset; i < n; ++i) {
            resultNames << QString::fromUtf8(sqlite3_column_name(main, i));
            const char* decl = sqlite3_column_decltype(main, i);
            resultDecls << QString::fromUtf8(decl ? decl : "");
        }
    }

    QString MainSql() const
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

    void StartQuery()
    {
        keys.clear();
        FreeRows();
        curDeleted = false;
        Prepare(AdaptFunctionNames(MainSql()));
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
        nulls.assign(fields.size(), 1);
        GoTo(0, 1);
    }
};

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
    Close();
}

bool Recordset::Open(int nOpenType, const QString& sql, unsigned nOptions)
{
    Q_UNUSED(nOpenType);
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        throw DbException(QStringLiteral("The database is not open."));
    d->readOnly = (nOptions & readOnly) != 0;
    const QString source = (sql.isEmpty() ? GetDefaultSQL() : sql).trimmed();
    if (source.isEmpty())
        throw DbException(QStringLiteral("The recordset has no SQL statement."));
    const std::vector<SqlToken> tokens = TokenizeSql(source);
    d->callerSql = source;
    d->fields.clear();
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
        if (tokens.size() == 1 && tokens[0].IsIdentifier()) {
            d->shape.keyed = true;
            d->shape.table = source;
            d->shape.selectList = d->defaultSelect;
        }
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
    if (d->shape.keyed) {
        d->lookup = d->Db()->Acquire(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                         .arg(d->shape.selectList, d->shape.table)
                                         .toUtf8());
    }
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
    if (!d->open)
        return;
    d->EndEdit();
    Database::Impl* db = d->Db();
    d->ReleaseMain();
    if (d->lookup) {
        db->Release(d->lookup);
        d->lookup = nullptr;
    }
    d->FreeRows();
    d->keys.clear();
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
    const long target = d->bof ? 0 : (dropped ? d->cur : d->cur + 1);
    d->GoTo(target, 1);
}

void Recordset::MovePrev()
{
    d->RequireOpen();
    if (d->bof)
        throw DbException(QStringLiteral("Attempt to move before the beginning of the recordset."));
    d->EndEdit();
    d->DropDeleted();
    if (d->eof)
        d->ReadAll();
    const long target = d->eof ? d->Size() - 1 : d->cur - 1;
    d->GoTo(target, -1);
}

void Recordset::MoveFirst()
{
    d->RequireOpen();
    d->EndEdit();
    d->DropDeleted();
    d->GoTo(0, 1);
}

void Recordset::MoveLast()
{
    d->RequireOpen();
    d->EndEdit();
    d->DropDeleted();
    d->ReadAll();
    d->GoTo(d->Size() - 1, -1);
}

void Recordset::Move(long nRows)
{
    d->RequireOpen();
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
        target = d->bof ? nRows - 1 : d->cur + nRows - (dropped ? 1 : 0);
        d->GoTo(target, 1);
    } else {
        if (d->eof)
            d->ReadAll();
        target = (d->eof ? d->Size() : d->cur) + nRows;
        d->GoTo(target, -1);
    }
}

void Recordset::SetAbsolutePosition(long nRow)
{
    d->RequireOpen();
    d->EndEdit();
    d->DropDeleted();
    if (nRow == 0) {
        d->GoTo(-1, -1);
        return;
    }
    if (nRow > 0) {
        d->GoTo(nRow - 1, 1);
        return;
    }
    d->ReadAll();
    d->GoTo(d->Size() + nRow, -1);
}

long Recordset::GetAbsolutePosition() const
{
    return (d->open && !d->bof && !d->eof) ? d->cur + 1 : 0;
}

long Recordset::GetRecordCount()
{
    if (!d->open)
        return 0;
    d->ReadAll();
    return d->Size() - (d->curDeleted ? 1 : 0);
}

void Recordset::AddNew()
{
    d->RequireUpdatable();
    d->EndEdit();
    const size_t n = d->fields.size();
    d->before.resize(n);
    for (size_t i = 0; i < n; ++i)
        d->before[i] = Save(d->fields[i]);
    d->beforeNulls = d->nulls;
    d->start.resize(n);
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
        if (d->nulls[i])
            SetMarker(d->fields[i]);
        d->start[i] = Save(d->fields[i]);
    }
    d->startNulls = d->nulls;
    d->touched.assign(n, 0);
    d->mode = Impl::Editing;
}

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
            sets << QStringLiteral("%1 = ?%2").arg(d->writeNames[changed[k]]).arg(k + 1);
        const QString text = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                 .arg(d->shape.table, sets.join(QLatin1String(", ")))
                                 .arg(changed.size() + 1);
        db->BeforeWrite();
        sqlite3_stmt* stmt = db->Acquire(text.toUtf8());
        try {
            for (size_t k = 0; k < changed.size(); ++k) {
                const size_t i = changed[k];
                if (writeNull[i])
                    sqlite3_bind_null(stmt, static_cast<int>(k + 1));
                else
                    BindField(stmt, static_cast<int>(k + 1), d->fields[i]);
            }
            sqlite3_bind_int64(stmt, static_cast<int>(changed.size() + 1),
                               d->keys[static_cast<size_t>(d->cur)]);
            const int rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE) {
                sqlite3_reset(stmt);
                db->Throw(rc);
            }
        } catch (...) {
            db->Release(stmt);
            throw;
        }
        db->Release(stmt);
        if (sqlite3_changes(db->db) == 0)
            throw DbException(QStringLiteral("The record has been deleted by another user."));
        for (size_t i : changed)
            d->nulls[i] = writeNull[i];
        for (size_t i = 0; i < n; ++i) {
            if (d->nulls[i])
                SetZero(d->fields[i]);
        }
        d->mode = Impl::NoEdit;
        return true;
    }

    // AddNew
    QString text;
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
    db->BeforeWrite();
    sqlite3_stmt* stmt = db->Acquire(text.toUtf8());
    try {
        for (size_t k = 0; k < changed.size(); ++k)
            BindField(stmt, static_cast<int>(k + 1), d->fields[changed[k]]);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            sqlite3_reset(stmt);
            db->Throw(rc);
        }
    } catch (...) {
        db->Release(stmt);
        throw;
    }
    db->Release(stmt);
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
    db->BeforeWrite();
    sqlite3_stmt* stmt =
        db->Acquire(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(d->shape.table).toUtf8());
    sqlite3_bind_int64(stmt, 1, d->keys[static_cast<size_t>(d->cur)]);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        const QString text = QString::fromUtf8(sqlite3_errmsg(db->db));
        db->Release(stmt);
        throw DbException(text, rc);
    }
    db->Release(stmt);
    d->curDeleted = true;
}

bool Recordset::IsDeleted() const
{
    return d->curDeleted;
}

bool Recordset::CanUpdate() const
{
    return d->open && !d->readOnly && d->shape.keyed;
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
    if (d->mode != Impl::NoEdit)
        return IsMarker(d->fields[static_cast<size_t>(nIndex)]);
    return d->nulls[static_cast<size_t>(nIndex)] != 0;
}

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

void Recordset::FreezeCursor(Recordset* rs)
{
    if (rs->d->open && rs->d->main)
        rs->d->ReadAll();
}
