/*
 * Tests the overlay dialog of the statistics graph, from its grid of up to three year lines to
 * what Apply stores in the engine options, in theApp and in the vtlOverlays table. OpenGraph
 * builds an engine and shows its graph; OpenDialog then opens the dialog through a frame, so it
 * needs that graph first. The dialog and the engine go with the document, which is why tests that
 * loop over cases close the frames and open a new graph each time. Later tests drive the grid by
 * typed keys and clicks, and the last one compiles a station from database records.
 */
#include "shell/ShellFixture.h"

#include "climatology/CClimAnalysis.h"
#include "database/CClimateSet.h"
#include "database/CVantrelSet.h"
#include "output/ui/COverlayDialog.h"
#include "output/ui/CGraphView.h"
#include "output/ui/CPeriodDoc.h"
#include "output/ui/CSplitterFrame.h"
#include "platform/db/Database.h"
#include "platform/draw/DrawTools.h"
#include "platform/feedback/ProgressSink.h"

#include "grid_typing.h"
#include "monkey.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Fields stand in the column order that Rows() reads. The defaulted comparison lets whole row
// lists be compared at once.
struct Row
{
    int runID, year, color, width, style;
    bool operator==(const Row&) const = default;
};

class OverlayDialogTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        m_db.Open(MakeProject("overlays.vtdb"));
        m_ws = std::make_unique<CVantrelSet>(&m_db);
        m_ws->Open();
        m_ws->m_SIGStation = "SIG - North";
        m_ws->m_PeriodLength = "10";
        m_climate = std::make_unique<CClimateSet>(&m_db);
        // Pairs with statistics index 12, which OpenGraph shows; the compiled station test
        // likewise pairs VarID 1 with index 0.
        m_climate->m_strFilter = "[VarID] = 13";
        m_climate->Open();
    }

    void TearDown() override
    {
        // The engine borrows both record sets as raw pointers, so the windows, and the engine with
        // them, have to go before the sets are reset.
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList()) w->close();
        Flush();
        m_climate.reset();
        m_ws.reset();
        ShellTest::TearDown();
    }

    // ERC over 2000-2001 in the working set, 1997-2001 compiled; run 7;
    // no overlays yet.
    CPeriodDoc* OpenGraph()
    {
        // Clears the years in the table and in theApp, so that overlays applied in an earlier case
        // do not come back in this one. It touches all runs, so rows a test needs with a year must
        // be written after this call.
        m_db.ExecuteSQL("UPDATE vtlOverlays SET Year = 0");
        for (int& year : theApp.m_nOverlayYear) year = 0;
        auto* engine = new CClimAnalysis(&m_db);
        engine->m_pStats = std::make_unique<CStatsTable>();
        engine->m_pdOptions.m_pCompiledStats = std::make_unique<CStatsTable>();
        for (int month : {6, 7}) {
            CPeriodStats& p = (*engine->m_pStats)[12].emplace_back(DateTime(2000, month, 1, 13, 0, 0),
                                                                   DateTime(2001, month, 10, 0, 0, 0));
            CPeriodStats& c = (*engine->m_pdOptions.m_pCompiledStats)[12].emplace_back(
                DateTime(1997, month, 1, 13, 0, 0), DateTime(2001, month, 10, 0, 0, 0));
            // Ten days over two years give the working set five days a year per month. Over five
            // years they give the compiled set two, as with i = 0 and i = 5 for 1997, so no year
            // from 1997 to 2001 is empty.
            for (int i = 0; i < 10; ++i) {
                p.Add(20 + i * month, DateTime(2000 + i % 2, month, 1 + i, 13, 0, 0));
                c.Add(20 + i * month, DateTime(1997 + i % 5, month, 1 + i, 13, 0, 0));
            }
            p.Compute();
            c.Compute();
        }
        engine->m_nPeriods = 2;
        engine->m_nRunID = 7;
        // Borrowed from the fixture, which keeps both sets until TearDown.
        engine->m_pWorkingSet = m_ws.get();
        engine->m_pClimateOptions = m_climate.get();
        m_engine = engine;
        // A null document asks for a new one. Passing an open document adds a window to it and
        // returns that same document, as the first test checks.
        CPeriodDoc* doc = engine->ShowStatsGraph(nullptr, 12, 1, 0);
        Flush();
        return doc;
    }

    QList<CSplitterFrame*> Frames() const
    {
        QList<CSplitterFrame*> out;
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            if (auto* f = qobject_cast<CSplitterFrame*>(w)) out << f;
        return out;
    }

    // Asks the first frame to show the dialog and then takes it from the engine's options, where
    // the one dialog of the run is kept. At least one frame must be open.
    COverlayDialog* OpenDialog()
    {
        Frames().value(0)->OnOverlays();
        return qobject_cast<COverlayDialog*>(m_engine->m_pdOptions.m_pOverlayDialog);
    }

    // Reads a run's rows one value at a time in rowid order, moving on by OFFSET until a query
    // finds nothing. Three rows take 3 x 5 queries and one more that ends the loop.
    std::vector<Row> Rows(int runID)
    {
        std::vector<Row> rows;
        for (int i = 0;; ++i) {
            const QString where = QStringLiteral(" FROM vtlOverlays WHERE runID = %1 ORDER BY rowid LIMIT 1 OFFSET %2")
                                      .arg(runID)
                                      .arg(i);
            QList<int> v;
            for (const char* col : {"runID", "Year", "Color", "Width", "Style"}) {
                // A NULL column reads as -1, so that only a row that is not there ends the list.
                const QVariant x = m_db.QueryValue(QStringLiteral("SELECT IFNULL(%1, -1)").arg(col) + where, {});
                if (!x.isValid())
                    return rows;
                v << x.toInt();
            }
            rows.push_back({v[0], v[1], v[2], v[3], v[4]});
        }
    }

    Database m_db;
    std::unique_ptr<CVantrelSet> m_ws;
    std::unique_ptr<CClimateSet> m_climate;
    // Not deleted by the fixture: once the graph is shown the engine belongs with its document,
    // and this pointer is stale when the last frame has closed.
    CClimAnalysis* m_engine = nullptr;
};

} // namespace

