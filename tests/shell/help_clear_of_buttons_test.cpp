// The help lies over no button of the window it explains: a dialog's, every
// kind of button wherever it sits, a document window's, and those of the
// dialog in front again when the dialog it explained closes; a click into
// the window puts that window above the help; a file dialog opened by a
// command explains that command.
#include "HelpFixture.h"

#include "database/CPocketCardSet.h"
#include "database/CVantrelSet.h"
#include "exchange/ui/CImportDialog.h"
#include "output/ui/CGraphSaveDialog.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "season/ui/CPocketCardDialog.h"
#include "shell/ui/CHelpWindow.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CVantrelView.h"
#include "shell/ui/CommandIds.h"
#include "stations/ui/CImportDoneDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QImage>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QSize>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace help_clear {

// Every push, tool, check and radio button in sight in a window, by name
// and screen place.
struct Button
{
    std::string name;
    QRect place;
};

std::vector<Button> ButtonsIn(const QWidget* window)
{
    std::vector<Button> buttons;
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        const bool kind = qobject_cast<const QPushButton*>(b) || qobject_cast<const QToolButton*>(b) ||
                          qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b);
        if (kind && b->isVisible() && b->window() == window->window())
            buttons.push_back({b->text().toStdString() + " (" + b->metaObject()->className() + ")",
                               QRect(b->mapToGlobal(QPoint(0, 0)), b->size())});
    }
    return buttons;
}

// The buttons of the window the help lies over, by name.
std::string Covered(const QWidget* window, const QRect& help)
{
    std::string names;
    for (const Button& b : ButtonsIn(window))
        if (b.place.intersects(help))
            names += "[" + b.name + "] ";
    return names;
}

// The buttons of the main window round its document windows (the toolbar)
// that the help lies over, by name.
std::string CoveredRoundDocuments(const QWidget* main, const QRect& help)
{
    std::string names;
    for (const Button& b : ButtonsIn(main)) {
        const QWidget* at = main->childAt(main->mapFromGlobal(b.place.center()));
        bool inDocument = false;
        for (const QWidget* w = at; w; w = w->parentWidget())
            inDocument = inDocument || qobject_cast<const ChildFrame*>(w);
        if (!inDocument && b.place.intersects(help))
            names += "[" + b.name + "] ";
    }
    return names;
}

std::string At(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

class HelpClearTest : public help_test::HelpTest
{
protected:
    QRect Screen() const { return Main()->screen()->availableGeometry(); }

    // The Climatology Options window of a new project, in front.
    ChildFrame* OpenClimatologyOptions()
    {
        if (!OpenStationProject())
            return nullptr;
        DocTemplate* clim = m_app->FindTemplate(QStringLiteral("ClimSet"));
        if (!clim)
            return nullptr;
        Document* doc = clim->CreateNewDocument();
        ChildFrame* frame = clim->CreateNewFrame(doc);
        clim->InitialUpdateFrame(frame, doc);
        Main()->MDIActivate(frame);
        Flush();
        return frame;
    }
};

// A dialog as wide as the screen with buttons of every kind down its left,
// along its top, down its right and at its bottom, a text between them.
std::unique_ptr<QDialog> SpreadButtons(QWidget* parent, const QRect& screen)
{
    auto d = std::make_unique<QDialog>(parent);
    d->setWindowTitle(QStringLiteral("Buttons all round"));
    auto* grid = new QGridLayout(d.get());
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QCheckBox(QStringLiteral("Left %1").arg(i), d.get()), i + 1, 0);
        grid->addWidget(new QPushButton(QStringLiteral("Right %1").arg(i), d.get()), i + 1, 4);
    }
    grid->addWidget(new QRadioButton(QStringLiteral("Top radio"), d.get()), 0, 1);
    auto* tool = new QToolButton(d.get());
    tool->setText(QStringLiteral("Top tool"));
    grid->addWidget(tool, 0, 3);
    grid->addWidget(new QTextEdit(d.get()), 1, 1, 5, 3);
    grid->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d.get()), 6, 0, 1, 5);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    d->resize(screen.width() - 40, screen.height() * 2 / 3);
    d->move(screen.left() + 10, screen.top() + 10);
    return d;
}

} // namespace help_clear

