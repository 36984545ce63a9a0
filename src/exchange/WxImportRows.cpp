/*
 * Carries weather rows from a record set or a reader into a database table. The column list is
 * expanded once into names, and the position in that list ties together the row's values, the
 * SELECT and the INSERT parameters, so all of them depend on the same order. A row is filled by
 * name or from a CWxSet, checked against the import limits if the caller asks, and then written
 * either through a kept prepared statement or by a single call.
 */
#include "exchange/WxImportRows.h"

#include "database/CWxSet.h"
#include "exchange/WxImportLimits.h"
#include "exchange/WxImportStations.h"
#include "platform/db/Database.h"
#include "platform/text/CFormat.h"
#include "platform/time/FixedCalendar.h"

#include <QMetaType>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace {

#define VTL_WX_NAME_(kind, member, column, def) column,
// The same CWXSET_COLUMNS list is expanded again in StagedRowValues, which is why position i means
// the same column in both places.
const char* const kColumns[] = {CWXSET_COLUMNS(VTL_WX_NAME_)};
#undef VTL_WX_NAME_
constexpr int kColumnCount = static_cast<int>(sizeof(kColumns) / sizeof(kColumns[0]));

QVariant ValueOf(const QString& v)
{
    return v;
}
QVariant ValueOf(const DateTime& v)
{
    return QString::fromStdString(v.ToDbText());
}
QVariant ValueOf(long v)
{
    // The value is widened to qlonglong because the size of long differs between platforms.
    return QVariant::fromValue<qlonglong>(v);
}
QVariant ValueOf(float v)
{
    return static_cast<double>(v);
}
QVariant ValueOf(double v)
{
    return v;
}

QString ColumnList(const QString& open, const QString& close)
{
    QStringList names;
    for (const char* c : kColumns)
        names << open + QLatin1String(c) + close;
    return names.join(QLatin1Char(','));
}

} // namespace

WxRowValues::WxRowValues()
{
    // Default QVariants are null. The list gets its full length here, since the setters assign by
    // position and don't grow it.
    m_values.resize(kColumnCount);
}

int WxRowValues::Index(const char* column)
{
    // Built once, on the first call. The keys are views of the literals in kColumns, which live as
    // long as the program.
    static const std::unordered_map<std::string_view, int> positions = [] {
        std::unordered_map<std::string_view, int> out;
        for (int i = 0; i < kColumnCount; ++i)
            out.emplace(kColumns[i], i);
        return out;
    }();
    // Callers name columns with literals: a name at an address seen before
    // by this thread is checked against that column's name, not hashed.
    struct Seen
    {
        const char* name;
        int index;
    };
    constexpr int kSeen = 64;
    thread_local Seen seen[kSeen] = {};
    // The address picks one of 64 slots: 0x1008 shifted right by 3 is 513, and 513 % 64 is slot 1.
    // Names that share a slot replace each other, which costs a new lookup but not a wrong answer.
    Seen& slot = seen[(reinterpret_cast<std::uintptr_t>(column) >> 3) % kSeen];
    // The text is compared as well as the address, because a buffer can hold another name by the
    // next call.
    if (slot.name == column && std::strcmp(kColumns[slot.index], column) == 0)
        return slot.index;
    const auto it = positions.find(column);
    if (it == positions.end())
        return -1;
    slot = {column, it->second};
    return it->second;
}

void WxRowValues::Set(const char* column, const QVariant& value)
{
    // The name has to be a weather column, since the position is used as it comes from Index.
    m_values[Index(column)] = value;
}

QVariant WxRowValues::Get(const char* column) const
{
    return m_values.at(Index(column));
}

std::optional<double> WxRowValues::Number(const char* column) const
{
    const QVariant& v = m_values.at(Index(column));
    // The stored type decides, not whether the value could be converted: the text "72" gives
    // nothing, just as a null does.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.value<double>();
    default:
        return std::nullopt;
    }
}

void WxRowValues::RaiseToOne(const char* column)
{
    QVariant& v = m_values[Index(column)];
    if (!v.isNull() && v.toLongLong() < 1)
        v = QVariant::fromValue<qlonglong>(1);
}

QString ImpossibleLogLine(const std::optional<WxReading>& bad, long lineNumber, const QString& when)
{
    if (!bad)
        return QString();
    return QLatin1Char('\t') + QString::fromStdString(ImpossibleWxLine(*bad, lineNumber, when.toStdString()));
}

QString ImpossibleRowLine(const WxRowValues& row, long lineNumber, const QString& when)
{
    // Number gives nothing for a null or a text, so such columns are passed over and not judged.
    return ImpossibleLogLine(FirstImpossibleInRow([&row](const char* column) { return row.Number(column); }),
                             lineNumber, when);
}

WxRowValues StagedRowValues(const CWxSet& rs)
{
    WxRowValues row;
    int i = 0;
// The position advances for null fields too. Otherwise each value after a null would land one
// column too early.
#define VTL_WX_VALUE_(kind, member, column, def)                                                   \
    if (!rs.IsFieldNull(&rs.member))                                                               \
        row.m_values[i] = ValueOf(rs.member);                                                      \
    ++i;
    CWXSET_COLUMNS(VTL_WX_VALUE_)
#undef VTL_WX_VALUE_
    return row;
}

namespace {

QString InsertSql(const char* table)
{
    // One mark for each column: for columns A and B the text is INSERT INTO [T] ([A],[B]) VALUES
    // (?,?). The table name becomes part of the SQL text and is not bound.
    QStringList marks;
    for (int i = 0; i < kColumnCount; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
        .arg(QLatin1String(table), ColumnList(QStringLiteral("["), QStringLiteral("]")),
             marks.join(QLatin1Char(',')));
}

} // namespace

WxRowInserter::WxRowInserter(Database& db, const char* table) : m_stmt(db, InsertSql(table))
{
}

void WxRowInserter::Insert(const WxRowValues& row)
{
    // Parameters left unbound are NULL.
    try {
        int i = 0;
        // Parameters count from 1, and a skipped null still uses up its number.
        for (const QVariant& v : row.m_values) {
            ++i;
            if (!v.isNull())
                m_stmt.Bind(i, v);
        }
    } catch (...) {
        // If the third value fails to bind, the first two are already on the statement; they are
        // cleared so that they can't reach the next row.
        m_stmt.ClearBindings();
        throw;
    }
    m_stmt.Run();
}

void InsertWxRow(Database& db, const WxRowValues& row, const char* table)
{
    db.ExecuteSQL(InsertSql(table), row.m_values);
}

QString StagedWxSql()
{
    return QStringLiteral("SELECT %1 FROM [vtlTempWx]")
        .arg(ColumnList(QStringLiteral("["), QStringLiteral("]")));
}

bool IsTimeTaken(const DateTime& t, const DateTime& last)
{
    // Times are compared with a tolerance because equal clock times can differ by rounding. With
    // last at 14:00:00, both 13:00:00 and 14:00:00 are taken, and 15:00:00 is free.
    return t.m_dt < last.m_dt || std::fabs(t.m_dt - last.m_dt) <= kHalfSecond;
}

void LogTimeDuplicate(FILE* log, const CWxSet& row)
{
    WriteLog(log, CFormat(
                      "ERROR: StationID %s Date: %s duplicate record rejected (time duplicate)\n",
                      row.m_StationID.toUtf8().constData(),
                      row.m_ObsDate.Format("%m/%d/%y %H:%M").c_str()));
}
