#pragma once

// A fresh project for the export tests: weather rows and fires put in by
// column, files read back as bytes.

#include "import_fixture.h"

#include "database/CFiresSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"

#include <map>
#include <memory>

namespace exporttest {

using Values = std::map<QString, QVariant>;

class ExportDb : public importtest::ImportDb
{
protected:
    void SetUp() override
    {
        ImportDb::SetUp();
        m_db.ExecuteSQL(QStringLiteral("DELETE FROM [Fires]"));
        m_db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlFireAssociations]"));
    }

    // One row of a table with the columns given.
    void Insert(const char* table, const Values& values)
    {
        QStringList columns, marks;
        QVariantList params;
        for (const auto& [column, value] : values) {
            columns << QLatin1Char('[') + column + QLatin1Char(']');
            marks << QStringLiteral("?");
            params << value;
        }
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                            .arg(QLatin1String(table), columns.join(QLatin1Char(',')),
                                 marks.join(QLatin1Char(','))),
                        params);
    }

    // A weather row of station 100001 (or the one given) at when.
    void AddObs(const char* when, Values values, const char* station = "100001")
    {
        values[QStringLiteral("StationID")] = QString::fromLatin1(station);
        values[QStringLiteral("ObsDate")] = QString::fromLatin1(when);
        if (!values.count(QStringLiteral("ObsType")))
            values[QStringLiteral("ObsType")] = QStringLiteral("R");
        Insert("WXObs", values);
    }

    std::unique_ptr<CWxSet> OpenWx(const QString& filter = QString())
    {
        auto rs = std::make_unique<CWxSet>(&m_db);
        rs->m_strFilter = filter;
        rs->m_strSort = QStringLiteral("[ObsDate]");
        rs->Open();
        return rs;
    }

    std::unique_ptr<CFiresSet> OpenFires()
    {
        auto rs = std::make_unique<CFiresSet>(&m_db);
        rs->m_strSort = QStringLiteral("[FireNumber]");
        rs->Open();
        return rs;
    }

    QByteArray ReadAll(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }
    QString Path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
};

// A working set of one station over the whole of one year.
inline void WholeYear(CVantrelSet& ws, const char* station, int year)
{
    ws.m_SIGStation = QString::fromLatin1(station);
    ws.m_StartYear = year;
    ws.m_EndYear = year;
    ws.m_StartMonth = QStringLiteral("January");
    ws.m_EndMonth = QStringLiteral("December");
    ws.m_StartDay = 1;
    ws.m_EndDay = 31;
}

} // namespace exporttest
