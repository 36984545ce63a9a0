#pragma once

// Saved runs and batches made in the test on a project with three Junes of
// daily weather at one station.

#include "climatology/report_fixture.h"

#include "database/CRunSave.h"
#include "database/CVantrelSet.h"
#include "shell/CVantrelApp.h"

namespace batchtest {

class BatchProject : public climtest::ReportProject
{
public:
    BatchProject()
    {
        // As after opening the project: its folder is the last one used, so
        // a batch's Auto-Save folder not chosen yet becomes it.
        theApp.m_strLastDir = Folder();
        Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
        Transaction t(*db());
        for (int y = 2001; y <= 2003; ++y)
            for (int d = 1; d <= 14; ++d)
                Daily(QStringLiteral("ST1"), y, 6, d, 60 + d + y - 2001, 30, 5, 0.1);
        db()->ExecuteSQL(QStringLiteral("UPDATE [vtlOpts] SET [RunSaveOn] = 1"), {});
        t.Commit();
    }
    ~BatchProject() { theApp.m_strLastDir = m_savedLastDir; }

    // Saves a run of the station over the years with the options set (a
    // column list of vtlClimateOptions per VarID) and marks the report id.
    int SaveRun(int y1, int y2, const QList<QPair<int, QString>>& switches, int reportID = 1,
                const QList<QPair<QString, QString>>& controls = {}, const QString& station = QStringLiteral("ST1"))
    {
        db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Stats Table] = 0, [Stats Graph] = 0, "
                                        "[Daily Freqs] = 0, [Period Mins] = 0, [Period Maxs] = 0, "
                                        "[Data Count] = 0"),
                         {});
        for (const auto& [varID, column] : switches)
            db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [%1] = 1 WHERE [VarID] = ?").arg(column),
                             {varID});
        ws->Edit();
        WorkingSet(station, y1, y2, "June", 1, "June", 14, "7");
        ws->Update();
        CRunSave save(db());
        EXPECT_TRUE(save.SaveRun(QStringLiteral("Climatology"), ws.get()));
        save.SaveClimateOptions(ws.get());
        save.SaveStations(ws.get());
        save.SaveFireOptions(ws.get());
        if (controls.isEmpty())
            save.SaveOption(g_nCurrentRunID, short(reportID), 0, QString(), QString(), ws.get());
        for (const auto& [name, value] : controls)
            save.SaveOption(g_nCurrentRunID, short(reportID), 0, name, value, ws.get());
        return g_nCurrentRunID;
    }

    // Adds a report id to a saved run.
    void MarkReport(int runID, int reportID)
    {
        CRunSave(db()).SaveOption(runID, short(reportID), 0, QString(), QString(), ws.get());
    }

    void Batch(int batchID, const QList<int>& runs)
    {
        Insert("vtlBatch", {{"batchID", batchID}, {"Description", QStringLiteral("Batch %1").arg(batchID)}});
        for (int run : runs)
            Insert("vtlBatchRuns", {{"batchID", batchID}, {"runID", run}});
    }

    // The stored working-set row.
    int StoredStartYear()
    {
        CVantrelSet set(db());
        set.Open();
        return int(set.m_StartYear);
    }

private:
    QString m_savedLastDir = theApp.m_strLastDir;
};

} // namespace batchtest
