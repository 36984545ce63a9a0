#pragma once

#include "exchange/WxImportLimits.h"
#include "platform/db/Database.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdio>
#include <optional>

class CWxSet;
class DateTime;

// The values of one weather row, by column of WXObs in CWxSet's order; a
// null QVariant is NULL. The readers build staged rows in it and the merges
// append WXObs rows from it.
class WxRowValues
{
public:
    WxRowValues(); // every column null

    // Column position, -1 for a name that is not a weather column.
    static int Index(const char* column);
    void Set(const char* column, const QVariant& value);
    QVariant Get(const char* column) const;
    // The number a reader staged in a column; nothing for null (a reader
    // stages numbers it read itself, never text).
    std::optional<double> Number(const char* column) const;
    // A value below 1 becomes 1; null stays null.
    void RaiseToOne(const char* column);

    QVariantList m_values;
};

// The import log's line, tab first, for a value the weather imports refuse
// as impossible; empty for none. when is the observation's date and time as
// the file writes them.
QString ImpossibleLogLine(const std::optional<WxReading>& bad, long lineNumber, const QString& when);
// The line for the row's first impossible value; empty when there is none.
QString ImpossibleRowLine(const WxRowValues& row, long lineNumber, const QString& when);

// The current row of a weather set as values.
WxRowValues StagedRowValues(const CWxSet& rs);

// Inserts rows into table (WXObs or the staging table) through one prepared
// statement. Database errors throw.
class WxRowInserter
{
public:
    WxRowInserter(Database& db, const char* table);
    void Insert(const WxRowValues& row);
    // The INSERT of every weather column in CWxSet's order, for binding the
    // values one at a time.
    PreparedStatement& Statement() { return m_stmt; }

private:
    PreparedStatement m_stmt;
};

// One row, through the layer's statement cache.
void InsertWxRow(Database& db, const WxRowValues& row, const char* table = "WXObs");

// Every weather column from the staging table, for opening a CWxSet on it.
QString StagedWxSql();

// True when t is before last or within half a second of it.
bool IsTimeTaken(const DateTime& t, const DateTime& last);

// "ERROR: ... duplicate record rejected (time duplicate)" for the row.
void LogTimeDuplicate(FILE* log, const CWxSet& row);
