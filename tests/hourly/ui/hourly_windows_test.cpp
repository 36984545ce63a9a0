/*
 * Runs the diurnal and wind rose dialogs over one station with 24 hourly observations and checks
 * the windows they open. An accepted dialog turns the chosen variables or options into MDI
 * windows, which the tests find through the MDI area and then save, print or cascade. File names
 * and the print dialog are answered through m_fileAnswers and SetPrintDialogHook, both set before
 * the call that needs them. The last tests compare window sizes with the drawings and the work
 * area, and call Flush before they measure.
 */
#include "shell/ShellFixture.h"

#include "database/CVantrelSet.h"
#include "hourly/ui/CDiurnalDialog.h"
#include "hourly/ui/CWindRoseDialog.h"
#include "hourly/ui/DiurnalWindows.h"
#include "hourly/ui/HourlyWindows.h"
#include "hourly/ui/WindRoseWindows.h"
#include "platform/db/Database.h"
#include "platform/ui/FieldPicker.h"
#include "platform/ui/PrintDialog.h"
#include "shell/ui/AppPrinting.h"
#include "output/ui/CRichView.h"
#include "platform/ui/ChildFrame.h"
#include "support/file_size_limit.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QFontMetrics>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>

namespace {

class HourlyWindowsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        InstallHourlyWindows();
        m_db.Open(MakeProject(QStringLiteral("hourly.vtdb")));
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO WxStation (StationID, Name, NFDRSFM, LatDegrees, ClimateCls, "
                                       "SlopeCls, GreenJulian, FreezeJulian, StartKBDI, AvgPrecip, Start1000, "
                                       "RegSchedObs) VALUES ('ST1', 'Alpha', 'G', 45, 2, 1, '2000-04-15 00:00:00', "
                                       "'2000-10-15 00:00:00', 100, 20, 20, 13)"),
                        {});
        // One observation for each hour of July 1, with values worked out from the hour: hour 13
        // has Temp 63 and WS 3, and is the one row marked DailyObs, matching the station's
        // RegSchedObs of 13. Temperatures rise from 50 to 73, so report lines can be checked by
        // hand.
        for (int h = 0; h < 24; ++h)
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, Hour, DailyObs, Temp, RH, WS, "
                                           "WDir, CORCT2) VALUES ('ST1', ?, ?, ?, ?, 40, ?, 3, 95)"),
                            {QString::asprintf("2010-07-01 %02d:00:00", h), h, h == 13 ? 1 : 0, 50 + h, h % 10});
        m_ws = std::make_unique<CVantrelSet>(&m_db);
        m_ws->Open();
        m_ws->m_SIGStation = QStringLiteral("ST1");
        // The period runs from June 1 to July 31, so the single day with data lies inside it.
        m_ws->m_StartYear = m_ws->m_EndYear = 2010;
        m_ws->m_StartMonth = QStringLiteral("June");
        m_ws->m_StartDay = 1;
        m_ws->m_EndMonth = QStringLiteral("July");
        m_ws->m_EndDay = 31;
        m_ws->m_PeriodLength = QStringLiteral("7");
    }
    // Windows are closed before the working set and the shell go. The print hook is cleared
    // because it is set through a free function, not held by the fixture, and could otherwise
    // reach into the next test.
    void TearDown() override
    {
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            w->close();
        Flush();
        SetPrintDialogHook({});
        m_ws.reset();
        ShellTest::TearDown();
    }

    // Moves the named variable to the chosen list.
    static void Choose(CDiurnalDialog& dlg, const QString& name)
    {
        // Only the available list is searched, so a name that was already chosen is not found and
        // counts as a failure.
        QListWidget* list = dlg.m_pPicker->m_available;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == name) {
                list->setCurrentRow(i);
                // Add() takes the item out of the list being walked, so the loop has to end here:
                // its count and row numbers no longer hold.
                dlg.m_pPicker->Add();
                return;
            }
        // This records the missing name but does not stop the test, which goes on without the
        // variable.
        ADD_FAILURE() << name.toStdString();
    }

    QList<CDiurnalFrame*> DiurnalFrames() const
    {
        QList<CDiurnalFrame*> frames;
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            if (auto* f = qobject_cast<CDiurnalFrame*>(w))
                frames << f;
        return frames;
    }

    // Declared before m_ws, which is given a pointer to it, so that the database is destroyed
    // after the working set.
    Database m_db;
    std::unique_ptr<CVantrelSet> m_ws;
};

} // namespace

