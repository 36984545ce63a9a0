// The fire summary page drawn into an image, with its texts recorded.
#include "fireanalysis/CFireSummary.h"
#include "fireanalysis/FireSummaryGraph.h"
#include "fireanalysis/ui/FireSummaryWindows.h"
#include "output/GraphHelpers.h"
#include "platform/draw/DrawTools.h"
#include "support/layout_fonts.h"
#include "support/texts_apart.h"
#include "platform/ui/FileDialog.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTemporaryDir>

#include <string>
#include <tuple>

#include <gtest/gtest.h>

namespace {

CFireSummary OneYear()
{
    CFireSummary s;
    s.m_nFirstYear = 2001;
    s.m_nYears = 1;
    s.m_pFires = {60, 60};
    s.m_pAcres = {3456.0, 3456.0};
    s.m_nMonthFires[6] = 60;
    s.m_nMonthFires[12] = 60;
    s.m_nSizeClass[2] = 60;
    s.m_nSizeClass[7] = 60;
    s.m_nFiresPerDay[9] = 1;
    s.m_nFireDays = 1;
    s.m_pAssociationNames = {QStringLiteral("North Unit"), QString(), QStringLiteral("South Unit")};
    return s;
}

TEST(FireSummaryPage, LabelsStayInsideTheirFrames)
{
    const CFireSummary s = OneYear();
    FireSummaryGraph g;
    g.m_pSummary = &s;
    g.OnInitialUpdate();
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    TextRecorder texts;
    {
        QPainter dc(&image);
        g.DrawGraph(dc, 0, 0, 800, 600);
    }
    // 60 of 60 in July: the upward label is pushed down to end below the
    // page top.
    const LaidText* july = nullptr;
    for (const LaidText& t : texts.m_texts)
        if (t.text == QLatin1String("60") && t.escapement == 900 && t.anchor.x() > 533)
            july = &t;
    ASSERT_NE(july, nullptr);
    EXPECT_GT(july->anchor.y() - QFontMetrics(july->font).horizontalAdvance(QStringLiteral("60")),
              0);
    // The one year is labelled; 3456 acres tick every 800.
    EXPECT_NE(texts.Find(QStringLiteral("2001")), nullptr);
    EXPECT_NE(texts.Find(QStringLiteral("800 ")), nullptr);
    EXPECT_NE(texts.Find(QStringLiteral("3200 ")), nullptr);
    EXPECT_EQ(texts.Find(QStringLiteral("4000 ")), nullptr);
    EXPECT_NE(texts.Find(QStringLiteral("Fires/F-Day(F-Days=1)")), nullptr);
    // Empty association names are skipped: the second name is one line down.
    const LaidText* north = texts.Find(QStringLiteral("North Unit"));
    const LaidText* south = texts.Find(QStringLiteral("South Unit"));
    ASSERT_TRUE(north && south);
    EXPECT_EQ(north->anchor.y(), 0);
    EXPECT_LT(south->anchor.y(), 2 * QFontMetrics(south->font).height() + 2);
}

// Every text of the page inside it and clear of the others and of every
// line, in both faces, at the saved image's size, maximised and at larger
// and smaller windows; a year of a million acres gives the widest label.
TEST(FireSummaryPage, TextsStayApartAndInside)
{
    CFireSummary s = OneYear();
    s.m_nFirstYear = 1992;
    s.m_nYears = 24;
    s.m_pFires.assign(24, 0);
    s.m_pAcres.assign(24, 0.0);
    for (int y = 0; y < 24; ++y) {
        s.m_pFires[size_t(y)] = 5 + (y * 7) % 30;
        s.m_pAcres[size_t(y)] = 500.0 + 20000.0 * ((y * 5) % 11);
    }
    s.m_pAcres[5] = 1000000.0;
    // Months and classes sum to their totals; neighbouring bars differ much.
    s.m_nMonthFires[12] = 0;
    for (int m = 0; m < 12; ++m) {
        s.m_nMonthFires[m] = (m * 37) % 120;
        s.m_nMonthFires[12] += s.m_nMonthFires[m];
    }
    s.m_nSizeClass[7] = 0;
    for (int k = 0; k < 7; ++k) {
        s.m_nSizeClass[k] = (k * 53) % 200;
        s.m_nSizeClass[7] += s.m_nSizeClass[k];
    }
    s.m_nFireDays = 0;
    for (int k = 0; k < 10; ++k) {
        s.m_nFiresPerDay[k] = 30 - 3 * k;
        s.m_nFireDays += s.m_nFiresPerDay[k];
    }
    FireSummaryGraph g;
    g.m_pSummary = &s;
    g.OnInitialUpdate();
    for (QSize size : {QSize(800, 600), QSize(1600, 1000), QSize(640, 480), QSize(1000, 750)}) {
        EXPECT_EQ(DrawFaultsInEachFace(
                      [&](QPainter& dc, const QRect& r) { g.DrawGraph(dc, 0, 0, r.width(), r.height()); },
                      size, QPoint(0, 0)),
                  "")
            << size.width() << " x " << size.height();
    }

    // Neighbouring labels keep a visible gap ("9" and "10+" must not read
    // "910+"), and the widest acres figure keeps off the frame at 2/3 of the
    // width.
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        for (QSize size : {QSize(1000, 750), QSize(1600, 1000)}) {
            QImage image(size, QImage::Format_RGB32);
            TextRecorder texts;
            {
                QPainter dc(&image);
                g.DrawGraph(dc, 0, 0, size.width(), size.height());
            }
            const auto ink = [&](const QString& text, int fromX) {
                for (const LaidText& t : texts.m_texts)
                    if (t.text == text && t.escapement == 0 && t.anchor.x() > fromX)
                        return TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align);
                return QRect();
            };
            const int X2 = 2 * size.width() / 3;
            const QRect nine = ink(QStringLiteral("9"), X2), ten = ink(QStringLiteral("10+"), X2);
            ASSERT_FALSE(nine.isEmpty() || ten.isEmpty()) << face;
            EXPECT_GE(ten.left() - nine.right(), 3) << face << " " << size.width();
            const QRect million = ink(QStringLiteral("1000000 "), 0);
            ASSERT_FALSE(million.isEmpty()) << face;
            EXPECT_LE(million.right(), X2 - 4) << face << " " << size.width();
        }
    }

    // The lower graphs' titles keep 3 clear pixels from the labels above
    // them and 2 from the frame's bottom line.
    const QString titles[] = {QStringLiteral("Size Class"), QStringLiteral("Cause Class"),
                              QString::asprintf("Fires/F-Day(F-Days=%d)", s.m_nFireDays)};
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        for (QSize size : {QSize(800, 600), QSize(1600, 1000), QSize(640, 480), QSize(1000, 750)}) {
            LineRecordingDevice device(size);
            TextRecorder texts;
            {
                QPainter dc(&device);
                g.DrawGraph(dc, 0, 0, size.width(), size.height());
            }
            const auto ink = [](const LaidText& t) {
                return TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align, t.escapement);
            };
            for (const QString& title : titles) {
                const LaidText* t = texts.Find(title);
                ASSERT_TRUE(t) << title.toStdString();
                const QRect box = ink(*t).adjusted(-2, -2, 2, 2);
                for (const LaidText& o : texts.m_texts) {
                    EXPECT_TRUE(&o == t || !ink(*t).adjusted(-3, -3, 3, 3).intersects(ink(o)))
                        << title.toStdString() << " by " << o.text.toStdString() << "; " << face << ", "
                        << size.width() << " x " << size.height();
                }
                for (const DrawnLine& l : device.m_lines) {
                    EXPECT_FALSE(LineCrosses(l, box))
                        << title.toStdString() << " by a line at " << l.line.y1() << "; " << face << ", "
                        << size.width() << " x " << size.height();
                }
            }
        }
    }
}

