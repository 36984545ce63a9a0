// The daily observation flag: one row per station and day.

#include "wx_fixture.h"

#include <vector>

namespace {

using namespace wxtest;

// One row to store. The QVariant members default to null, so a case names only the columns it
// cares about.
struct DayRow
{
    const char* time; // HH:MM
    const char* obsType;
    // Given apart from the time so the two can disagree: the row at 14:05 with Hour 13 is the one
    // flagged for regular hour 13.
    QVariant hour = {}; // the Hour column
    QVariant sow = {};
    QVariant dailyObs = {}; // before the run
};

struct DayCase
{
    const char* what;
    // Must be in ascending time order, because the check walks the set by date and compares it
    // with this list by index.
    std::vector<DayRow> rows;
    int flagged; // index of the row left flagged, -1 none
};

// Stores each case on its own day for two stations, runs the flagging once over the first station,
// then checks both. The second station shows that rows outside the filter keep what they had.
TEST(WxDailyObs, OneDailyObservationPerDay)
{
    // The regular hour is 13. With O rows at 11:00, 13:00 and 16:00 the 13:00 row (index 1) wins,
    // and the later plain O does not take over.
    const DayCase cases[] = {
        {"O before R at the regular hour", {{"12:00", "O", 12}, {"13:00", "R", 13}}, 0},
        {"two O rows keep the first", {{"11:00", "O", 11}, {"15:00", "O", 15}}, 0},
        {"a later O at the regular hour", {{"11:00", "O", 11}, {"13:00", "O", 13}}, 1},
        {"a later O with a SOW", {{"11:00", "O", 11}, {"15:00", "O", 15, 2}}, 1},
        {"a third plain O keeps the choice",
         {{"11:00", "O", 11}, {"13:00", "O", 13}, {"16:00", "O", 16}},
         1},
        {"an O row beats R at the regular hour", {{"13:00", "r", 13}, {"15:00", "O", 15}}, 1},
        {"lower-case o is flagged but not an O row", {{"11:00", "o", 11}, {"13:00", "R", 13}}, 1},
        {"no choice keeps the first", {{"11:00", "o", 11}, {"12:00", "o", 12}}, 0},
        {"the last other row with a SOW",
         {{"10:00", "o", 10, 1}, {"11:00", "o", 11, 2}, {"12:00", "o", 12}},
         1},
        {"R rows only at the regular hour", {{"13:00", "R", 13}, {"14:00", "R", 14}}, 0},
        {"the Hour column decides for R rows", {{"13:00", "R", 12}, {"14:05", "R", 13}}, 1},
        {"no daily observation; an old flag goes",
         {{"13:00", "X", 13, {}, 1}, {"14:00", "R", 14, {}, 1}},
         -1},
    };

    WxDb fx;
    const QString station = QStringLiteral("777777");
    const QString other = QStringLiteral("888888");
    struct Stored
    {
        // Owns the text, since Obs takes a plain char pointer.
        QByteArray at;
        const DayRow* row;
    };
    std::vector<Stored> stored;
    int day = 1;
    for (const DayCase& c : cases) {
        for (const DayRow& r : c.rows)
            stored.push_back({QStringLiteral("2000-07-%1 %2:00")
                                  .arg(day, 2, 10, QLatin1Char('0'))
                                  .arg(QLatin1String(r.time))
                                  .toLatin1(),
                              &r});
        // Twelve cases fill 2000-07-01 to 2000-07-12; one month has room for 31.
        ++day;
    }
    // Rows stored newest first: the flags must not depend on the table order.
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
        for (const QString& id : {station, other}) {
            fx.Obs(id, it->at.constData(),
                   {{"ObsType", QString::fromLatin1(it->row->obsType)},
                    {"Hour", it->row->hour},
                    {"SOW", it->row->sow},
                    {"DailyObs", it->row->dailyObs}});
        }
    }

    {
        // No sort is set, so the run cannot count on date order.
        CWxSet rs(fx.db());
        rs.m_strFilter = QStringLiteral("[StationID] = '%1'").arg(station);
        rs.Open();
        rs.SetDailyObsFlags(13);
        EXPECT_TRUE(rs.IsEOF());
    }

    for (const QString& id : {station, other}) {
        CWxSet rs(fx.db());
        fx.OpenStation(rs, id);
        day = 1;
        for (const DayCase& c : cases) {
            SCOPED_TRACE(c.what);
            // The set advances in the loop header, so the continue below still moves to the next
            // row.
            for (size_t i = 0; i < c.rows.size(); ++i, rs.MoveNext()) {
                ASSERT_FALSE(rs.IsEOF());
                // Ties the row to its case, so a missing or extra row fails here instead of
                // shifting later comparisons.
                ASSERT_EQ(rs.m_ObsDate.GetDay(), day);
                if (id == other) {
                    // Only the last case stored flags, so only its rows may be non-null.
                    EXPECT_EQ(rs.IsFieldNull(&rs.m_DailyObs), c.rows[i].dailyObs.isNull());
                    continue;
                }
                EXPECT_FALSE(rs.IsFieldNull(&rs.m_DailyObs));
                // Rows not chosen hold 0, not null. A flagged value of -1 matches no index, so the
                // whole day must read 0.
                EXPECT_EQ(rs.m_DailyObs, int(i) == c.flagged ? 1 : 0) << "row " << i;
            }
            ++day;
        }
        EXPECT_TRUE(rs.IsEOF());
    }
}

TEST(WxDailyObs, ClosedOrEmptySetIsLeftAlone)
{
    WxDb fx;
    // An O row at the regular hour, which a run over the whole table would flag.
    fx.Obs(QStringLiteral("777777"), "2000-07-01 13:00:00", {{"ObsType", QStringLiteral("O")}});
    CWxSet closed(fx.db());
    closed.SetDailyObsFlags(13);
    CWxSet empty(fx.db());
    fx.OpenStation(empty, QStringLiteral("999999"));
    empty.SetDailyObsFlags(13);

    CWxSet rs(fx.db());
    rs.Open();
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_DailyObs));
}

} // namespace
