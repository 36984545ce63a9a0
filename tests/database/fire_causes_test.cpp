// What a stored cause code is for each agency, and that the fire filter's
// cause clause selects exactly the fires the counting rule counts.

#include "sets_fixture.h"

#include "database/CFiresSet.h"
#include "database/CVantrelSet.h"
#include "database/FireCauses.h"

#include <QStringList>

#include <cstdint>
#include <iterator>

namespace {

struct StoredFire
{
    const char* number;
    QVariant agency;
    QVariant stored;
    int cause; // what the fires browser shows
};

// Agency 1, a DOI agency (3), a user-made agency (8) and a fire without an
// agency, each with codes that the DOI agencies number otherwise, codes the
// user added (11), 99, 0 and none.
const StoredFire kFires[] = {
    {"A1", 1, 1, 1},         {"A2", 1, 2, 2},         {"A4", 1, 4, 4},
    {"A6", 1, 6, 6},         {"A9", 1, 9, 9},         {"A99", 1, 99, 99},
    {"D1", 3, 1, 1},         {"D6", 3, 6, 2},         {"D3", 3, 3, 3},
    {"D2", 3, 2, 4},         {"D4", 3, 4, 5},         {"D7", 3, 7, 6},
    {"D5", 3, 5, 7},         {"D9", 3, 9, 9},         {"D10", 3, 10, 10},
    {"U2", 8, 2, 2},         {"U4", 8, 4, 4},         {"U5", 8, 5, 5},
    {"U6", 8, 6, 6},         {"U7", 8, 7, 7},         {"U9", 8, 9, 9},
    {"U99", 8, 99, 99},      {"N2", QVariant(), 2, 2}, {"N6", QVariant(), 6, 6},
    {"A11", 1, 11, 11},      {"D11", 3, 11, 11},      {"A0", 1, 0, 0},
    {"A-", 1, QVariant(), 0}, {"D-", 3, QVariant(), 0}, {"N-", QVariant(), QVariant(), 0},
};

class FireCauses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFireTables(fx);
        fx.Exec(QStringLiteral("INSERT INTO [vtlFireAssociations] VALUES ('ST1', NULL, 7, NULL, NULL)"));
        for (const StoredFire& f : kFires)
            fx.Exec(QStringLiteral("INSERT INTO [Fires] ([FireNumber],[Discovery],[StatisticalCause],"
                                   "[AgencyID],[RegionID]) VALUES (?,'2000-07-01 14:00:00',?,?,7)"),
                    {QString::fromLatin1(f.number), f.stored, f.agency});
        m_ws.m_SIGStation = QStringLiteral("ST1");
        m_ws.m_StartYear = m_ws.m_EndYear = 2000;
        m_ws.m_StartMonth = QStringLiteral("January");
        m_ws.m_StartDay = 1;
        m_ws.m_EndMonth = QStringLiteral("December");
        m_ws.m_EndDay = 31;
    }

    static const StoredFire& Fixture(const QString& number)
    {
        for (const StoredFire& f : kFires)
            if (number == QLatin1String(f.number))
                return f;
        ADD_FAILURE() << "no fire " << number.toStdString();
        return kFires[0];
    }

    // The fires the filter selects, and those of them the rule counts, as
    // fire numbers in fixture order.
    // The fires the filter selects, and those the rule counts among all
    // fires, as fire numbers in fixture order.
    void Select(const FireCauseChoice& causes, QStringList& selected, QStringList& counted)
    {
        CFiresSet rs(fx.db());
        rs.Open();
        QStringList counts;
        for (; !rs.IsEOF(); rs.MoveNext())
            if (causes.Counts(FireCause(rs)))
                counts << rs.m_FireNumber;
        QStringList numbers;
        if (rs.OpenForWorkingSet(&m_ws, causes))
            for (; !rs.IsEOF(); rs.MoveNext())
                numbers << rs.m_FireNumber;
        for (const StoredFire& f : kFires) {
            if (numbers.contains(QLatin1String(f.number)))
                selected << QLatin1String(f.number);
            if (counts.contains(QLatin1String(f.number)))
                counted << QLatin1String(f.number);
        }
    }

    SetsDb fx;
    CVantrelSet m_ws{fx.db()};
};

