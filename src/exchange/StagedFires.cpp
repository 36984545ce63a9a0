/*
 * Adds new fires to the Fires table and counts those already known by agency, unit and fire
 * number. MoveStagedFires takes them from a staging recordset, AppendNewFires from FireValues rows
 * in memory. Both go through the fires by unit and number, read the stored keys for the agencies
 * and unit range concerned, then insert in one transaction, where a repeat within the batch is a
 * duplicate too. Statements are prepared once for each set of columns present, and FireWriter
 * keeps them for the in-memory rows. FireKeySet numbers distinct keys, which lets AppendNewFires
 * mark those already stored.
 */
#include "exchange/StagedFires.h"

#include "database/CFiresSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/StatementHandle.h"

#include <QString>
#include <QStringList>

#include <QVariant>

#include <algorithm>
#include <bit>
#include <climits>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <string_view>

namespace {

using FireKey = std::tuple<long, long, QString>; // agency, unit, fire number

// A null id stands apart from every real one.
long IdOrNone(const CFiresSet& rs, const long& member)
{
    // The field is passed by reference because IsFieldNull is given its address: member must be
    // the set's own field, not a copy.
    return rs.IsFieldNull(&member) ? LONG_MIN : member;
}

// A field's value bound as the set binds it: a date as its stored text.
QVariant FieldValue(long v)
{
    return QVariant::fromValue<qlonglong>(v);
}
QVariant FieldValue(double v)
{
    return v;
}
QVariant FieldValue(const QString& v)
{
    return v;
}
QVariant FieldValue(const DateTime& v)
{
    const std::string text = v.ToDbText();
    return text.empty() ? QVariant() : QVariant(QString::fromStdString(text));
}

} // namespace

QString StagedFiresSql()
{
#define VTL_FIRE_NAME_(kind, member, column, def) QStringLiteral("[" column "]"),
    const QStringList names{CFIRESSET_COLUMNS(VTL_FIRE_NAME_)};
#undef VTL_FIRE_NAME_
    return QStringLiteral("SELECT %1 FROM [vtlTempFire]").arg(names.join(QLatin1Char(',')));
}

