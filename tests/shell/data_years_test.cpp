#include "ProjectDbFixture.h"

#include "shell/WorkingSetForm.h"

#include <string>

// The data years of SIGs whose members are on different model generations:
// each member gives the years its own model can use.
namespace {

// "W1=G;G2=H": the models the station grid shows for the stations named.
ShownFuelModels Shown(const char* pairs)
{
    ShownFuelModels shown;
    for (const QString& pair : QString::fromLatin1(pairs).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        shown.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    return shown;
}

class SigDataYears : public ProjectDbTest
{
protected:
    void SetUp() override
    {
        ProjectDbTest::SetUp();
        // W1 on an NFDRS 2016 model: daily 2011-2019, complete hourly 2020.
        AddStation(QStringLiteral("W1"), QStringLiteral("Ridge"), QStringLiteral("W"));
        AddWeather(QStringLiteral("W1"), 2011, 2019);
        AddWeather(QStringLiteral("W1"), 2020, 2020, false);
        // G1: daily 2021-2023. G2: hourly rows of 2020 only.
        AddStation(QStringLiteral("G1"), QStringLiteral("Flat"), QStringLiteral("G"));
        AddWeather(QStringLiteral("G1"), 2021, 2023);
        AddStation(QStringLiteral("G2"), QStringLiteral("Creek"), QStringLiteral("G"));
        AddWeather(QStringLiteral("G2"), 2020, 2020, false);
        // D1 on an NFDRS 2016 model without complete hourly records.
        AddStation(QStringLiteral("D1"), QStringLiteral("Dry"), QStringLiteral("X"));
        AddWeather(QStringLiteral("D1"), 2000, 2005);
        AddSIG(QStringLiteral("WG2"), {QStringLiteral("W1"), QStringLiteral("G2")});
        AddSIG(QStringLiteral("WG1"), {QStringLiteral("W1"), QStringLiteral("G1")});
        AddSIG(QStringLiteral("G1W"), {QStringLiteral("G1"), QStringLiteral("W1")});
        AddSIG(QStringLiteral("GD"), {QStringLiteral("G1"), QStringLiteral("D1")});
    }
};

TEST_F(SigDataYears, EachMemberGivesTheYearsOfItsOwnModel)
{
    const struct
    {
        const char* entry;
        const char* shown; // the grid's models, where they differ from the catalogue's
        bool merge;        // the quick batch's rule
        const char* caption;
        int first, last;
    } cases[] = {
        {"W1 - Ridge", "", false, "Data Years (2020 - 2020)", 2020, 2020},
        {"G1 - Flat", "", false, "Data Years (2021 - 2023)", 2021, 2023},
        // The W member gives 2020 only, not its daily years.
        {"SIG - WG2", "", false, "Data Years (2020 - 2020)", 2020, 2020},
        {"SIG - WG1", "", false, "Data Years (2020 - 2023)", 2020, 2023},
        {"SIG - G1W", "", false, "Data Years (2020 - 2023)", 2020, 2023},
        // W1 shown as G gives its weather years.
        {"SIG - WG2", "W1=G", false, "Data Years (2011 - 2020)", 2011, 2020},
        // G1 shown as W has no complete hourly records.
        {"SIG - G1W", "G1=W", false, "No Suitable Hourly Data", 0, 0},
        {"SIG - GD", "", false, "No Suitable Hourly Data", 0, 0},
        // Where complete hourly years widen the weather years, they still do.
        {"W1", "", true, "Data Years (2011 - 2020)", 2011, 2020},
        {"SIG - WG1", "", true, "Data Years (2011 - 2023)", 2011, 2023},
    };
    for (const auto& c : cases) {
        const DataYears y =
            FindDataYears(&m_db, QString::fromLatin1(c.entry), Shown(c.shown), c.merge);
        const std::string what = std::string(c.entry) + " / " + c.shown + (c.merge ? " / merged" : "");
        EXPECT_EQ(y.Caption().toStdString(), c.caption) << what;
        EXPECT_EQ(y.first, c.first) << what;
        EXPECT_EQ(y.last, c.last) << what;
    }
}

TEST_F(SigDataYears, TheTipSaysWhyA2016ModelTakesItsHourlyYears)
{
    const struct
    {
        const char* entry;
        const char* says; // empty: no tip
    } cases[] = {
        {"W1 - Ridge", "use the years of complete hourly weather records"},
        {"SIG - WG1", "the other stations give their daily weather years"},
        {"SIG - GD", "Import its hourly weather"},
        {"G1 - Flat", ""},
        {"SIG - WG2", "give the years of their complete hourly weather records"},
    };
    for (const auto& c : cases) {
        const QString tip = FindDataYears(&m_db, QString::fromLatin1(c.entry), {}).Tip();
        if (c.says[0])
            EXPECT_TRUE(tip.contains(QLatin1String(c.says))) << c.entry << ": " << tip.toStdString();
        else
            EXPECT_TRUE(tip.isEmpty()) << c.entry << ": " << tip.toStdString();
    }
    // With W1 shown as G no 2016 model decides anything.
    EXPECT_TRUE(FindDataYears(&m_db, QStringLiteral("SIG - WG1"), Shown("W1=G")).Tip().isEmpty());
}

} // namespace

// A model changed in the station grid counts for its own station only, both
// from an NFDRS 2016 model to an older one and back.
TEST_F(SigDataYears, AModelChangedInTheGridCountsForItsOwnStationOnly)
{
    const struct
    {
        const char* shown;
        const char* caption;
    } cases[] = {
        // Catalogue: W1 on W gives its complete hourly 2020, G2 on G its 2020.
        {"", "Data Years (2020 - 2020)"},
        // G2 to H: W1 still gives 2020 only, not its daily years.
        {"G2=H", "Data Years (2020 - 2020)"},
        // W1 to G: its nine daily years count.
        {"W1=G", "Data Years (2011 - 2020)"},
        // G2 to W while W1 shows G: W1's daily years stay.
        {"W1=G;G2=W", "Data Years (2011 - 2020)"},
        // Both back on 2016 models: the hourly years alone.
        {"W1=W;G2=V", "Data Years (2020 - 2020)"},
        // A grid row of a station outside the SIG changes nothing.
        {"G1=V", "Data Years (2020 - 2020)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindDataYears(&m_db, QStringLiteral("SIG - WG2"), Shown(c.shown)).Caption().toStdString(),
                  c.caption)
            << c.shown;
    }
}
