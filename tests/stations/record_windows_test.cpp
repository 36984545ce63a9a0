/*
 * Checks the weather and fire record windows through their table models: what a cell shows, which
 * colour it has, and what an edit stores. Edits go in by setData and are read back with SQL, so
 * the tests see the table itself. Refused input must return false, leave the stored value alone
 * and put a message in the project's prompt list. The fire tests add the translation between the
 * stored cause code and the number an agency uses for it.
 */
#include "climatology/clim_fixture.h"

#include "database/CFiresSet.h"
#include "database/CWxSet.h"
#include "stations/ui/CFiresView.h"
#include "stations/ui/CWeatherView.h"

#include <QCoreApplication>
#include <QTableView>

using climtest::Project;

namespace {

QVariant Cell(RecordsetTableModel* m, int row, int col, int role = Qt::DisplayRole)
{
    return m->data(m->index(row, col), role);
}

// Opens a weather window on eight rows sorted by date: 12:00 hourly, 13:00 daily with NULLs, then
// 14:00 to 19:00 hourly.
class WeatherWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table is emptied first, since the tests count rows and address them by position.
        p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [WXObs]"));
        // Row 0 hourly, row 1 daily with a NULL Temp and a NULL Direction.
        Obs("2001-07-01 12:00:00", 0, 70, 0);
        p.Insert("WXObs", {{"StationID", QStringLiteral("123456")},
                           {"ObsDate", QStringLiteral("2001-07-01 13:00:00")},
                           {"DailyObs", 1}, {"Temp", QVariant()}, {"RH", 30},
                           {"WDir", QVariant()}});
        // Temp equals the hour in these rows, so row 2 is 14:00 with Temp 14. The temporary behind
        // constData() lives until the call ends, which is long enough because Obs copies the text.
        for (int h = 14; h < 20; ++h)
            Obs(QStringLiteral("2001-07-01 %1:00:00").arg(h).toUtf8().constData(), 0, h, 40);
        rs = std::make_unique<CWxSet>(p.db());
        // The order has to be set before Open, as the row numbers in the tests depend on it.
        rs->m_strSort = QStringLiteral("[ObsDate]");
        rs->Open();
        view.resize(800, 400);
        view.SetRecordset(rs.get());
    }
    void Obs(const char* date, int daily, int temp, int rh)
    {
        p.Insert("WXObs", {{"StationID", QStringLiteral("123456")},
                           {"ObsDate", QString::fromUtf8(date)},
                           {"DailyObs", daily}, {"Temp", temp}, {"RH", rh}, {"WDir", 90}});
    }
    // Looks the row up by its date, which is unique in this data, and bypasses the model.
    QVariant Stored(const char* column, const char* date)
    {
        return p.db()->QueryValue(
            QStringLiteral("SELECT [%1] FROM [WXObs] WHERE [ObsDate] = ?").arg(QLatin1String(column)),
            {QString::fromUtf8(date)});
    }

    // Members are destroyed in reverse order: the view goes first, then the recordset it was given
    // a plain pointer to, then the project with the database. Keep this order.
    Project p;
    std::unique_ptr<CWxSet> rs;
    CWeatherView view;
};

