// The merged graph's texts above the plot: each axis name on its own
// axis' side, and the title and the year a space apart.

#include "output/CMergedGraph.h"
#include "output/GraphContext.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"

#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace merged_sides {

CMergedGraph Graph(const char* const (&names)[4], const char* title)
{
    CMergedGraph g;
    g.m_nPeriodLength = 10;
    g.m_strTitle = title;
    g.m_strYear = "2011 - 2020";
    g.m_nObservations = 3650;
    g.m_periods = {{6, 1}, {6, 11}, {6, 21}, {7, 1}, {7, 11}};
    for (int k = 0; k < 4; ++k) {
        g.m_slots[k].variable = 12 + k;
        g.m_slots[k].name = names[k];
        g.m_slots[k].values = {10, 20, 15, 25, 5};
        g.m_slots[k].upper = 30;
    }
    return g;
}

// The text written on its baseline above the plot, or null.
const LaidText* NameOver(const CMergedGraph::Layout& lay, const QString& text)
{
    const auto found = std::find_if(lay.texts.begin(), lay.texts.end(), [&](const LaidText& t) {
        return t.text == text && (t.align & TA_BASELINE) == TA_BASELINE && t.ink.bottom() < lay.PT;
    });
    return found == lay.texts.end() ? nullptr : &*found;
}

std::string Where(const char* face, QSize size)
{
    return std::string(face) + ", " + std::to_string(size.width()) + " x " + std::to_string(size.height());
}


// Slot 1 (index 0) is read on the left outside the plot, 2 on the right
// outside, 3 on the left inside and 4 on the right inside: each inner name
// starts (or ends) inside the plot on its own half, the outer name beyond
// it. Names of one length, so that no name reaches the other half.
TEST(MergedGraph, InnerAxisNamesStandOnTheirOwnSides)
{
    const char* const names[4] = {"Left Out", "Right Out", "Left In", "Right In"};
    const CMergedGraph g = Graph(names, "452701-Saddle Mountain");
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const QSize size : {QSize(640, 480), QSize(800, 600), QSize(1600, 970), QSize(420, 970)}) {
            const CMergedGraph::Layout lay = g.LayOut(0, 0, size.width(), size.height(), GraphDrawContext());
            const std::string where = Where(face, size);
            ASSERT_TRUE(lay.whole) << where;
            const LaidText* name[4] = {};
            for (int k = 0; k < 4; ++k) {
                name[k] = NameOver(lay, names[k]);
                ASSERT_NE(name[k], nullptr) << where << ": " << names[k];
            }
            const int middle = (lay.PL + lay.PR) / 2;
            EXPECT_GT(name[2]->ink.left(), lay.PL) << where;
            EXPECT_LT(name[2]->ink.right(), middle) << where;
            EXPECT_LT(name[3]->ink.right(), lay.PR) << where;
            EXPECT_GT(name[3]->ink.left(), middle) << where;
            EXPECT_LT(name[0]->ink.left(), name[2]->ink.left()) << where;
            EXPECT_GT(name[1]->ink.right(), name[3]->ink.right()) << where;
        }
    }
}

// Long outer names reach over their plot edge into the inner names' place:
// each inner name moves on along its own row towards the middle, a space
// past its outer name, never back over it or up a row while the row has
// room.
TEST(MergedGraph, InnerAxisNamesMovePastLongOuterNamesTowardsTheMiddle)
{
    const char* const names[4] = {"Energy Release Component", "Thousand Hour Fuel Moisture", "ERC", "1000-hr"};
    const CMergedGraph g = Graph(names, "452701-Saddle Mountain");
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        // Sizes whose name row has room beside the year for both inner names.
        for (const QSize size : {QSize(800, 600), QSize(1070, 400)}) {
            const CMergedGraph::Layout lay = g.LayOut(0, 0, size.width(), size.height(), GraphDrawContext());
            const std::string where = Where(face, size);
            ASSERT_TRUE(lay.whole) << where;
            const int middle = (lay.PL + lay.PR) / 2;
            for (const int outer : {0, 1}) {
                const int inner = outer + 2;
                const LaidText* out = NameOver(lay, names[outer]);
                const LaidText* in = NameOver(lay, names[inner]);
                ASSERT_NE(out, nullptr) << where << ": " << names[outer];
                ASSERT_NE(in, nullptr) << where << ": " << names[inner];
                const std::string which = where + ": " + names[inner] + " at " + std::to_string(in->ink.left()) +
                                          ".." + std::to_string(in->ink.right()) + ", " + names[outer] + " at " +
                                          std::to_string(out->ink.left()) + ".." + std::to_string(out->ink.right());
                // The outer name does reach into the plot.
                ASSERT_TRUE(outer == 0 ? out->ink.right() > lay.PL : out->ink.left() < lay.PR) << which;
                EXPECT_EQ(in->anchor.y(), out->anchor.y()) << which;
                const int space = TextSpace(in->font);
                if (outer == 0) {
                    EXPECT_GE(in->ink.left() - out->ink.right() - 1, space) << which;
                    EXPECT_LT(in->ink.right(), middle) << which;
                } else {
                    EXPECT_GE(out->ink.left() - in->ink.right() - 1, space) << which;
                    EXPECT_GT(in->ink.left(), middle) << which;
                }
            }
        }
    }
}

// The title and the year under it keep at least a space between their
// inks (of the title's letters at their own width: a wide face's space is
// no measure across rows) in the drawing a window of each size shows, in
// each face.
TEST(MergedGraph, TitleAndYearStandASpaceApart)
{
    const char* const names[4] = {"Energy Release Component", "Burning Index", "ERC", "BI"};
    for (const char* title : {"452701-Saddle Mountain", "Pogue Flat (tqjy)"}) {
        const CMergedGraph g = Graph(names, title);
        for (const char* face : kLayoutFaces) {
            ScopedDrawingFace scoped(face);
            ASSERT_EQ(scoped.Missing(), "");
            for (const QSize shown : {QSize(800, 300), QSize(640, 480), QSize(800, 600), QSize(1600, 970),
                                      QSize(420, 970), QSize(1600, 400)}) {
                const QSize size = g.LeastSize(shown);
                const CMergedGraph::Layout lay = g.LayOut(0, 0, size.width(), size.height(), GraphDrawContext());
                const std::string where = Where(face, shown) + " drawn at " + std::to_string(size.height()) + ", " + title;
                ASSERT_TRUE(lay.whole) << where;
                const LaidText* top = NameOver(lay, QString::fromLatin1(title));
                const LaidText* year = NameOver(lay, g.m_strYear);
                ASSERT_NE(top, nullptr) << where;
                ASSERT_NE(year, nullptr) << where;
                if (year->ink.top() <= top->ink.bottom())
                    continue; // side by side
                QFont upright = top->font;
                upright.setStretch(QFont::Unstretched);
                const int space = QFontMetrics(upright).horizontalAdvance(QLatin1Char(' '));
                EXPECT_GE(year->ink.top() - top->ink.bottom() - 1, space) << where;
            }
        }
    }
}

} // namespace merged_sides