TEST_F(OverlayDialogTest, OneDialogPerRunOffersEveryYearAndGoesWithTheDocument)
{
    CPeriodDoc* doc = OpenGraph();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(m_engine->ShowStatsGraph(doc, 12, 1, 0), doc);
    Flush();
    ASSERT_EQ(Frames().size(), 2);
    // A QPointer turns null when the dialog is deleted, which is how the end of the test sees that
    // it has gone.
    QPointer<COverlayDialog> dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Set Overlay Options");
    EXPECT_FALSE(dialog->isModal());
    // The second window of the same run must bring up the existing dialog, not make another.
    Frames().value(1)->OnOverlays();
    EXPECT_EQ(m_engine->m_pdOptions.m_pOverlayDialog, dialog.data());
    EXPECT_EQ(dialog->findChildren<OverlayCUG*>().size(), 1);

    GridCell year;
    dialog->GetGrid()->GetColDefault(0, year);
    // Choices are separated by line breaks, with one after the last as well. The years run over
    // the compiled set, not just the working 2000 and 2001.
    EXPECT_EQ(year.choices, "1997\n1998\n1999\n2000\n2001\n");
    // Row -1 is the heading row; grid calls take the column first, then the row.
    EXPECT_EQ(dialog->GetGrid()->QuickGetText(3, -1), "Line Style");
    EXPECT_EQ(dialog->GetGrid()->GetNumberRows(), 0);
    EXPECT_FALSE(dialog->GetDeleteButton()->isEnabled());

    // It outlives the window that opened it, not the document.
    Frames().value(0)->close();
    Flush();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(m_engine->m_pdOptions.m_pOverlayDialog, dialog.data());
    // Closing the last frame ends the document, and the dialog must go with it.
    for (CSplitterFrame* f : Frames()) f->close();
    Flush();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(OverlayDialogTest, NewFillsRowsByCountAndRefusesAFourth)
{
    OpenGraph();
    COverlayDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    // The fourth call is the one refused: the rows stay at three and a single message box is
    // recorded.
    for (int i = 0; i < 4; ++i) dialog->OnNew();
    OverlayCUG* grid = dialog->GetGrid();
    ASSERT_EQ(grid->GetNumberRows(), 3);
    const QColor colors[3] = {QColor(255, 0, 255), QColor(0, 255, 255), QColor(0, 255, 0)};
    for (int k = 0; k < 3; ++k) {
        // New rows start at 2000, the first working year, although the list begins with 1997.
        EXPECT_EQ(grid->QuickGetText(0, k), "2000");
        EXPECT_EQ(grid->QuickGetBackColor(1, k), colors[k]);
        EXPECT_EQ(grid->QuickGetText(2, k), "1");
        EXPECT_EQ(grid->QuickGetText(3, k), "Solid");
    }
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "ERROR: Maximum of three overlays.\n\n");
    EXPECT_TRUE(dialog->GetDeleteButton()->isEnabled());
}