using help_clear::HelpClearTest;

// No side has room and buttons stand all round the window: the help goes
// where it misses every one, between them at a side or across the window.
TEST(HelpPlacement, ButtonsAllRoundAreMissed)
{
    const QRect screen(0, 0, 1280, 1024);
    const QSize help(760, 660);
    const QSize least(480, 200);
    const auto column = [](int x, int top, int count) {
        QRegion r;
        for (int i = 0; i < count; ++i)
            r += QRect(x, top + i * 40, 100, 28);
        return r;
    };
    const struct
    {
        const char* name;
        QRect window;
        QRegion buttons;
    } cases[] = {
        {"check boxes down both sides, top to bottom", {40, 0, 1200, 1000},
         column(60, 0, 25) + column(1120, 0, 25)},
        {"both sides and a row along the top", {40, 0, 1200, 1000},
         column(60, 40, 24) + column(1120, 40, 24) + QRect(60, 0, 1160, 28)},
        {"a wide row in the middle and both sides", {0, 0, 1280, 1024},
         column(20, 0, 26) + column(1160, 0, 26) + QRect(0, 500, 1280, 28)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect place = CHelpWindow::PlaceBeside(c.window, c.buttons, help, least, screen);
        EXPECT_FALSE(c.buttons.intersects(place)) << help_clear::At(place);
        EXPECT_GE(place.width(), least.width());
        EXPECT_GE(place.height(), least.height());
        EXPECT_TRUE(screen.contains(place)) << help_clear::At(place);
    }
}

// F1 in a dialog with no room beside it: the help over none of its buttons,
// whatever their kind and wherever they sit (Pocket Card's Clear buttons of
// its fires table and its Other Variable box among them).
TEST_F(HelpClearTest, F1InADialogLeavesEveryButtonInSight)
{
    CVantrelView* view = OpenStationProject();
    ASSERT_TRUE(view && view->m_pSet);
    const QRect screen = Screen();
    auto card = std::make_unique<CPocketCardSet>(view->m_pSet->m_pDatabase);
    card->LoadOrDefault(view->m_pSet->m_SIGStation);
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
    } cases[] = {
        {"buttons all round", [&] { return help_clear::SpreadButtons(view, screen); }},
        {"Pocket Card", [&] { return std::make_unique<CPocketCardDialog>(view, view->m_pSet, card.get()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog = c.make();
        RunModal(dialog.get());
        // Wider than the room at either side: at the screen's left.
        dialog->move(screen.left(), screen.top());
        Flush();
        ASSERT_GT(dialog->frameGeometry().width(), screen.width() - 480);
        ASSERT_GT(help_clear::ButtonsIn(dialog.get()).size(), 4U);

        CHelpWindow* help = PressF1(dialog.get());
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(help->isVisible());
        const QRect place = help->frameGeometry();
        EXPECT_EQ(help_clear::Covered(dialog.get(), place), "") << help_clear::At(place);
        EXPECT_GE(help->width(), help->minimumSizeHint().width());
        EXPECT_TRUE(screen.contains(place)) << help_clear::At(place);
        dialog->hide();
        dialog.reset();
        help->close();
        Flush();
    }
}

// Import Complete closes over the Import dialog: the help it explained is
// placed again, over none of the Import dialog's buttons.
TEST_F(HelpClearTest, TheHelpLeftByAClosedDialogMovesOffTheButtonsOfTheDialogInFront)
{
    CVantrelView* view = OpenStationProject();
    ASSERT_NE(view, nullptr);
    auto* doc = dynamic_cast<CProjectDoc*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    CImportDialog import(view, &doc->Project());
    RunModal(&import);
    import.move(Screen().topLeft());
    Flush();
    CImportDoneDialog done(&import);
    RunModal(&done);
    CHelpWindow* help = PressF1(&done);
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->parentWidget(), &done);
    // Beside Import Complete, over the Import dialog's Close.
    QPushButton* close = nullptr;
    for (QPushButton* b : import.findChildren<QPushButton*>())
        if (b->text().remove(QLatin1Char('&')) == QLatin1String("Close"))
            close = b;
    ASSERT_NE(close, nullptr);
    help->move(close->mapToGlobal(QPoint(0, 0)) - QPoint(help->frameGeometry().width() - 20, 10));
    Flush();
    ASSERT_NE(help_clear::Covered(&import, help->frameGeometry()), "")
        << help_clear::At(help->frameGeometry()) << " Close at "
        << help_clear::At(QRect(close->mapToGlobal(QPoint(0, 0)), close->size())) << " import "
        << help_clear::At(import.frameGeometry()) << " screen " << help_clear::At(Screen());

    done.accept();
    done.hide();
    Flush();
    ASSERT_EQ(m_app->GetHelpWindow(), help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->parentWidget(), &import);
    EXPECT_EQ(help_clear::Covered(&import, help->frameGeometry()), "") << help_clear::At(help->frameGeometry());
    import.hide();
    Flush();
}

// F1 in a document window (Climatology Options): the help over none of its
// buttons (Clear All, Run), beside it where a side has room; a click into
// the window puts it above the help (the help is no window the window
// manager keeps above the main window).
TEST_F(HelpClearTest, F1InADocumentWindowLeavesItsButtonsAndAClickPutsItAbove)
{
    ChildFrame* frame = OpenClimatologyOptions();
    ASSERT_NE(frame, nullptr);
    for (const bool maximized : {true, false}) {
        SCOPED_TRACE(maximized ? "maximized" : "a small window at the left");
        if (maximized) {
            frame->showMaximized();
        } else {
            frame->showNormal();
            frame->setGeometry(0, 0, 240, 480);
        }
        Flush();
        const std::vector<help_clear::Button> buttons = help_clear::ButtonsIn(frame);
        ASSERT_GE(buttons.size(), 2U);

        CHelpWindow* help = PressF1(frame->widget());
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(help->isVisible());
        EXPECT_EQ(PageShown(help), QStringLiteral("climatology.html"));
        const QRect place = help->frameGeometry();
        EXPECT_EQ(help_clear::Covered(frame, place), "") << help_clear::At(place);
        const QRect window(frame->mapToGlobal(QPoint(0, 0)), frame->size());
        if (!maximized) {
            EXPECT_FALSE(place.intersects(window)) << help_clear::At(place) << " window " << help_clear::At(window);
        }

        QTest::mouseClick(frame->widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        Flush();
        ASSERT_EQ(m_app->GetHelpWindow(), help);
        EXPECT_NE(help->windowType(), Qt::Dialog);
        EXPECT_NE(help->windowType(), Qt::Tool);
        help->close();
        Flush();
    }
}

// A click into the main window while the help of a dialog that is not
// modal is open: the help no longer kept above; F1 in the dialog brings it
// back above the dialog.
TEST_F(HelpClearTest, AClickIntoTheMainWindowPutsItAboveADialogsHelp)
{
    CVantrelView* view = OpenStationProject();
    ASSERT_NE(view, nullptr);
    QDialog options(view);
    options.resize(200, 150);
    options.move(Screen().topLeft());
    options.show();
    Flush();
    CHelpWindow* help = PressF1(&options);
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->windowType(), Qt::Dialog);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    Flush();
    EXPECT_EQ(help->windowType(), Qt::Window);
    EXPECT_TRUE(help->isVisible());
    ASSERT_EQ(PressF1(&options), help);
    EXPECT_EQ(help->windowType(), Qt::Dialog);
    ASSERT_NE(help->windowHandle(), nullptr);
    EXPECT_EQ(help->windowHandle()->transientParent(), options.windowHandle());
    help->close();
    options.close();
    Flush();
}

// The Save As of an image after Image Dimensions: F1 there opens the page of
// saving an image, not that of the window the image is of.
TEST_F(HelpClearTest, F1InTheSaveAsOfAnImageOpensTheImagePage)
{
    CVantrelView* view = OpenStationProject();
    ASSERT_NE(view, nullptr);
    const QString page = PageOfF1InTheDialogOf([&] {
        SaveGraphImageOfSize(view, 64, 48, [](int w, int h) { return QImage(w, h, QImage::Format_RGB32); });
    });
    EXPECT_EQ(page, QStringLiteral("result-windows.html#save-image"));
    EXPECT_TRUE(help_test::PlaceIsThere(page)) << page.toStdString();
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.toStdString();
}

// The file dialog of File > New, File > Open and the project's File > Save
// As: F1 there opens that command's page, not the page of the window in
// front.
TEST_F(HelpClearTest, F1InTheFileDialogOfAFileCommandOpensTheCommandsPage)
{
    struct Case
    {
        int command;
        const char* page;
    };
    const Case cases[] = {
        {Cmd::FileNew, "menu-file.html#new"},
        {StdCmd::FileOpen, "menu-file.html#open"},
        {Cmd::FileSaveProjectAs, "menu-file.html#save-as"},
    };
    CVantrelView* view = OpenStationProject();
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases) {
        const QString page = PageOfF1InTheDialogOf([&] { Main()->SendCommand(c.command); });
        EXPECT_EQ(page.toStdString(), c.page) << c.command;
        EXPECT_TRUE(help_test::PlaceIsThere(page)) << page.toStdString();
    }
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.toStdString();
}

// A tab is a button too: F1 in a dialog of tabbed pages with no room beside
// it (as Batch / Run Options) leaves every tab of its tab bar in sight.
TEST_F(HelpClearTest, F1InATabbedDialogLeavesItsTabsInSight)
{
    CVantrelView* view = OpenStationProject();
    ASSERT_NE(view, nullptr);
    const QRect screen = Screen();
    QDialog dialog(view);
    auto* layout = new QVBoxLayout(&dialog);
    auto* tabs = new QTabWidget(&dialog);
    for (const char* page : {"Runs", "Output", "Weather", "Fires", "Images"})
        tabs->addTab(new QTextEdit(&dialog), QLatin1String(page));
    layout->addWidget(tabs, 1);
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog));
    dialog.resize(screen.width() - 40, screen.height() * 2 / 3);
    RunModal(&dialog);
    dialog.move(screen.topLeft());
    Flush();
    QTabBar* bar = tabs->tabBar();
    QRegion tabPlaces;
    for (int i = 0; i < bar->count(); ++i)
        tabPlaces += QRect(bar->mapToGlobal(bar->tabRect(i).topLeft()), bar->tabRect(i).size());

    CHelpWindow* help = PressF1(&dialog);
    ASSERT_NE(help, nullptr);
    const QRect place = help->frameGeometry();
    EXPECT_FALSE(tabPlaces.intersects(place)) << help_clear::At(place) << " tabs "
                                              << help_clear::At(tabPlaces.boundingRect());
    EXPECT_EQ(help_clear::Covered(&dialog, place), "") << help_clear::At(place);
    dialog.hide();
    help->close();
    Flush();
}