TEST_F(HourlyWindowsTest, DiurnalOkOpensOneWindowPerVariableInListOrder)
{
    CDiurnalDialog dlg(Main(), m_ws.get());
    dlg.accept();
    // An empty selection is refused with a box, and the same dialog can then be filled and
    // accepted.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("ERROR: You must select at least one variable."));

    Choose(dlg, QStringLiteral("Temperature"));
    Choose(dlg, QStringLiteral("Wind Speed"));
    Choose(dlg, QStringLiteral("Energy Release Component"));
    dlg.m_pPicker->m_selected->setCurrentRow(2);
    dlg.m_pPicker->MoveSelected(FieldPicker::Top); // ERC first
    dlg.m_pPicker->MoveSelected(FieldPicker::Up);  // nothing on the first
    // Chosen() gives variable indexes, not list positions. The picks arrive as 0, 10, 12; Top
    // moves 12 to the front, and Up leaves it there because nothing is above it.
    EXPECT_EQ(dlg.Chosen(), (std::vector<int>{12, 0, 10}));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    const QList<CDiurnalFrame*> frames = DiurnalFrames();
    ASSERT_EQ(frames.size(), 3);
    QStringList titles;
    for (CDiurnalFrame* f : frames)
        titles << f->windowTitle();
    EXPECT_TRUE(titles.contains(QStringLiteral("ST1 - Energy Release Component Diurnal Analysis")));
    EXPECT_TRUE(titles.contains(QStringLiteral("ST1 - Temperature Diurnal Analysis")));
    // The windows of one run share a document, so it is the frame's own m_nVariableIndex that
    // tells which variable a window shows.
    EXPECT_EQ(frames[0]->GetActiveDocument(), frames[1]->GetActiveDocument());

    CDiurnalFrame* temp = nullptr;
    // Temperature is variable 0. Searching by index keeps the test free of the order in which the
    // windows are listed.
    for (CDiurnalFrame* f : frames)
        if (f->m_nVariableIndex == 0)
            temp = f;
    ASSERT_NE(temp, nullptr);
    const QString text = temp->GetReportView()->GetText();
    EXPECT_TRUE(text.contains(QStringLiteral("Station: ST1 - Alpha\n")));
    // The line for July 1 begins with hours 0, 1 and 2, whose temperatures are 50 + h: 50, 51, 52.
    EXPECT_TRUE(text.contains(QStringLiteral("\n 7/ 1   50    51    52 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n24 weather observations used.\n")));

    // Saved graph: always 640 x 480.
    m_fileAnswers.push_back(Path(QStringLiteral("graph.png")));
    temp->OnSaveGraph();
    EXPECT_EQ(QImage(Path(QStringLiteral("graph.png"))).size(), QSize(640, 480));

    // Report and graph print to PDF files.
    for (const char* name : {"report.pdf", "graph.pdf"}) {
        const QString file = Path(QString::fromLatin1(name));
        // The hook takes the place of the print dialog: it sets up the printer and returns true,
        // as if the user had confirmed. It captures the file name by value because it stays
        // installed after this pass of the loop has ended.
        SetPrintDialogHook([file](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        });
        // The report is printed through the main window's command routing, the graph by a direct
        // call on the frame.
        if (QLatin1String(name) == QLatin1String("report.pdf"))
            EXPECT_TRUE(Main()->SendCommand(57607)); // Ctrl+P of the active diurnal window
        else
            temp->OnPrintGraph();
        EXPECT_GT(QFileInfo(file).size(), 0) << name;
    }
}

