// The program's own help: built in, shown in a window of the program, and
// naming every command of the menus it describes.
#include "ShellFixture.h"

#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "shell/ui/CHelpWindow.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTextCursor>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <functional>
#include <map>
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
    // F1 as the main window has it; the help window it leaves open.
    CHelpWindow* PressF1()
    {
        auto* key = Main()->findChild<QShortcut*>(QStringLiteral("helpKey"));
        if (!key || key->key() != QKeySequence(Qt::Key_F1))
            return nullptr;
        emit key->activated();
        Flush();
        return m_app->GetHelpWindow();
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
        {"TextFile", "100101 - Daily Listing", "result-windows.html"},
        {"GraphView", "", "graphs.html#statistics"},
        {"FireStats", "", "fire-analysis.html#probability"},
        {"DPView", "", "fire-analysis.html#decision-points"},
        {"Cumulative", "", "fire-days.html#cumulative"},
        {"FireSummary", "", "fire-days.html#summary"},
        {"FiresView", "", "records.html#fires"},
        {"WeatherView", "", "records.html#weather"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window ? c.window : "no window");
        SCOPED_TRACE(c.title);
        if (!c.window) {
            ASSERT_EQ(Main()->MDIGetActive(), nullptr);
        } else if (QLatin1String(c.window) == QLatin1String("Vantr")) {
            ASSERT_NE(m_app->OpenDocumentFile(MakeProject(QStringLiteral("f1.vtdb"))), nullptr);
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
        const QString page = CHelpWindow::PageForWindow(t->GetDocName(), QString());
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
