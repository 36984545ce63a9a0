// 24-hour precipitation from hourly amounts and hourly amounts from 24-hour
// amounts, over gaps, the day before and daily observations.

#include "wx_fixture.h"

#include <vector>

namespace {

using namespace wxtest;

const QString kStation = QStringLiteral("123456");

struct Row
{
    const char* at;
    QVariant hourly; // HourlyPrecip
    QVariant total;  // PPTAMT
    const char* obsType = "R";
};

class WxPrecip : public ::testing::Test
{
protected:
    void Add(const std::vector<Row>& rows, const QString& station = kStation)
    {
        for (const Row& r : rows)
            fx.Obs(station, r.at,
                   {{"HourlyPrecip", r.hourly},
                    {"PPTAMT", r.total},
                    {"ObsType", QString::fromLatin1(r.obsType)}});
    }

    struct Read
    {
        QVariant hourly, total, duration;
    };

    std::vector<Read> ReadAll(const QString& station = kStation)
    {
        CWxSet rs(fx.db());
        fx.OpenStation(rs, station);
        std::vector<Read> out;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            out.push_back(
                {rs.IsFieldNull(&rs.m_HourlyPrecip) ? QVariant() : QVariant(rs.m_HourlyPrecip),
                 rs.IsFieldNull(&rs.m_PPTAMT) ? QVariant() : QVariant(rs.m_PPTAMT),
                 rs.IsFieldNull(&rs.m_PPTDUR) ? QVariant() : QVariant(qlonglong(rs.m_PPTDUR))});
        }
        return out;
    }

    WxDb fx;
};

TEST_F(WxPrecip, DayBeforeHoursAreReadOldestFirst)
{
    Add({
        {"2000-07-01 09:00:00", 9.0, {}}, // before the day
        {"2000-07-01 10:00:00", 0.1, {}}, // the first hour
        {"2000-07-01 11:00:00", {}, {}},  // no amount
        {"2000-07-01 11:30:00", 0.2, {}}, // stands for 11:00
        {"2000-07-01 11:45:00", 0.7, {}}, // 11:00 is taken
        {"2000-07-01 23:00:00", 0.3, {}},
        {"2000-07-02 09:59:00", 0.4, {}},
        {"2000-07-02 10:00:00", 5.0, {}}, // the first date itself
    });
    Add({{"2000-07-01 12:00:00", 8.0, {}}}, QStringLiteral("654321"));

    CWxSet rs(fx.db());
    const std::array<double, 24> h = rs.LoadPrevHourlyPrecip(kStation, At("2000-07-02 10:00:00"));
    std::array<double, 24> expected{};
    expected[0] = 0.1;
    expected[1] = 0.2;
    expected[13] = 0.3;
    expected[23] = 0.4;
    for (int i = 0; i < 24; ++i)
        EXPECT_NEAR(h[i], expected[i], 1e-6) << "hour " << i;
}

TEST_F(WxPrecip, TwentyFourHourTotalsOverHolesAndTheDayBefore)
{
    Add({
        // The day before: 09:00 falls out (the window holds 23 earlier hours).
        {"2000-07-01 09:00:00", 5.0, {}},
        {"2000-07-01 12:00:00", 0.1, {}},
        // The set starts here.
        {"2000-07-02 09:00:00", 0.05, {}},
        {"2000-07-02 10:00:00", {}, {}},  // no amount: dry
        {"2000-07-02 12:00:00", 0.2, {}}, // 11:00 missing
        {"2000-07-02 12:30:00", 0.1, {}}, // within the hour: nothing leaves
        {"2000-07-02 18:00:00", 0.3, {}}, // a five-hour hole
        {"2000-07-02 19:00:00", 0.0, {}},
        {"2000-07-03 11:00:00", 0.0, {}}, // 16 hours on; 12:00 the day before stays in
        {"2000-07-03 13:00:00", 0.0, {}}, // 12:00 and 12:30 have left together
    });
    CWxSet rs(fx.db());
    fx.OpenStation(rs, kStation, "2000-07-02 00:00:00");
    ASSERT_EQ(rs.Compute24HrPrecip(kStation), 0);
    // Requeried on the first row.
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_ObsDate, At("2000-07-02 09:00:00"));

    const struct
    {
        double total;
        long duration;
    } expected[] = {
        {0.15, 1}, {0.15, 2}, {0.25, 1}, {0.35, 2}, {0.65, 3}, {0.65, 4}, {0.6, 3}, {0.3, 1},
    };
    const std::vector<Read> got = ReadAll();
    ASSERT_EQ(got.size(), 10u);
    EXPECT_TRUE(got[0].total.isNull()); // outside the set
    EXPECT_TRUE(got[1].total.isNull());
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i + 2].total.toDouble(), expected[i].total, 1e-5);
        EXPECT_EQ(got[i + 2].duration.toLongLong(), expected[i].duration);
    }
}