// Placed before the window manager framed the dialog: the dialog then moved
// by its frame, or placed anew, under the help; the help is placed again
// beside it.
TEST_F(HelpClearTest, TheHelpIsPlacedAgainWhenTheDialogItExplainsIsFramedUnderIt)
{
    CVantrelView* view = OpenStationProject();
    ASSERT_NE(view, nullptr);
    const QRect screen = Screen();
    // A dialog without a frame yet.
    QDialog dialog(view, Qt::Dialog | Qt::FramelessWindowHint);
    dialog.resize(200, 150);
    dialog.move(screen.topLeft());
    RunModal(&dialog);
    CHelpWindow* help = PressF1(&dialog);
    ASSERT_NE(help, nullptr);
    ASSERT_FALSE(help->frameGeometry().intersects(dialog.frameGeometry()));

    // Under the help, at the screen's right: room for the help at its left.
    dialog.move(screen.right() + 1 - dialog.frameGeometry().width(), help->frameGeometry().top() + 10);
    Flush();
    ASSERT_GE(dialog.frameGeometry().left() - screen.left(), help->frameGeometry().width());
    EXPECT_FALSE(help->frameGeometry().intersects(dialog.frameGeometry()))
        << "help " << help_clear::At(help->frameGeometry()) << " dialog "
        << help_clear::At(dialog.frameGeometry());
    EXPECT_TRUE(screen.contains(help->frameGeometry()));
    dialog.hide();
    help->close();
    Flush();
}