// Applying with run saving on and off: the run's rows follow the switch,
// the run 0 rows are always the three current lines.
TEST_F(OverlayDialogTest, ApplyWritesEngineApplicationAndTable)
{
    struct Case
    {
        bool runSave;
        int rows;        // rows made with New
        int deleteRow;   // -1 none
        std::vector<int> years; // engine slots after Apply
    };
    // In the third case the rows read 1998, 1999 and 2001; deleting row 1 moves 2001 up and leaves
    // 0 in the last slot. The fourth names two years, and the loop further down expects 0 for the
    // slot it leaves out.
    const Case cases[] = {
        {false, 0, -1, {0, 0, 0}},
        {true, 0, -1, {0, 0, 0}},
        {true, 3, 1, {1998, 2001, 0}},
        {false, 2, -1, {1998, 1999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "runSave " << c.runSave << " rows " << c.rows);
        OpenGraph();
        m_db.ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = %1").arg(c.runSave ? 1 : 0));
        m_db.ExecuteSQL("DELETE FROM vtlOverlays WHERE runID = 7");
        // A marker row for the run. With run saving off it must come through untouched; with it
        // on, three new rows take its place. It is written after OpenGraph, which would have set
        // its year to 0.
        m_db.ExecuteSQL("INSERT INTO vtlOverlays (runID, Year, Color, Width, Style) VALUES (7, 1990, 5, 2, 1)");
        COverlayDialog* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        OverlayCUG* grid = dialog->GetGrid();
        for (int k = 0; k < c.rows; ++k) {
            dialog->OnNew();
            grid->QuickSetText(0, k, QString::number(1998 + k));
        }
        if (c.rows == 3) grid->QuickSetText(0, 2, "2001");
        if (c.rows > 0) {
            grid->QuickSetText(2, 0, "4");
            grid->QuickSetText(3, 0, "DashDot");
        }
        if (c.deleteRow >= 0) {
            // OnDelete works on the current cell's row, so that cell is chosen first.
            grid->GotoCell(0, c.deleteRow);
            dialog->OnDelete();
        }
        ASSERT_TRUE(dialog->OnApply());
        // Refers into the engine, so it may be read until the frames are closed at the end of the
        // case, but not after.
        const CPDOptions& o = m_engine->m_pdOptions;
        for (int k = 0; k < 3; ++k) {
            const int want = k < int(c.years.size()) ? c.years[size_t(k)] : 0;
            EXPECT_EQ(o.m_nOverlayYear[k], want) << k;
            EXPECT_EQ(theApp.m_nOverlayYear[k], want) << k;
        }
        if (c.rows > 0) {
            EXPECT_EQ(o.m_nOverlayWidth[0], 4);
            // "DashDot" is stored as style number 3, not as its text.
            EXPECT_EQ(o.m_nOverlayStyle[0], 3);
            EXPECT_EQ(o.m_nOverlayColor[0], RGB(255, 0, 255));
            EXPECT_EQ(theApp.m_nOverlayColor[0], RGB(255, 0, 255));
        }
        // The graph draws what was applied.
        CGraphView* view = Frames().value(0)->GetGraphView();
        EXPECT_EQ(view->m_graph.m_overlays[0].year, o.m_nOverlayYear[0]);

        const std::vector<Row> now = Rows(0);
        // Run 0 always has three rows: unused slots are written too, with year 0.
        ASSERT_EQ(now.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(now[size_t(k)].year, o.m_nOverlayYear[k]);
            EXPECT_EQ(now[size_t(k)].color, theApp.m_nOverlayColor[k]);
        }
        const std::vector<Row> run = Rows(7);
        if (!c.runSave) {
            EXPECT_EQ(run, (std::vector<Row>{{7, 1990, 5, 2, 1}}));
        } else {
            ASSERT_EQ(run.size(), 3u);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(run[size_t(k)].year, o.m_nOverlayYear[k]);
        }
        dialog->OnOK();
        Flush();
        // Closing the dialog must also clear the pointer in the options, or the next request would
        // reach for a deleted one.
        EXPECT_EQ(o.m_pOverlayDialog, nullptr);
        for (CSplitterFrame* f : Frames()) f->close();
        Flush();
    }
}

TEST_F(OverlayDialogTest, FailedApplyRollsBackShowsTheErrorAndKeepsTheRows)
{
    OpenGraph();
    m_db.ExecuteSQL("UPDATE vtlOpts SET RunSaveOn = 1");
    m_db.ExecuteSQL("INSERT INTO vtlOverlays (runID, Year, Color, Width, Style) VALUES (7, 1990, 5, 2, 1)");
    // Refuses inserts for run 0 only, while run saving is on, so the write fails although run 7's
    // rows could be written. ABORT in SQLite undoes just the failing statement and leaves the
    // transaction open, so an explicit rollback is needed to bring back the rest.
    m_db.ExecuteSQL("CREATE TRIGGER refuse BEFORE INSERT ON vtlOverlays WHEN NEW.runID = 0 "
                    "BEGIN SELECT RAISE(ABORT, 'overlays refused'); END");
    const std::vector<Row> before = Rows(0);
    QPointer<COverlayDialog> dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->OnNew();
    dialog->GetGrid()->QuickSetText(0, 0, "1999");

    EXPECT_FALSE(dialog->OnApply());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.contains("overlays refused")) << m_boxes[0].text.toStdString();
    EXPECT_EQ(Rows(7), (std::vector<Row>{{7, 1990, 5, 2, 1}}));
    EXPECT_EQ(Rows(0), before);
    // The options must still hold the old year, since a failed write may not change the engine
    // either.
    EXPECT_EQ(m_engine->m_pdOptions.m_nOverlayYear[0], 0);
    EXPECT_FALSE(m_db.InTransaction());

    // OK keeps the dialog and its row while writing fails.
    dialog->OnOK();
    Flush();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->GetGrid()->GetNumberRows(), 1);
    EXPECT_EQ(dialog->GetGrid()->QuickGetText(0, 0), "1999");
    EXPECT_EQ(m_engine->m_pdOptions.m_pOverlayDialog, dialog.data());
}