// The labels under the last bars keep a space from their neighbours at
// full size ("9 Other", never "9Other"), and the saved 800 x 600 image
// writes every label under every bar, in each face.
TEST(FireSummaryPage, LastLabelsKeepASpaceAndTheSavedImageHoldsEveryLabel)
{
    CFireSummary s = OneYear();
    for (int k = 0; k < 9; ++k)
        s.m_nCauseClass[k] = 5;
    s.m_nOtherCauses = 5;
    FireSummaryGraph g;
    g.m_pSummary = &s;
    g.OnInitialUpdate();
    const auto ink = [](const LaidText& t) { return TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align); };
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (QSize size : {QSize(1600, 1000), QSize(1000, 750), QSize(800, 600)}) {
            const std::string where = std::string(face) + ", " + std::to_string(size.width()) + " x " +
                                      std::to_string(size.height());
            QImage image(size, QImage::Format_RGB32);
            TextRecorder texts;
            {
                QPainter dc(&image);
                g.DrawGraph(dc, 0, 0, size.width(), size.height());
            }
            // The last label of the cause graph (between X1 and X2) and of
            // the fire-day graph (right of X2), each after its "9".
            const int X1 = size.width() / 3, X2 = 2 * size.width() / 3;
            for (const auto& [last, from, to] : {std::tuple{QStringLiteral("Other"), X1, X2},
                                                 std::tuple{QStringLiteral("10+"), X2, size.width()}}) {
                const LaidText *nine = nullptr, *word = nullptr;
                for (const LaidText& t : texts.m_texts) {
                    if (t.escapement != 0 || t.anchor.x() < from || t.anchor.x() >= to)
                        continue;
                    if (t.text == QLatin1String("9"))
                        nine = &t;
                    if (t.text == last)
                        word = &t;
                }
                ASSERT_TRUE(nine && word) << last.toStdString() << " left out; " << where;
                const int space = std::max(TextSpace(nine->font), TextSpace(word->font));
                EXPECT_GE(ink(*word).left() - ink(*nine).right() - 1, space) << last.toStdString() << "; " << where;
            }
            // Every bar's label.
            QStringList labels;
            for (const char* letter : {"J", "F", "M", "A", "S", "O", "N", "D", "B", "C", "E", "G"})
                labels << QString::fromLatin1(letter);
            for (int k = 1; k <= 9; ++k)
                labels << QString::number(k);
            for (const QString& label : labels)
                EXPECT_NE(texts.Find(label), nullptr) << label.toStdString() << " left out; " << where;
            int leftOut = -1;
            g.Layout(0, 0, size.width(), size.height(), &leftOut);
            EXPECT_EQ(leftOut, 0) << where;
        }
    }
}

