/*
 * Drives the season report dialogs the way a user would and checks what they store, what they
 * refuse and which report they open. Most tests share a fixture that builds a small project
 * database, opens it and then sends a menu command. Because the command blocks in a modal dialog,
 * a callback is queued on a zero timer first and works the dialog from inside its event loop.
 * Afterwards the tests read the database, the collected message boxes and the report windows. Two
 * tests work the bin grid alone, and one builds the listing dialog directly with a replaced hook.
 */
#include "shell/ShellFixture.h"

#include "database/CRunSave.h"
#include "database/CVantrelSet.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"
#include "season/ui/CListingDialog.h"
#include "season/ui/CPAnalysisDialog.h"
#include "season/ui/CPProbDialog.h"
#include "season/ui/CQuorraDialog.h"
#include "season/ui/CQuorraVarDialog.h"
#include "season/ui/CSeverityDialog.h"
#include "season/ui/PProbCUG.h"
#include "season/ui/SeasonWindows.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CVantrelView.h"
#include "shell/ui/CommandIds.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace {

// Compared as a whole with the box text, so every line break and full stop counts.
const QString kRules = QStringLiteral(
    "ERROR: One or more incorrect table entries.\nThe rules are:\nMax must be greater than Min.\n"
    "Max must be equal to next row's Min.\nAll rows must be filled in.\n");

// Same rules with the table named: IndexRules(2) gives "in table for Index 2." on the second line.
QString IndexRules(int index)
{
    return QStringLiteral("ERROR: One or more incorrect table entries\nin table for Index %1.\nThe rules are:\n"
                          "Max must be greater than Min.\nMax must be equal to next row's Min.\n"
                          "All rows must be filled in.\n")
        .arg(index);
}

// Runs fn on the modal dialog of type T once it shows; records whether it ran.
template <class T> void OnNextModal(std::function<void(T&)> fn, bool* ran)
{
    // The zero timer fires in the next event loop that runs, which is the dialog's own once the
    // command has opened it. The lambda copies fn but holds ran as a plain pointer, so the flag
    // must outlive the timer.
    QTimer::singleShot(0, [fn, ran] {
        auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        *ran = true;
        // ran is set before fn, so a fatal assertion that leaves fn early still counts as having
        // run. The reject below then closes the dialog, and the blocked command can return.
        fn(*dlg);
        if (dlg->isVisible())
            dlg->reject();
    });
}

void Choose(QComboBox* combo, int varID)
{
    // The items carry the variable number less one, so variable 1 is looked up as 0. Looking up by
    // data keeps this independent of the sort order; a number that is not in the list gives index
    // -1 and clears the choice.
    combo->setCurrentIndex(combo->findData(varID - 1));
}

// Classes 0-10, 10-20, ... 50-60 put into the grid.
void TypeSteps(PProbCUG* grid, int step)
{
    for (int r = 0; r < 6; ++r) {
        // Column 1 is Min and column 2 is Max. Row r's Max and row r+1's Min are the same product,
        // so the rows join without a gap: with step 15 row 0 is 0-15 and row 5 is 75-90.
        grid->QuickSetNumber(1, r, r * step);
        grid->QuickSetNumber(2, r, (r + 1) * step);
    }
}

// Types text over a cell's own in its editor and ends the edit with Enter;
// what the grid says of it has been said on return.
void TypeInto(PProbCUG* grid, int col, long row, const QString& text)
{
    // The cell has to be current before the editor is fetched, because the lookup below goes by
    // the grid's current index.
    grid->GotoCell(col, row);
    // A failed ASSERT returns from this helper but not from the test that called it, so the
    // caller's own expectations still run.
    ASSERT_TRUE(grid->StartEdit(col, row));
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    ASSERT_TRUE(editor);
    editor->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // Enter is delivered at once, but work it posts to the event queue needs a turn; the second
    // round takes up what the first one queued.
    QApplication::processEvents();
    QApplication::processEvents();
}