TEST_F(FireCauses, EachAgencysCodeIsTheCauseTheBrowserShows)
{
    CFiresSet rs(fx.db());
    rs.Open();
    int seen = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++seen) {
        const StoredFire& f = Fixture(rs.m_FireNumber);
        SCOPED_TRACE(f.number);
        EXPECT_EQ(FireCause(rs), f.cause);
        if (f.stored.isNull())
            continue;
        const bool agencyNull = f.agency.isNull();
        EXPECT_EQ(FireCause(agencyNull, f.agency.toInt(), f.stored.toInt()), f.cause);
        EXPECT_EQ(StoredFireCause(agencyNull, f.agency.toInt(), f.cause), f.stored.toInt());
    }
    EXPECT_EQ(seen, int(std::size(kFires)));

    rs.m_strFilter = QStringLiteral("[FireNumber] = 'A2'");
    rs.Requery();
    rs.Edit();
    rs.SetFieldNull(&rs.m_StatisticalCause);
    rs.Update();
    rs.Requery();
    EXPECT_EQ(FireCause(rs), 0);
    EXPECT_EQ(FireCauseName(4), "Campfire");
    EXPECT_EQ(FireCauseName(2), "Equipment Use");
    EXPECT_TRUE(FireCauseName(10).isEmpty());
}

