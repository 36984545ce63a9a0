// The first line of a walk is daily or hourly by its neighbour, as the lines
// after it are by theirs: a daily record gets no hourly amounts, its first
// line included.

#include "wx_fixture.h"

#include <vector>

namespace firstline {

using namespace wxtest;

const QString kFirstLineStation = QStringLiteral("424242");

struct Line
{
    const char* at;
    const char* obsType;
};

enum Which { Totals, Hourly, Anchored };

// Runs one computation over the station's rows from `from` on (all rows when
// null) and tells, per row of the walk, whether it kept what it had.
std::vector<bool> KeptRows(WxDb& db, Which which, const char* from)
{
    CWxSet rs(db.db());
    db.OpenStation(rs, kFirstLineStation, from);
    switch (which) {
    case Totals:
        EXPECT_EQ(rs.Compute24HrPrecip(kFirstLineStation), 0);
        break;
    case Hourly:
        EXPECT_EQ(rs.ComputeHourlyPrecip(kFirstLineStation), 0);
        break;
    case Anchored:
        EXPECT_EQ(rs.ComputeHourlyPrecipAnchored(nullptr), 0);
        break;
    }
    rs.Requery();
    std::vector<bool> kept;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (which == Totals)
            kept.push_back(rs.m_PPTDUR == 7 && qAbs(rs.m_PPTAMT - 0.0f) < 1e-6);
        else
            kept.push_back(rs.IsFieldNull(&rs.m_HourlyPrecip));
    }
    return kept;
}

TEST(WxFirstLine, DailyLinesGetNoHourlyAmountTheFirstOneToo)
{
    const struct
    {
        const char* name;
        std::vector<Line> stored; // rows before the walk
        std::vector<Line> walked;
        std::vector<bool> kept;
    } cases[] = {
        {"daily record",
         {},
         {{"2000-07-01 13:00:00", "O"}, {"2000-07-02 13:00:00", "O"}, {"2000-07-03 13:00:00", "O"}},
         {true, true, true}},
        {"one daily line", {}, {{"2000-07-01 13:00:00", "O"}}, {true}},
        {"hourly record opened by its observation",
         {},
         {{"2000-07-01 13:00:00", "O"}, {"2000-07-01 14:00:00", "R"}},
         {false, false}},
        {"hourly record opened by an hourly line",
         {},
         {{"2000-07-01 12:00:00", "R"}, {"2000-07-01 13:00:00", "O"}},
         {false, false}},
        {"observation an hour after a stored line",
         {{"2000-07-01 12:00:00", "R"}},
         {{"2000-07-01 13:00:00", "O"}, {"2000-07-02 13:00:00", "O"}},
         {false, true}},
        {"daily line a day after a stored one",
         {{"2000-06-30 13:00:00", "O"}},
         {{"2000-07-01 13:00:00", "O"}, {"2000-07-01 14:00:00", "R"}},
         {true, false}},
    };
    for (Which which : {Totals, Hourly, Anchored}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << which << " " << c.name);
            WxDb db;
            for (const Line& l : c.stored)
                db.Obs(kFirstLineStation, l.at,
                       {{"PPTAMT", 0.0}, {"HourlyPrecip", 0.0}, {"ObsType", QString::fromLatin1(l.obsType)}});
            // Amounts 0 so the anchored walk starts at the first line; the
            // values of the untouched column tell what was kept.
            for (const Line& l : c.walked)
                db.Obs(kFirstLineStation, l.at,
                       which == Totals
                           ? Values{{"PPTAMT", 0.0}, {"PPTDUR", 7}, {"HourlyPrecip", 0.3},
                                    {"ObsType", QString::fromLatin1(l.obsType)}}
                           : Values{{"PPTAMT", 0.0}, {"ObsType", QString::fromLatin1(l.obsType)}});
            EXPECT_EQ(KeptRows(db, which, c.walked.front().at), c.kept);
        }
    }
}

} // namespace firstline
