/*
 * Exercises the window framework beneath the program: the template list, the life of documents and
 * frames, drawing, menus, command routing, error boxes and work behind a progress dialog. Several
 * tests build a window by hand in a fixed order: the template creates the document, then a frame
 * on it, then InitialUpdateFrame completes the pair. From there the frames keep the document
 * alive, and closing the last one releases what it adopted. Commands enter at the main frame and
 * travel from the active view outwards.
 */
#include "ShellFixture.h"

#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"
#include "app/DocTemplates.h"

#include <QAction>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QThread>
#include <QToolBar>

#include <atomic>
#include <stdexcept>

namespace {

// Records the order in which owned objects go.
struct Tracked
{
    // The log is kept by reference, so the vector must outlive the document that adopts the
    // object.
    Tracked(std::vector<int>& log, int id) : log(log), id(id) {}
    ~Tracked() { log.push_back(id); }
    std::vector<int>& log;
    int id;
};

// Draws in OnDraw alone, so a picture from the widget's own painting shows that painting ends up
// there. The square covers pixels 2 to 5 in both directions.
class SquareView : public View
{
public:
    void OnDraw(QPainter& dc) override { dc.fillRect(QRect(2, 2, 4, 4), Qt::green); }
};

} // namespace

using FrameworkTest = ShellTest;

TEST_F(FrameworkTest, TheNineteenTemplatesInOrderFoundByExactName)
{
    RegisterDocTemplates(*m_app);
    const char* const names[] = {
        "Vantr",       "TextFile",        "ClimSet",        "GraphView",      "MergedView",
        "PocketCard",  "FireSummary",     "FireStats",      "DPView",         "DiurnalView",
        "Cumulative",  "BatchOutputView", "WindRose",       "Term",           "EventLocatorDoc",
        "WeatherView", "FiresView",       "CandidatesView", "NFDRS2016WxView"};
    // Paired with names by position: names[3], "GraphView", goes with 147. A new template needs
    // its entry at the same place in both arrays.
    const int ids[] = {129, 130, 141, 147, 315, 184, 204, 208, 102, 263,
                       209, 329, 333, 376, 377, 110, 385, 395, 111};
    const auto& templates = m_app->GetDocTemplates();
    // Fatal on purpose: the loop runs to templates.size() and would read past both arrays if there
    // were more than 19.
    ASSERT_EQ(templates.size(), 19u);
    for (size_t i = 0; i < templates.size(); ++i) {
        EXPECT_EQ(templates[i]->GetDocName(), QString::fromLatin1(names[i]));
        EXPECT_EQ(templates[i]->GetResourceID(), ids[i]);
        EXPECT_EQ(m_app->FindTemplate(QString::fromLatin1(names[i])), templates[i].get());
    }
    // Differs from "TextFile" in case only, and the next lookup is just its beginning; both must
    // miss.
    EXPECT_EQ(m_app->FindTemplate(QStringLiteral("textfile")), nullptr);
    EXPECT_EQ(m_app->FindTemplate(QStringLiteral("Text")), nullptr);
    EXPECT_FALSE(templates.back()->HasMenu());
    EXPECT_EQ(templates[0]->GetDocString(DocTemplate::filterName),
              QStringLiteral("Vantrel Projects (*.vtdb)"));
}

TEST_F(FrameworkTest, ADocumentDeletesWhatItOwnsWhenItsLastWindowCloses)
{
    Start();
    std::vector<int> gone;
    DocTemplate* t = m_app->FindTemplate(QStringLiteral("GraphView"));
    Document* doc = t->CreateNewDocument();
    doc->Adopt(std::make_unique<Tracked>(gone, 1));
    doc->Adopt(std::make_unique<Tracked>(gone, 2));
    ChildFrame* first = t->CreateNewFrame(doc);
    t->InitialUpdateFrame(first, doc);
    // A second frame on the same document, so that closing one window still leaves it in use.
    ChildFrame* second = t->CreateNewFrame(doc);
    t->InitialUpdateFrame(second, doc);
    QPointer<Document> alive(doc);

    first->close();
    Flush();
    EXPECT_TRUE(gone.empty());
    EXPECT_TRUE(alive);
    EXPECT_EQ(t->GetDocuments().size(), 1);

    second->close();
    // Checked before Flush: the adopted objects go within close() itself, the last adopted first,
    // so a later one may still rely on an earlier one while it is destroyed. That the document
    // object is gone is checked only after Flush.
    EXPECT_EQ(gone, (std::vector<int>{2, 1}));
    EXPECT_TRUE(t->GetDocuments().isEmpty());
    Flush();
    EXPECT_FALSE(alive);
    EXPECT_TRUE(Main()->GetMdiArea()->subWindowList().isEmpty());
}

