// What is typed into a dialog's number box stays as typed: leaving the box
// does not put the last value back, and what reads the box says the range
// of a value out of it instead of taking another.
#include "climatology/clim_fixture.h"
#include "season/ui/typed_value_scopes.h"

#include "climatology/CForecastOptions.h"
#include "climatology/ui/CForecastOptionsDialog.h"
#include "database/CPocketCardSet.h"
#include "platform/ui/MessageBox.h"
#include "season/ui/CListingDialog.h"
#include "season/ui/CPocketCardDialog.h"
#include "season/ui/CSeverityDialog.h"
#include "season/ui/CTermDatesDialog.h"
#include "shell/CVantrelApp.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>

namespace typednumbers {

using climtest::Project;

using Boxes = ScopedMessageBoxes;
using ListingDefaults = ScopedListingDefaults;

// The spin box's own lineEdit() is protected, so the edit is found as its direct child; its text
// can differ from what value() returns.
QLineEdit* EditOf(QSpinBox* spin)
{
    return spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

// Types into the box as a user does, replacing its text, then leaves it.
void TypeAndLeave(QSpinBox* spin, const QString& text)
{
    // The old text is selected and deleted first, so the keys that follow build the new text alone
    // and nothing of the old number is left in it.
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClicks(spin, text);
    // Leaving is a focus-out event sent straight to the box, so it does not depend on the window
    // being active. A spin box interprets pending text in this event, and sendEvent returns only
    // after it was handled.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(spin, &out);
}

// An open dialog with the means to drive it. box and take point into the dialog, so they can be
// used only while this struct still owns it.
struct Opened
{
    std::unique_ptr<QDialog> dialog;
    QSpinBox* box = nullptr;
    std::function<void()> take; // what reads the box
    // Holds an object the dialog was given by raw pointer, so it is still there when take runs.
    // The shared_ptr<void> still deletes it as its real type; it stays empty where the dialog
    // needs none.
    std::shared_ptr<void> keep;
};

using Opener = std::function<Opened(Project&)>;

Opened Listing(Project& p)
{
    auto dlg = std::make_unique<CListingDialog>(nullptr, p.ws.get(), 1);
    dlg->Button(1118)->click(); // Select All
    Opened o;
    o.box = dlg->LargeFireAcres();
    // The lambda takes the raw pointer because std::function needs a copyable target. Moving the
    // unique_ptr afterwards leaves the dialog at the same address, but dlg itself is null from
    // then on, so box and take are set first.
    o.take = [d = dlg.get()] { d->accept(); };
    o.dialog = std::move(dlg);
    return o;
}

Opened Severity(Project& p)
{
    auto dlg = std::make_unique<CSeverityDialog>(nullptr, p.ws.get(), 0);
    // An ASSERT would not compile here, since it returns void from a function that returns a
    // value.
    EXPECT_GT(dlg->IndexCombo()->count(), 0);
    dlg->IndexCombo()->setCurrentIndex(0);
    Opened o;
    o.box = dlg->PercentileSpin();
    o.take = [d = dlg.get()] { d->accept(); };
    o.dialog = std::move(dlg);
    return o;
}

// box is the object name of the spin box, so one opener serves several cases. An unknown name
// gives a null box, which the test checks before using it.
Opened PocketCard(Project& p, const char* box)
{
    auto card = std::make_shared<CPocketCardSet>(p.db());
    card->LoadOrDefault(p.ws->m_SIGStation);
    auto dlg = std::make_unique<CPocketCardDialog>(nullptr, p.ws.get(), card.get());
    Opened o;
    o.box = dlg->findChild<QSpinBox*>(QLatin1String(box));
    o.take = [d = dlg.get()] { d->accept(); };
    o.dialog = std::move(dlg);
    o.keep = card;
    return o;
}

// The project is unused; the parameter is there only to fit Opener.
Opened Background(Project&)
{
    auto dlg = std::make_unique<CPcBgDiaolg>(nullptr, 20, 50, 80);
    Opened o;
    o.box = dlg->findChild<QSpinBox*>(QStringLiteral("1099"));
    o.take = [d = dlg.get()] { d->accept(); };
    o.dialog = std::move(dlg);
    return o;
}

Opened TermDates(Project& p)
{
    auto dlg = std::make_unique<CTermDatesDialog>(nullptr, 1, p.db(), p.ws.get());
    Opened o;
    o.box = dlg->findChild<QSpinBox*>(QStringLiteral("1548"));
    // Here the box is read by clicking a button of the dialog, where the other openers call
    // accept().
    o.take = [d = dlg.get()] { d->findChild<QPushButton*>(QStringLiteral("1552"))->click(); };
    o.dialog = std::move(dlg);
    return o;
}

Opened ForecastOptions(Project& p)
{
    auto options = std::make_shared<CForecastOptions>();
    auto dlg = std::make_unique<CForecastOptionsDialog>(nullptr, options.get(), p.db());
    Opened o;
    o.box = dlg->findChild<QSpinBox*>(QStringLiteral("1440"));
    o.take = [d = dlg.get()] { d->accept(); };
    o.dialog = std::move(dlg);
    o.keep = options;
    return o;
}

TEST(TypedNumbers, OutOfRangeIsSaidAndNeverReplaced)
{
    // Each typed value lies one step outside its range: 0 and 10001 for 1 to 10000, 1001 for -1000
    // to 1000, 1899 for 1900 to 3000.
    const struct
    {
        const char* dialog;
        Opener open;
        const char* typed;
        const char* message;
    } cases[] = {
        {"listing acres", Listing, "0", "Large Fire Day (Acres): Please enter an integer between 1 and 10000."},
        {"listing acres", Listing, "10001", "Large Fire Day (Acres): Please enter an integer between 1 and 10000."},
        {"severity percentile", Severity, "0", "Critical Percentile: Please enter an integer between 1 and 100."},
        {"severity percentile", Severity, "101", "Critical Percentile: Please enter an integer between 1 and 100."},
        {"pocket card percentile", [](Project& p) { return PocketCard(p, "1428"); }, "0",
         "Critical Percentile: Please enter an integer between 1 and 100."},
        {"pocket card temperature", [](Project& p) { return PocketCard(p, "1438"); }, "131",
         "Temperature: Please enter an integer between 1 and 130."},
        {"graph background", Background, "1001", "Yellow Vertical Percent: Please enter an integer between -1000 and 1000."},
        {"term start year", TermDates, "1899", "Start Year: Please enter an integer between 1900 and 3000."},
        {"projection line width", ForecastOptions, "0", "Line Width: Please enter an integer between 1 and 10."},
    };
    for (const auto& c : cases) {
        // The order of these locals matters: they go in reverse, so the dialog is destroyed while
        // the message box hook is still set, and the listing defaults are reset after both.
        Project p;
        const ListingDefaults restore;
        Boxes boxes;
        Opened o = c.open(p);
        // A null box ends the whole test here, so the cases after it do not run.
        ASSERT_NE(o.box, nullptr) << c.dialog;
        o.dialog->show();
        const QString typed = QString::fromLatin1(c.typed);
        TypeAndLeave(o.box, typed);
        // Taken after the box was left, so the later comparison shows only that reading the box
        // did not change its number.
        const int before = o.box->value();
        // Left, the box still shows what was typed, and nothing was said yet.
        EXPECT_EQ(EditOf(o.box)->text(), typed) << c.dialog << " " << c.typed;
        EXPECT_TRUE(boxes.texts.isEmpty()) << c.dialog;
        o.take();
        // Comparing with a list of one fails on silence as well as on a second message.
        EXPECT_EQ(boxes.texts, QStringList{QString::fromLatin1(c.message)})
            << c.dialog << " " << c.typed << ": " << boxes.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(EditOf(o.box)->text(), typed) << c.dialog << " " << c.typed;
        EXPECT_EQ(o.box->value(), before) << c.dialog;
        // An accepted dialog would have been hidden, so being visible shows that the value was
        // refused.
        EXPECT_TRUE(o.dialog->isVisible()) << c.dialog;
    }
}

// Enter in the box with a value out of range reaches OK, which says the
// range; the box is not set back first.
TEST(TypedNumbers, EnterOnAPercentileOfZeroIsRefusedAloud)
{
    Project p;
    Boxes boxes;
    Opened o = Severity(p);
    o.dialog->show();
    TypeAndLeave(o.box, QStringLiteral("0"));
    // The box passes Return on to the dialog, which clicks its default button; take is not used,
    // so the message has to come by way of the key.
    QTest::keyClick(o.box, Qt::Key_Return);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Critical Percentile: Please enter an integer between 1 and 100.")});
    EXPECT_EQ(EditOf(o.box)->text(), QStringLiteral("0"));
    EXPECT_TRUE(o.dialog->isVisible());
}

} // namespace typednumbers
