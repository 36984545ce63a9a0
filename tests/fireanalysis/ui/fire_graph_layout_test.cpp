#include "fireanalysis/FireGraphLayout.h"

#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <gtest/gtest.h>

#include <string>

// A fire graph's texts on one row keep a space of the wider-spaced font
// apart, unless they are pieces of one phrase.
TEST(FireGraphLayout, TextsOnOneRowKeepTheWiderFontsSpace)
{
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        QFont title(QStringLiteral("helvetica"));
        title.setPixelSize(26);
        QFont small(QStringLiteral("helvetica"));
        small.setPixelSize(11);
        const int wide = TextSpace(title);
        const int narrow = TextSpace(small);
        ASSERT_GT(wide, narrow) << face;
        struct Case
        {
            const char* later;
            int gap;         // clear pixels after the title's ink
            int down;        // baseline below the title's
            int escapement;
            bool whole;
        } cases[] = {
            {"Cause = All", narrow, 0, 0, false},  // a space of the smaller letters only
            {"Cause = All", wide - 1, 0, 0, false},
            {"Cause = All", wide, 0, 0, true},
            {", All", 1, 0, 0, true},              // the title's phrase read on
            {"Cause = All", 1, 80, 0, true},       // a row of its own
            {"Cause = All", narrow, 0, 900, false}, // one column, written upwards
            {"Cause = All", wide, 0, 900, true},
        };
        for (const Case& c : cases) {
            const std::string where = std::string(face) + ", \"" + c.later + "\" " + std::to_string(c.gap) +
                                      " after, " + std::to_string(c.down) + " down, at " +
                                      std::to_string(c.escapement);
            const QString later = QString::fromLatin1(c.later);
            const bool upward = c.escapement == 900;
            FireGraphLayout lay;
            const QRect first = lay.AddText(title, 300, 700, QStringLiteral("Energy Release Component"),
                                            TA_LEFT | TA_BASELINE, c.escapement);
            const QRect at = TextInkRect(small, 0, 0, later, TA_LEFT | TA_BASELINE, c.escapement);
            // The later text's ink starts gap clear pixels past the title's:
            // upwards, above it.
            const int x = upward ? 300 : first.right() + 1 + c.gap - at.left();
            const int y = upward ? first.top() - 1 - c.gap - at.bottom() : 700 + c.down;
            const QRect second = lay.AddText(small, x, y, later, TA_LEFT | TA_BASELINE, c.escapement);
            ASSERT_FALSE(first.intersects(second)) << where;
            EXPECT_EQ(lay.Whole(QRect(0, 0, 1200, 1200)), c.whole) << where;
        }
    }
}