TEST_F(FrameworkTest, DestroyingAWindowDirectlyAlsoClosesItsDocument)
{
    Start();
    std::vector<int> gone;
    DocTemplate* t = m_app->FindTemplate(QStringLiteral("WindRose"));
    Document* doc = t->CreateNewDocument();
    doc->Adopt(std::make_unique<Tracked>(gone, 1));
    ChildFrame* frame = t->CreateNewFrame(doc);
    t->InitialUpdateFrame(frame, doc);
    // Skips close(), yet the adopted object must be gone as soon as the call returns, with no
    // Flush between.
    frame->DestroyWindow();
    EXPECT_EQ(gone, std::vector<int>{1});
    EXPECT_TRUE(Main()->GetChildWindows().isEmpty());
}

TEST_F(FrameworkTest, TheMainTitleShowsTheActiveWindowsTitleNotItsTemplateName)
{
    CMainFrame* main = Start();
    DocTemplate* t = m_app->FindTemplate(QStringLiteral("GraphView"));
    Document* doc = t->CreateNewDocument();
    ChildFrame* frame = t->CreateNewFrame(doc);
    t->InitialUpdateFrame(frame, doc);
    // The title changes after the frame is up, so the main window has to follow later changes and
    // not just the activation.
    frame->setWindowTitle(QStringLiteral("Ridge - ERC - Statistics Graph"));
    Flush();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Vantrel - Ridge - ERC - Statistics Graph"));
}

TEST_F(FrameworkTest, AFailedOpenLeavesNoWindowAndNoDocument)
{
    Start();
    // A template on the framework's own document (report windows say more).
    DocTemplate* t = m_app->FindTemplate(QStringLiteral("ClimSet"));
    EXPECT_EQ(t->OpenDocumentFile(Path("missing.txt")), nullptr);
    Flush();
    EXPECT_TRUE(t->GetDocuments().isEmpty());
    EXPECT_TRUE(Main()->GetChildWindows().isEmpty());
    // Exactly one box: the failure is not reported a second time on its way up.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Failed to open document."));
}

TEST_F(FrameworkTest, OnDrawServesTheScreenAndAnImageAlike)
{
    SquareView view;
    view.resize(10, 10);
    QImage screen(10, 10, QImage::Format_RGB32);
    screen.fill(Qt::white);
    // Reaches OnDraw by way of the widget's paint event, while the second image gets a direct call
    // with its own painter.
    view.render(&screen);
    QImage file(10, 10, QImage::Format_RGB32);
    file.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&file);
        view.OnDraw(p);
    }
    EXPECT_EQ(screen.copy(2, 2, 4, 4), file.copy(2, 2, 4, 4));
    // Two blank images would also be equal, so one pixel inside the square is checked for the
    // colour.
    EXPECT_EQ(screen.pixelColor(3, 3), QColor(Qt::green));
}

