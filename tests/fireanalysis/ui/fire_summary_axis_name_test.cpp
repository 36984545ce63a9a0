// The fire summary's share graphs: the upward axis name "Percent" stands a
// space clear of the figures of its scale, in each face and at each size a
// window draws the page.
#include "fireanalysis/CFireSummary.h"
#include "fireanalysis/FireSummaryGraph.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "support/drawing_face.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace summaryaxisname {

// Ten years of fires in every month, class and cause.
CFireSummary TenYears()
{
    CFireSummary s;
    s.m_nFirstYear = 2011;
    s.m_nYears = 10;
    s.m_pFires.assign(11, 35);
    s.m_pAcres.assign(11, 8200.0);
    for (int m = 0; m < 12; ++m) {
        // Months run 10, 13, up to 43; element 12 gathers their total, 318, so it must start at
        // zero.
        s.m_nMonthFires[m] = 10 + 3 * m;
        s.m_nMonthFires[12] += s.m_nMonthFires[m];
    }
    for (int k = 0; k < 7; ++k)
        s.m_nSizeClass[k] = 60 - 8 * k;
    for (int k = 0; k < 9; ++k)
        s.m_nCauseClass[k] = 20 + k;
    s.m_nOtherCauses = 4;
    // 30, 27, down to 3 add up to 165, the number of fire days set below.
    for (int k = 0; k < 10; ++k)
        s.m_nFiresPerDay[k] = 30 - 3 * k;
    s.m_nFireDays = 165;
    return s;
}

bool IsPercentFigure(const QString& text)
{
    // Trimmed because a scale figure may carry a trailing space. The whole text must match, but a
    // count of 20 over a bar would match too, so the caller also filters by angle and position.
    return QStringList{QStringLiteral("20"), QStringLiteral("40"), QStringLiteral("60"), QStringLiteral("80"),
                       QStringLiteral("100")}
        .contains(text.trimmed());
}

TEST(FireSummaryAxisName, PercentStandsASpaceClearOfItsFigures)
{
    const CFireSummary s = TenYears();
    FireSummaryGraph g;
    g.m_pSummary = &s;
    g.OnInitialUpdate();
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const QSize shown : {QSize(420, 970), QSize(800, 300), QSize(1070, 400), QSize(1600, 970)}) {
            // The larger of each dimension: a least size of 900 x 600 for a window of 420 x 970
            // would give a page of 900 x 970.
            const QSize drawn = g.LeastSize(shown).expandedTo(shown);
            const std::string where = std::string(face) + ", shown " + std::to_string(shown.width()) + " x " +
                                      std::to_string(shown.height()) + ", drawn " + std::to_string(drawn.width()) +
                                      " x " + std::to_string(drawn.height());
            const std::vector<LaidText> texts = g.Layout(0, 0, drawn.width(), drawn.height());
            int names = 0;
            for (const LaidText& name : texts) {
                // Escapement is in tenths of a degree, so 900 is text reading upward.
                if (name.text != QLatin1String("Percent") || name.escapement != 900)
                    continue;
                ++names;
                // Every figure of its graph's scale, right of it: the inks a
                // space of the wider-spaced font apart.
                int figures = 0;
                for (const LaidText& figure : texts) {
                    // Measured from the name's left edge, not its right, so a figure that overlaps
                    // the name is still tested. The reach to the right is a sixth of the page, 266
                    // pixels at a width of 1600, which keeps out figures farther across.
                    const QRect& ink = figure.ink;
                    if (figure.escapement != 0 || !IsPercentFigure(figure.text) || ink.left() <= name.ink.left() ||
                        ink.left() > name.ink.right() + drawn.width() / 6)
                        continue;
                    ++figures;
                    const int space = std::max(TextSpace(name.font), TextSpace(figure.font));
                    // The figure's ink is grown by the space on each side. With a space of 4 and
                    // the name ending at 20, a figure starting at 25 passes and one at 24 fails.
                    EXPECT_FALSE(ink.adjusted(-space, -space, space, space).intersects(name.ink))
                        << where << ": Percent at " << name.ink.left() << ".." << name.ink.right() << ", "
                        << name.ink.top() << ".." << name.ink.bottom() << "; \"" << figure.text.toStdString()
                        << "\" at " << ink.left() << ".." << ink.right() << ", " << ink.top() << ".." << ink.bottom();
                }
                // With no figure matched, the loop above would check nothing and still pass.
                EXPECT_GT(figures, 0) << where << ", Percent at " << name.ink.left();
            }
            // Likewise guards against a page whose axis names are left out: each of the four must
            // be found.
            EXPECT_EQ(names, 4) << where;
        }
    }
}

} // namespace summaryaxisname