// A click into the dialog the help lies over (no side has room) puts the
// dialog above the help, the help kept above the main window only (the
// window the dialog is kept above); beside the dialog the help stays above
// it.
TEST_F(HelpClearTest, AClickIntoTheDialogUnderTheHelpPutsTheDialogAbove)
{
    CVantrelView* view = OpenStationProject();
    ASSERT_NE(view, nullptr);
    const QRect screen = Screen();
    const struct
    {
        const char* name;
        QSize size;
        bool under; // the help over the dialog
    } cases[] = {
        {"a dialog as wide and nearly as tall as the screen", {screen.width() - 20, screen.height() - 60}, true},
        {"a small dialog, the help beside it", {200, 150}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog(view);
        auto* layout = new QVBoxLayout(&dialog);
        auto* text = new QTextEdit(&dialog);
        layout->addWidget(text, 1);
        dialog.resize(c.size);
        RunModal(&dialog);
        dialog.move(screen.topLeft());
        Flush();
        CHelpWindow* help = PressF1(&dialog);
        ASSERT_NE(help, nullptr);
        ASSERT_EQ(help->frameGeometry().intersects(dialog.frameGeometry()), c.under);
        ASSERT_EQ(help->windowType(), Qt::Dialog);

        QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        Flush();
        ASSERT_EQ(m_app->GetHelpWindow(), help);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->windowType(), Qt::Dialog);
        EXPECT_EQ(help->KeptAbove(), c.under ? Main()->windowHandle() : dialog.windowHandle());
        EXPECT_EQ(help->parentWidget(), &dialog);
        // F1 there brings it above again.
        ASSERT_EQ(PressF1(&dialog), help);
        EXPECT_EQ(help->windowType(), Qt::Dialog);
        EXPECT_EQ(help->KeptAbove(), dialog.windowHandle());
        dialog.hide();
        help->close();
        Flush();
    }
}

// A help made as tall as the screen, placed beside a document window: it
// keeps off the main window's toolbar buttons as well as the window's own.
TEST_F(HelpClearTest, ATallHelpBesideADocumentWindowLeavesTheToolbarInSight)
{
    ChildFrame* frame = OpenClimatologyOptions();
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    Flush();
    CHelpWindow* help = PressF1(frame->widget());
    ASSERT_NE(help, nullptr);
    // Made tall by the user and left over the window: F1 places it again.
    help->resize(help->width(), Screen().height());
    help->move(Screen().topLeft());
    Flush();
    ASSERT_NE(help_clear::CoveredRoundDocuments(Main(), help->frameGeometry()), "");
    ASSERT_EQ(PressF1(frame->widget()), help);
    const QRect place = help->frameGeometry();
    EXPECT_EQ(help_clear::CoveredRoundDocuments(Main(), place), "") << help_clear::At(place);
    EXPECT_EQ(help_clear::Covered(frame, place), "") << help_clear::At(place);
    help->close();
    Flush();
}