// The Year list takes the whole typed year (the list offers 1997 to 2001,
// the row starts at 2000); a digit that leads nowhere is refused.
TEST_F(OverlayDialogTest, TypingAYearPicksThatYear)
{
    OpenGraph();
    COverlayDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->OnNew();
    OverlayCUG* grid = dialog->GetGrid();
    const struct
    {
        const char* typed;
        const char* year;
    } cases[] = {{"1999", "1999"}, {"2001", "2001"}, {"2000", "2000"}, {"1998", "1998"},
                 {"2009", "2000"}, {"19", "1997"}};
    for (const auto& c : cases) {
        // Puts the row back to 2000, so a case does not start from the year the one before it
        // picked.
        grid->QuickSetText(0, 0, "2000");
        ASSERT_TRUE(gridtyping::TypeIntoDropList(*grid, 0, 0, QLatin1String(c.typed))) << c.typed;
        EXPECT_EQ(grid->QuickGetText(0, 0), c.year) << c.typed;
        EXPECT_EQ(grid->indexWidget(grid->currentIndex()), nullptr) << "the edit ended";
    }
}

// Choosing in the grid's drop lists and moving on to the next cell prints
// no warning about editors of another view.
TEST_F(OverlayDialogTest, EditingCellsAndMovingOnWarnsOfNoStrayEditor)
{
    OpenGraph();
    COverlayDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->OnNew();
    dialog->OnNew();
    OverlayCUG* grid = dialog->GetGrid();
    // Created before the first edit, because it can report only what is printed from then on.
    gridtyping::Warnings warnings;
    ASSERT_TRUE(gridtyping::TypeIntoDropList(*grid, 2, 0, "4"));
    // "Dash" is also how "DashDot" begins, so the later check needs the exact entry.
    ASSERT_TRUE(gridtyping::TypeIntoDropList(*grid, 3, 0, "Dash"));
    ASSERT_TRUE(gridtyping::TypeIntoDropList(*grid, 0, 1, "1998"));
    // Leaves the last edited cell, so that its editor is put away before the warnings are read.
    grid->GotoCell(2, 1);
    Flush();
    EXPECT_EQ(grid->QuickGetText(2, 0), "4");
    EXPECT_EQ(grid->QuickGetText(3, 0), "Dash");
    EXPECT_EQ(grid->QuickGetText(0, 1), "1998");
    EXPECT_TRUE(warnings.Seen().isEmpty()) << warnings.Seen().join('\n').toStdString();
}