// A project with one station and three Junes of weather (temperatures 61 to
// 74, south winds), run saving on; the working set is the station.
class SeasonWindowsTest : public ShellTest
{
protected:
    // Writes all rows and commits them before the document is opened, so the project the
    // application loads already holds the station, its weather and the options. A fatal failure
    // here makes GoogleTest skip the test body.
    void SetUp() override
    {
        ShellTest::SetUp();
        InstallSeasonWindows();
        Start();
        m_path = MakeProject(QStringLiteral("p.vtdb"));
        Database db;
        db.Open(m_path);
        Transaction t(db);
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO WxStation (StationID, Name, NFDRSFM, Use88, SlopeCls, ClimateCls, LatDegrees, "
            "GreenJulian, FreezeJulian, StartKBDI, AvgPrecip, Start1000, RegSchedObs) VALUES "
            "('ST1', 'Alpha', 'G', 0, 1, 2, 45, '2000-04-15 00:00:00', '2000-10-15 00:00:00', 100, 20, 20, 13)"));
        // Three years of 14 days give the 42 records the reports count. The bound values are date,
        // Temp, TmpMax and TmpMin, so June 1 has 61, 69 and 46, and June 14 has 74, 82 and 59.
        // Wind direction is 4 on each day, the one the percentile tests click.
        for (int y = 2001; y <= 2003; ++y)
            for (int d = 1; d <= 14; ++d)
                db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, "
                                             "Temp, RH, WS, WDir, TmpMax, TmpMin, RHMax, RHMin, PPTAMT, PPTDUR) "
                                             "VALUES ('ST1', ?, 'O', 13, 1, ?, 30, 5, 4, ?, ?, 60, 25, 0, 0)"),
                              {QString::asprintf("%d-06-%02d 13:00:00", y, d), 60 + d, 68 + d, 45 + d});
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = 'ST1', StartYear = 2001, "
                                     "EndYear = 2003, StartMonth = 'June', StartDay = 1, EndMonth = 'June', "
                                     "EndDay = 14, PeriodLength = '7'"));
        // The tests rely on these starting values: saved runs make the option checks possible, and
        // the two zeros are what a cancelled listing must leave behind.
        db.ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 1, VarSortOrder = 0, DL_Export = 0"));
        t.Commit();
        // theApp outlives a single test, so a sort order changed by an earlier one is put back
        // here to match the stored 0.
        theApp.m_nVarSortOrder = 0;
        auto* doc = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(m_path));
        ASSERT_NE(doc, nullptr);
        Flush();
        // Drops whatever was shown while opening, so each test counts its own messages from none.
        m_boxes.clear();
    }

    void TearDown() override
    {
        // The hook is shared by the whole process, and the hourly test puts in a lambda that
        // refers to its own locals. It must be gone before another test could call it.
        GetMainViewHooks().runHourlyListing = nullptr;
        ShellTest::TearDown();
    }

    QString Value(const QString& sql) const { return Query(m_path, sql).toString(); }

    // Joins the options of the newest run as "name=value" pairs in the order they were written,
    // for example "varID= 1;cp= 90;radiobutton=1". Without a matching run the result is empty, so
    // a comparison fails instead of picking up an older run.
    QString Options(int report) const
    {
        return Value(QString::asprintf("SELECT group_concat([Variable] || '=' || [Value], ';') FROM (SELECT * FROM "
                                       "vtlRunOptions WHERE reportID = %d AND runID = (SELECT max(runID) FROM "
                                       "vtlRuns) ORDER BY rowid)",
                                       report));
    }

    QStringList Titles(const QString& docName) const
    {
        QStringList titles;
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList()) {
            auto* frame = qobject_cast<ChildFrame*>(w);
            if (frame && frame->GetDocTemplate() && frame->GetDocTemplate()->GetDocName() == docName)
                titles << frame->windowTitle();
        }
        // Sorted so that a comparison does not depend on the order in which the windows are
        // listed.
        titles.sort();
        return titles;
    }

    // The text of the one report window.
    QString ReportText() const
    {
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList()) {
            auto* frame = qobject_cast<ChildFrame*>(w);
            // Windows without a template, or of another document type, are passed over; the first
            // text report found is the one read.
            if (!frame || !frame->GetDocTemplate() || frame->GetDocTemplate()->GetDocName() != QStringLiteral("TextFile"))
                continue;
            // Reads the file behind the window, not the view. Text mode turns line ends into "\n",
            // which the expected strings contain. A missing window or an unreadable file gives an
            // empty string.
            QFile f(frame->GetActiveView()->GetDocument()->GetPathName());
            return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
        }
        return QString();
    }

    QStringList Boxes() const
    {
        QStringList out;
        for (const ShownBox& b : m_boxes)
            out << b.text;
        return out;
    }

    // Sends the command and lets fn work the dialog it opens; returns whether a dialog of type T
    // was found. The timer must be armed before SendCommand, which does not return until the
    // dialog closes.
    template <class T> bool Run(int command, std::function<void(T&)> fn)
    {
        EXPECT_TRUE(Main()->QueryCommand(command).m_bEnabled) << command;
        bool ran = false;
        OnNextModal<T>(std::move(fn), &ran);
        Main()->SendCommand(command);
        Flush();
        return ran;
    }

    QString m_path;
};

} // namespace

