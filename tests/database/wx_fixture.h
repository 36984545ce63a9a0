/*
 * Builds a throwaway project database in a temporary directory and gives tests short ways to fill
 * and read it. The constructor creates the three tables by expanding the recordsets' column lists
 * through one macro, so the schema follows the recordsets. Tests then add rows with Insert or Obs
 * and open a CWxSet on db(), mostly through OpenStation. Recordsets use the fixture's own
 * connection, so they must not outlive it.
 */
#pragma once

// A project file with the weather, station catalogue and threshold tables,
// made from the recordsets' own column lists, for the weather computations.

#include "database/CSIGStationSet.h"
#include "database/CSowThresholdsSet.h"
#include "database/CWxSet.h"
#include "platform/db/Database.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace wxtest {

// Maps the kind word of a column list to an SQL type; a kind not named here becomes INTEGER.
inline const char* SqlType(const char* kind)
{
    const QLatin1String k(kind);
    if (k == QLatin1String("Text"))
        return "TEXT(50)";
    if (k == QLatin1String("Date"))
        return "DATETIME";
    if (k == QLatin1String("Single"))
        return "REAL";
    if (k == QLatin1String("Double"))
        return "DOUBLE";
    if (k == QLatin1String("Int"))
        return "SHORT";
    if (k == QLatin1String("Bool"))
        return "YESNO";
    return "INTEGER";
}

// Appends to a list that must be called cols where the macro is expanded. Kind Single with column
// "X" gives "[X] REAL"; member and default are not used.
#define WXTEST_COLUMN_(kind, member, column, def)                                                  \
    cols << QStringLiteral("[%1] %2").arg(QLatin1String(column), QLatin1String(SqlType(#kind)));

// The brackets allow column names that begin with a digit, such as 1HR_Rain.
inline QString CreateTable(const char* table, const QStringList& cols)
{
    return QStringLiteral("CREATE TABLE [%1] (%2)")
        .arg(QLatin1String(table), cols.join(QLatin1Char(',')));
}

using Values = std::initializer_list<std::pair<const char*, QVariant>>;

class WxDb
{
public:
    WxDb()
    {
        EXPECT_TRUE(m_dir.isValid());
        m_db.Open(m_dir.filePath(QStringLiteral("wx.vtdb")), Database::OpenMode::Create);
        {
            // Each table has its own block, because the macro needs a fresh list of the same name.
            QStringList cols;
            CWXSET_COLUMNS(WXTEST_COLUMN_)
            m_db.ExecuteSQL(CreateTable("WXObs", cols));
            // A station can have only one row per date and time, so test rows need distinct times.
            m_db.ExecuteSQL(
                QStringLiteral("CREATE UNIQUE INDEX PK_Obs ON WXObs (StationID, ObsDate)"));
        }
        {
            QStringList cols;
            CSIGSTATIONSET_COLUMNS(WXTEST_COLUMN_)
            m_db.ExecuteSQL(CreateTable("WxStation", cols));
        }
        {
            QStringList cols;
            CSOWTHRESHOLDSSET_COLUMNS(WXTEST_COLUMN_)
            m_db.ExecuteSQL(CreateTable("vtlSowThresholds", cols));
        }
    }

    Database* db() { return &m_db; }

    // One row of a table; columns not given are null.
    void Insert(const char* table, Values values)
    {
        // The three lists grow in step, so the nth mark binds the nth value.
        QStringList names, marks;
        QVariantList params;
        for (const auto& [name, value] : values) {
            names << QStringLiteral("[%1]").arg(QLatin1String(name));
            marks << QStringLiteral("?");
            params << value;
        }
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                            .arg(QLatin1String(table), names.join(QLatin1Char(',')),
                                 marks.join(QLatin1Char(','))),
                        params);
    }

    // A weather row of the station at "YYYY-MM-DD HH:MM:SS".
    void Obs(const QString& station, const char* date, Values values = {})
    {
        // Station and date are already in the lists, so values must not name them again.
        QStringList names{QStringLiteral("[StationID]"), QStringLiteral("[ObsDate]")};
        QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
        QVariantList params{station, QString::fromLatin1(date)};
        for (const auto& [name, value] : values) {
            names << QStringLiteral("[%1]").arg(QLatin1String(name));
            marks << QStringLiteral("?");
            params << value;
        }
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO [WXObs] (%1) VALUES (%2)")
                            .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                        params);
    }

    // The station's rows in date order, optionally from a date on.
    void OpenStation(CWxSet& rs, const QString& station, const char* from = nullptr)
    {
        // The station goes into the filter as plain text and so must not contain a quote.
        rs.m_strFilter = QStringLiteral("[StationID] = '%1'").arg(station);
        // The bound is inclusive: a row exactly at the given time belongs to the set.
        if (from)
            rs.m_strFilter += QStringLiteral(" AND [ObsDate] >= '%1'").arg(QLatin1String(from));
        rs.m_strSort = QStringLiteral("[ObsDate]");
        rs.Open();
    }

private:
    // Declared before the database so that it is destroyed after it: the file is closed before its
    // directory is removed.
    QTemporaryDir m_dir;
    Database m_db;
};

inline DateTime At(const char* text)
{
    return DateTime::FromDbText(text);
}

} // namespace wxtest