TEST_F(OverlayDialogTest, KeysAndClicksNeverBreakTheDialog)
{
    // Every seed gets its own monkey and its own graph. The failure messages carry m.Replay(), the
    // actions taken so far.
    for (unsigned seed : monkey::Seeds()) {
        monkey::Monkey m(QStringLiteral("overlay dialog"), seed);
        ASSERT_NE(OpenGraph(), nullptr);
        QPointer<COverlayDialog> dialog;
        // OK and Cancel close the dialog for good: it is opened again.
        for (int round = 0; round < 50 && m.Actions().size() < monkey::Steps(); ++round) {
            dialog = OpenDialog();
            ASSERT_NE(dialog, nullptr) << m.Replay().toStdString();
            // Starts the round with a row in the grid, so that there are cells to hit.
            dialog->OnNew();
            m.RunUntilSpent(dialog, monkey::Steps());
        }
        // The dialog goes with the graph windows of its run.
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            w->close();
        Flush();
        EXPECT_TRUE(dialog.isNull()) << m.Replay().toStdString();
    }
}

// As a user does it: two new rows, a click on the second row's Year, the
// year typed and Enter; or Esc instead. The dialog stays open either way and
// OK then stores what the grid holds.
TEST_F(OverlayDialogTest, AYearTypedIntoTheGridAndEnteredIsKept)
{
    const struct
    {
        Qt::Key end;
        // Return and Enter are separate keys in Qt and are tried apart. Escape has to give up the
        // typed year and go back to 2000.
        const char* year; // row 2's year after the key
    } cases[] = {{Qt::Key_Return, "2001"}, {Qt::Key_Enter, "2001"}, {Qt::Key_Escape, "2000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        OpenGraph();
        QPointer<COverlayDialog> dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->OnNew();
        dialog->OnNew();
        dialog->activateWindow();
        OverlayCUG* grid = dialog->GetGrid();
        grid->setFocus();
        // Qt's index takes the row first, so this is the second row's Year cell, which the grid's
        // own calls address as (0, 1).
        const QRect cell = grid->visualRect(grid->model()->index(1, 0));
        // Sent to the viewport, the widget that receives a scroll area's mouse events.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        // Keys go where the keyboard sends them: the grid, then the list
        // the first key opened.
        auto key = [grid](auto k) {
            QWidget* to = grid;
            if (auto* combo = qobject_cast<QComboBox*>(grid->indexWidget(grid->currentIndex())))
                to = combo->view()->isVisible() ? combo->view() : static_cast<QWidget*>(combo);
            QTest::keyClick(to, k);
            QApplication::processEvents();
        };
        for (const char digit : {'2', '0', '0', '1'})
            key(digit);
        key(c.end);
        Flush();
        // A QDialog normally takes Return as its default button and Escape as Cancel, so the grid
        // has to use up the key itself for the dialog to stay.
        ASSERT_FALSE(dialog.isNull()) << "the dialog stayed";
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(grid->QuickGetText(0, 0), "2000");
        EXPECT_EQ(grid->QuickGetText(0, 1), c.year);
        EXPECT_EQ(grid->indexWidget(grid->currentIndex()), nullptr) << "the edit ended";
        // Ending the edit changes the grid only; the options wait for OK.
        EXPECT_EQ(m_engine->m_pdOptions.m_nOverlayYear[1], 0) << "nothing applied yet";

        dialog->OnOK();
        Flush();
        EXPECT_TRUE(dialog.isNull());
        EXPECT_EQ(m_engine->m_pdOptions.m_nOverlayYear[0], 2000);
        // After Escape this is 2000, the year the row began with, so OK stores what the grid shows
        // and not what was typed.
        EXPECT_EQ(m_engine->m_pdOptions.m_nOverlayYear[1], QByteArray(c.year).toInt());
        for (CSplitterFrame* f : Frames()) f->close();
        Flush();
    }
}

// A station compiled for real: daily temperatures every July 2011-2020, and
// in 2020 complete hourly records on July 1 and 31. On an NFDRS 2016 model
// the compile takes only the days of the complete hourly range, so its data
// years 2011-2019 hold nothing to draw; on an older model every year draws.
TEST_F(OverlayDialogTest, YearListOfACompiledStationHoldsOnlyYearsItCanDraw)
{
    const struct
    {
        const char* model;
        const char* years;
    } cases[] = {
        {"W", "2020\n"},
        {"G", "2011\n2012\n2013\n2014\n2015\n2016\n2017\n2018\n2019\n2020\n"},
    };
    // Clears the progress runner for the compiles below and keeps the former one, which is put
    // back at the end of the test.
    const ProgressRunner runner = SetProgressRunner({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // Both cases insert station ST9 with the same days, so the earlier case's records have to
        // go first.
        m_db.ExecuteSQL("DELETE FROM WXObs");
        m_db.ExecuteSQL("DELETE FROM WxStation");
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO WxStation (StationID, Name, NFDRSFM, Use88, LatDegrees, LonDegrees, "
                                       "ClimateCls, SlopeCls, HerbAnnual, GreenJulian, FreezeJulian, StartKBDI, "
                                       "Deciduous, AvgPrecip, Start1000, FM1Eq10, UseStick, RegSchedObs, "
                                       "KBDIThreshold) VALUES ('ST9', 'Knob', ?, 0, 45, -110, 2, 1, 0, "
                                       "'2000-04-15 00:00:00', '2000-10-15 00:00:00', 100, 0, 20, 20, 0, 0, 13, 100)"),
                        {QString::fromLatin1(c.model)});
        // Groups 10 x 31 = 310 daily rows and two hourly ones into one transaction, committed
        // before the compile reads them.
        Transaction tx(m_db);
        for (int y = 2011; y <= 2020; ++y)
            for (int d = 1; d <= 31; ++d)
                m_db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, Temp, "
                                               "RH, WS, WDir, TmpMax, TmpMin, RHMax, RHMin, PPTAMT, PPTDUR, SOW, "
                                               "WetFlag, SnowFlag) VALUES ('ST9', ?, 'O', 13, 1, ?, 30, 5, 180, ?, "
                                               "?, 60, 25, 0, 0, 0, 0, 0)"),
                                {QString::asprintf("%04d-07-%02d 13:00:00", y, d), 60 + d, 68 + d, 45 + d});
        // Two records are enough, as they mark the first and last hour of the hourly range. They
        // carry HourlyPrecip and SolarRadiation, which the daily rows leave unset.
        for (const char* at : {"2020-07-01 00:00:00", "2020-07-31 23:00:00"})
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, Temp, RH, "
                                           "WS, WDir, TmpMax, TmpMin, RHMin, PPTAMT, HourlyPrecip, SolarRadiation) "
                                           "VALUES ('ST9', ?, 'R', 0, 0, 60, 30, 5, 180, 70, 50, 25, 0, 0, 0)"),
                            {QString::fromLatin1(at)});
        tx.Commit();
        m_ws->m_SIGStation = "ST9";
        m_ws->m_StartYear = 2020;
        m_ws->m_EndYear = 2020;
        m_ws->m_StartMonth = "July";
        m_ws->m_StartDay = 1;
        m_ws->m_EndMonth = "July";
        m_ws->m_EndDay = 31;
        m_ws->m_PeriodLength = "7";
        m_climate->m_strFilter = "[VarID] = 1";
        // Reads the set again, because the filter was changed after SetUp had opened it.
        m_climate->Requery();

        auto* engine = new CClimAnalysis(&m_db);
        m_engine = engine;
        // If the compile fails, the engine has no document to take it yet, so it is deleted here
        // and the next case is tried.
        if (engine->CompileWithProgress({0}, m_ws.get()) != 1) {
            delete engine;
            ADD_FAILURE() << "compile";
            continue;
        }
        // Both compiles cover the daily years 2011-2020.
        ASSERT_NE(engine->m_pdOptions.m_pCompiledStats, nullptr);
        ASSERT_TRUE(engine->m_pdOptions.m_pCompiledStats->Has(0));
        // Holds for both models, so the years absent from the first list are absent because they
        // have no data to draw, not because the compiled range is shorter.
        EXPECT_EQ((*engine->m_pdOptions.m_pCompiledStats)[0].front().m_nFirstYear, 2011);
        engine->m_pClimateOptions = m_climate.get();
        ASSERT_NE(engine->ShowStatsGraph(nullptr, 0, 0, 0), nullptr);
        Flush();
        COverlayDialog* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        GridCell year;
        dialog->GetGrid()->GetColDefault(0, year);
        EXPECT_EQ(year.choices.toStdString(), c.years);
        // A new row takes a year the graph draws.
        dialog->OnNew();
        // The working set covers 2020 alone, so a new row starts there even where the list begins
        // with 2011.
        EXPECT_EQ(dialog->GetGrid()->QuickGetText(0, 0), "2020");
        dialog->OnCancel();
        // Ends this case's document and its engine before the next case changes the record sets
        // they use.
        for (CSplitterFrame* f : Frames()) f->close();
        Flush();
    }
    SetProgressRunner(runner);
}