// Returns the number of duplicates. A non-zero agencyId replaces the staged agency in the key
// only; the appended value stays the staged one. A key without an agency or a unit is compared
// with staged rows alone, since the filter on fires cannot return such a row.
int MoveStagedFires(CFiresSet& staged, CFiresSet& fires, long agencyId)
{
    // One walk reads every staged row: the unit range and the agencies to
    // look up, and the values to append. Binary collation: the text columns
    // otherwise ignore case.
    staged.m_strSort = QStringLiteral("[UnitID],[FireNumber] COLLATE BINARY");
    staged.Requery();
    if (staged.IsEOF())
        return 0;
    struct StagedRow
    {
        FireKey key;
        unsigned columns; // bit i: the set's field i is not null
        size_t first;     // its values in values
    };
    std::vector<StagedRow> rows;
    std::deque<QVariant> values; // grows without moving what it holds
    std::set<long> agencies;
    const long lowest = staged.m_UnitID;
    long highest = lowest;
    for (; !staged.IsEOF(); staged.MoveNext()) {
        const long agency = agencyId != 0 ? agencyId : IdOrNone(staged, staged.m_AgencyID);
        agencies.insert(agency);
        highest = staged.m_UnitID;
        StagedRow row{FireKey(agency, IdOrNone(staged, staged.m_UnitID),
                              staged.IsFieldNull(&staged.m_FireNumber) ? QString() : staged.m_FireNumber),
                      0, values.size()};
        // Bit i belongs to field i of the column list, so it moves on for null fields too. An
        // unsigned has room for 32 of them on the usual platforms.
        unsigned bit = 1;
#define VTL_COPY_FIRE_(kind, member, column, def)                                                  \
    if (!staged.IsFieldNull(&staged.member)) {                                                     \
        row.columns |= bit;                                                                        \
        values.push_back(FieldValue(staged.member));                                                       \
    }                                                                                              \
    bit <<= 1;
        CFIRESSET_COLUMNS(VTL_COPY_FIRE_)
#undef VTL_COPY_FIRE_
        rows.push_back(std::move(row));
    }

    // IN (NULL) matches no row, which keeps the filter valid SQL when there is no agency to list;
    // agencies 1 and 4 give IN (1,4).
    QString agencyList;
    for (const long a : agencies)
        if (a != LONG_MIN)
            agencyList += (agencyList.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(a);
    fires.m_strSort = staged.m_strSort;
    fires.m_strFilter = QStringLiteral("[AgencyID] IN (%1) and [UnitID] >= %2 and [UnitID] <= %3")
                            .arg(agencyList.isEmpty() ? QStringLiteral("NULL") : agencyList)
                            .arg(lowest)
                            .arg(highest);
    fires.Requery();
    std::set<FireKey> known;
    for (; !fires.IsEOF(); fires.MoveNext())
        known.emplace(fires.m_AgencyID, fires.m_UnitID, fires.m_FireNumber);

    Database& db = *fires.m_pDatabase;
    Transaction trans(db);
    QStringList names;
#define VTL_FIRE_COLUMN_(kind, member, column, def) names << fires.GetWriteColumn(&fires.member);
    CFIRESSET_COLUMNS(VTL_FIRE_COLUMN_)
#undef VTL_FIRE_COLUMN_
    // Each new row is written through a statement prepared once for the
    // columns it has; a null column is left out, as an appended row's is.
    std::map<unsigned, std::unique_ptr<PreparedStatement>> inserts;
    QVariantList params;
    int duplicates = 0;
    for (StagedRow& row : rows) {
        if (known.count(row.key)) {
            ++duplicates;
            continue;
        }
        // Adding the key makes a later staged row with it a duplicate. row.key is moved from and
        // not to be read again.
        known.insert(std::move(row.key));
        if (!fires.CanUpdate()) // as an append through the set would
            throw DbException(QStringLiteral("The recordset is read-only."));
        std::unique_ptr<PreparedStatement>& insert = inserts[row.columns];
        if (!insert) {
            QStringList cols, marks;
            for (int i = 0; i < names.size(); ++i) {
                if (row.columns & (1u << i)) {
                    cols << names[i];
                    marks << QStringLiteral("?");
                }
            }
            insert = std::make_unique<PreparedStatement>(
                db, cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(fires.GetWriteTable())
                                   : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(fires.GetWriteTable(), cols.join(QLatin1Char(',')),
                                              marks.join(QLatin1Char(','))));
        }
        params.clear();
        // The values were pushed in bit order, which is also the order of the marks, one for each
        // set bit: pattern 0b101 with first 7 binds values 7 and 8.
        for (size_t k = row.first, n = row.first + static_cast<size_t>(std::popcount(row.columns)); k < n; ++k)
            params << values[k];
        insert->Execute(params);
    }
    // Destroys the prepared statements, so none of them is open when the transaction commits.
    inserts.clear();
    trans.Commit();
    return duplicates;
}

// ---- fires held in memory ----------------------------------------------

void FireValues::SetText(Column c, std::string_view v)
{
    // Appending may move the buffer and leave v dangling when it views m_text, so such a text is
    // copied first; the copy lies elsewhere and the second call goes straight on.
    if (!v.empty() && v.data() >= m_text.data() && v.data() < m_text.data() + m_text.size()) {
        const std::string own(v); // one of this row's own texts
        SetText(c, own);
        return;
    }
    if (m_text.capacity() < 64)
        m_text.reserve(64);
    // Setting a column again leaves its old characters in the buffer, unused: in an empty row
    // "A12" and then "B7" give m_text "A12B7" with offset 3 and size 2.
    const unsigned k = TextSlot(c);
    m_at[k] = static_cast<unsigned>(m_text.size());
    m_size[k] = static_cast<unsigned>(v.size());
    m_text.append(v.data(), v.size());
    Set(c);
}

// An absent column is bound as null explicitly, so a reused statement cannot keep the value of an
// earlier row.
void FireValues::Bind(PreparedStatement& stmt, int i, Column c) const
{
    if (!Has(c)) {
        stmt.BindNull(i);
        return;
    }
    switch (c) {
    case kAgency: return stmt.BindInt(i, agency);
    case kRegion: return stmt.BindInt(i, region);
    case kUnit: return stmt.BindInt(i, unit);
    case kSubunit: return stmt.BindInt(i, subunit);
    case kCause: return stmt.BindInt(i, cause);
    case kAcres: return stmt.BindDouble(i, acres);
    case kLat: return stmt.BindDouble(i, lat);
    case kLon: return stmt.BindDouble(i, lon);
    case kNumber:
    case kName:
    case kDiscovery:
    case kContain:
    case kMet:
    case kForid:
    case kIrwinid: {
        const std::string_view text = Text(c);
        return stmt.BindText(i, text.data(), static_cast<int>(text.size()));
    }
    case kColumnCount: break;
    }
}

namespace {

// Has to follow the order of FireValues::Column, which indexes it. A longer column list fails to
// compile, but a shorter one would leave null pointers at the end.
const char* const kFireColumns[FireValues::kColumnCount] = {
#define VTL_FIRE_COLUMN_TEXT_(kind, member, column, def) "[" column "]",
    CFIRESSET_COLUMNS(VTL_FIRE_COLUMN_TEXT_)
#undef VTL_FIRE_COLUMN_TEXT_
};

} // namespace

FireWriter::FireWriter(Database& db) : m_db(db) {}

FireWriter::~FireWriter() = default;

// Finds a statement by its exact text. The unique_ptr keeps its address fixed while m_stmts grows,
// which the pointers in m_appends depend on.
PreparedStatement& FireWriter::Prepare(const std::string& sql)
{
    for (const auto& s : m_stmts)
        if (s.first == sql)
            return *s.second;
    auto stmt = std::make_unique<PreparedStatement>(m_db, QString::fromStdString(sql));
    return *m_stmts.emplace_back(sql, std::move(stmt)).second;
}

void FireWriter::Append(const FireValues& row)
{
    PreparedStatement* stmt = nullptr;
    for (const auto& a : m_appends)
        if (a.first == row.present)
            stmt = a.second;
    if (!stmt) {
        std::string cols, marks;
        for (unsigned c = 0; c < FireValues::kColumnCount; ++c) {
            if (!row.Has(static_cast<FireValues::Column>(c)))
                continue;
            cols += cols.empty() ? "" : ",";
            cols += kFireColumns[c];
            marks += marks.empty() ? "?" : ",?";
        }
        stmt = &Prepare(cols.empty() ? std::string("INSERT INTO [Fires] DEFAULT VALUES")
                                     : "INSERT INTO [Fires] (" + cols + ") VALUES (" + marks + ")");
        m_appends.emplace_back(row.present, stmt);
    }
    // Binds in the order in which the names were listed, numbering just the columns present from
    // 1.
    int i = 0;
    for (unsigned c = 0; c < FireValues::kColumnCount; ++c) {
        if (row.Has(static_cast<FireValues::Column>(c)))
            row.Bind(*stmt, ++i, static_cast<FireValues::Column>(c));
    }
    stmt->Run();
}

// The sql needs one parameter for each column from kAgency to kMet in enum order, bound null when
// absent, and one more at the end when extra is given.
void FireWriter::Run(const char* sql, const FireValues& row, const long long* extra)
{
    PreparedStatement& stmt = Prepare(sql);
    int i = 0;
    for (unsigned c = FireValues::kAgency; c <= FireValues::kMet; ++c)
        row.Bind(stmt, ++i, static_cast<FireValues::Column>(c));
    if (extra)
        stmt.BindInt(++i, *extra);
    stmt.Run();
}

namespace {

// (agency, unit, fire number) of a fire, hashed whole; the number is a view.
struct NewFireKey
{
    long agency, unit;
    std::string_view number;
};


} // namespace

// Returns how many rows were not added, so rows.size() less the result were. A non-zero agencyId
// counts for the key only; Append writes the row's own agency.
int AppendNewFires(Database& db, std::vector<FireValues>& rows, long agencyId)
{
    if (rows.empty())
        return 0;
    // Unit, then fire number by bytes; a null sorts first.
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable, so of several rows with one key the one given first is appended. Only the index list
    // is sorted; rows stays as it is.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const FireValues& x = rows[a];
        const FireValues& y = rows[b];
        const bool xu = x.Has(FireValues::kUnit), yu = y.Has(FireValues::kUnit);
        if (xu != yu)
            return !xu;
        if (xu && x.unit != y.unit)
            return x.unit < y.unit;
        const bool xn = x.Has(FireValues::kNumber), yn = y.Has(FireValues::kNumber);
        if (xn != yn)
            return !xn;
        return xn && x.Text(FireValues::kNumber) < y.Text(FireValues::kNumber);
    });
    const auto unitOf = [&](size_t i) { return rows[i].Has(FireValues::kUnit) ? rows[i].unit : 0L; };
    const long lowest = unitOf(order.front()), highest = unitOf(order.back());
    // A null number and an empty one give the same key. The number views the row's text, so the
    // row must not change while the key is in use.
    const auto keyOf = [&](const FireValues& r) {
        return NewFireKey{agencyId != 0 ? agencyId : r.Has(FireValues::kAgency) ? r.agency : LONG_MIN,
                          r.Has(FireValues::kUnit) ? r.unit : LONG_MIN,
                          r.Has(FireValues::kNumber) ? r.Text(FireValues::kNumber) : std::string_view()};
    };
    // The first row of each key, in order, is appended unless Fires holds
    // the key; a later one always repeats a key already there.
    FireKeySet keys; // region left 0
    keys.Reserve(rows.size());
    std::vector<char> first(rows.size(), 0);
    std::vector<size_t> entry(rows.size());
    std::set<long> agencies;
    for (const size_t i : order) {
        const NewFireKey key = keyOf(rows[i]);
        agencies.insert(key.agency);
        const auto [at, added] = keys.Insert(key.agency, 0, key.unit, key.number);
        first[i] = added;
        entry[i] = at;
    }
    std::vector<char> stored(keys.Size(), 0); // Fires holds the key
    QString agencyList;
    for (const long a : agencies)
        if (a != LONG_MIN)
            agencyList += (agencyList.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(a);
    const QString sql = QStringLiteral("SELECT [AgencyID],[UnitID],[FireNumber] FROM [Fires] WHERE "
                                       "[AgencyID] IN (%1) and [UnitID] >= %2 and [UnitID] <= %3")
                            .arg(agencyList.isEmpty() ? QStringLiteral("NULL") : agencyList)
                            .arg(lowest)
                            .arg(highest);
    {
        // The block closes the statement before the transaction starts. Find adds nothing, so
        // stored fires outside the batch are passed over.
        StatementHandle held(db, sql);
        while (held.Step()) {
            const size_t at = keys.Find(static_cast<long>(held.Int(0)), 0, static_cast<long>(held.Int(1)),
                                        held.Bytes(2));
            if (at != FireKeySet::npos)
                stored[at] = 1;
        }
    }

    Transaction trans(db);
    int duplicates = 0;
    {
        FireWriter writer(db);
        for (const size_t i : order) {
            // Three rows with one key count 2 duplicates when Fires lacks it and 3 when it has it.
            if (!first[i] || stored[entry[i]]) {
                ++duplicates;
                continue;
            }
            writer.Append(rows[i]);
        }
    }
    trans.Commit();
    return duplicates;
}