TEST_F(SeasonWindowsTest, PersistenceChecksStoresAndReports)
{
    const QString binsBefore = Value(QStringLiteral("SELECT Bin2Min FROM vtlSeasonBins WHERE VarID = 1"));
    ASSERT_TRUE(Run<CPProbDialog>(Cmd::Persistence, [this, binsBefore](CPProbDialog& dlg) {
        dlg.accept();
        EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Error: No variable selected.")});
        Choose(dlg.IndexCombo(), 1);
        // Column 0 numbers the classes from 1, so row 5 shows 6.
        EXPECT_EQ(dlg.Grid()->QuickGetText(0, 5), QStringLiteral("6"));
        GridCell shown;
        dlg.Grid()->GetCell(2, 0, shown);
        // The stored number is shown with two decimals and the decimal mark of the locale, hence
        // the replaced point.
        EXPECT_EQ(shown.DisplayText(), QStringLiteral("20.00").replace(QLatin1Char('.'), QLocale().decimalPoint()));
        // A gap and an empty row are refused alike.
        for (const auto& [col, row, number] : {std::tuple{1, 1, 25.0}, {2, 5, -1.0}}) {
            // Refilled on each pass so that just one cell is wrong. In the first, row 1 becomes
            // 25-20 after a row that ends at 10; in the second, -1 stands for emptying the last
            // Max.
            TypeSteps(dlg.Grid(), 10);
            if (number >= 0)
                dlg.Grid()->QuickSetNumber(col, row, number);
            else
                dlg.Grid()->SetCell(col, row, GridCell());
            m_boxes.clear();
            dlg.accept();
            EXPECT_EQ(Boxes(), QStringList{kRules}) << number;
            EXPECT_TRUE(dlg.isVisible());
        }
        // Text in a number cell is refused in words as it is typed; the
        // cell keeps its number.
        TypeSteps(dlg.Grid(), 10);
        m_boxes.clear();
        TypeInto(dlg.Grid(), 2, 3, QStringLiteral("abc"));
        EXPECT_EQ(Boxes(), QStringList{QStringLiteral("ERROR: Max: \"abc\" is not a number.")});
        EXPECT_EQ(dlg.Grid()->ReadCell(2, 3), 40.0);
        // None of the refused attempts may have reached the database.
        EXPECT_EQ(Value(QStringLiteral("SELECT Bin2Min FROM vtlSeasonBins WHERE VarID = 1")), binsBefore);
        TypeSteps(dlg.Grid(), 15);
        TypeInto(dlg.Grid(), 2, 0, QStringLiteral("15,0")); // "," marks the fraction: 15
        dlg.Grid()->SetCell(1, 0, GridCell());              // empty Min reads 0
        m_boxes.clear();
        dlg.accept();
        EXPECT_FALSE(dlg.isVisible());
    }));
    EXPECT_EQ(Boxes(), QStringList());
    // Six steps of 15 end at 90. The columns hold real numbers, so SQLite joins them as "15.0" and
    // "90.0".
    EXPECT_EQ(Value(QStringLiteral("SELECT Bin1Max || '/' || Bin6Max FROM vtlSeasonBins WHERE VarID = 1")),
              QStringLiteral("15.0/90.0"));
    // The emptied first Min is saved as 0.00, and numbers are padded to six characters.
    EXPECT_TRUE(Options(8).startsWith(QStringLiteral("varID= 1;Bin1Min=  0.00;Bin1Max= 15.00;")));
    EXPECT_EQ(Titles(QStringLiteral("TextFile")), QStringList{QStringLiteral("ST1 - Temperature - Persistence Probabilities")});
    // Weekly means 64 (June 1-7) and 71 (June 8-14), both in class 5
    // (60-75): one pair a year.
    const QString text = ReportText();
    // The 3 stands in the fifth of six columns: in each of the three years a week in class 5 is
    // followed by another in class 5.
    EXPECT_TRUE(text.contains(QStringLiteral("  60.00 -   75.00            |       0  |       0  |       0  |"
                                             "       0  |       3  |       0  |\n")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\n3 weather observations used. 42 records processed.\n")));
}

TEST_F(SeasonWindowsTest, PersistenceCancelStoresNothing)
{
    const QString before = Value(QStringLiteral("SELECT group_concat(Bin1Max) FROM vtlSeasonBins"));
    ASSERT_TRUE(Run<CPProbDialog>(Cmd::Persistence, [](CPProbDialog& dlg) {
        Choose(dlg.IndexCombo(), 1);
        // These ranges, 0-7 up to 35-42, would pass the check, so it is the cancel alone that
        // keeps them out of the database.
        TypeSteps(dlg.Grid(), 7);
        dlg.reject();
    }));
    EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(Bin1Max) FROM vtlSeasonBins")), before);
    // Run saving is on in the fixture, yet a cancelled dialog must not record a run.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM vtlRuns")), QStringLiteral("0"));
}

TEST_F(SeasonWindowsTest, ProbabilityAnalysisNamesTheFailingTable)
{
    ASSERT_TRUE(Run<CPAnalysisDialog>(Cmd::ProbabilityAnalysis, [this](CPAnalysisDialog& dlg) {
        // The same variable in both lists is refused, before any ranges are changed.
        Choose(dlg.IndexCombo(1), 1);
        Choose(dlg.IndexCombo(2), 1);
        dlg.accept();
        EXPECT_EQ(Boxes(), QStringList{QStringLiteral("ERROR: You must select two different indices and\ncomplete "
                                                      "the display ranges table for each index.")});
        // A variable whose shown ranges are invalid is not swapped away.
        TypeSteps(dlg.Grid(2), 5);
        // Row 1 ends at 10 but row 2 now starts at 11, so the switch to variable 5 is undone and
        // the list still holds 0, the data of variable 1.
        dlg.Grid(2)->QuickSetNumber(1, 2, 11);
        Choose(dlg.IndexCombo(2), 5);
        EXPECT_EQ(dlg.IndexCombo(2)->currentData().toInt(), 0);
        TypeSteps(dlg.Grid(2), 5);
        Choose(dlg.IndexCombo(2), 5);
        // Switching away from valid ranges saves them at once, before OK: six steps of 5 end at
        // 30.
        EXPECT_EQ(Value(QStringLiteral("SELECT Bin6Max FROM vtlSeasonBins WHERE VarID = 1")),
                  QStringLiteral("30.0"));
        TypeSteps(dlg.Grid(1), 10);
        TypeSteps(dlg.Grid(2), 20);
        // Row 0 now ends at 15 while row 1 starts at 20, so the first OK names table 2.
        dlg.Grid(2)->QuickSetNumber(2, 0, 15);
        m_boxes.clear();
        dlg.accept();
        // 20.004 against the next Min of 20 is refused although both read 20.00 at two decimals.
        // Table 2 is still wrong as well, but the second OK gives one message, for table 1, so the
        // check stops at the first bad table.
        dlg.Grid(1)->QuickSetNumber(2, 1, 20.004);
        dlg.accept();
        EXPECT_EQ(Boxes(), (QStringList{IndexRules(2), IndexRules(1)}));
        TypeSteps(dlg.Grid(1), 10);
        TypeSteps(dlg.Grid(2), 20);
        m_boxes.clear();
        dlg.accept();
        EXPECT_FALSE(dlg.isVisible());
    }));
    EXPECT_EQ(Boxes(), QStringList());
    // Variable 5 was in the second list when OK was pressed, so it gets that table's ranges: six
    // steps of 20 end at 120.
    EXPECT_EQ(Value(QStringLiteral("SELECT Bin6Max FROM vtlSeasonBins WHERE VarID = 5")), QStringLiteral("120.0"));
    const QString options = Options(11);
    EXPECT_TRUE(options.startsWith(QStringLiteral("varID1= 1;table1-Bin1Min=  0.00;"))) << qPrintable(options);
    EXPECT_TRUE(options.contains(QStringLiteral("varID2= 5;table2-Bin1Min=  0.00;table2-Bin1Max= 20.00")));
    EXPECT_EQ(Titles(QStringLiteral("TextFile")).size(), 1);
}

TEST_F(SeasonWindowsTest, SeveritySavesTheRunAndKeepsThePeriodLength)
{
    ASSERT_TRUE(Run<CSeverityDialog>(Cmd::SeveritySummary, [this](CSeverityDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Generate Seasonal Severity Summary"));
        dlg.accept();
        EXPECT_EQ(Boxes(), QStringList{QStringLiteral("ERROR: You must select an index.")});
        dlg.SortButton()->click(); // alphabetical
        // Chosen after the sort on purpose: the lookup goes by the item's data, so a changed order
        // does not matter.
        Choose(dlg.IndexCombo(), 1);
        dlg.PercentileSpin()->setValue(90);
        dlg.LessThanRadio()->setChecked(true);
        m_boxes.clear();
        dlg.accept();
        EXPECT_FALSE(dlg.isVisible());
    }));
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_EQ(Options(10), QStringLiteral("varID= 1;cp= 90;radiobutton=1"));
    // The fixture stored 7, and saving the run must leave it alone.
    EXPECT_EQ(Value(QStringLiteral("SELECT PeriodLength FROM vtlDescription")), QStringLiteral("7"));
    // The new sort order is kept with the project once the dialog is accepted.
    EXPECT_EQ(Value(QStringLiteral("SELECT VarSortOrder FROM vtlOpts")), QStringLiteral("1"));
    EXPECT_EQ(Titles(QStringLiteral("TextFile")).size(), 1);
}

TEST_F(SeasonWindowsTest, ListingCancelKeepsOptionsAndOkRunsTheDailyListing)
{
    ASSERT_TRUE(Run<CListingDialog>(Cmd::DailyListing, [](CListingDialog& dlg) {
        dlg.Check(1601)->setChecked(true);
        dlg.Button(32991)->click();
        dlg.reject();
    }));
    // Cancel must leave both the stored options and the order held in memory as they were.
    EXPECT_EQ(Value(QStringLiteral("SELECT DL_Export || '/' || VarSortOrder FROM vtlOpts")), QStringLiteral("0/0"));
    EXPECT_EQ(theApp.m_nVarSortOrder, 0);
    EXPECT_TRUE(Titles(QStringLiteral("TextFile")).isEmpty());

    ASSERT_TRUE(Run<CListingDialog>(Cmd::DailyListing, [this](CListingDialog& dlg) {
        dlg.Button(1117)->click(); // Remove All
        dlg.accept();
        EXPECT_EQ(Boxes(), QStringList{QStringLiteral("ERROR: Must select at least one variable!")});
        QListWidget* available = dlg.AvailableList();
        for (const char* name : {"Temperature", "Relative Humidity"}) {
            const auto found = available->findItems(QString::fromLatin1(name), Qt::MatchFixedString);
            // Failing here leaves the lambda, and OnNextModal then rejects the dialog, so the test
            // fails without hanging.
            ASSERT_FALSE(found.isEmpty()) << name;
            available->setCurrentItem(found[0]);
            dlg.Button(1055)->click();
        }
        // Row 1 is Relative Humidity, the second one added. TOP puts it before Temperature, which
        // gives the order checked below.
        dlg.SelectedList()->setCurrentRow(1);
        dlg.Button(1361)->click(); // TOP
        dlg.Button(1359)->click(); // UP on the first: nothing
        dlg.DateFormats()->button(2)->setChecked(true);
        m_boxes.clear();
        dlg.accept();
        EXPECT_FALSE(dlg.isVisible());
    }));
    // Each entry is variable:position, so "1:2,5:1" means variable 5 comes first and variable 1
    // second.
    EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(VarID || ':' || [Daily List]) FROM (SELECT * FROM "
                                   "vtlClimateOptions WHERE [Daily List] <> 0 ORDER BY VarID)")),
              QStringLiteral("1:2,5:1"));
    EXPECT_EQ(theApp.m_listingDefaults.nDateFormat, 2);
    EXPECT_EQ(Titles(QStringLiteral("TextFile")).size(), 1);
    // Accepting wrote the choices into the shared application object; later tests expect the
    // defaults.
    theApp.m_listingDefaults = ListingOptions();
}

