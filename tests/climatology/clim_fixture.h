/*
 * Gives a climatology test its own project in a temporary folder: the constructor copies the
 * master database, opens it and turns the global theApp and the progress runner to the test's use,
 * and the destructor undoes this. Station, Daily and Member write rows to that copy through
 * Insert, while WorkingSet only fills the fields of the open record set. Since theApp and the
 * runner belong to the whole process, a test should hold one Project at a time.
 */
#pragma once

// A project made in the test from the built master: stations, SIGs, daily
// weather and fires added row by row, the working set held in memory, the
// prompt scripted and the program-wide switches restored afterwards.

#include "database/CVantrelSet.h"
#include "platform/db/Database.h"
#include "shell/CVantrelApp.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace climtest {

using Values = std::initializer_list<std::pair<const char*, QVariant>>;

inline QString ProgramDir()
{
    // The environment variable wins. Without it the folder is taken relative to the running test,
    // read from Linux's /proc: a test at /b/tests/t looks in /b/tests/../bin.
    const QByteArray env = qgetenv("VANTREL_BIN_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).dir().filePath(QStringLiteral("../bin"));
}

class Project
{
public:
    Project() : m_prompt(&prompt)
    {
        EXPECT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("clim.vtdb"));
        // A constructor cannot use ASSERT, so a failed copy is reported and the code goes on.
        EXPECT_TRUE(QFile::copy(QDir(ProgramDir()).filePath(QStringLiteral("vantrel5.vtl")), path));
        // QFile::copy hands on the permissions of the source, so a read-only master would give a
        // copy that cannot be written.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        m_db.Open(path);
        m_savedDataDir = theApp.m_strDataDir;
        // Returns the runner in place until now, which the destructor needs, and installs an empty
        // one.
        m_savedRunner = SetProgressRunner({});
        theApp.m_strDataDir = m_dir.path();
        theApp.m_bUseDailyExtremes = 0;
        theApp.m_bForceNFDRS4Recompute = 0;
        ws = std::make_unique<CVantrelSet>(&m_db);
        ws->Open();
    }
    ~Project()
    {
        // ws was given the address of m_db but is declared before it, so it would otherwise be
        // destroyed after it. It has to go first, by hand.
        ws.reset();
        theApp.m_strDataDir = m_savedDataDir;
        // Both switches are left at 0, the value the constructor gave them.
        theApp.m_bUseDailyExtremes = 0;
        theApp.m_bForceNFDRS4Recompute = 0;
        SetProgressRunner(m_savedRunner);
    }

    Database* db() { return &m_db; }
    QString Folder() const { return m_dir.path(); }

    void Insert(const char* table, Values values)
    {
        // Three lists grow in step, so the n-th mark belongs to the n-th name and value; two
        // columns give "([StationID],[Name]) VALUES (?,?)". The brackets allow names with spaces
        // or a slash. Names become part of the statement while values are bound, so quotes in a
        // value need no care.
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

    // A catalogue row: fuel model G, 1978, slope 1, climate 2, perennial,
    // evergreen, latitude 45, no stick.
    void Station(const QString& id, const QString& name, const QString& fuelModel = QStringLiteral("G"))
    {
        Insert("WxStation", {{"StationID", id},
                             {"Name", name},
                             {"NFDRSFM", fuelModel},
                             {"Use88", 0},
                             {"LatDegrees", 45.0},
                             {"LonDegrees", -110.0},
                             {"ClimateCls", 2},
                             {"SlopeCls", 1},
                             {"HerbAnnual", 0},
                             {"GreenJulian", QStringLiteral("2000-04-15 00:00:00")},
                             {"FreezeJulian", QStringLiteral("2000-10-15 00:00:00")},
                             {"StartKBDI", 100},
                             {"Deciduous", 0},
                             {"AvgPrecip", 20.0},
                             {"Start1000", 20.0},
                             {"FM1Eq10", 0},
                             {"UseStick", 0},
                             {"RegSchedObs", 13},
                             {"KBDIThreshold", 100}});
    }

    // A daily observation at 13:00 (or the given hour).
    void Daily(const QString& id, int y, int m, int d, int temp, int rh, int ws = 5,
               double ppt = 0.0, int hour = 13)
    {
        // The extremes follow from the observation: 70 degrees and 30 percent give 78 and 55
        // degrees, 60 and 25 percent. The lowest humidity never falls below 1, so rh 5 gives 1 and
        // not 0; keep rh at 70 or less so that RHMax stays within 100. Any rain at all lasts 2
        // hours. The wind parameter ws hides the member of that name.
        Insert("WXObs", {{"StationID", id},
                         {"ObsDate", QString::asprintf("%04d-%02d-%02d %02d:00:00", y, m, d, hour)},
                         {"ObsType", QStringLiteral("O")},
                         {"Hour", hour},
                         {"DailyObs", 1},
                         {"Temp", temp},
                         {"RH", rh},
                         {"WS", ws},
                         {"WDir", 180},
                         {"TmpMax", temp + 8},
                         {"TmpMin", temp - 15},
                         {"RHMax", rh + 30},
                         {"RHMin", rh - 5 > 1 ? rh - 5 : 1},
                         {"PPTAMT", ppt},
                         {"PPTDUR", ppt > 0 ? 2 : 0},
                         {"SOW", 0},
                         {"WetFlag", 0},
                         {"SnowFlag", 0}});
    }

    void Member(const QString& sig, const QString& id, double weight)
    {
        Insert("vtlSIGCatalog", {{"SIG", sig}, {"StationID", id}, {"WeightFactor", weight}});
    }

    // The working set, in memory only: the engine reads the members.
    CVantrelSet& WorkingSet(const QString& sigStation, int y1, int y2, const char* sm, int sd,
                            const char* em, int ed, const char* period)
    {
        // The reference returned is the Project's own ws, so a second call overwrites the set
        // handed out by the first.
        ws->m_SIGStation = sigStation;
        ws->m_StartYear = y1;
        ws->m_EndYear = y2;
        ws->m_StartMonth = QLatin1String(sm);
        ws->m_StartDay = sd;
        ws->m_EndMonth = QLatin1String(em);
        ws->m_EndDay = ed;
        ws->m_PeriodLength = QLatin1String(period);
        return *ws;
    }

    // Declared before m_prompt, which holds its address, and so destroyed after it.
    ScriptedPrompt prompt;
    std::unique_ptr<CVantrelSet> ws;

private:
    // Declared before m_db, so the database is destroyed before the folder with its file is
    // removed.
    QTemporaryDir m_dir;
    Database m_db;
    ScopedPrompt m_prompt;
    QString m_savedDataDir;
    ProgressRunner m_savedRunner;
};

} // namespace climtest