// ---- fire keys -----------------------------------------------------------

size_t FireKeySet::Hash(long agency, long region, long unit, std::string_view number)
{
    size_t h = std::hash<std::string_view>()(number);
    for (const long v : {agency, region, unit})
        h ^= std::hash<long>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

void FireKeySet::Reserve(size_t n)
{
    m_entries.reserve(n);
    // Doubles from 16 until there are at least twice n slots: 100 keys give 256. A table already
    // that large is left alone.
    size_t tableSize = 16;
    while (tableSize < n * 2)
        tableSize <<= 1;
    if (tableSize > m_slots.size())
        Rehash(tableSize);
}

// tableSize has to be a power of two for the mask to work, and larger than the number of entries
// for the probing to end. Slots hold the entry index plus 1, 0 meaning free; the entries stay in
// place, so indexes handed out remain good.
void FireKeySet::Rehash(size_t tableSize)
{
    m_slots.assign(tableSize, 0);
    const size_t mask = tableSize - 1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        size_t s = m_entries[i].hash & mask;
        while (m_slots[s] != 0)
            s = (s + 1) & mask;
        m_slots[s] = i + 1;
    }
}

// Gives the slot of the key or the free one where it belongs. The table must have a free slot, or
// the search for a new key would not end. In a table of 16, hash 31 starts at slot 15 and goes on
// at 0.
size_t FireKeySet::Slot(size_t hash, long agency, long region, long unit, std::string_view number) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
        const size_t held = m_slots[s];
        if (held == 0)
            return s;
        const Entry& e = m_entries[held - 1];
        if (e.hash == hash && e.agency == agency && e.region == region && e.unit == unit &&
            std::string_view(m_text).substr(e.at, e.size) == number)
            return s;
    }
}

size_t FireKeySet::Find(long agency, long region, long unit, std::string_view number) const
{
    // With no slots the mask in Slot would be meaningless, so a set without a table answers here.
    if (m_slots.empty())
        return npos;
    const size_t held = m_slots[Slot(Hash(agency, region, unit, number), agency, region, unit, number)];
    return held == 0 ? npos : held - 1;
}

std::pair<size_t, bool> FireKeySet::Insert(long agency, long region, long unit, std::string_view number)
{
    // Grows before the search, as growing moves the slots, and keeps the table at most half full:
    // with 8 keys in 16 slots the next call makes 32.
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        Rehash(std::max<size_t>(16, m_slots.size() * 2));
    const size_t hash = Hash(agency, region, unit, number);
    const size_t s = Slot(hash, agency, region, unit, number);
    if (m_slots[s] != 0)
        return {m_slots[s] - 1, false};
    // The offset is the size of m_text before the append, so the entry must be made first.
    m_entries.push_back({agency, region, unit, hash, m_text.size(), number.size()});
    m_text.append(number.data(), number.size());
    m_slots[s] = m_entries.size();
    return {m_entries.size() - 1, true};
}
