#pragma once

// Reports of a compiled engine on a project made in the test: a fixed
// clock, run number and build id, report files in the project folder and
// the report options switched off (Delimiter as given).

#include "clim_fixture.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/ClimReportFrame.h"
#include "database/CClimateSet.h"
#include "database/CRunSave.h"
#include "database/common/TempReportFile.h"

#include <QDateTime>
#include <QFile>

namespace climtest {

class ReportProject : public Project
{
public:
    ReportProject()
    {
        m_savedClock = SetReportClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
        m_savedRun = g_nCurrentRunID;
        m_savedReportRun = g_nReportRunID;
        g_nCurrentRunID = 7;
        g_nReportRunID = 7; // the reports came from saved run 7
        m_savedBuild = theApp.m_strBuildId;
        theApp.m_strBuildId = QStringLiteral("20230127");
        m_savedFolder = GetTempReportFolder();
        SetTempReportFolder(Folder());
        Options(0);
    }
    ~ReportProject()
    {
        SetReportClock(m_savedClock);
        g_nCurrentRunID = m_savedRun;
        g_nReportRunID = m_savedReportRun;
        theApp.m_strBuildId = m_savedBuild;
        SetTempReportFolder(m_savedFolder);
    }

    // Header blocks off, the delimiter given.
    void Options(int delimiter)
    {
        db()->ExecuteSQL(QStringLiteral("UPDATE [vtlReportOptions] SET [WorkingSet] = 0, "
                                        "[AnnualFilter] = 0, [SIGStation] = 0, [Delimiter] = ?"),
                         {delimiter});
    }

    // The heading lines every report prints before its header block.
    QString Printed() const
    {
        return QStringLiteral("   printed on: 03/05/2024   at  02:07:09 PM  (from run # 7)\n"
                              "   using database: ") +
               const_cast<ReportProject*>(this)->db()->GetDatabaseName() + QStringLiteral("\n\n");
    }

    static QString Stamp() { return QStringLiteral("VT+5.0 build 20230127 03/05/2024-14:07"); }

    static QString Read(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return QStringLiteral("<missing>");
        return QString::fromUtf8(f.readAll());
    }

    // The climatology options row of a variable, open for the engine.
    std::unique_ptr<CClimateSet> Row(int varID)
    {
        auto set = std::make_unique<CClimateSet>(db());
        set->m_strFilter = QString::asprintf("[VarID] = %d", varID);
        set->Open();
        return set;
    }

    // Report files left in the project folder.
    QStringList ReportFiles() const
    {
        return QDir(Folder()).entryList({QStringLiteral("VTL*.txt")}, QDir::Files, QDir::Name);
    }

private:
    ReportClock m_savedClock;
    int m_savedRun = 0;
    int m_savedReportRun = 0;
    QString m_savedBuild;
    QString m_savedFolder;
};

// Compares line by line so a failure names the first differing line.
inline void ExpectLines(const QString& actual, const QString& expected)
{
    const QStringList a = actual.split(QLatin1Char('\n'));
    const QStringList e = expected.split(QLatin1Char('\n'));
    for (int i = 0; i < std::min(a.size(), e.size()); ++i)
        EXPECT_EQ(a[i].toStdString(), e[i].toStdString()) << "line " << i + 1;
    EXPECT_EQ(a.size(), e.size());
}

} // namespace climtest