// The saved report replaces the chosen file whole; one the disk refuses
// says so and leaves the chosen file as it was, with nothing beside it.
TEST_F(HourlyWindowsTest, DiurnalReportIsSavedWholeOrNotAtAll)
{
    CDiurnalDialog dlg(Main(), m_ws.get());
    Choose(dlg, QStringLiteral("Temperature"));
    dlg.accept();
    const QList<CDiurnalFrame*> frames = DiurnalFrames();
    ASSERT_EQ(frames.size(), 1);
    const QString target = Path(QStringLiteral("saved.txt"));
    // Reads the file afresh on each call. A file that cannot be opened gives a marker text, so it
    // is not mistaken for an empty one.
    const auto contents = [&target] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    {
        // The inner block closes this file at its end, so the three bytes are on disk before the
        // folder is listed.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Listed after the old file is written, so saved.txt is in it. A partial file left behind by
    // the failed save would show up as an extra name.
    const QStringList before = QDir(Path(QString())).entryList(QDir::Files);
    m_boxes.clear();
    m_fileAnswers.push_back(target);
    {
        // Sixteen bytes are far fewer than the report needs, so the write fails. The limit lives
        // only in this block, which lets the second save below succeed.
        FileSizeLimit limit(16);
        frames[0]->OnSaveReport();
    }
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("The report could not be saved to %1.").arg(target));
    EXPECT_EQ(contents(), QByteArray("old"));
    EXPECT_EQ(QDir(Path(QString())).entryList(QDir::Files), before);

    m_boxes.clear();
    m_fileAnswers.push_back(target);
    frames[0]->OnSaveReport();
    EXPECT_TRUE(m_boxes.empty());
    // The file holds the view's text in UTF-8 with one newline added at the end.
    EXPECT_EQ(contents(), (frames[0]->GetReportView()->GetText() + QLatin1Char('\n')).toUtf8());
}

