#pragma once

// A projection project: stations ST1 (fuel model G, 1978) and ST2 (fuel
// model A, 1988) with June weather of 2001 and 2002, the SIG "Pair" of both
// (weights 3 and 1), and the one-day compile the projections command runs.

#include "clim_fixture.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/CForecastDays.h"
#include "climatology/ui/CForecastDialog.h"
#include "database/CSIGStationSet.h"
#include "database/ProjectFolder.h"
#include "output/TextReport.h"
#include "platform/ui/MessageBox.h"
#include "rating/StateFilePath.h"
#include "stations/StationEdits.h"

#include <QFile>
#include <QPointer>

#include <functional>
#include <vector>

namespace climtest {

// The projection report the window writes into the project's folder (this
// one, whichever ran before), as its text window would read it.
inline QString WrittenReport(CForecastDialog& dlg, Database* db, const QString& folder)
{
    SetProjectFolder(db, folder);
    QString report;
    const TextReportOpener previous =
        SetTextReportOpener([&report](const QString& path, const QString&, bool bDeleteTempFile) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
            report = QString::fromUtf8(f.readAll());
            f.close();
            if (bDeleteTempFile)
                QFile::remove(path);
            return true;
        });
    dlg.WriteReport();
    SetTextReportOpener(previous);
    SetProjectFolder(db, QString());
    return report;
}

class ForecastProject : public Project
{
public:
    ForecastProject()
    {
        Transaction rows(*db());
        Station(QStringLiteral("ST1"), QStringLiteral("Pine Ridge"));
        Station(QStringLiteral("ST2"), QStringLiteral("Cedar Flat"), QStringLiteral("A"));
        db()->ExecuteSQL(QStringLiteral("UPDATE WxStation SET Use88 = 1, SlopeCls = 3, HerbAnnual = 1, "
                                        "Deciduous = 1, ClimateCls = 3 WHERE StationID = 'ST2'"));
        for (int y : {2001, 2002})
            for (int d = 1; d <= 30; ++d) {
                Daily(QStringLiteral("ST1"), y, 6, d, 60 + d + (y - 2001) * 5, 45 - d, 4 + d % 5,
                      d % 7 == 0 ? 0.25 : 0.0);
                Daily(QStringLiteral("ST2"), y, 6, d, 55 + d, 50 - d, 6 + d % 3, d % 9 == 0 ? 0.4 : 0.0);
            }
        Insert("vtlSIGS", {{"SIG", QStringLiteral("Pair")}, {"DESCRIPTION", QString()}, {"WEIGHTED", 1}});
        Member(QStringLiteral("Pair"), QStringLiteral("ST1"), 3.0);
        Member(QStringLiteral("Pair"), QStringLiteral("ST2"), 1.0);
        rows.Commit();
    }

    // The projections compile of a station or "SIG - Pair": one-day periods
    // over June, no fire days.
    std::unique_ptr<CClimAnalysis> Compile(const QString& sigStation)
    {
        CVantrelSet& set = WorkingSet(sigStation, 2001, 2002, "June", 1, "June", 30, "1");
        auto engine = std::make_unique<CClimAnalysis>(db());
        engine->m_bCompileFireDays = 0;
        EXPECT_EQ(engine->CompileWithProgress({0, 2, 3, 4, 6, 7, 8, 9, 10, 19, 30}, &set), 1);
        return engine;
    }

    QString StatePath(const QString& stationID) const
    {
        char path[2048];
        EXPECT_TRUE(MakeStateFilePath(Folder().toUtf8().constData(), stationID.toUtf8().constData(), path,
                                      sizeof path));
        return QString::fromUtf8(path);
    }
};

// A projections window on the project, its message boxes recorded, not
// shown; the window goes with the test.
class ForecastWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousBox = SetMessageBoxHook([this](const QString& text, MsgButtons, MsgIcon) {
            m_boxes.push_back(text);
            return 1;
        });
        SetProjectFolder(p.db(), p.Folder());
    }
    void TearDown() override
    {
        delete m_dialog.data();
        SetProjectFolder(p.db(), QString());
        SetMessageBoxHook(m_previousBox);
    }

    // What a projections window opened now calculates from the same days.
    std::vector<ForecastOutRow> FreshOutputs(const QString& sigStation, const std::vector<ForecastWxRow>& days)
    {
        const std::unique_ptr<CClimAnalysis> engine = p.Compile(sigStation);
        std::vector<ForecastOutRow> rows;
        QString error;
        EXPECT_TRUE(CalculateForecast(p.db(), p.Folder(), sigStation, engine->m_canadianEnd, days, rows, error))
            << error.toStdString();
        return rows;
    }

    // Data > Stations > Edit, OK: the catalogue row of ST1 changed and
    // written as the editor writes it.
    void EditStation(const std::function<void(CSIGStationSet&)>& change)
    {
        CSIGStationSet st(p.db());
        st.m_strFilter = QStringLiteral("[StationID] = 'ST1'");
        st.Open();
        ASSERT_FALSE(st.IsEOF());
        const long hour = st.m_RegSchedObs;
        st.Edit();
        change(st);
        WriteStationRow(p.db(), st, false, hour, false);
        st.Close();
    }

    ForecastProject p;
    QPointer<CForecastDialog> m_dialog;
    std::vector<QString> m_boxes;

private:
    MessageBoxHook m_previousBox;
};

} // namespace climtest
