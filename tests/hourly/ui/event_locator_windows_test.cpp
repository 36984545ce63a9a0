/*
 * Drives the hourly and daily event locator dialogs from a filled criteria grid to stored rows and
 * a report window, with no user present. Tests queue replies in m_answers and m_fileAnswers before
 * the call that asks, and read the messages shown from m_boxes. An accepted dialog stores its rows
 * under the station's key and opens a report window in the MDI area, where the tests read the
 * result back. Other tests hand a ready report file to OpenWindow and follow that file through
 * saving, Add to Term and closing.
 */
#include "shell/ShellFixture.h"
#include "support/one_day_station.h"

#include "climatology/EventLocator.h"
#include "database/CVantrelSet.h"
#include "hourly/EventLocatorCriteria.h"
#include "hourly/ui/CEventLocatorDialog.h"
#include "hourly/ui/CEventLocatorDoc.h"
#include "hourly/ui/EventLocatorCUG.h"
#include "hourly/ui/EventLocatorWindows.h"
#include "output/ui/CRichView.h"
#include "platform/db/Database.h"
#include "platform/ui/ChildFrame.h"
#include "season/ui/CAddToTermDialog.h"
#include "shell/CVantrelApp.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

// The station day, with the event locator's windows installed.
class EventLocatorWindowsTest : public onedaystation::OneDayStationTest
{
protected:
    // ShellTest::SetUp is named directly, so a SetUp in the class between would not run here. The
    // project is opened before the station day is added to it, and the working set comes last, on
    // data already there.
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        InstallEventLocatorWindows();
        m_db.Open(MakeProject(QStringLiteral("events.vtdb")));
        onedaystation::AddStationDay(m_db);
        OpenWorkingSet();
    }

    // The fields go in the order row operator, variable, category, value operator, value, value
    // type. Temp("", "Min", "70") is therefore a Temperature row with category Min, >= 70, and no
    // AND or OR in front.
    static EventGridRow Temp(const char* op, const char* category, const char* value)
    {
        return {QLatin1String(op), QStringLiteral("Temperature"), QLatin1String(category), QStringLiteral(">="),
                QLatin1String(value), QStringLiteral("Value")};
    }

    // An event locator window on a report of ST1, June 2010; its frame, or
    // null when none opened.
    ChildFrame* OpenWindow(const QString& path, const QByteArray& report)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(report) != report.size())
            return nullptr;
        // Closed here so that the whole report is on disk before the window is given its path.
        f.close();
        EventLocatorWindowData data;
        data.path = path;
        data.title = QStringLiteral("ST1 - Daily Events");
        data.sigStation = QStringLiteral("ST1");
        data.startYear = 2010;
        data.startMonth = 6;
        data.startDay = 1;
        data.endYear = 2010;
        data.database = &m_db;
        data.workingSet = m_ws.get();
        if (!OpenEventLocatorWindow(data))
            return nullptr;
        // The frame is returned only when it is the single window in the MDI area, so a second
        // call while another window is open gives null even if its own window opened.
        const QList<QMdiSubWindow*> windows = Main()->GetMdiArea()->subWindowList();
        return windows.size() == 1 ? qobject_cast<ChildFrame*>(windows[0]) : nullptr;
    }
};

} // namespace

TEST_F(EventLocatorWindowsTest, HourlyDefaultsRunAndStore)
{
    CHourlyEventLocatorDlg dlg(Main(), m_ws.get());
    EXPECT_EQ(dlg.m_grid->GetNumberRows(), 0);
    EXPECT_FALSE(dlg.m_btnRemoveRow->isEnabled());

    // Yes is queued first because OnLoadDefaults asks for confirmation while it runs.
    m_answers.push_back(IDYES);
    dlg.OnLoadDefaults();
    ASSERT_EQ(dlg.m_grid->GetNumberRows(), 1);
    EXPECT_EQ(dlg.m_editPeriod->text(), QStringLiteral("2"));
    const EventGridRow first = dlg.m_grid->GetRow(0);
    EXPECT_EQ(first.variable, QStringLiteral("Precipitation Amount"));
    EXPECT_EQ(first.category, QStringLiteral("Hourly"));

    // Replacing the precipitation row leaves the loaded period of 2 hours in place, and that is
    // the window length the run uses.
    dlg.m_grid->SetRow(0, Temp("", "Min", "70"));
    m_boxes.clear();
    dlg.accept();
    // Each box left by the run is reported with its text, so a refused run tells which check
    // stopped it.
    for (const auto& box : m_boxes)
        ADD_FAILURE() << box.text.toStdString();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    // Hours 20..23 are 70 and more: three 2-hour windows.
    const QList<QMdiSubWindow*> windows = Main()->GetMdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->windowTitle(), QStringLiteral("ST1 - Hourly Events"));
    auto* frame = qobject_cast<ChildFrame*>(windows[0]);
    ASSERT_NE(frame, nullptr);
    auto* view = qobject_cast<CRichView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetText().contains(QStringLiteral("\n3 hits out of 1464\n")));

    const std::vector<StoredEventRow> rows = ReadEventRows(&m_db, EventKind::Hourly, QStringLiteral("ST1"));
    ASSERT_EQ(rows.size(), 1u);
    // Stored rows hold codes, not the grid's text: the empty operator of the first row is stored
    // as 2 and the category Min as 3.
    EXPECT_EQ(rows[0].rowOp, 2);
    EXPECT_EQ(rows[0].category, 3);
    // Requery reads the record again, to show that the run's 2-hour length was not written over
    // the working set's own period of 7.
    m_ws->Requery();
    EXPECT_EQ(m_ws->m_PeriodLength, QStringLiteral("7"));
}