TEST_F(WeatherWindow, ColoursForPlainDailyAndMissingCells)
{
    RecordsetTableModel* m = view.Model();
    ASSERT_EQ(m->rowCount(), 8);
    ASSERT_EQ(m->columnCount(), 32);
    const auto colour = [m](int row, int col) {
        return Cell(m, row, col, Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(colour(0, 4), CWeatherView::PlainColour());
    EXPECT_EQ(colour(1, 0), CWeatherView::PlainColour()); // StationID of a daily row
    EXPECT_EQ(colour(1, 5), CWeatherView::DailyColour());
    // Missing wins over daily: this row is a daily one, yet its empty Temp gets the missing
    // colour.
    EXPECT_EQ(colour(1, 4), CWeatherView::MissingColour()); // Temp NULL
    EXPECT_EQ(colour(1, 9), CWeatherView::DailyColour());   // Direction NULL: not marked
    EXPECT_EQ(Cell(m, 0, 5).toString(), "1");               // RH 0 shows 1
    EXPECT_EQ(Cell(m, 0, 1).toString(), "07/01/01 12:00");
}

TEST_F(WeatherWindow, CellWritesRhFloorNullAndRefusedText)
{
    RecordsetTableModel* m = view.Model();
    // The floor applies on writing too: a typed 0 is stored as 1, not just displayed so.
    EXPECT_TRUE(m->setData(m->index(2, 5), "0", Qt::EditRole));
    EXPECT_EQ(Stored("RH", "2001-07-01 14:00:00").toInt(), 1);
    EXPECT_TRUE(m->setData(m->index(2, 5), "45", Qt::EditRole));
    EXPECT_EQ(Stored("RH", "2001-07-01 14:00:00").toInt(), 45);
    // A fraction in a whole-number column, text, and what the weather
    // imports refuse as impossible are refused in words; nothing changes.
    EXPECT_FALSE(m->setData(m->index(2, 5), "45.9", Qt::EditRole));
    EXPECT_FALSE(m->setData(m->index(2, 5), "150", Qt::EditRole));
    EXPECT_EQ(Stored("RH", "2001-07-01 14:00:00").toInt(), 45);
    EXPECT_FALSE(m->setData(m->index(2, 4), "warm", Qt::EditRole));
    EXPECT_EQ(Stored("Temp", "2001-07-01 14:00:00").toInt(), 14);
    // Pending events are run before the messages are counted, so that one queued by a refused edit
    // is included.
    QCoreApplication::processEvents();
    ASSERT_EQ(p.prompt.m_shown.size(), 3u);
    EXPECT_TRUE(p.prompt.m_shown[0].text.contains(QLatin1String("\"45.9\"")));
    EXPECT_EQ(p.prompt.m_shown[1].text.toStdString(),
              "ERROR: RH: Bad RelativeHumidity(%) 150: the weather imports refuse it as impossible.");
    EXPECT_TRUE(p.prompt.m_shown[2].text.contains(QLatin1String("\"warm\"")));
    // A lone blank counts as empty and stores NULL, where the text "warm" was refused.
    EXPECT_TRUE(m->setData(m->index(2, 4), " ", Qt::EditRole));
    EXPECT_TRUE(Stored("Temp", "2001-07-01 14:00:00").isNull());
    EXPECT_EQ(Cell(m, 2, 4, Qt::BackgroundRole).value<QColor>(), CWeatherView::MissingColour());
    // The station column cannot be edited at all.
    EXPECT_FALSE(m->flags(m->index(2, 0)) & Qt::ItemIsEditable);
}

// Wind no station can report is refused in the imports' words; the limits
// themselves are kept.
TEST_F(WeatherWindow, ImpossibleWindIsRefusedAsTheImportsRefuseIt)
{
    RecordsetTableModel* m = view.Model();
    // Each case types one value into row 2. The accepted 250 and 360 are the upper limits; 251 and
    // 361 lie just past them.
    const struct
    {
        int col;
        const char* column;
        const char* typed;
        const char* refused; // "" when stored
    } cases[] = {
        {8, "WS", "250", ""},
        {8, "WS", "999", "ERROR: Wind Speed: Bad WindSpeed(mph) 999: the weather imports refuse it as impossible."},
        {8, "WS", "-1", "ERROR: Wind Speed: Bad WindSpeed(mph) -1: the weather imports refuse it as impossible."},
        {9, "WDir", "999", "ERROR: Direction: Bad WindAzimuth(degrees) 999: the weather imports refuse it as impossible."},
        {10, "CORCT2", "360", ""},
        {10, "CORCT2", "361", "ERROR: Azimuth: Bad WindAzimuth(degrees) 361: the weather imports refuse it as impossible."},
        {17, "GustDir", "-5", "ERROR: Gust Dir: Bad WindAzimuth(degrees) -5: the weather imports refuse it as impossible."},
        {18, "GustSpd", "251", "ERROR: Gust Speed: Bad WindSpeed(mph) 251: the weather imports refuse it as impossible."},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the count of one below belongs to this case alone.
        p.prompt.m_shown.clear();
        // Read anew each time because the cases share a row: after 250 is stored, the refused 999
        // and -1 must leave 250 and not the value from the fixture.
        const QVariant before = Stored(c.column, "2001-07-01 14:00:00");
        const bool bRefused = *c.refused != 0;
        EXPECT_EQ(m->setData(m->index(2, c.col), QString::fromLatin1(c.typed), Qt::EditRole), !bRefused) << c.typed;
        QCoreApplication::processEvents();
        const QVariant after = Stored(c.column, "2001-07-01 14:00:00");
        if (bRefused) {
            EXPECT_EQ(after, before) << c.column << " " << c.typed;
            ASSERT_EQ(p.prompt.m_shown.size(), 1u) << c.typed;
            EXPECT_EQ(p.prompt.m_shown[0].text.toStdString(), c.refused);
        } else {
            // Compared as text, so 250 must come back without a decimal part.
            EXPECT_EQ(after.toString().toStdString(), c.typed) << c.column;
            EXPECT_TRUE(p.prompt.m_shown.empty()) << c.typed;
        }
    }
}

TEST_F(WeatherWindow, RangeDeleteRecountsAndSortRequeries)
{
    // The range is counted from 1 and cut at the last row: 3 to 99 becomes 3 to 8, six rows go and
    // two stay.
    view.DeleteRecords(3, 99); // cut to the rows
    EXPECT_EQ(view.Model()->rowCount(), 2);
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [WXObs]"), {}).toInt(), 2);
    view.SortColumn(4, false);
    // The chosen column leads, and date and station follow to settle equal values.
    EXPECT_EQ(rs->m_strSort, "[Temp] DESC,[ObsDate],[StationID]");
    // Of the two remaining rows, the one with Temp 70 comes before the one with NULL.
    EXPECT_EQ(Cell(view.Model(), 0, 4).toString(), "70");
}

TEST_F(WeatherWindow, CommandsOnTheRowsSayWhyTheyAreGreyWithoutRows)
{
    // Passing a CmdUI asks the view for the command's state, so printing and deleting can be
    // queried here without being carried out.
    const auto state = [this](int id) {
        CmdUI ui(id);
        view.OnCmdMsg(id, &ui);
        return ui;
    };
    for (int id : {RecCmd::DataPrint, RecCmd::DataDeleteRecords}) {
        EXPECT_TRUE(state(id).m_bEnabled) << id;
        EXPECT_TRUE(state(id).m_strReason.isEmpty()) << id;
    }
    // Here the range takes in all eight rows, which leaves the window empty.
    view.DeleteRecords(1, 99);
    ASSERT_EQ(view.Model()->rowCount(), 0);
    for (int id : {RecCmd::DataPrint, RecCmd::DataDeleteRecords}) {
        EXPECT_FALSE(state(id).m_bEnabled) << id;
        EXPECT_EQ(state(id).m_strReason.toStdString(), "No records are listed in this window.") << id;
    }
}

// Both fires store cause 5 and differ in agency: agency 3 shows it as 7 Arson, agency 1 as 5
// Debris Burning.
TEST(FiresWindow, CauseShownAndStoredInTheAgencysNumbering)
{
    Project p;
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [Fires]"));
    p.Insert("Fires", {{"FireNumber", QStringLiteral("A")}, {"AgencyID", 3},
                       {"StatisticalCause", 5}, {"Discovery", QStringLiteral("2000-07-01 10:00:00")}});
    p.Insert("Fires", {{"FireNumber", QStringLiteral("B")}, {"AgencyID", 1},
                       {"StatisticalCause", 5}, {"Discovery", QStringLiteral("2000-07-02 10:00:00")},
                       {"TotalAcres", 3.5}});
    CFiresSet rs(p.db());
    rs.m_strSort = QStringLiteral("[Discovery]");
    rs.Open();
    CFiresView view;
    view.SetRecordset(&rs, nullptr);
    RecordsetTableModel* m = view.Model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(Cell(m, 0, 2).toString(), "7 Arson");
    EXPECT_EQ(Cell(m, 1, 2).toString(), "5 Debris Burning");
    // The way back: 7 typed for agency 3 is stored as 5. Writing the typed number unchanged would
    // give the fire another cause.
    EXPECT_TRUE(m->setData(m->index(0, 2), "7", Qt::EditRole));
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT [StatisticalCause] FROM [Fires] WHERE "
                                                "[FireNumber] = 'A'"), {}).toInt(), 5);
    // A zero and an empty cell are kept apart: 0 shows as 0, and an emptied cause shows nothing.
    EXPECT_TRUE(m->setData(m->index(0, 2), "0", Qt::EditRole));
    EXPECT_EQ(Cell(m, 0, 2).toString(), "0");
    EXPECT_TRUE(m->setData(m->index(0, 2), "", Qt::EditRole));
    EXPECT_EQ(Cell(m, 0, 2).toString(), "");
    // An emptied acreage becomes NULL and not 0.
    EXPECT_TRUE(m->setData(m->index(1, 1), "", Qt::EditRole));
    EXPECT_TRUE(p.db()->QueryValue(QStringLiteral("SELECT [TotalAcres] FROM [Fires] WHERE "
                                                  "[FireNumber] = 'B'"), {}).isNull());
    EXPECT_FALSE(m->setData(m->index(1, 7), "x", Qt::EditRole)); // Agency: not written
}