// Hourly readings at 35 past with a daily observation at 13:00 between them:
// every total stays the sum of the 24 readings of the last 24 hours, day
// after day.
TEST_F(WxPrecip, ReadingsWithinAnHourDoNotPileUp)
{
    for (int day = 1; day <= 5; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            const QByteArray at = QStringLiteral("2000-07-0%1 %2:35:00")
                                      .arg(day)
                                      .arg(hour, 2, 10, QLatin1Char('0'))
                                      .toLatin1();
            fx.Obs(kStation, at.constData(), {{"HourlyPrecip", 0.01}});
            if (hour == 13) {
                const QByteArray daily = QStringLiteral("2000-07-0%1 13:00:00").arg(day).toLatin1();
                fx.Obs(kStation, daily.constData(), {{"ObsType", QStringLiteral("O")}});
            }
        }
    }
    CWxSet rs(fx.db());
    fx.OpenStation(rs, kStation);
    ASSERT_EQ(rs.Compute24HrPrecip(kStation), 0);
    int checked = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (rs.m_ObsDate < At("2000-07-02 00:35:00") || rs.m_ObsDate.GetMinute() != 35)
            continue;
        SCOPED_TRACE(rs.m_ObsDate.Format("%Y-%m-%d %H:%M"));
        EXPECT_NEAR(rs.m_PPTAMT, 0.24, 1e-5);
        EXPECT_EQ(rs.m_PPTDUR, 23);
        ++checked;
    }
    EXPECT_EQ(checked, 4 * 24);
}

TEST_F(WxPrecip, HourlyAmountsFromTotals)
{
    Add({
        {"2000-07-01 20:00:00", 0.05, {}}, // the day before
        {"2000-07-02 08:00:00", {}, 0.05},
        {"2000-07-02 09:00:00", {}, 0.15},
        {"2000-07-02 10:00:00", {}, 0.35},
        {"2000-07-02 11:00:00", {}, 0.35},
        {"2000-07-02 12:00:00", {}, 0.3505}, // a difference of 0.0005
        {"2000-07-02 13:00:00", {}, 0.2},    // less than before
        {"2000-07-02 14:00:00", {}, {}},     // no total
        {"2000-07-02 18:00:00", {}, 0.45},   // after a hole
        {"2000-07-02 20:00:00", {}, 0.45},   // 20:00 the day before has left
    });
    CWxSet rs(fx.db());
    fx.OpenStation(rs, kStation, "2000-07-02 00:00:00");
    ASSERT_EQ(rs.ComputeHourlyPrecip(kStation), 0);
    EXPECT_EQ(rs.m_ObsDate, At("2000-07-02 08:00:00"));

    const double expected[] = {0, 0.1, 0.2, 0, 0, 0, 0, 0.1, 0.05};
    const std::vector<Read> got = ReadAll();
    ASSERT_EQ(got.size(), 10u);
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i + 1].hourly.toDouble(), expected[i], 1e-5);
    }
}