TEST_F(EventLocatorWindowsTest, AnEditedValueOfALoadedRowIsWhatRunsAndIsStored)
{
    CHourlyEventLocatorDlg dlg(Main(), m_ws.get());
    m_answers.push_back(IDYES);
    dlg.OnLoadDefaults();
    dlg.m_grid->SetRow(0, Temp("", "Min", "70"));
    dlg.show();
    // The user clicks the Value cell and types 72 over the 70.00 shown.
    dlg.m_grid->GotoCell(4, 0);
    // The first digit goes to the grid, which opens the cell's editor on it. The second digit and
    // Return go to that editor, which Return then commits to the cell.
    QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QApplication::sendEvent(dlg.m_grid, &seven);
    auto* editor = qobject_cast<QLineEdit*>(dlg.m_grid->indexWidget(dlg.m_grid->currentIndex()));
    ASSERT_NE(editor, nullptr);
    QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    QApplication::sendEvent(editor, &two);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // GotoCell(4, 0) names the column first and index(0, 4) the row first, so both mean the Value
    // cell of the first row. The shown text and GetRow are checked apart because the cell could
    // show 72 while the row kept 70.
    EXPECT_EQ(dlg.m_grid->model()->index(0, 4).data().toString(), QStringLiteral("72"));
    EXPECT_EQ(dlg.m_grid->GetRow(0).value, QStringLiteral("72"));

    m_boxes.clear();
    dlg.accept();
    for (const auto& box : m_boxes)
        ADD_FAILURE() << box.text.toStdString();
    const std::vector<StoredEventRow> rows = ReadEventRows(&m_db, EventKind::Hourly, QStringLiteral("ST1"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].value, 72.0);
    // Hours 22 and 23 are 72 and more: one 2-hour window.
    auto* frame = qobject_cast<ChildFrame*>(Main()->GetMdiArea()->subWindowList().value(0));
    // value(0) gives null on an empty list, so a run that opened no window fails at this check
    // instead of reading past the list.
    ASSERT_NE(frame, nullptr);
    auto* view = qobject_cast<CRichView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetText().contains(QStringLiteral("\n1 hits out of 1464\n"))) << view->GetText().toStdString();
}

TEST_F(EventLocatorWindowsTest, RowWithoutOperatorIsRefusedByRunAndSetAsDefault)
{
    CEventLocatorDialog dlg(Main(), m_ws.get());
    dlg.OnAddRow();
    dlg.OnAddRow();
    EXPECT_TRUE(dlg.m_btnRemoveRow->isEnabled());
    // The two rows are alike on purpose: the first may lack an operator, the second may not.
    dlg.m_grid->SetRow(0, Temp("", "Sum", "1"));
    dlg.m_grid->SetRow(1, Temp("", "Sum", "1"));
    dlg.m_editPeriod->setText(QStringLiteral("3"));

    dlg.accept();
    dlg.OnSetAsDefault();
    // One box comes from accept() and one from OnSetAsDefault(). Both count rows from 1, so grid
    // row 1 is Row 2 in the text.
    ASSERT_EQ(m_boxes.size(), 2u);
    for (const auto& box : m_boxes)
        EXPECT_EQ(box.text, QStringLiteral("ERROR: Row 2 requires an AND or OR operator."));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // The refused Set as Default left the default row on precipitation instead of Temperature, and
    // the refused run stored nothing for the station.
    EXPECT_EQ(ReadEventRows(&m_db, EventKind::Daily, kDefaultEventKey).front().varString,
              QStringLiteral("Precipitation Amount"));
    EXPECT_TRUE(ReadEventRows(&m_db, EventKind::Daily, QStringLiteral("ST1")).empty());

    // A window of 0 days is refused before the rows are read.
    m_boxes.clear();
    dlg.m_editPeriod->setText(QStringLiteral("0"));
    dlg.accept();
    // Row 2 still lacks its operator here, so a single box with the period message shows that the
    // period check ends the run first.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Period Length (Days): Please enter an integer between 1 and 366."));

    // Removing the first row moves the second up without its operator.
    dlg.m_grid->SetRow(1, Temp("OR", "Max", "5"));
    // Column 1 of row 0 becomes the current cell, and OnRemoveRow takes out the row that holds it.
    dlg.m_grid->GotoCell(1, 0);
    dlg.OnRemoveRow();
    ASSERT_EQ(dlg.m_grid->GetNumberRows(), 1);
    // The row set as OR, Max, 5 is now the first, where an operator has nothing to join, so its OR
    // is gone while its category stays.
    EXPECT_TRUE(dlg.m_grid->QuickGetText(0, 0).isEmpty());
    EXPECT_EQ(dlg.m_grid->GetRow(0).category, QStringLiteral("Max"));
    // Remove Row is off again with one row left; with two rows it was on.
    EXPECT_FALSE(dlg.m_btnRemoveRow->isEnabled());
}

