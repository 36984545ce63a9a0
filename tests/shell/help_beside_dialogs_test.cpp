// The help of a dialog stands beside it and above it while it runs, and
// every dialog of the first steps and every kind of text report has a page
// or place of its own.
#include "HelpFixture.h"

#include "database/CSIGStationSet.h"
#include "database/CVantrelSet.h"
#include "exchange/ui/CFriskExportDialog.h"
#include "exchange/ui/CGenericFireImportDialog.h"
#include "exchange/ui/CImportDialog.h"
#include "output/ui/CGraphPropSheet.h"
#include "platform/ui/ChildFrame.h"
#include "season/ui/CListingDialog.h"
#include "shell/ui/CHelpWindow.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CVantrelView.h"
#include "shell/ui/CommandIds.h"
#include "stations/ui/CAgencyDialog.h"
#include "stations/ui/CEditStationDialog.h"
#include "stations/ui/CFireQuerySheet.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QSize>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>

#include <functional>
#include <memory>

using HelpBesideTest = help_test::HelpTest;

// The Index button of the help shows the index of terms.
TEST_F(HelpBesideTest, IndexButtonShowsTheIndex)
{
    ASSERT_TRUE(Main()->SendCommand(Cmd::HelpContents));
    Flush();
    CHelpWindow* help = m_app->GetHelpWindow();
    ASSERT_NE(help, nullptr);
    QPushButton* index = nullptr;
    for (QPushButton* b : help->findChildren<QPushButton*>())
        if (b->text().remove(QLatin1Char('&')) == QLatin1String("Index"))
            index = b;
    ASSERT_NE(index, nullptr);
    QTest::mouseClick(index, Qt::LeftButton);
    Flush();
    EXPECT_EQ(help->GetBrowser()->source(), QUrl(QStringLiteral("qrc:/help/terms.html")));
    EXPECT_EQ(help->GetBrowser()->documentTitle(), QStringLiteral("Index of terms"));
}

// Where the help goes beside a dialog: right of it, else left, else on the
// wider side narrowed to it; inside the screen, never over the dialog.
TEST(HelpPlacement, BesideTheDialogInsideTheScreen)
{
    const QSize help(760, 660);
    const struct
    {
        const char* name;
        QRect screen;
        QRect dialog;
        QRect place;
    } cases[] = {
        {"room on the right", {0, 0, 1600, 1000}, {100, 100, 400, 300}, {500, 100, 760, 660}},
        {"room on the left only", {0, 0, 1600, 1000}, {900, 100, 400, 300}, {140, 100, 760, 660}},
        {"room on neither: the wider side", {0, 0, 1600, 1000}, {500, 300, 400, 300}, {900, 300, 700, 660}},
        {"the left side wider", {0, 0, 1600, 1000}, {700, 300, 600, 300}, {0, 300, 700, 660}},
        {"a low dialog: up to the screen's bottom", {0, 0, 1600, 1000}, {100, 700, 400, 250}, {500, 340, 760, 660}},
        {"a second screen", {1600, 0, 1280, 1000}, {1700, 100, 400, 300}, {2100, 100, 760, 660}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect place = CHelpWindow::PlaceBeside(c.dialog, QRegion(), help, QSize(480, 200), c.screen);
        EXPECT_EQ(place, c.place);
        EXPECT_FALSE(place.intersects(c.dialog));
        EXPECT_TRUE(c.screen.contains(place));
    }
}

// F1 in a modal dialog: the help stands beside the dialog, not over it,
// owned by it (the window manager keeps it above the dialog and its main
// window), and goes back to the main window when the dialog ends.
TEST_F(HelpBesideTest, F1InAModalDialogPutsTheHelpBesideItAndAboveIt)
{
    CVantrelView* view = OpenStationProject();
    ASSERT_NE(view, nullptr);
    const QRect screen = Main()->screen()->availableGeometry();
    // One dialog with room on its right, one at the screen's right edge.
    for (const int x : {screen.left() + 20, screen.right() - 320}) {
        SCOPED_TRACE(x);
        auto dialog = std::make_unique<QDialog>(view);
        dialog->setWindowTitle(QStringLiteral("A dialog"));
        dialog->resize(300, 200);
        dialog->move(x, screen.top() + 40);
        RunModal(dialog.get());
        ASSERT_EQ(QApplication::activeModalWidget(), dialog.get());

        CHelpWindow* help = PressF1(dialog.get());
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(help->isVisible());
        EXPECT_FALSE(help->frameGeometry().intersects(dialog->frameGeometry()))
            << "help at " << help->frameGeometry().x() << "," << help->frameGeometry().y();
        EXPECT_TRUE(screen.contains(help->frameGeometry()));
        // A window kind that the window manager stacks with its owner: a
        // plain window has no owner there and sinks behind the main window.
        EXPECT_TRUE(help->windowType() == Qt::Dialog || help->windowType() == Qt::Tool);
        ASSERT_NE(help->windowHandle(), nullptr);
        EXPECT_EQ(help->windowHandle()->transientParent(), dialog->windowHandle());

        dialog->hide();
        dialog.reset();
        Flush();
        ASSERT_EQ(m_app->GetHelpWindow(), help);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->windowHandle()->transientParent(), Main()->windowHandle());
        help->close();
        Flush();
        ASSERT_EQ(m_app->GetHelpWindow(), nullptr);
    }
}

