// The program's own help: built in, shown in a window of the program, and
// naming every command of the menus it describes.
#include "ShellFixture.h"

#include "batch/ui/CQuickBatchDialogs.h"
#include "climatology/CClimAnalysis.h"
#include "climatology/ui/CForecastDialog.h"
#include "database/CVantrelSet.h"
#include "fireanalysis/ui/CFireAnalysisDialog.h"
#include "hourly/ui/CDiurnalDialog.h"
#include "hourly/ui/CEventLocatorDialog.h"
#include "hourly/ui/CWindRoseDialog.h"
#include "output/TextReport.h"
#include "platform/ui/ChildFrame.h"
#include "season/ui/CPocketCardDialog.h"
#include "season/ui/CQuorraDialog.h"
#include "season/ui/CSeverityDialog.h"
#include "shell/ui/CVantrelView.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "shell/ui/CHelpWindow.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <QTextCursor>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

QString PageHtml(const QString& page)
{
    QFile file(QStringLiteral(":/help/") + page);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString PageText(const QString& page)
{
    QTextDocument doc;
    doc.setHtml(PageHtml(page));
    return doc.toPlainText().simplified();
}

// The links of a page: their words and the page they lead to.
std::map<QString, QString> Links(const QString& page)
{
    std::map<QString, QString> links;
    static const QRegularExpression link(QStringLiteral("<a href=\"([^\"]+)\">([^<]+)</a>"));
    for (const QRegularExpressionMatch& m : link.globalMatch(PageHtml(page)))
        links[m.captured(2).simplified()] = m.captured(1);
    return links;
}

// Whether a page holds a place of that name (any place for none).
bool HasPlace(const QString& page, const QString& place)
{
    const QString html = PageHtml(page);
    return !html.isEmpty() && (place.isEmpty() || html.contains(QStringLiteral("name=\"%1\"").arg(place)));
}

// A menu text as a reader finds it on a page: no mnemonic, no keys, no
// trailing dots.
QString Words(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.simplified();
}

class ProgramHelpTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
    }
};

} // namespace

TEST_F(ProgramHelpTest, ContentsAndOnlineHelpOpenTheBuiltInWelcomePage)
{
    // No help address is set: Online Help has nowhere else to go.
    EXPECT_TRUE(theApp.m_strHelpUrl.isEmpty()) << theApp.m_strHelpUrl.toStdString();
    for (const int command : {Cmd::HelpContents, Cmd::OnlineHelp}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(Main()->SendCommand(command));
        Flush();
        EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.toStdString();
        CHelpWindow* help = m_app->GetHelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->GetBrowser()->source(), QUrl(QStringLiteral("qrc:/help/index.html")));
        EXPECT_TRUE(help->GetBrowser()->toPlainText().startsWith(QStringLiteral("Welcome to Vantrel")))
            << help->GetBrowser()->toPlainText().left(80).toStdString();
        // Away from the first page, the command brings it back.
        help->GetBrowser()->setSource(QUrl(QStringLiteral("qrc:/help/first-steps.html")));
    }
    m_app->GetHelpWindow()->close();
    Flush();
    EXPECT_EQ(m_app->GetHelpWindow(), nullptr);
}