// The report file given to OpenWindow passes to the document: m_bDeleteTempFile is set, and
// closing the frame removes the file from disk.
TEST_F(EventLocatorWindowsTest, WindowOwnsItsReportFile)
{
    const QString path = Path(QStringLiteral("events.txt"));
    ChildFrame* frame = OpenWindow(path, "07/01/2010  70.00\n");
    ASSERT_NE(frame, nullptr);
    auto* doc = qobject_cast<CEventLocatorDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("ST1 - Daily Events"));
    EXPECT_EQ(doc->GetProjectDatabase(), &m_db);
    EXPECT_EQ(doc->m_nStartMonth, 6);
    EXPECT_TRUE(doc->m_bDeleteTempFile);

    frame->close();
    Flush();
    EXPECT_FALSE(QFile::exists(path));
}

// File > Save As writes a copy; Add to Term still reads the window's own
// report, which goes when the window closes.
TEST_F(EventLocatorWindowsTest, AddToTermWorksAfterSaveAs)
{
    const QString path = Path(QStringLiteral("VTL00000.txt"));
    const QByteArray report = "07/01/2010  70.00\n";
    ChildFrame* frame = OpenWindow(path, report);
    ASSERT_NE(frame, nullptr);
    auto* doc = qobject_cast<CEventLocatorDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    auto* view = frame->findChild<CRichView*>();
    ASSERT_NE(view, nullptr);

    const QString copy = Path(QStringLiteral("kept.txt"));
    m_fileAnswers.push_back(copy);
    view->OnFileSaveAs();
    QFile saved(copy);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), report);
    EXPECT_TRUE(QFile::exists(path));

    doc->OnAddToTerm();
    Flush();
    // OnAddToTerm returns with its dialog still open, so the dialog is looked up among the main
    // window's children.
    auto* dialog = Main()->findChild<CAddToTermDialog*>();
    ASSERT_NE(dialog, nullptr);
    m_boxes.clear();
    dialog->OnAddToNewTerm();
    Flush();
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? std::string() : m_boxes.front().text.toStdString());
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM vtlTerm WHERE SIG_Station = 'ST1'"), {}).toInt(), 1);
    // Dialogs still showing are closed before the frame, so none outlasts the report window it
    // came from.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QDialog") && w->isVisible())
            w->close();

    frame->close();
    Flush();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(copy));
}

TEST_F(EventLocatorWindowsTest, VariableListsAndSortOrderCycle)
{
    // A row in the climate options table becomes a variable of the daily list but not of the
    // hourly one. It is inserted before the dialogs are built because their lists are already
    // filled after construction.
    m_db.ExecuteSQL(QStringLiteral("INSERT INTO vtlClimateOptions ([Variable Name], ShortName, VarID, OptionType) "
                                   "VALUES ('My Index', 'MyIx', 46, 2)"),
                    {});
    CHourlyEventLocatorDlg hourly(Main(), m_ws.get());
    CEventLocatorDialog daily(Main(), m_ws.get());
    // Names in m_strVarList end in a newline, so searching with it keeps a longer name with the
    // same beginning from matching.
    EXPECT_FALSE(hourly.m_grid->m_strVarList.contains(QStringLiteral("My Index\n")));
    EXPECT_TRUE(hourly.m_grid->m_strVarList.startsWith(QStringLiteral("Temperature\n")));
    EXPECT_TRUE(daily.m_grid->m_strVarList.contains(QStringLiteral("My Index\n")));

    const int start = theApp.m_nVarSortOrder;
    for (int i = 1; i <= 3; ++i) {
        daily.CycleVariableSortOrder();
        // Each step has to reach the database as well as theApp, so the two are compared after
        // every cycle.
        EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT VarSortOrder FROM vtlOpts"), {}).toInt(),
                  theApp.m_nVarSortOrder);
        if (theApp.m_nVarSortOrder == 1) { // by name
            EXPECT_TRUE(daily.m_grid->m_strVarList.startsWith(QStringLiteral("1-Hour Fuel Moisture\n")));
        }
    }
    // The order runs through 0, 1 and 2, so three steps lead back: a start of 2 goes 0, 1, 2. A
    // start outside that range goes to 1 first, so 5 goes 1, 2, 0 and ends at 0.
    EXPECT_EQ(theApp.m_nVarSortOrder, start < 0 || start > 2 ? 0 : start);
}