// The dialogs of the first steps and the everyday dialogs: F1 opens a page
// or place that is about the dialog (it names it), not the project window's.
TEST_F(HelpBesideTest, EveryEverydayDialogHasItsOwnPage)
{
    CVantrelView* view = OpenStationProject();
    ASSERT_TRUE(view && view->m_pSet);
    CVantrelSet* ws = view->m_pSet;
    Database* db = ws->m_pDatabase;
    auto* doc = dynamic_cast<CProjectDoc*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    CSIGStationSet stations(db);
    stations.m_strFilter = QStringLiteral("[StationID] = '100101'");
    stations.Open();
    ASSERT_FALSE(stations.IsEOF());

    using Make = std::function<std::unique_ptr<QDialog>()>;
    const struct
    {
        const char* names; // as the page names the dialog
        Make make;
        const char* page;
    } cases[] = {
        // First steps 2 and 6.
        {"Import Fire and Weather Data", [&] { return std::make_unique<CImportDialog>(view, &doc->Project()); },
         "import.html#dialog"},
        // Step 3.
        {"Station Information", [&] { return std::make_unique<CEditStationDialog>(view, &stations, false); },
         "stations.html#information"},
        // Step 5.
        {"Agencies", [&] { return std::make_unique<CAgencyDialog>(view, db); }, "agencies.html#agencies"},
        {"Import Generic Fire Data", [&] { return std::make_unique<CGenericFireImportDialog>(view, db, 1); },
         "fire-imports.html#generic"},
        // Steps 7 and 8.
        {"Set Fire Associations",
         [&] {
             return std::make_unique<CFireQuerySheet>(QStringLiteral("Set Fire Associations for 100101"), view, db,
                                                      QStringLiteral("100101"), nullptr, nullptr, ws);
         },
         "fire-selection.html#associations"},
        {"Select Fires for Summary",
         [&] {
             return std::make_unique<CFireQuerySheet>(QStringLiteral("Select Fires for Summary for Station 100101"),
                                                      view, db, QStringLiteral("100101"), nullptr, nullptr, ws);
         },
         "fire-selection.html#summary"},
        {"Graph Display Options", [&] { return std::make_unique<CGraphPropSheet>(view, db, Main()); },
         "graphs.html#options"},
        {"Fire Risk Export Winds Parameters",
         [&] {
             auto d = std::make_unique<CFriskExportDialog>(view);
             d->SetWorkingSet(ws);
             return d;
         },
         "fire-risk-export.html#winds"},
        {"Select Output Variables for Daily Listing", [&] { return std::make_unique<CListingDialog>(view, ws, 1); },
         "listings.html#daily-variables"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        std::unique_ptr<QDialog> dialog = c.make();
        ASSERT_NE(dialog, nullptr);
        RunModal(dialog.get());
        CHelpWindow* help = PressF1(dialog.get());
        ASSERT_NE(help, nullptr);
        const QString page = help->GetBrowser()->source().toString().mid(CHelpWindow::PagesRoot().size());
        EXPECT_EQ(page, QLatin1String(c.page));
        EXPECT_TRUE(help_test::PlaceIsThere(page)) << page.toStdString();
        EXPECT_TRUE(help_test::TextOf(page).contains(QLatin1String(c.names))) << page.toStdString();
        dialog->hide();
        dialog.reset();
        help->close();
        Flush();
        EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.toStdString();
        m_boxes.clear();
    }
}

// The page or place each kind of text report declares (where the report
// is made) is there and names it.
TEST(HelpReportPages, EveryTextReportKindHasItsPlace)
{
    const struct
    {
        const char* title;
        const char* page;
        const char* names; // as the page names the report
    } cases[] = {
        {"100101 - Probability Analysis", "season-reports.html#probability", "Probability Analysis"},
        {"100101 - Persistence Probabilities", "season-reports.html#persistence", "Persistence Probabilities"},
        {"100101 - Daily Listing", "listings.html#daily", "Daily Listing"},
        {"100101 - Daily Listing - Output exported to table 'DL_Output'", "listings.html#daily", "DL_Output"},
        {"100101 - Hourly Listing", "listings.html#hourly", "Hourly Listing"},
        {"100101 - Glimfen Fire Risk Export (unsaved)", "fire-risk-export.html#report", "Fire Risk Export"},
        {"100101 - Energy Release Component Stats Listing", "graphs.html#export-data", "Stats Listing"},
        {"100101 - Fire-Day Percentiles - ERC", "fire-days.html#percentiles-report", "Fire-Day Percentiles"},
        {"100101 - FDist File", "fire-analysis.html#fdist", "FDist File"},
        {"100101 - Nelson Dead Fuel Moistures", "menu-fires.html#nelson", "Nelson Dead Fuel Moisture"},
        {"Vantrel Header Information...", "result-windows.html#header", "Header Information"},
        {"saddle.wxs", "menu-weather.html#wxs", "weather stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QString page = QLatin1String(c.page);
        EXPECT_TRUE(help_test::PlaceIsThere(page)) << page.toStdString();
        EXPECT_TRUE(help_test::TextOf(page).contains(QLatin1String(c.names), Qt::CaseInsensitive));
    }
}