// Running 24-hour sums of the written hourly amounts give back the totals,
// also after more than a day, when rain leaves the window.
TEST_F(WxPrecip, AnchoredHourlyAmountsReproduceTheTotals)
{
    // Hourly truth from 2000-07-01 05:00 for 40 hours.
    std::vector<double> truth(40, 0.0);
    truth[1] = 0.1;
    truth[2] = 0.25;
    truth[5] = 0.05;
    truth[23] = 0.2;
    truth[24] = 0.3;
    truth[26] = 0.1;
    truth[30] = 0.4;
    const DateTime start = At("2000-07-01 05:00:00");
    Add({
        {"2000-07-01 02:00:00", {}, {}},  // before the anchor
        {"2000-07-01 03:00:00", {}, 0.6}, // before the anchor
    });
    for (int i = 0; i < 40; ++i) {
        double total = 0;
        for (int k = std::max(0, i - 23); k <= i; ++k)
            total += truth[k];
        const std::string at = (start + DateTimeSpan(0, i, 0, 0)).ToDbText();
        fx.Obs(kStation, at.c_str(), {{"PPTAMT", total}, {"ObsType", QStringLiteral("R")}});
    }

    CWxSet rs(fx.db());
    fx.OpenStation(rs, kStation);
    DateTime anchor;
    EXPECT_EQ(rs.ComputeHourlyPrecipAnchored(&anchor), 2);
    EXPECT_EQ(anchor, start);
    EXPECT_TRUE(rs.IsEOF());

    const std::vector<Read> got = ReadAll();
    EXPECT_TRUE(got[0].hourly.isNull());
    EXPECT_TRUE(got[1].hourly.isNull());
    size_t row = 2;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        ASSERT_LT(row, got.size());
        EXPECT_NEAR(got[row++].hourly.toDouble(), truth[i], 1e-5);
    }
}

TEST_F(WxPrecip, AnchoredClampsAtZeroAndNeedsAnAnchor)
{
    Add({
        {"2000-07-01 05:00:00", {}, 0.3},
        {"2000-07-01 06:00:00", {}, {}},
        {"2000-07-01 07:00:00", {}, 0.2},
    });
    CWxSet rs(fx.db());
    fx.OpenStation(rs, kStation);
    DateTime anchor(100.0);
    EXPECT_EQ(rs.ComputeHourlyPrecipAnchored(&anchor), -1);
    EXPECT_EQ(anchor, DateTime(100.0));
    for (const Read& r : ReadAll())
        EXPECT_TRUE(r.hourly.isNull());

    // With an anchor a falling total gives 0, not a negative amount.
    Add({
        {"2000-07-01 08:00:00", {}, 0.0},
        {"2000-07-01 09:00:00", {}, 0.5},
        {"2000-07-01 10:00:00", {}, 0.2},
    });
    rs.Requery();
    EXPECT_EQ(rs.ComputeHourlyPrecipAnchored(nullptr), 3);
    const std::vector<Read> got = ReadAll();
    EXPECT_NEAR(got[3].hourly.toDouble(), 0.0, 1e-6);
    EXPECT_NEAR(got[4].hourly.toDouble(), 0.5, 1e-6);
    EXPECT_NEAR(got[5].hourly.toDouble(), 0.0, 1e-6);
}

// A daily observation more than 20 hours after the row before it keeps what
// it has; other rows, and rows whose type does not begin with a capital O,
// are written.
TEST_F(WxPrecip, LateDailyObservationKeepsItsValues)
{
    const struct
    {
        const char* obsType;
        const char* at; // after a row at 2000-07-01 10:00
        bool kept;
    } cases[] = {
        {"O", "2000-07-02 07:00:00", true},  // 21 hours
        {"O", "2000-07-02 06:00:00", false}, // 20 hours
        {"R", "2000-07-02 07:00:00", false}, {"o", "2000-07-02 07:00:00", false},
        {"O", "2000-07-05 13:00:00", true}, // days later
    };
    enum Which { Totals, Hourly, Anchored };
    for (Which which : {Totals, Hourly, Anchored}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << which << " " << c.obsType << " " << c.at);
            WxDb db;
            db.Obs(kStation, "2000-07-01 10:00:00",
                   {{"PPTAMT", 0.0}, {"HourlyPrecip", 0.0}, {"ObsType", QStringLiteral("R")}});
            db.Obs(kStation, c.at,
                   {{"PPTAMT", 0.77},
                    {"PPTDUR", 5},
                    {"HourlyPrecip", 0.66},
                    {"ObsType", QString::fromLatin1(c.obsType)}});
            CWxSet rs(db.db());
            db.OpenStation(rs, kStation);
            switch (which) {
            case Totals:
                ASSERT_EQ(rs.Compute24HrPrecip(kStation), 0);
                break;
            case Hourly:
                ASSERT_EQ(rs.ComputeHourlyPrecip(kStation), 0);
                break;
            case Anchored:
                ASSERT_EQ(rs.ComputeHourlyPrecipAnchored(nullptr), 0);
                break;
            }
            rs.Requery();
            rs.MoveNext();
            ASSERT_FALSE(rs.IsEOF());
            const bool kept = which == Totals
                                  ? (qAbs(rs.m_PPTAMT - 0.77f) < 1e-6 && rs.m_PPTDUR == 5)
                                  : qAbs(rs.m_HourlyPrecip - 0.66f) < 1e-6;
            EXPECT_EQ(kept, c.kept);
        }
    }
}