TEST_F(HourlyWindowsTest, WindsOkOpensRoseAndBothReports)
{
    // Without this setting the run need not store its options, and the second dialog at the end
    // depends on them.
    m_db.ExecuteSQL(QStringLiteral("UPDATE [vtlOpts] SET [RunSaveOn] = 1"), {});
    CWindRoseDialog dlg(Main(), m_ws.get());
    for (QCheckBox* box : dlg.m_checks)
        EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(dlg.m_types[0]->isChecked());
    dlg.m_checks[6]->setChecked(false); // no split: one rose
    // Type 2 is picked because the dialog starts on type 0: only a choice unlike the starting one
    // can show at the end that it was saved and read back. The unchecked box 6 serves the same
    // purpose.
    dlg.m_types[2]->setChecked(true);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    QStringList titles;
    CWindRoseView* rose = nullptr;
    for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList()) {
        titles << w->windowTitle();
        // The rose is found by its frame type, since its view is needed below for saving and
        // printing; the reports are checked by title alone.
        if (auto* frame = qobject_cast<CWindRoseFrame*>(w))
            rose = qobject_cast<CWindRoseView*>(frame->GetActiveView());
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("ST1 - Wind Rose - All hours combined")));
    EXPECT_TRUE(titles.contains(QStringLiteral("ST1 - Wind Speed vs Wind Direction")));
    EXPECT_TRUE(titles.contains(QStringLiteral("ST1 - Wind Frequency Table")));
    ASSERT_NE(rose, nullptr);
    m_fileAnswers.push_back(Path(QStringLiteral("rose.png")));
    rose->OnFileSaveAs();
    EXPECT_EQ(QImage(Path(QStringLiteral("rose.png"))).size(), QSize(800, 600));
    const QString pdf = Path(QStringLiteral("rose.pdf"));
    SetPrintDialogHook([pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    rose->OnFilePrint();
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // The next dialog starts from the options saved with the run.
    CWindRoseDialog again(Main(), m_ws.get());
    EXPECT_FALSE(again.m_checks[6]->isChecked());
    EXPECT_TRUE(again.m_types[2]->isChecked());
}

TEST_F(HourlyWindowsTest, SortOrderCyclesAndKeepsTheChosen)
{
    // theApp outlives the test, so its sort order is kept here and put back in the last line. The
    // checks between are all non-fatal, so a failed one does not skip the restore.
    const int saved = theApp.m_nVarSortOrder;
    theApp.m_nVarSortOrder = 5; // out of range: the cycle starts at 1
    CDiurnalDialog dlg(Main(), m_ws.get());
    Choose(dlg, QStringLiteral("Temperature"));
    // Counted after Temperature has left the list, so an equal count after the cycle shows that
    // reordering did not bring it back.
    const int available = dlg.m_pPicker->m_available->count();
    dlg.OnCycleSortOrder();
    EXPECT_EQ(theApp.m_nVarSortOrder, 1);
    EXPECT_EQ(dlg.m_pPicker->m_available->count(), available);
    // Order 1 sorts by name, so the first entry may not come after the second.
    EXPECT_EQ(dlg.m_pPicker->m_available->item(0)->text() <= dlg.m_pPicker->m_available->item(1)->text(), true);
    EXPECT_TRUE(dlg.m_pPicker->m_available->findItems(QStringLiteral("Temperature"), Qt::MatchExactly).isEmpty());
    // Three cycles in all come back to the start (0 for a stored 5).
    dlg.OnCycleSortOrder();
    dlg.OnCycleSortOrder();
    // The steps were 5 to 1, 1 to 2 and 2 to 0.
    EXPECT_EQ(theApp.m_nVarSortOrder, 0);
    EXPECT_EQ(m_db.QueryValue(QStringLiteral("SELECT [VarSortOrder] FROM [vtlOpts]"), {}).toInt(), 0);
    // A variable chosen from the reordered list runs as itself.
    Choose(dlg, QStringLiteral("Wind Speed"));
    // Wind Speed still gives 10 wherever the reordering put it, so an entry keeps its variable
    // index as it moves. Temperature, chosen before the cycles, stays first.
    EXPECT_EQ(dlg.Chosen(), (std::vector<int>{0, 10}));
    theApp.m_nVarSortOrder = saved;
}

TEST_F(HourlyWindowsTest, GraphWindowsOpenAndCascadeAtLeastAtTheirDrawingsSize)
{
    CWindRoseDialog winds(Main(), m_ws.get());
    winds.m_checks[6]->setChecked(false); // one rose
    winds.accept();
    CDiurnalDialog diurnal(Main(), m_ws.get());
    Choose(diurnal, QStringLiteral("Temperature"));
    diurnal.accept();
    const QList<CDiurnalFrame*> frames = DiurnalFrames();
    ASSERT_EQ(frames.size(), 1);

    // The views are gathered anew on each call, so the second round looks at the windows as they
    // stand after the cascade.
    const auto drawings = [this, &frames] {
        QList<QWidget*> views;
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            if (auto* frame = qobject_cast<CWindRoseFrame*>(w))
                views << frame->GetActiveView();
        views << frames[0]->GetGraphView();
        return views;
    };
    Flush();
    // One rose, because the split is off, and one graph for the single variable. The count also
    // keeps the size loops from passing on an empty list.
    ASSERT_EQ(drawings().size(), 2);
    for (QWidget* view : drawings())
        EXPECT_TRUE(view->width() >= 640 && view->height() >= 480)
            << view->metaObject()->className() << " " << view->width() << " x " << view->height();

    Main()->SendCommand(57650); // Window > Cascade
    Flush();
    for (QWidget* view : drawings())
        EXPECT_TRUE(view->width() >= 640 && view->height() >= 480)
            << view->metaObject()->className() << " cascaded " << view->width() << " x " << view->height();
}

TEST_F(HourlyWindowsTest, SplitRunRosesOpenWholeInsideTheWorkArea)
{
    Main()->resize(1024, 720);
    Main()->show();
    Flush();
    CWindRoseDialog winds(Main(), m_ws.get());
    winds.accept(); // every period and the split: seven roses, then a cascade
    Flush();

    // A sub-window's geometry is given in the viewport's coordinates, so it can be compared with
    // this rectangle directly. It is read after Flush, once the resized main window has been
    // shown.
    const QRect area = Main()->GetMdiArea()->viewport()->rect();
    int roses = 0;
    for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList()) {
        auto* frame = qobject_cast<CWindRoseFrame*>(w);
        if (!frame)
            continue;
        ++roses;
        const QString name = frame->windowTitle();
        EXPECT_TRUE(area.contains(frame->geometry()))
            << name.toStdString() << " at " << frame->x() << "," << frame->y() << " " << frame->width() << " x "
            << frame->height() << " in " << area.width() << " x " << area.height();
        // The drawing lays out whole at the saved image's proportions or wider.
        const QWidget* view = frame->GetActiveView();
        // Asks for a width to height of at least 4 to 3 without division: 800 x 600 gives 2400
        // against 2400 and passes, 600 x 500 gives 1800 against 2000 and fails. With the height of
        // at least 400 required below, a view has to be 534 or more wide.
        EXPECT_GE(view->width() * 3, view->height() * 4)
            << name.toStdString() << " " << view->width() << " x " << view->height();
        EXPECT_GE(view->height(), 400) << name.toStdString();
    }
    // The count guards the loop too: if no rose were found, the checks inside it would not run at
    // all.
    EXPECT_EQ(roses, 7);
}