// Every human cause alone and two together, the user's code 11, every
// cause, Lightning and All: the same fires for every agency, in the filter
// and in the counts. All is Lightning and Human with every cause; 99, 0 and
// a fire without a cause count only for those.
TEST_F(FireCauses, FilterAndCountsChooseTheSameCausesForEveryAgency)
{
    const char* const kNotLightning = "A2 A4 A6 A9 A99 D6 D3 D2 D4 D7 D5 D9 D10 U2 U4 U5 U6 U7 U9 U99 N2 N6 "
                                      "A11 D11 A0 A- D- N-";
    struct Case
    {
        const char* name;
        FireCauseChoice causes;
        const char* counted;
    };
    const Case cases[] = {
        {"2 - Equipment", FireCauseChoice::Human(1u << 1), "A2 D6 U2 N2"},
        {"3 - Smoking", FireCauseChoice::Human(1u << 2), "D3"},
        {"4 - Campfire", FireCauseChoice::Human(1u << 3), "A4 D2 U4"},
        {"5 - Debris Burning", FireCauseChoice::Human(1u << 4), "D4 U5"},
        {"6 - Railroad", FireCauseChoice::Human(1u << 5), "A6 D7 U6 N6"},
        {"7 - Arson", FireCauseChoice::Human(1u << 6), "D5 U7"},
        {"8 - Children", FireCauseChoice::Human(1u << 7), ""},
        {"9 - Miscellaneous", FireCauseChoice::Human(1u << 8), "A9 D9 U9"},
        {"10 - Other", FireCauseChoice::Human(1u << 9), "D10"},
        {"11, the user's", FireCauseChoice::Human(1u << 10), "A11 D11"},
        {"Equipment and Miscellaneous", FireCauseChoice::Human((1u << 1) | (1u << 8)), "A2 A9 D6 D9 U2 U9 N2"},
        {"every human cause", FireCauseChoice::Human(), kNotLightning},
        {"every human cause and 11", FireCauseChoice::Human(kAllHumanCauseFlags | (1u << 10)), kNotLightning},
        {"human, flags 0", FireCauseChoice::Human(0), kNotLightning},
        {"human, flags 1", FireCauseChoice::Human(1), kNotLightning},
        {"Lightning", FireCauseChoice::Lightning(), "A1 D1"},
        {"All", FireCauseChoice::All(),
         "A1 A2 A4 A6 A9 A99 D1 D6 D3 D2 D4 D7 D5 D9 D10 U2 U4 U5 U6 U7 U9 U99 N2 N6 A11 D11 A0 A- D- N-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList selected, counted;
        Select(c.causes, selected, counted);
        EXPECT_EQ(counted.join(QLatin1Char(' ')), QLatin1String(c.counted));
        EXPECT_EQ(selected, counted);
    }
}

TEST(FireCauseChoices, NamesOfTheNineClasses)
{
    const char* const names[] = {"",         "Lightning", "Equipment Use", "Smoking",  "Campfire",      "Debris Burning",
                                 "Railroad", "Arson",     "Children",      "Miscellaneous", ""};
    for (int cause = 0; cause <= 10; ++cause)
        EXPECT_EQ(FireCauseName(cause).toStdString(), names[cause]) << cause;
    EXPECT_TRUE(FireCauseName(99).isEmpty());
    EXPECT_TRUE(FireCauseName(-1).isEmpty());
}

// A day's fires for a choice: both columns under All, the day's largest
// fire the larger of the two largest, never their sum.
TEST(FireCauseChoices, DayFiresOfEachChoice)
{
    const struct
    {
        const char* name;
        FireCauseChoice causes;
        int fires;
        double largest;
    } cases[] = {
        {"All", FireCauseChoice::All(), 5, 7.0},
        {"Lightning", FireCauseChoice::Lightning(), 2, 6.0},
        {"Human", FireCauseChoice::Human(), 3, 7.0},
        {"Human of one cause", FireCauseChoice::Human(1u << 2), 3, 7.0},
        {"Human, flags 0", FireCauseChoice::Human(0), 3, 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChosenFires day = c.causes.DayFires(2, 6.0, 3, 7.0);
        EXPECT_EQ(day.fires, c.fires);
        EXPECT_EQ(day.largest, c.largest);
        // 6 and 7 acres make no day of 10 acres.
        EXPECT_FALSE(day.IsLargeFireDay(10));
        EXPECT_TRUE(day.IsLargeFireDay(c.largest));
        EXPECT_EQ(day.IsMultipleFireDay(3), c.fires >= 3);
    }
    // A day without fires of the choice is no day of any kind, whatever the
    // limits.
    const ChosenFires none = FireCauseChoice::Lightning().DayFires(0, 0.0, 4, 50.0);
    EXPECT_FALSE(none.IsFireDay());
    EXPECT_FALSE(none.IsLargeFireDay(0));
    EXPECT_FALSE(none.IsMultipleFireDay(0));
}

TEST(FireCauseChoices, StoredChoicesAndWhatEveryHumanCauseIs)
{
    EXPECT_EQ(kAllHumanCauseFlags, 1022u);
    EXPECT_EQ(FireCauseChoice::FromStored(0, 4), FireCauseChoice::All());
    EXPECT_EQ(FireCauseChoice::FromStored(3, 4), FireCauseChoice::All());
    EXPECT_EQ(FireCauseChoice::FromStored(1, 4), FireCauseChoice::Lightning());
    EXPECT_EQ(FireCauseChoice::FromStored(2, 4), FireCauseChoice::Human(4));
    EXPECT_EQ(FireCauseChoice::FromStored(2, -1), FireCauseChoice::Human(0)); // none ticked
    EXPECT_EQ(FireCauseChoice::Human(4).StoredType(), 2);
    EXPECT_TRUE(FireCauseChoice::Human().EveryHumanCause());
    EXPECT_FALSE(FireCauseChoice::Human(kAllHumanCauseFlags & ~(1u << 9)).EveryHumanCause());
    EXPECT_EQ(FireCauseChoice::Lightning().HumanFlags(), kAllHumanCauseFlags);

    // The day tally: lightning in its column; the rest in the human column
    // when the Human side of the choice counts it.
    const struct
    {
        FireCauseChoice causes;
        int cause;
        FireTally tally;
    } tallies[] = {
        {FireCauseChoice::All(), 1, FireTally::Lightning},     {FireCauseChoice::All(), 0, FireTally::Human},
        {FireCauseChoice::All(), 99, FireTally::Human},        {FireCauseChoice::Lightning(), 11, FireTally::Human},
        {FireCauseChoice::Human(1u << 2), 1, FireTally::Lightning}, {FireCauseChoice::Human(1u << 2), 3, FireTally::Human},
        {FireCauseChoice::Human(1u << 2), 0, FireTally::None},  {FireCauseChoice::Human(1u << 2), 99, FireTally::None},
    };
    for (const auto& t : tallies)
        EXPECT_EQ(t.causes.Tally(t.cause), t.tally) << t.cause;
}

} // namespace