TEST_F(ProgramHelpTest, EveryLinkLeadsToAPageAndEveryMenuHasAPageNamingItsCommands)
{
    // Every page the contents reach, and their links, each to a page and
    // place that are there.
    std::set<QString> pages;
    std::function<void(const QString&)> visit = [&](const QString& page) {
        if (!pages.insert(page).second)
            return;
        ASSERT_FALSE(PageHtml(page).isEmpty()) << "no page " << page.toStdString();
        for (const auto& [words, target] : Links(page)) {
            SCOPED_TRACE(page.toStdString() + ": " + words.toStdString());
            const QString to = target.section(QLatin1Char('#'), 0, 0);
            EXPECT_TRUE(HasPlace(to.isEmpty() ? page : to, target.section(QLatin1Char('#'), 1)))
                << "no place " << target.toStdString();
            if (!to.isEmpty())
                visit(to);
        }
    };
    visit(CHelpWindow::WelcomePage());
    ASSERT_TRUE(pages.contains(QStringLiteral("first-steps.html")));
    // No page is out of reach, and the welcome page leads to the index.
    for (const QString& file : QDir(QStringLiteral(":/help")).entryList(QDir::Files))
        EXPECT_TRUE(pages.contains(file)) << file.toStdString() << " is reached from no page";
    EXPECT_EQ(Links(CHelpWindow::WelcomePage()).count(QStringLiteral("Index of terms")), 1u);

    // The menus as a project window shows them.
    ASSERT_NE(m_app->OpenDocumentFile(MakeProject(QStringLiteral("help.vtdb"))), nullptr);
    Flush();
    ASSERT_EQ(Main()->GetShownMenu(), CMainFrame::kMenuProject);
    const std::map<QString, QString> contents = Links(CHelpWindow::WelcomePage());
    for (QAction* top : Main()->menuBar()->actions()) {
        const QString menu = Words(top->text());
        SCOPED_TRACE(menu.toStdString());
        const auto page = contents.find(menu);
        ASSERT_NE(page, contents.end()) << "the contents link no page for this menu";
        const QString text = PageText(page->second);
        std::function<void(QMenu*)> walk = [&](QMenu* m) {
            for (QAction* a : m->actions()) {
                if (a->menu()) {
                    walk(a->menu());
                } else if (!a->isSeparator() && a->data().isValid() && !a->property("mruEntry").toBool() &&
                           !a->property("windowEntry").toBool()) {
                    EXPECT_TRUE(text.contains(Words(a->text()))) << Words(a->text()).toStdString();
                }
            }
        };
        walk(top->menu());
    }
}

namespace {

class HelpKeysTest : public ProgramHelpTest
{
protected:
    // F1 as the user presses it in a window (the main window for none);
    // the help window it leaves open.
    CHelpWindow* PressF1(QWidget* in = nullptr)
    {
        QWindow* window = (in ? in : Main())->window()->windowHandle();
        if (!window)
            return nullptr;
        QTest::keyClick(window, Qt::Key_F1);
        Flush();
        return m_app->GetHelpWindow();
    }

    // Keys typed into a window as the system delivers them: a window a modal
    // dialog blocks does not get them.
    static void TypeInto(QWindow* window, const char* text)
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(window, *c);
    }

    static void Key(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(to, &press);
    }

    // A window of the template, active, with the title given (none: its own).
    ChildFrame* OpenWindow(const char* name, const QString& title = QString())
    {
        DocTemplate* t = m_app->FindTemplate(QString::fromLatin1(name));
        Document* doc = t ? t->CreateNewDocument() : nullptr;
        ChildFrame* frame = doc ? t->CreateNewFrame(doc) : nullptr;
        if (!frame)
            return nullptr;
        t->InitialUpdateFrame(frame, doc);
        if (!title.isEmpty())
            frame->setWindowTitle(title);
        Main()->MDIActivate(frame);
        Flush();
        return frame;
    }
};

} // namespace

