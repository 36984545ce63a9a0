// The fire summary page drawn into an image, with its texts recorded.
#include "fireanalysis/CFireSummary.h"
#include "fireanalysis/FireSummaryGraph.h"
#include "fireanalysis/ui/FireSummaryWindows.h"
#include "platform/draw/DrawTools.h"
#include "support/layout_fonts.h"
#include "platform/ui/FileDialog.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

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
    const DrawnText* july = nullptr;
    for (const DrawnText& t : texts.m_texts)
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
    const DrawnText* north = texts.Find(QStringLiteral("North Unit"));
    const DrawnText* south = texts.Find(QStringLiteral("South Unit"));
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
                for (const DrawnText& t : texts.m_texts)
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
            const auto ink = [](const DrawnText& t) {
                return TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align, t.escapement);
            };
            for (const QString& title : titles) {
                const DrawnText* t = texts.Find(title);
                ASSERT_TRUE(t) << title.toStdString();
                const QRect box = ink(*t).adjusted(-2, -2, 2, 2);
                for (const DrawnText& o : texts.m_texts) {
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