// A code the user adds to the cause code table while the browser is open is
// named at the next read of its cells.
TEST(FiresWindow, CauseCodeAddedWhileOpenIsNamed)
{
    Project p;
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [Fires]"));
    // Removes any row for code 11, so that the first read finds no name for it.
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [refFStatisticalCause] WHERE [StatisticalCause] > 9"));
    p.Insert("Fires", {{"FireNumber", QStringLiteral("A")}, {"AgencyID", 3},
                       {"StatisticalCause", 11}, {"Discovery", QStringLiteral("2000-07-01 10:00:00")}});
    CFiresSet rs(p.db());
    rs.Open();
    CFiresView view;
    view.SetRecordset(&rs, nullptr);
    RecordsetTableModel* m = view.Model();
    ASSERT_EQ(m->rowCount(), 1);
    // Without a name the cell falls back to the bare number.
    EXPECT_EQ(Cell(m, 0, 2).toString(), "11");
    p.Insert("refFStatisticalCause", {{"StatisticalCause", 11}, {"Abbr", QStringLiteral("FWK")},
                                      {"Descr", QStringLiteral("Fireworks")}});
    // The same model is read again with no requery in between, so names kept from the first read
    // would fail here.
    EXPECT_EQ(Cell(m, 0, 2).toString(), "11 Fireworks");
}

} // namespace