// The page's layout answers its least size without painting: at that
// size, drawn, every text is whole, apart, clear of the lines and in
// letters no smaller than the floor, with no label left out; a page that
// already holds keeps the size shown.
TEST(FireSummaryPage, LeastSizeFromTheLayoutHoldsWhenDrawn)
{
    CFireSummary s = OneYear();
    s.m_nFirstYear = 1980;
    s.m_nYears = 40;
    s.m_pFires.assign(41, 7);
    s.m_pAcres.assign(41, 123456.0);
    s.m_nOtherCauses = 12;
    s.m_nCauseClass[8] = 3;
    // No month or class of every fire: its count is written over its bar.
    s.m_nMonthFires[5] = 20;
    s.m_nMonthFires[6] = 40;
    s.m_nSizeClass[1] = 20;
    s.m_nSizeClass[2] = 40;
    FireSummaryGraph g;
    g.m_pSummary = &s;
    g.OnInitialUpdate();
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        for (QSize shown : {QSize(1600, 970), QSize(1070, 400), QSize(800, 300), QSize(420, 970), QSize(200, 150)}) {
            const QSize least = g.LeastSize(shown);
            const std::string where = std::string(face) + ", shown " + std::to_string(shown.width()) + " x " +
                                      std::to_string(shown.height()) + ", least " + std::to_string(least.width()) +
                                      " x " + std::to_string(least.height());
            EXPECT_TRUE(g.Holds(least)) << where;
            const QSize drawn = least.expandedTo(shown);
            EXPECT_EQ(DrawFaults([&](QPainter& dc, const QRect& r) { g.DrawGraph(dc, 0, 0, r.width(), r.height()); },
                                 drawn, QPoint(0, 0)),
                      "")
                << where;
            int leftOut = -1;
            g.Layout(0, 0, drawn.width(), drawn.height(), &leftOut);
            EXPECT_EQ(leftOut, 0) << where;
            if (g.Holds(shown)) {
                EXPECT_EQ(least, shown) << where;
            }
        }
    }
}

