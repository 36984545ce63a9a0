// The program's own help: built in, shown in a window of the program, and
// naming every command of the menus it describes.
#include "ShellFixture.h"

#include "shell/ui/CHelpWindow.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CommandIds.h"

#include <QAction>
#include <QFile>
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
    // Every page the contents reach, and their links.
    std::set<QString> pages;
    std::function<void(const QString&)> visit = [&](const QString& page) {
        if (!pages.insert(page).second)
            return;
        ASSERT_FALSE(PageHtml(page).isEmpty()) << "no page " << page.toStdString();
        for (const auto& [words, target] : Links(page))
            visit(target);
    };
    visit(CHelpWindow::WelcomePage());
    ASSERT_TRUE(pages.contains(QStringLiteral("first-steps.html")));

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