TEST_F(FrameworkTest, MenusFollowTheActiveWindowAndCommandsWithoutHandlerAreDisabled)
{
    CMainFrame* main = Start();
    EXPECT_EQ(main->GetShownMenu(), CMainFrame::kMenuMain);
    ASSERT_EQ(main->menuBar()->actions().size(), 2);
    EXPECT_EQ(main->menuBar()->actions()[0]->text(), QStringLiteral("&File"));

    // Handled by the application: enabled; nobody handles Climatology yet.
    EXPECT_TRUE(main->QueryCommand(32832).m_bEnabled);
    EXPECT_TRUE(main->QueryCommand(57664).m_bEnabled);
    EXPECT_FALSE(main->QueryCommand(32771).m_bEnabled);
    EXPECT_FALSE(main->SendCommand(32771));
    const QList<QAction*> buttons = main->GetToolBar()->actions();
    const auto button = [&](int id) {
        for (QAction* a : buttons)
            if (a->data().toInt() == id)
                return a;
        // The cast gives both returns the type QAction*, which the lambda's deduced return type
        // requires.
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_TRUE(button(32771));
    EXPECT_FALSE(button(32771)->isEnabled());
    EXPECT_TRUE(button(57664)->isEnabled());

    const QString project = MakeProject(QStringLiteral("a.vtdb"));
    ASSERT_TRUE(m_app->OpenDocumentFile(project));
    EXPECT_EQ(main->GetShownMenu(), CMainFrame::kMenuProject);
    EXPECT_EQ(main->menuBar()->actions().size(), 8);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Vantrel - a.vtdb - Working Set"));

    m_app->CloseAllDocuments();
    Flush();
    EXPECT_EQ(main->GetShownMenu(), CMainFrame::kMenuMain);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Vantrel"));
}

TEST_F(FrameworkTest, CommandsGoToTheViewFirstThenItsDocumentFrameMainFrameAndApplication)
{
    CMainFrame* main = Start();
    DocTemplate* t = m_app->FindTemplate(QStringLiteral("Term"));
    Document* doc = t->CreateNewDocument();
    ChildFrame* frame = t->CreateNewFrame(doc);
    t->InitialUpdateFrame(frame, doc);
    std::vector<QString> ran;
    // Both the view and the document handle 40001; a single "view" entry in the log shows that
    // routing stops at the first handler. 40002 has none in the view and so reaches the document.
    frame->GetActiveView()->OnCommand(40001, [&] { ran.push_back(QStringLiteral("view")); });
    doc->OnCommand(40001, [&] { ran.push_back(QStringLiteral("doc")); });
    doc->OnCommand(40002, [&] { ran.push_back(QStringLiteral("doc")); });
    frame->OnCommand(40003, [&] { ran.push_back(QStringLiteral("frame")); });
    m_app->OnCommand(40004, [&] { ran.push_back(QStringLiteral("app")); });
    // 40005 has a handler, but its update step disables it, so sending it must run nothing: five
    // commands are sent and four entries expected.
    doc->OnUpdate(40005, [](CmdUI& ui) {
        ui.Enable(false);
        ui.SetCheck(1);
    });
    doc->OnCommand(40005, [&] { ran.push_back(QStringLiteral("disabled")); });
    for (int id : {40001, 40002, 40003, 40004, 40005})
        main->SendCommand(id);
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("view"), QStringLiteral("doc"),
                                         QStringLiteral("frame"), QStringLiteral("app")}));
    const CmdUI state = main->QueryCommand(40005);
    EXPECT_FALSE(state.m_bEnabled);
    EXPECT_EQ(state.m_nCheck, 1);
}

TEST_F(FrameworkTest, ADatabaseErrorEndsTheCommandAndIsShown)
{
    CMainFrame* main = Start();
    m_app->OnCommand(40010, [] { throw DbException(QStringLiteral("no such table: vtlOpts")); });
    m_app->OnCommand(40011, [] { throw std::runtime_error("out of memory"); });
    main->SendCommand(40010);
    // Runs only if the first exception did not escape SendCommand, so it also shows that commands
    // still work after a failure.
    main->SendCommand(40011);
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("no such table: vtlOpts"));
    EXPECT_EQ(m_boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(m_boxes[1].text, QStringLiteral("out of memory"));
}

TEST_F(FrameworkTest, EngineWorkRunsBehindTheProgressDialogOnceStarted)
{
    Start();
    // Atomic because the work writes it on another thread than the one that reads it below.
    std::atomic<bool> onWorker{false};
    const int result = RunWithProgress(QStringLiteral("Please Wait.."), [&](ProgressSink& sink) {
        sink.SetText(QStringLiteral("Initializing.."));
        sink.SetProgress(50);
        onWorker = QThread::currentThread() != qApp->thread();
        // True unless the user cancelled; an uncancelled run is expected to come back as
        // kProgressDone.
        return !sink.IsCancelled();
    });
    EXPECT_EQ(result, kProgressDone);
    EXPECT_TRUE(onWorker);
}