// F1 opens the page (and the place on it) that explains the window in
// front; with none in front, the welcome page.
TEST_F(HelpKeysTest, F1OpensThePageOfTheWindowInFront)
{
    const struct
    {
        const char* window; // template; none: no window in front
        const char* title;
        const char* page;
    } cases[] = {
        {nullptr, "", "index.html"},
        {"Vantr", "", "first-steps.html#working-set"},
        {"ClimSet", "", "climatology.html"},
        {"TextFile", "100101 - Energy Release Component - Statistics Table", "climatology.html#stats-table"},
        {"TextFile", "100101 - Energy Release Component Frequency Distribution", "climatology.html#daily-freqs"},
        {"TextFile", "Discarded Fires", "fire-analysis.html#discarded"},
        {"TextFile", "100101 - Daily Listing", "listings.html#daily"},
        {"GraphView", "", "graphs.html#statistics"},
        {"FireStats", "", "fire-analysis.html#probability"},
        {"DPView", "", "fire-analysis.html#decision-points"},
        {"Cumulative", "", "fire-days.html#cumulative"},
        {"FireSummary", "", "fire-days.html#summary"},
        {"FiresView", "", "records.html#fires"},
        {"WeatherView", "", "records.html#weather"},
        {"PocketCard", "", "pocket-card.html"},
        {"DiurnalView", "", "diurnal.html#window"},
        {"WindRose", "", "winds.html#rose"},
        {"Term", "", "term-analysis.html#window"},
        {"EventLocatorDoc", "", "event-locator.html#report"},
        {"BatchOutputView", "", "batch.html#output"},
        {"TextFile", "100101 - Energy Release Component - Severity Summary", "severity.html#summary"},
        {"TextFile", "100101 - Energy Release Component - Severity List", "severity.html#list"},
        {"TextFile", "100101 - Percentile Weather for Quorra: ERC - Model: 7G2PE3", "percentile-weather.html#report"},
        {"TextFile", "100101 - Fire Danger Projection", "projections.html#report"},
        {"TextFile", "100101 - Wind Speed vs Wind Direction", "winds.html#tables"},
        {"TextFile", "100101 - Wind Frequency Table", "winds.html#tables"},
        {"TextFile", "100101 - Hourly Events", "event-locator.html#hourly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window ? c.window : "no window");
        SCOPED_TRACE(c.title);
        if (!c.window) {
            ASSERT_EQ(Main()->MDIGetActive(), nullptr);
        } else if (QLatin1String(c.window) == QLatin1String("Vantr")) {
            ASSERT_NE(m_app->OpenDocumentFile(MakeProject(QStringLiteral("f1.vtdb"))), nullptr);
            Flush();
        } else if (QLatin1String(c.window) == QLatin1String("TextFile")) {
            // A text report opens with the page its maker declares.
            const QString report = Path("report.txt");
            WriteFile(report, "A report\n");
            ASSERT_TRUE(OpenTextReport(report, QString::fromUtf8(c.title), false, QLatin1String(c.page)));
            Flush();
        } else {
            ASSERT_NE(OpenWindow(c.window, QString::fromUtf8(c.title)), nullptr);
        }
        CHelpWindow* help = PressF1();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->GetBrowser()->source(), QUrl(QStringLiteral("qrc:/help/") + QLatin1String(c.page)));
        EXPECT_TRUE(m_boxes.empty());
    }
}

// Every kind of window the program makes has a page, and its place is on it.
TEST_F(HelpKeysTest, EveryWindowKindHasAPageThatIsThere)
{
    for (const auto& t : m_app->GetDocTemplates()) {
        const QString page = CHelpWindow::PageForWindow(t->GetDocName());
        SCOPED_TRACE(t->GetDocName().toStdString() + " -> " + page.toStdString());
        EXPECT_TRUE(HasPlace(page.section(QLatin1Char('#'), 0, 0), page.section(QLatin1Char('#'), 1)));
    }
}

// Escape closes the help window, from the page and from the find box.
TEST_F(HelpKeysTest, EscapeClosesTheHelpWindow)
{
    for (const char* from : {"page", "find box"}) {
        SCOPED_TRACE(from);
        ASSERT_TRUE(Main()->SendCommand(Cmd::HelpContents));
        Flush();
        CHelpWindow* help = m_app->GetHelpWindow();
        ASSERT_NE(help, nullptr);
        QWidget* target = help->GetBrowser();
        if (QLatin1String(from) == QLatin1String("find box"))
            target = help->findChild<QLineEdit*>(QStringLiteral("helpFind"));
        ASSERT_NE(target, nullptr);
        // Other keys leave it open.
        Key(target, Qt::Key_Escape, Qt::ShiftModifier);
        Key(target, Qt::Key_F);
        Flush();
        ASSERT_EQ(m_app->GetHelpWindow(), help);
        EXPECT_TRUE(help->isVisible());
        Key(target, Qt::Key_Escape);
        Flush();
        EXPECT_EQ(m_app->GetHelpWindow(), nullptr);
    }
}