TEST_F(SeasonWindowsTest, PercentileWeatherFromVariableToReport)
{
    // No variable has this number, so the list opens without a choice and the first OK is refused.
    theApp.m_nPctWxVarID = 99;
    bool varShown = false, reportShown = false;
    auto report = [this](CQuorraDialog& dlg) {
        EXPECT_TRUE(dlg.windowTitle().startsWith(QStringLiteral("ST1 - Percentile Weather for Quorra: ERC")));
        // The second calculation is locked until a wind direction is chosen.
        EXPECT_FALSE(dlg.Calculate2()->isEnabled());
        dlg.Direction(4)->click(); // S
        EXPECT_TRUE(dlg.Calculate2()->isEnabled());
        EXPECT_TRUE(dlg.FreqText()->toPlainText().startsWith(
            QStringLiteral("ERC Frequency Distribution\n42 Weather Days, 42 Days w/Wind (100%)\n")));
        QLineEdit* low = dlg.Edit(1241);
        low->setText(QStringLiteral("88"));
        // setText does not emit editingFinished, so the signal is sent by hand to make the dialog
        // take the new limit. The next class then starts one higher, at 89.
        emit low->editingFinished();
        EXPECT_EQ(dlg.Edit(1240)->text(), QStringLiteral("89 -"));
        EXPECT_EQ(dlg.Edit(1248)->text(), QStringLiteral("2"));
        // The working set's years hold the whole record: the note says no more.
        EXPECT_EQ(dlg.YearsNote()->text().toStdString(),
                  "The counts take every year of the station's record, 2001 - 2003.");
        // SC and ERC: empty until rated, a dash for a class without days.
        const auto ratings = [&dlg] {
            QStringList boxes;
            // The first four boxes are SC for the four classes, the last four ERC in the same
            // class order.
            for (const int id : {1290, 1292, 1294, 1296, 1291, 1293, 1295, 1297})
                boxes << dlg.Edit(id)->text();
            return boxes.join(QLatin1Char('|')).toStdString();
        };
        // The second class has no days, which is why its dash stands at positions two and six of
        // the joined text.
        ASSERT_EQ(dlg.Engine().m_nObs, (std::array<int, 4>{3, 0, 3, 3}));
        EXPECT_EQ(ratings(), "|-||||-||");
        // The first calculation alone fills no ratings; they stay as they were until the second
        // one.
        dlg.Calculate1()->click();
        EXPECT_EQ(ratings(), "|-||||-||");
        dlg.Edit(1259)->setText(QStringLiteral("dry"));
        m_boxes.clear();
        dlg.Calculate2()->click();
        // The refusal names the class and the field along with the text typed.
        EXPECT_EQ(Boxes(), QStringList{QStringLiteral("ERROR: Low 1 - Hr FM: \"dry\" is not a number.")});
        dlg.Edit(1259)->setText(QStringLiteral("4.5"));
        dlg.Calculate2()->click();
        const auto& e = dlg.Engine();
        EXPECT_EQ(ratings(), QString::asprintf("%d|-|%d|%d|%d|-|%d|%d", e.m_nSC[0], e.m_nSC[2], e.m_nSC[3],
                                               e.m_nERC[0], e.m_nERC[2], e.m_nERC[3])
                                 .toStdString());
        // Guards the comparison above, which would also hold if the engine and the boxes both
        // showed zero.
        EXPECT_GT(e.m_nERC[0], 0);
        m_boxes.clear();
        dlg.accept();
        EXPECT_FALSE(dlg.isVisible());
    };
    ASSERT_TRUE(Main()->QueryCommand(Cmd::PercentileWeather).m_bEnabled);
    // Run is not used because the command opens two dialogs in a row, and each needs its own
    // callback and flag.
    OnNextModal<CQuorraVarDialog>(
        [this, report, &reportShown](CQuorraVarDialog& dlg) {
            EXPECT_EQ(dlg.Combo()->currentIndex(), -1);
            dlg.accept();
            EXPECT_EQ(Boxes(), QStringList{QStringLiteral("A variable type must be selected!")});
            // This list holds the variable number itself, without the offset of one that Choose
            // allows for.
            dlg.Combo()->setCurrentIndex(dlg.Combo()->findData(13));
            dlg.accept();
            // Armed after the first dialog is accepted, so the timer fires in the loop of the
            // second. Fired earlier, it would find the wrong dialog and give up.
            OnNextModal<CQuorraDialog>(report, &reportShown);
        },
        &varShown);
    Main()->SendCommand(Cmd::PercentileWeather);
    Flush();
    EXPECT_TRUE(varShown);
    EXPECT_TRUE(reportShown);
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_EQ(theApp.m_nPctWxVarID, 13);
    const QStringList reports = Titles(QStringLiteral("TextFile"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("ST1 - Percentile Weather for Quorra: ERC - Model: 7G1PE2")));
}

