// Every window type opened as the user opens it, and every command of its
// menus, toolbars and context menus sent: each enabled command must do
// something the user sees (a window or dialog, a written file, a changed
// view or state), and each command of the program must be enabled somewhere.
#include "command_walk.h"

namespace {

// Commands that no state of the program enables yet, with the reason.
const std::map<int, const char*> kExpectedNeverEnabled = {
    // The interactive batch window enables these on its stats graph tab,
    // once a batch is compiled (its own tests walk the tabs).
    {32922, "the interactive batch window's Graph Options: on its compiled stats graph tab"},
    {32923, "the interactive batch window's Overlays: on its compiled stats graph tab"},
};

// Commands that run without a menu item or toolbar button of their own,
// with where the user reaches them.
const std::map<int, const char*> kOffMenu = {
    {StdCmd::FileNew, "Ctrl+N and the framework's new-file command"},
    {StdCmd::EditCopy, "Ctrl+C in a report pane"},
    {StdCmd::EditCut, "Ctrl+X in a report pane"},
    {StdCmd::EditPaste, "Ctrl+V in a report pane"},
    {32932, "Properties on the context menu of the batch window's report pane"},
};

TEST_F(CommandWalkTest, EveryCommandShowsSomethingAndIsEnabledInSomeState)
{
    WalkNoProject();
    m_path = MakeFixture();
    ASSERT_NE(m_app->OpenDocumentFile(m_path), nullptr);
    Flush();

    WalkEveryWindow();

    std::map<int, QString> never;
    for (const auto& [id, states] : m_seenIn) {
        if (m_enabledIn.count(id))
            continue;
        QStringList where(states.begin(), states.end());
        never[id] = where.join(QStringLiteral(", "));
    }
    for (const auto& [id, where] : never)
        EXPECT_TRUE(kExpectedNeverEnabled.count(id)) << "command " << Name(id) << " is never enabled (shown in "
                                                     << where.toStdString() << ")";
    for (const auto& [id, reason] : kExpectedNeverEnabled)
        EXPECT_TRUE(never.count(id)) << "command " << Name(id) << " is enabled now; take it off the list ("
                                     << reason << ")";
    for (const auto& [id, reason] : kNotSent)
        EXPECT_TRUE(m_enabledIn.count(id)) << "command " << Name(id) << ", not sent (" << reason
                                           << "), is never shown enabled";

    // Every command the program runs is on a menu or toolbar somewhere.
    for (const auto& [id, where] : m_handled) {
        if (id >= WinApp::kIdFileMruFirst && id <= WinApp::kIdFileMruLast)
            continue;
        EXPECT_TRUE(m_seenIn.count(id) || kOffMenu.count(id))
            << "command " << id << ", run in " << where.toStdString() << ", is on no menu or toolbar";
    }
    for (const auto& [id, where] : kOffMenu)
        EXPECT_FALSE(m_seenIn.count(id)) << "command " << id << " is on a menu now; take it off the list (" << where
                                         << ")";
    // The wind rose window's Graph Options is among them, and can run.
    EXPECT_TRUE(m_seenIn.count(Cmd::WindRoseGraphOptions));
    EXPECT_TRUE(m_enabledIn.count(Cmd::WindRoseGraphOptions));
    for (int id : {Cmd::Persistence, Cmd::SeverityList, Cmd::SeveritySummary, Cmd::FireAnalysisFullNelson,
                   Cmd::FireAnalysisHalfNelson})
        EXPECT_TRUE(m_enabledIn.count(id)) << "command " << Name(id);
    // The grids of the observation windows have their sort menus.
    EXPECT_GT(m_contextItems, 0);
}

TEST_F(CommandWalkTest, Nfdrs2016InputsOpenOnTheWorkingSetsObservations)
{
    ASSERT_NE(m_app->OpenDocumentFile(MakeFixture()), nullptr);
    Flush();
    ASSERT_TRUE(Main()->SendCommand(Cmd::ViewNfdrs2016Inputs));
    Flush();
    ChildFrame* frame = Main()->MDIGetActive();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("NFDRS2016 Weather Inputs"));
    auto* doc = qobject_cast<CRecordsetDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    auto* rs = dynamic_cast<CWxSet*>(doc->GetRecordset());
    ASSERT_NE(rs, nullptr);
    // Station 100101's daily and hourly rows; none of the other station.
    int rows = 0;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        EXPECT_EQ(rs->m_StationID, QStringLiteral("100101"));
        ++rows;
    }
    EXPECT_EQ(rows, 60);
}

