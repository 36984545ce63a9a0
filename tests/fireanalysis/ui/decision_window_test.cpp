#include "support/started_shell.h"

#include "decision_window_fixture.h"

#include "fireanalysis/CFireStats.h"
#include "fireanalysis/ui/CDPDialog.h"
#include "fireanalysis/ui/CDPDoc.h"
#include "fireanalysis/ui/CDPFrame.h"
#include "fireanalysis/ui/CRichFireDoc.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "platform/ui/DocTemplate.h"
#include "support/file_size_limit.h"

#include "monkey.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QFileInfo>


namespace {

class DecisionWindowTest : public StartedShellTest
{
protected:
    static CFireStats* Stats() { return dptest::Stats("ST1-Ridge", "Ridge                Model: \n"); }
    static CDPFrame* OpenWindow() { return dptest::OpenWindow(Stats()); }

    static void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(w, &press);
    }
};

} // namespace

TEST_F(DecisionWindowTest, OpensWithDefaultClassesAndAppliesChanges)
{
    CDPFrame* frame = OpenWindow();
    ASSERT_NE(frame, nullptr);
    auto* doc = qobject_cast<CDPDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "ST1-Ridge - Decision Points");
    ASSERT_NE(frame->m_pClassDialog, nullptr);
    CDPDialog& dlg = *frame->m_pClassDialog;
    ASSERT_EQ(dlg.m_grid->GetNumberRows(), 5);
    EXPECT_EQ(dlg.m_grid->QuickGetText(1, 1), "40");
    QString report = frame->GetReportView()->GetText();
    EXPECT_TRUE(report.contains("\n 1      0- 39     39  39")) << qPrintable(report);

    // Class 2 equal to class 1: the message, nothing changes.
    dlg.m_grid->QuickSetText(1, 1, "0");
    dlg.OnOK();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.startsWith("ERROR: Class 2 value must be greater than Class 1 value."));
    EXPECT_EQ(doc->m_dClassLimit[1], 40);

    // Delete the middle row, Apply: four classes, values kept in order.
    dlg.m_grid->QuickSetText(1, 1, "40");
    dlg.m_grid->GotoCell(1, 2);
    dlg.OnDelete();
    ASSERT_EQ(dlg.m_grid->GetNumberRows(), 4);
    EXPECT_EQ(dlg.m_grid->QuickGetText(0, 3), "4");
    EXPECT_EQ(dlg.m_grid->QuickGetText(1, 2), "90");
    dlg.OnOK();
    EXPECT_EQ(doc->m_nClassCount, 4);
    EXPECT_EQ(doc->m_nAllCount[1], 50);
    report = frame->GetReportView()->GetText();
    EXPECT_TRUE(report.contains("\n 2     40- 89     50  50")) << qPrintable(report);

    // New up to nine classes, then the limit message.
    for (int i = 0; i < 5; ++i)
        dlg.OnNew();
    EXPECT_EQ(dlg.m_grid->GetNumberRows(), 9);
    EXPECT_EQ(dlg.m_grid->QuickGetText(0, 8), "9");
    EXPECT_EQ(dlg.m_grid->QuickGetText(1, 8), "0");
    m_boxes.clear();
    dlg.OnNew();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "Limit of nine(9) classes reached.");

    // Tab wraps from the last cell to the first; Shift+Tab back again.
    dlg.m_grid->GotoCell(1, 8);
    Key(dlg.m_grid, Qt::Key_Tab);
    EXPECT_EQ(dlg.m_grid->GetCurrentRow(), 0);
    EXPECT_EQ(dlg.m_grid->GetCurrentCol(), 0);
    Key(dlg.m_grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(dlg.m_grid->GetCurrentRow(), 8);
    EXPECT_EQ(dlg.m_grid->GetCurrentCol(), 1);

    // Apply with an empty grid: no classes, all totals 0.
    dlg.m_grid->SetNumberRows(0);
    dlg.OnOK();
    EXPECT_EQ(doc->m_nClassCount, 0);
    EXPECT_EQ(doc->m_nAllTotal, 0);
}

TEST_F(DecisionWindowTest, SavesReportWithCrLfAndGraphsAtTheirSizes)
{
    CDPFrame* frame = OpenWindow();
    ASSERT_NE(frame, nullptr);
    // Typed text is saved as shown.
    frame->GetReportView()->GetEditCtrl()->appendPlainText("typed");
    m_fileAnswers.push_back(Path("dp.txt"));
    frame->OnSaveReport();
    const QByteArray bytes = Bytes(Path("dp.txt"));
    EXPECT_TRUE(bytes.startsWith("Vantrel Decision Points\r\nST1-Ridge\r\n"));
    EXPECT_TRUE(bytes.endsWith("typed"));
    EXPECT_FALSE(bytes.contains("\r\r"));

    const struct
    {
        int graph;
        const char* file;
        QSize size;
    } images[] = {{0, "class.png", {480, 640}}, {1, "pcnt.png", {640, 480}}, {2, "prob.png", {640, 480}}};
    for (const auto& i : images) {
        m_fileAnswers.push_back(Path(i.file));
        frame->OnSaveGraph(i.graph);
        EXPECT_EQ(QImageReader(Path(i.file)).size(), i.size) << i.file;
    }

    // Each graph prints on a landscape PDF page.
    for (int graph = 0; graph < 3; ++graph) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageOrientation(QPageLayout::Landscape);
        const QString pdf = Path(QString::asprintf("graph%d.pdf", graph));
        printer.setOutputFileName(pdf);
        frame->PrintGraph(graph, printer);
        EXPECT_GT(QFileInfo(pdf).size(), 1000) << graph;
    }

    // A report file that cannot be created: the message.
    m_boxes.clear();
    EXPECT_FALSE(frame->GetReportView()->SaveReport(Path("no/such/folder/dp.txt")));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.startsWith("Error: Could not create file:\n"));

    // A disk that refuses the text: the message, and the earlier file stays
    // as it was.
    m_boxes.clear();
    const QByteArray before = Bytes(Path("dp.txt"));
    bool saved = true;
    {
        FileSizeLimit limit(64);
        saved = frame->GetReportView()->SaveReport(Path("dp.txt"));
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.startsWith("Error: Could not create file:\n"));
    EXPECT_EQ(Bytes(Path("dp.txt")), before);
    EXPECT_EQ(QDir(Path("")).entryList({QStringLiteral("dp.txt*")}, QDir::Files), QStringList{"dp.txt"});
}

