/*
 * Gives each test its own copy of the master database and short helpers that fill it with SQL.
 * SetUp copies the file into a temporary folder and opens m_db on it; the helpers insert their
 * rows through that connection, and the working set is built on the same one. A set from
 * OpenWorkingSet points to m_db, so it must be gone before the fixture is.
 */
#pragma once

// A project file made from the built master, open on a connection, for the
// engine side of the project window.
#include "database/CVantrelSet.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class ProjectDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QString bin = qEnvironmentVariable("VANTREL_BIN_DIR");
        if (bin.isEmpty())
            bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
        const QString path = m_dir.filePath(QStringLiteral("p.vtdb"));
        ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/vantrel5.vtl"), path));
        // The copy takes over the master's permissions, so owner write is added before opening in
        // case the master is read-only.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        m_db.Open(path);
    }

    void Exec(const QString& sql) { m_db.ExecuteSQL(sql); }

    void AddStation(const QString& id, const QString& name, const QString& model)
    {
        // Quotes in the name are doubled, O'Neil becoming O''Neil. A null model writes NULL, but
        // an empty one writes an empty string.
        Exec(QStringLiteral("INSERT INTO WxStation (StationID, Name, NFDRSFM, SlopeCls, ClimateCls, "
                            "Elevation) VALUES ('%1', '%2', %3, 2, 3, 1500)")
                 .arg(id, QString(name).replace(QLatin1Char('\''), QLatin1String("''")),
                      model.isNull() ? QStringLiteral("NULL") : "'" + model + "'"));
    }
    // Daily rows on 1 July of each year; hourly complete rows when asked.
    void AddWeather(const QString& id, int first, int last, bool daily = true)
    {
        // Both ends count: 2000 to 2002 gives three rows. Hourly rows fall on 2 July, so they
        // never share a date with the daily ones.
        for (int y = first; y <= last; ++y) {
            Exec(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, DailyObs, Temp, RH, PPTAMT, "
                                "WS, TmpMax, TmpMin, RHMin, HourlyPrecip, SolarRadiation) VALUES "
                                "('%1', '%2-07-0%5 13:00:00', %3, 80, 20, 0, 5, 90, 60, 15, 0, %4)")
                     .arg(id)
                     .arg(y)
                     .arg(daily ? 1 : 0)
                     .arg(daily ? QStringLiteral("NULL") : QStringLiteral("500"))
                     .arg(daily ? 1 : 2));
        }
    }
    void AddSIG(const QString& sig, const QStringList& members)
    {
        Exec(QStringLiteral("INSERT INTO vtlSIGS (SIG, DESCRIPTION, WEIGHTED) VALUES ('%1', '', 0)")
                 .arg(QString(sig).replace(QLatin1Char('\''), QLatin1String("''"))));
        for (const QString& m : members)
            Exec(QStringLiteral("INSERT INTO vtlSIGCatalog (SIG, StationID) VALUES ('%1', '%2')")
                     .arg(QString(sig).replace(QLatin1Char('\''), QLatin1String("''")), m));
    }

    std::unique_ptr<CVantrelSet> OpenWorkingSet()
    {
        auto set = std::make_unique<CVantrelSet>(&m_db);
        set->Open();
        return set;
    }

    // Declared before m_db, so the connection object is destroyed before the folder is removed.
    QTemporaryDir m_dir;
    Database m_db;
};
