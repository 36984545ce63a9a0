#include "climatology/clim_fixture.h"
#include "season/ui/typed_value_scopes.h"

#include "platform/ui/MessageBox.h"
#include "season/ui/CListingDialog.h"
#include "shell/CVantrelApp.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using climtest::Project;

namespace {

using Boxes = ScopedMessageBoxes;
using ListingDefaults = ScopedListingDefaults;

} // namespace

// The large-fire acreage is taken as typed or refused with the range; it
// is never replaced by the last value in silence.
TEST(ListingDialogAcres, TypedAcreageIsTakenOrRefusedAloud)
{
    struct Case
    {
        const char* typed;
        int steps;    // arrow steps after typing
        int expected; // 0: refused
    };
    const Case cases[] = {
        {"0", 0, 0},    {"", 0, 0}, {"25", 0, 25}, {"10000", 0, 10000}, {"1", 0, 1}, // the least allowed
        {"0", 1, 6}, // an arrow after a wrong entry gives a value in range
    };
    for (const Case& c : cases) {
        Project p;
        const ListingDefaults restore;
        theApp.m_listingDefaults = ListingOptions();
        theApp.m_listingDefaults.nLargeFireAcres = 5;
        Boxes boxes;
        CListingDialog dlg(nullptr, p.ws.get(), 1);
        dlg.Button(1118)->click(); // Select All
        dlg.show();
        QSpinBox* acres = dlg.LargeFireAcres();
        acres->findChild<QLineEdit*>()->selectAll();
        QTest::keyClick(acres->findChild<QLineEdit*>(), Qt::Key_Backspace);
        QTest::keyClicks(acres->findChild<QLineEdit*>(), QString::fromLatin1(c.typed));
        // The box's own reading of the text puts the last value back; OK
        // still goes by what was typed.
        acres->interpretText();
        for (int i = 0; i < c.steps; ++i)
            acres->stepUp();
        dlg.accept();
        if (c.expected == 0) {
            EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Large Fire Day (Acres): Please enter an integer between 1 and 10000.")})
                << c.typed;
            EXPECT_TRUE(dlg.isVisible()) << c.typed;
            EXPECT_EQ(acres->findChild<QLineEdit*>()->text(), QString::fromLatin1(c.typed)) << c.typed;
            EXPECT_EQ(theApp.m_listingDefaults.nLargeFireAcres, 5) << c.typed;
            // Mended, it is taken.
            acres->findChild<QLineEdit*>()->selectAll();
            QTest::keyClicks(acres->findChild<QLineEdit*>(), QStringLiteral("12"));
            dlg.accept();
            EXPECT_EQ(theApp.m_listingDefaults.nLargeFireAcres, 12) << c.typed;
        } else {
            EXPECT_TRUE(boxes.texts.isEmpty()) << c.typed << boxes.texts.join('|').toStdString();
            EXPECT_EQ(theApp.m_listingDefaults.nLargeFireAcres, c.expected) << c.typed;
        }
        EXPECT_FALSE(dlg.isVisible()) << c.typed;
    }
}