// Every kind of window, opened as the user opens it: its Help menu opens
// the help, F1 opens the page that explains it, and a fire window closes
// from its File menu.
TEST_F(CommandWalkTest, EveryWindowHasHelpAndF1OpensItsPage)
{
    m_path = MakeFixture();
    ASSERT_NE(m_app->OpenDocumentFile(m_path), nullptr);
    Flush();
    const std::map<QString, QString> pages = {
        {QStringLiteral("Vantr"), QStringLiteral("first-steps.html#working-set")},
        {QStringLiteral("TextFile"), QStringLiteral("climatology.html#stats-table")},
        {QStringLiteral("ClimSet"), QStringLiteral("climatology.html")},
        {QStringLiteral("GraphView"), QStringLiteral("graphs.html#statistics")},
        {QStringLiteral("MergedView"), QStringLiteral("graphs.html#merged")},
        {QStringLiteral("FireSummary"), QStringLiteral("fire-days.html#summary")},
        {QStringLiteral("FireStats"), QStringLiteral("fire-analysis.html#probability")},
        {QStringLiteral("DPView"), QStringLiteral("fire-analysis.html#decision-points")},
        {QStringLiteral("Cumulative"), QStringLiteral("fire-days.html#cumulative")},
        {QStringLiteral("CandidatesView"), QStringLiteral("fire-analysis.html#candidates")},
        {QStringLiteral("WeatherView"), QStringLiteral("records.html#weather")},
        {QStringLiteral("NFDRS2016WxView"), QStringLiteral("records.html#weather")},
        {QStringLiteral("FiresView"), QStringLiteral("records.html#fires")},
        {QStringLiteral("PocketCard"), QStringLiteral("pocket-card.html")},
        {QStringLiteral("DiurnalView"), QStringLiteral("diurnal.html#window")},
        {QStringLiteral("WindRose"), QStringLiteral("winds.html#rose")},
        {QStringLiteral("Term"), QStringLiteral("term-analysis.html#window")},
        {QStringLiteral("EventLocatorDoc"), QStringLiteral("event-locator.html#report")},
        {QStringLiteral("BatchOutputView"), QStringLiteral("batch.html#output")},
    };
    const std::set<QString> fireWindows = {QStringLiteral("FireSummary"), QStringLiteral("FireStats"),
                                           QStringLiteral("DPView"), QStringLiteral("Cumulative")};
    const auto topMenu = [this](const char* text) -> QMenu* {
        for (QAction* a : Main()->menuBar()->actions())
            if (a->text() == QLatin1String(text) && a->menu())
                return a->menu();
        return nullptr;
    };
    const auto item = [](QMenu* menu, int id) -> QAction* {
        for (QAction* a : menu ? menu->actions() : QList<QAction*>())
            if (!a->menu() && a->data().isValid() && a->data().toInt() == id)
                return a;
        return nullptr;
    };
    for (const auto& t : m_app->GetDocTemplates()) {
        const QString name = t->GetDocName();
        SCOPED_TRACE(name.toStdString());
        ChildFrame* frame = OpenWindow(name);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(Main()->MDIGetActive(), frame);

        QMenu* help = topMenu("&Help");
        ASSERT_NE(help, nullptr);
        emit help->aboutToShow();
        for (const int id : {Cmd::HelpContents, Cmd::OnlineHelp, StdCmd::AppAbout})
            EXPECT_NE(item(help, id), nullptr) << id;
        QAction* contents = item(help, Cmd::HelpContents);
        ASSERT_NE(contents, nullptr);
        ASSERT_TRUE(contents->isEnabled());
        contents->trigger();
        Flush();
        ASSERT_NE(m_app->GetHelpWindow(), nullptr);
        EXPECT_TRUE(m_app->GetHelpWindow()->isVisible());
        EXPECT_EQ(m_app->GetHelpWindow()->GetBrowser()->source(), QUrl(QStringLiteral("qrc:/help/index.html")));
        m_app->GetHelpWindow()->close();
        Flush();

        Main()->MDIActivate(frame);
        Flush();
        QTest::keyClick(Main()->windowHandle(), Qt::Key_F1);
        Flush();
        ASSERT_NE(m_app->GetHelpWindow(), nullptr);
        const auto page = pages.find(name);
        const QString expected = page != pages.end() ? page->second : QStringLiteral("result-windows.html");
        EXPECT_EQ(m_app->GetHelpWindow()->GetBrowser()->source(), QUrl(QStringLiteral("qrc:/help/") + expected));
        m_app->GetHelpWindow()->close();
        Flush();

        if (fireWindows.contains(name)) {
            Main()->MDIActivate(frame);
            Flush();
            QMenu* file = topMenu("&File");
            ASSERT_NE(file, nullptr);
            emit file->aboutToShow();
            QAction* close = item(file, StdCmd::FileClose);
            ASSERT_NE(close, nullptr) << "no File > Close";
            ASSERT_TRUE(close->isEnabled());
            const QPointer<ChildFrame> closing(frame);
            close->trigger();
            Flush();
            EXPECT_TRUE(!closing || closing->IsDestroyed());
        }
    }
}

} // namespace