TEST_F(WxPrecip, ClosedOrEmptySetsAreRefused)
{
    CWxSet closed(fx.db());
    EXPECT_EQ(closed.Compute24HrPrecip(kStation), -1);
    EXPECT_EQ(closed.ComputeHourlyPrecip(kStation), -1);
    EXPECT_EQ(closed.ComputeHourlyPrecipAnchored(nullptr), -1);

    CWxSet empty(fx.db());
    fx.OpenStation(empty, kStation);
    EXPECT_EQ(empty.Compute24HrPrecip(kStation), -1);
    EXPECT_EQ(empty.ComputeHourlyPrecip(kStation), -1);
    EXPECT_EQ(empty.ComputeHourlyPrecipAnchored(nullptr), -1);
}

} // namespace

namespace {

// Kept instead of written: the table stays as it was, and each row read with
// the kept changes applied equals the row the written pass leaves.
TEST(WxPrecipKept, ChangesKeptMatchChangesWritten)
{
    const std::vector<Row> rows = {
        {"2000-07-01 20:00:00", 0.05, {}}, // the day before
        {"2000-07-02 08:00:00", {}, 0.05},
        {"2000-07-02 09:00:00", 0.1, 0.15},
        {"2000-07-02 09:30:00", 0.2, {}}, // the same hour
        {"2000-07-02 10:00:00", {}, 0.35},
        {"2000-07-03 12:00:00", 0.3, 0.9, "O"}, // after a long gap: keeps its own
        {"2000-07-03 13:00:00", 0.0, 0.2},
    };
    for (const bool bHourly : {false, true}) {
        SCOPED_TRACE(bHourly ? "hourly" : "24-hour");
        WxDb written, kept;
        for (WxDb* db : {&written, &kept}) {
            for (const Row& r : rows)
                db->Obs(kStation, r.at,
                        {{"HourlyPrecip", r.hourly},
                         {"PPTAMT", r.total},
                         {"ObsType", QString::fromLatin1(r.obsType)}});
        }
        auto run = [&](WxDb& db, PrecipChanges* pKeep) {
            CWxSet rs(db.db());
            db.OpenStation(rs, kStation, "2000-07-02 00:00:00");
            return bHourly ? rs.ComputeHourlyPrecip(kStation, pKeep)
                           : rs.Compute24HrPrecip(kStation, pKeep);
        };
        auto readAll = [&](WxDb& db, const PrecipChanges* pApply) {
            CWxSet rs(db.db());
            db.OpenStation(rs, kStation);
            std::vector<std::vector<QVariant>> out;
            for (; !rs.IsEOF(); rs.MoveNext()) {
                if (pApply)
                    rs.ApplyPrecipChanges(*pApply);
                auto value = [&](const auto& m) {
                    return rs.IsFieldNull(&m) ? QVariant() : QVariant(static_cast<double>(m));
                };
                out.push_back({value(rs.m_HourlyPrecip), value(rs.m_PPTAMT), value(rs.m_PPTDUR)});
            }
            return out;
        };
        const auto before = readAll(kept, nullptr);
        PrecipChanges changes;
        ASSERT_EQ(run(written, nullptr), 0);
        ASSERT_EQ(run(kept, &changes), 0);
        EXPECT_FALSE(changes.rows.empty());
        EXPECT_EQ(readAll(kept, nullptr), before);
        const auto expected = readAll(written, nullptr);
        EXPECT_NE(expected, before);
        EXPECT_EQ(readAll(kept, &changes), expected);
    }
}

} // namespace