// At the size a window draws the page, texts side by side keep a space
// between them in each face: "9" and "10+" never read "910+", nor cause
// 8's count "1" and cause 9's "63" one number.
TEST(FireSummaryPage, TextsSideBySideKeepASpaceInEachFace)
{
    CFireSummary s = OneYear();
    s.m_nFirstYear = 1992;
    s.m_nYears = 24;
    s.m_pFires.assign(25, 3);
    s.m_pAcres.assign(25, 2500.0);
    for (int k = 0; k < 9; ++k)
        s.m_nCauseClass[k] = 4;
    s.m_nCauseClass[7] = 1;
    s.m_nCauseClass[8] = 63;
    s.m_nOtherCauses = 7;
    s.m_nMonthFires[12] = 99;
    for (int k = 0; k < 10; ++k)
        s.m_nFiresPerDay[k] = 12 - k;
    s.m_nFireDays = 75;
    FireSummaryGraph g;
    g.m_pSummary = &s;
    g.OnInitialUpdate();
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const QSize shown : {QSize(800, 300), QSize(1070, 400), QSize(420, 970), QSize(1600, 970)}) {
            const QSize drawn = g.LeastSize(shown).expandedTo(shown);
            const std::string where = std::string(face) + ", shown " + std::to_string(shown.width()) + " x " +
                                      std::to_string(shown.height()) + ", drawn " + std::to_string(drawn.width()) +
                                      " x " + std::to_string(drawn.height());
            QImage image(drawn, QImage::Format_RGB32);
            TextRecorder texts;
            {
                QPainter dc(&image);
                g.DrawGraph(dc, 0, 0, drawn.width(), drawn.height());
            }
            EXPECT_EQ(NearTextFaults(texts.m_texts), "") << where;
            for (const char* label : {"10+", "63"})
                EXPECT_NE(texts.Find(QString::fromLatin1(label)), nullptr) << label << " left out; " << where;
            // Cause 8's count, raised off its short bar to clear cause 9's,
            // stands a space above "63", not beside it.
            QRect one, big;
            int space = 0;
            for (const LaidText& t : texts.m_texts) {
                if (t.escapement != 900)
                    continue;
                const QRect ink = TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align, t.escapement);
                if (t.text == QLatin1String("1"))
                    one = ink;
                if (t.text == QLatin1String("63"))
                    big = ink;
                space = TextSpace(t.font);
            }
            ASSERT_FALSE(one.isNull() || big.isNull()) << where;
            EXPECT_TRUE(one.bottom() + space < big.top() || big.bottom() + space < one.top() ||
                        one.right() + space < big.left())
                << "\"1\" at " << one.left() << ", " << one.top() << " beside \"63\" at " << big.left() << ", "
                << big.top() << "; " << where;
        }
    }
}

TEST(FireSummaryPage, SavedImageIsAlways800By600)
{
    CFireSumDoc doc;
    auto summary = std::make_unique<CFireSummary>(OneYear());
    CFireSumView view;
    view.m_graph.m_pSummary = summary.get();
    view.m_graph.OnInitialUpdate();
    view.resize(300, 200);

    // The page drawn at 800 by 600 on white: what the saved file must hold.
    FireSummaryGraph page;
    page.m_pSummary = summary.get();
    page.OnInitialUpdate();
    QImage drawn(800, 600, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter dc(&drawn);
        page.DrawGraph(dc, 0, 0, 800, 600);
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("summary.png"));
    const FileDialogHook previous = SetFileDialogHook([&](const FileDialogRequest&) { return path; });
    view.OnFileSaveAs();
    SetFileDialogHook(previous);

    QImage saved(path);
    ASSERT_FALSE(saved.isNull()) << "no image written to " << path.toStdString();
    saved = saved.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(saved.size(), QSize(800, 600));
    // The drawing is there, not just a frame: a good share of the page is ink.
    int ink = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            if (saved.pixel(x, y) != QColor(Qt::white).rgb())
                ++ink;
    EXPECT_GT(ink, 800 * 600 / 50);
    // Pixel for pixel the page, whatever the window's size.
    EXPECT_TRUE(saved == drawn) << "the saved image differs from the page drawn at 800 by 600";
    EXPECT_NE(saved.pixel(400, 599), QColor(Qt::white).rgb()); // the lower frames' outline
}

} // namespace