// Nine windows of a split winds run, roses and text reports, cascaded: each
// keeps at least its size hint (or the area's size), and a text report's
// hint shows a report line of 80 columns whole.
TEST_F(HourlyWindowsTest, CascadeKeepsTextAndGraphWindowsReadable)
{
    Main()->resize(1024, 720);
    Main()->show();
    Flush();
    CWindRoseDialog winds(Main(), m_ws.get());
    winds.accept(); // seven roses and the two text reports
    Flush();
    Main()->SendCommand(57650); // Window > Cascade
    Flush();

    const QRect area = Main()->GetMdiArea()->viewport()->rect();
    int texts = 0, windows = 0;
    for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList()) {
        ++windows;
        const QString name = w->windowTitle();
        // Each side of the hint is cut to the area, so a window is not asked to be larger than the
        // space it has. A hint of 900 x 800 in an area of 1000 x 600 asks for 900 x 600.
        const QSize least = w->sizeHint().boundedTo(area.size());
        EXPECT_TRUE(w->width() >= least.width() && w->height() >= least.height())
            << name.toStdString() << " " << w->width() << " x " << w->height() << ", hint "
            << w->sizeHint().width() << " x " << w->sizeHint().height();
        EXPECT_TRUE(area.contains(w->geometry())) << name.toStdString();
        auto* frame = qobject_cast<ChildFrame*>(w);
        // Null for a window that is no ChildFrame or whose active view is no CRichView, so only
        // the text reports reach the checks below.
        auto* text = frame ? qobject_cast<CRichView*>(frame->GetActiveView()) : nullptr;
        if (!text)
            continue;
        ++texts;
        const QPlainTextEdit* edit = text->GetEditCtrl();
        // The line is measured in the editor's own font, as 80 zeros side by side. In an area too
        // narrow for it, the demand drops to the area's width less 60.
        const int columns80 = QFontMetrics(edit->font()).horizontalAdvance(QString(80, QLatin1Char('0')));
        EXPECT_GE(edit->viewport()->width(), std::min(columns80, area.width() - 60)) << name.toStdString();
        // Twenty text lines have to fit, or the area's height less 80 if that is smaller. With a
        // line spacing of 16 and an area 600 high, the lesser of 320 and 520 is asked for, 320.
        EXPECT_GE(edit->viewport()->height(), std::min(20 * QFontMetrics(edit->font()).lineSpacing(),
                                                       area.height() - 80))
            << name.toStdString();
    }
    // Seven roses and two reports; the totals also show that the loop met both kinds of window.
    EXPECT_EQ(windows, 9);
    EXPECT_EQ(texts, 2);
}
