// The projections go on from the state this process's compile saved, not
// from a state another program saved under the station's name since.

#include "forecast_fixture.h"

#include "climatology/CForecastDays.h"
#include "rating/CTarvex.h"
#include "rating/RatingState.h"
#include "rating/StateFilePath.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using climtest::ForecastProject;

namespace {

// Two hot, dry days.
std::vector<ForecastWxRow> TwoDays()
{
    std::vector<ForecastWxRow> days(2);
    days[0].date = DateTime(2002, 7, 1, 14, 0, 0);
    days[0].values = {92, 98, 61, 14, 45, 11, 9, 0.0, 0, 1, 0, 0, 3};
    days[1].date = DateTime(2002, 7, 2, 14, 0, 0);
    days[1].values = {95, 101, 63, 9, 40, 8, 17, 0.0, 0, 0, 0, 0, 3};
    return days;
}

std::string StatePathIn(const QString& folder)
{
    char path[2048];
    EXPECT_TRUE(MakeStateFilePath(folder.toUtf8().constData(), "ST1", path, sizeof path));
    return path;
}

// Another program's compile of ST1 over other weather: a wetter state saved
// at each of paths, from a process of its own.
void SaveTheirState(const std::vector<std::string>& paths, const std::string& from)
{
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CTarvex tarvex;
        if (tarvex.LoadState(from.c_str()) != 1)
            ::_exit(1);
        tarvex.State()->m_dMC100 += 12;
        tarvex.State()->m_dMC1000 += 15;
        tarvex.State()->m_nKBDI = 20;
        for (const std::string& path : paths)
            if (tarvex.SaveState(path.c_str()) != 0)
                ::_exit(2);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace

TEST(ForecastState, AStateAnotherProgramSavedAfterOurCompileIsNotProjectedFrom)
{
    ForecastProject p;
    auto engine = p.Compile(QStringLiteral("ST1"));
    const std::vector<ForecastWxRow> days = TwoDays();
    QString error;
    std::vector<ForecastOutRow> ours;
    ASSERT_TRUE(CalculateForecast(p.db(), p.Folder(), QStringLiteral("ST1"), engine->m_canadianEnd, days, ours,
                                  error))
        << error.toStdString();

    // Its state, at our station's name and in a folder of its own.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const std::string ourPath = StatePathIn(p.Folder());
    SaveTheirState({ourPath, StatePathIn(elsewhere.path())}, ourPath);
    std::vector<ForecastOutRow> fromTheirs;
    ASSERT_TRUE(CalculateForecast(p.db(), elsewhere.path(), QStringLiteral("ST1"), engine->m_canadianEnd, days,
                                  fromTheirs, error))
        << error.toStdString();
    ASSERT_EQ(fromTheirs.size(), ours.size());
    EXPECT_NE(fromTheirs[0].values, ours[0].values); // a projection from it differs

    std::vector<ForecastOutRow> again;
    ASSERT_TRUE(CalculateForecast(p.db(), p.Folder(), QStringLiteral("ST1"), engine->m_canadianEnd, days, again,
                                  error))
        << error.toStdString();
    ASSERT_EQ(again.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(again[i].values, ours[i].values) << "day " << i;

    // Closing the projections leaves its state.
    DeleteForecastStateFiles(p.Folder(), {QStringLiteral("ST1")});
    EXPECT_TRUE(QFile::exists(QString::fromStdString(ourPath)));
}