TEST_F(DecisionWindowTest, FireStatsWindowHandsItsStatisticsOver)
{
    DocTemplate* t = WinApp::Get()->FindTemplate(QStringLiteral("FireStats"));
    ASSERT_NE(t, nullptr);
    QFile report(Path("report.txt"));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write("report\n");
    report.close();
    auto* doc = qobject_cast<CRichFireDoc*>(t->OpenDocumentFile(Path("report.txt")));
    ASSERT_NE(doc, nullptr);
    CFireStats* stats = Stats();
    doc->m_pStats = stats;
    doc->m_bDeleteTempFile = true;
    doc->OnViewDecisionPoints();
    Flush();
    EXPECT_TRUE(t->GetDocuments().isEmpty());
    EXPECT_FALSE(QFile::exists(Path("report.txt")));
    DocTemplate* dp = WinApp::Get()->FindTemplate(QStringLiteral("DPView"));
    ASSERT_EQ(dp->GetDocuments().size(), 1);
    EXPECT_EQ(qobject_cast<CDPDoc*>(dp->GetDocuments().first())->m_pStats, stats);
}

TEST_F(DecisionWindowTest, KeysAndClicksNeverBreakTheClassDialog)
{
    for (unsigned seed : monkey::Seeds()) {
        monkey::Monkey m(QStringLiteral("decision point classes"), seed);
        CDPFrame* frame = OpenWindow();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->m_pClassDialog, nullptr);
        m.RunUntilSpent(frame->m_pClassDialog, monkey::Steps());
        CloseWindows();
        EXPECT_FALSE(m.Actions().isEmpty()) << m.Replay().toStdString();
    }
}

// The left panes as the window shows them, opened and maximised in a main
// window of a common screen's size: every text inside its pane and clear
// of the others and the lines, the legend rows apart and off the frame.
TEST_F(DecisionWindowTest, LeftPanesPassTheLayoutCheckOpenedAndMaximised)
{
    Main()->resize(1600, 1000);
    Main()->show();
    Flush();
    CDPFrame* frame = OpenWindow();
    ASSERT_NE(frame, nullptr);
    // The size it opens at where the screen leaves room for the class
    // dialog beside it (the test screen is narrower).
    frame->resize(1000, 760);
    for (bool maximised : {false, true}) {
        if (maximised)
            frame->showMaximized();
        Flush();
        const struct
        {
            const char* name;
            QWidget* pane;
            std::function<void(QPainter&, const QRect&)> draw;
        } panes[] = {
            {"percentiles", frame->GetPcntView(),
             [&](QPainter& dc, const QRect& r) {
                 frame->GetPcntView()->m_graph.DrawGraph(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
             }},
            {"probability", frame->GetProbView(),
             [&](QPainter& dc, const QRect& r) {
                 frame->GetProbView()->m_graph.DrawGraph(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
             }},
        };
        for (const auto& p : panes) {
            const QSize size = p.pane->size();
            const std::string where = std::string(p.name) + (maximised ? ", maximised " : ", opened ") +
                                      std::to_string(size.width()) + " x " + std::to_string(size.height());
            ASSERT_GT(size.height(), 100) << where;
            EXPECT_EQ(dptest::LegendFaults(p.draw, size), "") << where;
            EXPECT_EQ(DrawFaultsInEachFace(p.draw, size), "") << where;
        }
    }
}

// Each graph pane is measured at its own share of what the window shows:
// the class chart at the width the left column leaves it. Where every
// graph holds at its share, the panes need no more than is shown, so no
// scroll bar comes; the chart measured at the left column's width would
// ask for more.
TEST_F(DecisionWindowTest, GraphPanesMeasuredAtTheirOwnShareFitARoomyWindow)
{
    Main()->resize(1600, 1000);
    Main()->show();
    Flush();
    CDPFrame* frame = OpenWindow();
    ASSERT_NE(frame, nullptr);
    CDPGraphPanes* panes = frame->GetGraphPanes();
    for (const QSize shown : {QSize(1600, 700), QSize(1300, 900), QSize(1600, 1000)}) {
        const QSize least = panes->LeastSize(shown);
        EXPECT_EQ(least.width(), shown.width()) << shown.width() << " x " << shown.height();
        EXPECT_EQ(least.height(), shown.height()) << shown.width() << " x " << shown.height();
        const CDPGraphPanes::Places places = panes->Place(least, shown);
        EXPECT_EQ(places.form.right(), shown.width() - 1);
        EXPECT_TRUE(frame->GetFormView()->m_graph.Holds(places.form.size()))
            << shown.width() << " x " << shown.height();
    }
}