// The grid has three columns and six rows. Tab on the last cell goes to column 0 of row 0, Backtab
// there goes back to the last cell, and two more Tabs pass the first cell and stop at column 1.
TEST(PProbCUGKeys, TabWrapsAroundTheTable)
{
    PProbCUG grid;
    grid.resize(300, 220);
    grid.Setup();
    grid.GotoCell(2, 5);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&grid, &tab);
    EXPECT_EQ(grid.GetCurrentCol(), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::sendEvent(&grid, &back);
    EXPECT_EQ(grid.GetCurrentCol(), 2);
    EXPECT_EQ(grid.GetCurrentRow(), 5);
    QApplication::sendEvent(&grid, &tab);
    QApplication::sendEvent(&grid, &tab);
    EXPECT_EQ(grid.GetCurrentCol(), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    // A fresh grid fails the check.
    EXPECT_FALSE(CheckBins(grid.ReadBins()));
}

// A typed Min or Max is the number the grid reads in the user's locale, in a
// cell that held a number and in an emptied one alike; what it cannot read
// as one number is refused in words and the cell keeps what it held.
TEST(PProbCUGText, TypedNumbersAreReadTheOneWayInEveryLocale)
{
    struct Case
    {
        const char* locale;
        bool emptied; // the classes cleared first, else Min 4 in row 0
        const char* text;
        double value; // what the cell reads afterwards
        const char* words; // empty when taken
    };
    // A lone mark followed by exactly three digits can be read two ways and is refused: "1,500" is
    // 1500 or 1.500. "12,25" can only be a fraction, and in "1,234.5" the last mark is the
    // fraction. After a refusal the cell reads 4 if it was filled and 0 if it was emptied.
    const Case cases[] = {
        {"C", false, "0,5", 0.5, ""},
        {"C", false, "1,5", 1.5, ""},
        {"C", true, "12,25", 12.25, ""},
        {"C", true, "1,500", 0, "ERROR: Min: \"1,500\" may be 1500 or 1.500: type one of them."},
        {"C", true, "abc", 0, "ERROR: Min: \"abc\" is not a number."},
        {"en_US", false, "0,5", 0.5, ""},
        {"en_US", false, "12,25", 12.25, ""},
        {"en_US", false, "1,234.5", 1234.5, ""},
        {"en_US", true, "1,500", 0, "ERROR: Min: \"1,500\" may be 1500 or 1.500: type one of them."},
        {"en_US", false, "1,234.5 acres", 4, "ERROR: Min: \"1,234.5 acres\" is not a number."},
        {"de_DE", false, "12,5", 12.5, ""},
        {"de_DE", true, "12.5", 12.5, ""},
        {"de_DE", false, "1.234,5", 1234.5, ""},
        {"de_DE", false, "1.234", 4, "ERROR: Min: \"1.234\" may be 1234 or 1,234: type one of them."},
        {"fr_FR", true, "1_234,5", 1234.5, ""},
    };
    ScriptedPrompt prompt;
    const ScopedPrompt scoped(&prompt);
    // A default-built QLocale is the current default. That setting belongs to the whole process,
    // so it is put back after the loop.
    const QLocale before;
    for (const Case& c : cases) {
        // Set before the text and the grid are made, since both depend on the default locale.
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        // "_" stands for the locale's group separator.
        const QString text = QString::fromUtf8(c.text).replace(QLatin1Char('_'), QLocale().groupSeparator());
        PProbCUG grid;
        grid.resize(300, 220);
        grid.Setup();
        grid.show();
        SeasonBins bins;
        bins.min[0] = 4;
        grid.LoadBins(bins);
        if (c.emptied)
            grid.ClearBins();
        prompt.m_shown.clear();
        TypeInto(&grid, 1, 0, text);
        // An exact comparison is fine here: each expected value, such as 12.25 or 1234.5, has an
        // exact binary form.
        EXPECT_EQ(grid.ReadBins().min[0], c.value) << c.locale << " " << c.text;
        QStringList said;
        for (const ScriptedPrompt::Shown& shown : prompt.m_shown)
            said << shown.text;
        // Messages are joined, so a second, unexpected one also fails the case.
        EXPECT_EQ(said.join(QLatin1Char('|')).toStdString(), c.words) << c.locale << " " << c.text;
    }
    QLocale::setDefault(before);
}

TEST_F(SeasonWindowsTest, HourlyListingRunsThroughItsHookAndStaysOpenUntilItIsWritten)
{
    std::vector<std::vector<int>> calls;
    // One answer for each of the two accepts below: 1 keeps the dialog open, 0 lets it close. A
    // further accept would need another entry.
    std::deque<int> results{1, 0};
    GetMainViewHooks().runHourlyListing = [&](QWidget*, CVantrelSet*, const std::vector<int>& vars,
                                              const ListingOptions& options, bool bExport) {
        calls.push_back(vars);
        EXPECT_EQ(options.nTimeFormat, 1);
        EXPECT_FALSE(bExport);
        const int r = results.front();
        results.pop_front();
        return r;
    };
    Database db;
    db.Open(m_path);
    CVantrelSet ws(&db);
    ws.Open();
    // Built directly and shown without exec, so accept can be called twice in plain sequence. The
    // 0 gives the hourly form, as the title shows.
    CListingDialog dlg(nullptr, &ws, 0);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select Output Variables for Hourly Listing"));
    EXPECT_FALSE(dlg.LargeFireAcres()->isEnabled());
    EXPECT_FALSE(dlg.Check(1409)->isEnabled());
    EXPECT_TRUE(dlg.Check(1021)->isEnabled());
    // The stored "none" starts as HHMM for hourly records.
    EXPECT_EQ(dlg.TimeFormats()->checkedId(), 1);
    dlg.Button(1117)->click();
    for (const char* name : {"Wind Speed", "Temperature"}) {
        const auto found = dlg.AvailableList()->findItems(QString::fromLatin1(name), Qt::MatchFixedString);
        ASSERT_FALSE(found.isEmpty()) << name;
        dlg.AvailableList()->setCurrentItem(found[0]);
        dlg.Button(1055)->click();
    }
    dlg.show();
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    // After the failed attempt the dialog must be usable again, not just visible.
    EXPECT_TRUE(dlg.isEnabled());
    dlg.accept();
    EXPECT_FALSE(dlg.isVisible());
    // Both attempts pass the same variables in the order they were picked. The hook gets them
    // counted from 0, so Temperature, variable 1 in the database, is 0 here.
    EXPECT_EQ(calls, (std::vector<std::vector<int>>{{10, 0}, {10, 0}}));
    theApp.m_listingDefaults = ListingOptions();
}

// Moderate's mid-point range moved onto a class without days: its seven
// averages and its ratings show dashes, as the report does, and the
// calculations and the report take the dashes as no averages.
TEST_F(SeasonWindowsTest, PercentileWeatherShowsDashesForAClassWithoutDays)
{
    // Preset so that the variable dialog opens with a valid choice and can be accepted straight
    // away.
    theApp.m_nPctWxVarID = 13;
    // Moderate's column of the averages, then its SC and ERC; Low's likewise.
    const std::vector<int> moderate = {1263, 1267, 1271, 1275, 1279, 1283, 1287, 1292, 1293};
    const std::vector<int> low = {1259, 1266, 1270, 1274, 1278, 1282, 1286, 1290, 1291};
    bool varShown = false, reportShown = false;
    auto report = [&](CQuorraDialog& dlg) {
        dlg.Direction(4)->click(); // S
        dlg.Calculate1()->click();
        dlg.Calculate2()->click();
        // Checked first, so that the dashes further down are known to come from the edit and not
        // from the sample weather.
        ASSERT_TRUE(dlg.Engine().HasDays(1));
        // 32.0 - 32.9 holds no day: the lower end follows the upper one down.
        QLineEdit* upper = dlg.Edit(1303);
        upper->setText(QStringLiteral("32"));
        emit upper->editingFinished();
        ASSERT_EQ(dlg.Edit(1302)->text(), QStringLiteral("32"));
        ASSERT_FALSE(dlg.Engine().HasDays(1));
        const auto expectDashes = [&](const char* step) {
            // The helper runs twice; the trace adds to a failure which of the two steps it came
            // from.
            SCOPED_TRACE(step);
            for (const int id : moderate) {
                EXPECT_EQ(dlg.Edit(id)->text().toStdString(), "-") << id;
                EXPECT_EQ(dlg.Edit(id)->toolTip().toStdString(), "Moderate has no days in its mid-point range.")
                    << id;
                EXPECT_TRUE(dlg.Edit(id)->isReadOnly()) << id;
            }
            // Low must keep its numbers and stay editable, so the dashes are confined to the class
            // that lost its days.
            for (const int id : low) {
                bool number = false;
                dlg.Edit(id)->text().toDouble(&number);
                EXPECT_TRUE(number) << id << ": " << dlg.Edit(id)->text().toStdString();
            }
            EXPECT_FALSE(dlg.Edit(1259)->isReadOnly());
        };
        expectDashes("after the mid-point edit");
        m_boxes.clear();
        dlg.Calculate1()->click();
        dlg.Calculate2()->click();
        // Other text that is not a number, such as "dry", brings up an error box; the dashes must
        // not.
        EXPECT_EQ(Boxes(), QStringList());
        expectDashes("after both calculations");
        dlg.accept();
        EXPECT_FALSE(dlg.isVisible());
    };
    OnNextModal<CQuorraVarDialog>(
        [report, &reportShown](CQuorraVarDialog& dlg) {
            dlg.accept();
            OnNextModal<CQuorraDialog>(report, &reportShown);
        },
        &varShown);
    Main()->SendCommand(Cmd::PercentileWeather);
    Flush();
    ASSERT_TRUE(reportShown);
    EXPECT_EQ(Boxes(), QStringList());
    // The report file explains the dashes with the same sentence as the tooltips.
    EXPECT_TRUE(ReportText().contains(QStringLiteral("  Moderate has no days in its mid-point range.\n")))
        << ReportText().toStdString();
}