// The find box selects the next place of a word, goes round past the end,
// and says when the page does not have it.
TEST_F(HelpKeysTest, FindSelectsTheWordAndGoesRound)
{
    ASSERT_TRUE(Main()->SendCommand(Cmd::HelpContents));
    Flush();
    CHelpWindow* help = m_app->GetHelpWindow();
    ASSERT_NE(help, nullptr);
    help->ShowPage(QStringLiteral("indices.html"));
    Flush();
    QTextBrowser* page = help->GetBrowser();
    auto* box = help->findChild<QLineEdit*>(QStringLiteral("helpFind"));
    auto* notFound = help->findChild<QLabel*>(QStringLiteral("helpNotFound"));
    ASSERT_TRUE(box && notFound);

    // Ctrl+F, the word, Enter: as the user finds it.
    Key(page, Qt::Key_F, Qt::ControlModifier);
    box->setText(QStringLiteral("keetch-byram"));
    Key(box, Qt::Key_Return);
    const QString text = page->toPlainText();
    const int first = text.indexOf(QStringLiteral("Keetch-Byram"), 0, Qt::CaseInsensitive);
    ASSERT_GE(first, 0);
    EXPECT_EQ(page->textCursor().selectedText().toLower(), QStringLiteral("keetch-byram"));
    EXPECT_EQ(page->textCursor().selectionStart(), first);
    EXPECT_TRUE(notFound->text().isEmpty());

    // Each next one in the page's order, then round to the first again.
    for (int at = text.indexOf(QStringLiteral("Keetch-Byram"), first + 1, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(QStringLiteral("Keetch-Byram"), at + 1, Qt::CaseInsensitive)) {
        ASSERT_TRUE(help->FindNext(QStringLiteral("keetch-byram")));
        EXPECT_EQ(page->textCursor().selectionStart(), at);
    }
    ASSERT_TRUE(help->FindNext(QStringLiteral("keetch-byram")));
    EXPECT_EQ(page->textCursor().selectionStart(), first);

    EXPECT_FALSE(help->FindNext(QStringLiteral("no such word here")));
    EXPECT_TRUE(notFound->text().contains(QLatin1String("no such word here")));
    // Typing again clears the word's complaint.
    box->setText(QStringLiteral("ERC"));
    EXPECT_TRUE(notFound->text().isEmpty());
}

// F1 in a dialog, modal as the program runs it, opens the page that explains
// the dialog in a help window the dialog does not block: the keys typed there
// reach it. The help outlives the dialog.
TEST_F(HelpKeysTest, F1InADialogOpensItsPageInAHelpWindowTheDialogDoesNotBlock)
{
    ASSERT_NE(m_app->OpenDocumentFile(MakeStationProject(QStringLiteral("dialogs.vtdb"))), nullptr);
    Flush();
    ChildFrame* project = Main()->MDIGetActive();
    auto* view = dynamic_cast<CVantrelView*>(project ? project->GetActiveView() : nullptr);
    ASSERT_TRUE(view && view->m_pSet);
    CVantrelSet* ws = view->m_pSet;
    using Make = std::function<std::unique_ptr<QDialog>()>;
    const struct
    {
        const char* dialog;
        Make make;
        const char* page;
    } cases[] = {
        {"Fire Danger Projections",
         [&] {
             return std::make_unique<CForecastDialog>(view, ws,
                                                      std::make_unique<CClimAnalysis>(ws->m_pDatabase));
         },
         "projections.html"},
        {"Fire Analysis Options", [&] { return std::make_unique<CFireAnalysisDialog>(view, ws, 0, 0); },
         "fire-analysis.html#options"},
        {"Event Locator", [&] { return std::make_unique<CEventLocatorDialog>(view, ws); }, "event-locator.html#dialog"},
        {"Pocket Card", [&] { return std::make_unique<CPocketCardDialog>(view, ws, nullptr); },
         "pocket-card.html#options"},
        {"Severity Summary", [&] { return std::make_unique<CSeverityDialog>(view, ws, 1); }, "severity.html#dialog"},
        {"Percentile Weather", [&] { return std::make_unique<CQuorraDialog>(view, ws, 13); },
         "percentile-weather.html#steps"},
        {"Winds", [&] { return std::make_unique<CWindRoseDialog>(view, ws); }, "winds.html#options"},
        {"Diurnal", [&] { return std::make_unique<CDiurnalDialog>(view, ws); }, "diurnal.html#dialog"},
        {"Interactive batch",
         [&] { return std::make_unique<CQuickBatchDialog>(view, ws->m_pDatabase, ws); }, "batch.html#select"},
        // None of its own: the page of the window it belongs to.
        {"a dialog of the project window", [&] { return std::make_unique<QDialog>(view); },
         "first-steps.html#working-set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        std::unique_ptr<QDialog> dialog = c.make();
        ASSERT_NE(dialog, nullptr);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        Flush();
        ASSERT_EQ(QApplication::activeModalWidget(), dialog.get());

        CHelpWindow* help = PressF1(dialog.get());
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->GetBrowser()->source(), QUrl(QStringLiteral("qrc:/help/") + QLatin1String(c.page)));
        // Typed as the user types, through the window: a blocked window
        // would not take it.
        help->OpenFind();
        auto* box = help->findChild<QLineEdit*>(QStringLiteral("helpFind"));
        ASSERT_NE(box, nullptr);
        box->clear();
        TypeInto(help->windowHandle(), "wind");
        EXPECT_EQ(box->text(), QStringLiteral("wind"));

        // The dialog ends; the help stays open, with the main window.
        dialog->hide();
        dialog.reset();
        Flush();
        ASSERT_EQ(m_app->GetHelpWindow(), help);
        EXPECT_TRUE(help->isVisible());
        box->clear();
        TypeInto(help->windowHandle(), "erc");
        EXPECT_EQ(box->text(), QStringLiteral("erc"));
        help->close();
        Flush();
        ASSERT_EQ(m_app->GetHelpWindow(), nullptr);
        EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.toStdString();
        m_boxes.clear();
    }
}

// Find takes a whole word before a part of one: "ERC" is the index, not the
// letters inside "percentile"; a word the page has only inside others is
// still found there.
TEST_F(HelpKeysTest, FindPrefersAWholeWordToAPartOfOne)
{
    ASSERT_TRUE(Main()->SendCommand(Cmd::HelpContents));
    Flush();
    CHelpWindow* help = m_app->GetHelpWindow();
    ASSERT_NE(help, nullptr);
    QTextBrowser* page = help->GetBrowser();
    page->setHtml(QStringLiteral("<p>The 90th percentile of the ERC; the percentiles of BI; ERC again; "
                                 "Kerch.</p>"));
    const QString text = page->toPlainText();
    const struct
    {
        const char* find;
        std::vector<int> places; // in the order Find Next visits them, then round
    } cases[] = {
        {"ERC", {int(text.indexOf(QStringLiteral("ERC;"))), int(text.indexOf(QStringLiteral("ERC again")))}},
        {"erc", {int(text.indexOf(QStringLiteral("ERC;"))), int(text.indexOf(QStringLiteral("ERC again")))}},
        {"percentile", {int(text.indexOf(QStringLiteral("percentile ")))}},
        // Only inside words: every place, in the page's order.
        {"centile",
         {int(text.indexOf(QStringLiteral("centile"))), int(text.indexOf(QStringLiteral("centiles")))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        QTextCursor top = page->textCursor();
        top.movePosition(QTextCursor::Start);
        page->setTextCursor(top);
        for (int round = 0; round < 2; ++round)
            for (const int at : c.places) {
                ASSERT_GE(at, 0);
                ASSERT_TRUE(help->FindNext(QString::fromLatin1(c.find)));
                EXPECT_EQ(page->textCursor().selectionStart(), at);
                EXPECT_EQ(page->textCursor().selectedText().toLower(), QString::fromLatin1(c.find).toLower());
            }
    }
}
