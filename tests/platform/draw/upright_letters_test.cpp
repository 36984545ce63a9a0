#include "platform/draw/DrawTools.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace ul {

// Sans faces with an italic (two with no condensed or expanded style of
// their own), where a machine has them.
const char* const kFaces[] = {"DejaVu Sans", "Liberation Sans", "Nimbus Sans"};
const int kStretches[] = {60, 150};

// The font in the face, or a default font when the machine lacks it.
QFont FaceFont(const QString& face, bool& present)
{
    QFont font(face);
    font.setPixelSize(60);
    // A family several foundries make reads "Nimbus Sans [foundry]".
    const QString found = QFontInfo(font).family();
    present = found == face || found.startsWith(face + QStringLiteral(" ["));
    return font;
}

// Each face the machine has, with its font.
std::vector<std::pair<const char*, QFont>> PresentFaces()
{
    std::vector<std::pair<const char*, QFont>> faces;
    for (const char* face : kFaces) {
        bool present = false;
        const QFont font = FaceFont(QString::fromLatin1(face), present);
        if (present) {
            faces.emplace_back(face, font);
        }
    }
    return faces;
}

QImage Drawn(const QFont& font, const QString& text, QPoint anchor, int align)
{
    QImage image(900, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter dc(&image);
    BeginGraphPainting(dc);
    dc.setPen(Qt::black);
    dc.setFont(font);
    DrawAnchoredText(dc, anchor.x(), anchor.y(), text, align);
    return image;
}

bool Inked(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 200;
}

QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (Inked(image, x, y)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// The first inked column of a row.
int LeftInk(const QImage& image, int y)
{
    for (int x = 0; x < image.width(); ++x) {
        if (Inked(image, x, y)) {
            return x;
        }
    }
    return -1;
}

} // namespace ul

// A stem drawn widened or narrowed stands straight (an italic leans by a
// fifth of its height), at the stretched width of the upright face's stem.
TEST(UprightLetters, WidenedAndNarrowedLettersStayUpright)
{
    for (const auto& [face, own] : ul::PresentFaces()) {
        const QRect ownInk = ul::InkBox(ul::Drawn(own, QStringLiteral("l"), {100, 120}, TA_LEFT | TA_BASELINE));
        for (const int stretch : ul::kStretches) {
            SCOPED_TRACE(testing::Message() << face << " at " << stretch << "%");
            QFont font = own;
            SetUprightStretch(font, stretch);
            const QImage image = ul::Drawn(font, QStringLiteral("l"), {100, 120}, TA_LEFT | TA_BASELINE);
            const QRect ink = ul::InkBox(image);
            ASSERT_FALSE(ink.isEmpty());
            const int upper = ul::LeftInk(image, ink.top() + ink.height() / 4);
            const int lower = ul::LeftInk(image, ink.bottom() - ink.height() / 4);
            EXPECT_LE(std::abs(upper - lower), 1) << upper << " above, " << lower << " below";
            EXPECT_LE(std::abs(ink.height() - ownInk.height()), 1) << ink.height();
            EXPECT_LE(std::abs(ink.width() - ownInk.width() * stretch / 100), 1) << ink.width();
        }
    }
}

// What the font measures is what is drawn: the ink box and the advance an
// anchor goes by, widened and narrowed alike.
TEST(UprightLetters, MeasuredInkIsTheDrawnInk)
{
    const QString text = QStringLiteral("Wind 42 mph");
    for (const auto& [face, own] : ul::PresentFaces()) {
        for (const int stretch : ul::kStretches) {
            for (const int align : {TA_LEFT | TA_BASELINE, TA_RIGHT | TA_TOP, TA_CENTER | TA_BOTTOM}) {
                SCOPED_TRACE(testing::Message() << face << " at " << stretch << "%, align " << align);
                QFont font = own;
                SetUprightStretch(font, stretch);
                const QPoint anchor = (align & TA_CENTER) == TA_CENTER ? QPoint(450, 80)
                                      : (align & TA_RIGHT)             ? QPoint(860, 30)
                                                                       : QPoint(20, 120);
                const QRect drawn = ul::InkBox(ul::Drawn(font, text, anchor, align));
                const QRect measured = DrawnTightRect(font, text)
                                           .translated(AnchorOffset(QFontMetrics(font), text, align))
                                           .translated(anchor);
                EXPECT_LE(std::abs(drawn.left() - measured.left()), 1) << drawn.left() << " " << measured.left();
                EXPECT_LE(std::abs(drawn.right() - measured.right()), 1) << drawn.right() << " " << measured.right();
                EXPECT_LE(std::abs(drawn.top() - measured.top()), 1) << drawn.top() << " " << measured.top();
                EXPECT_LE(std::abs(drawn.bottom() - measured.bottom()), 1) << drawn.bottom() << " " << measured.bottom();
            }
        }
    }
}

// The digit height the floor checks is never more than a digit paints,
// wherever across a pixel it lands: a text's letters start at fractions of
// a pixel, and a thin stroke rendered at one of them can lose a row.
TEST(UprightLetters, DigitHeightHoldsAtEveryFractionOfAPixel)
{
    for (const auto& [face, own] : ul::PresentFaces()) {
        for (const int px : {8, 9, 10, 11}) {
            for (const int stretch : {60, 100, 105, 125, 150}) {
                for (const QFont::Weight weight : {QFont::Normal, QFont::Bold}) {
                    QFont font = own;
                    font.setPixelSize(px);
                    font.setWeight(weight);
                    SetUprightStretch(font, stretch);
                    const int measured = PaintedDigitHeight(font);
                    for (char digit = '0'; digit <= '9'; ++digit) {
                        for (int eighth = 0; eighth < 8; ++eighth) {
                            QImage image(40, 30, QImage::Format_RGB32);
                            image.fill(Qt::white);
                            {
                                QPainter dc(&image);
                                BeginGraphPainting(dc);
                                dc.setPen(Qt::black);
                                dc.setFont(font);
                                dc.translate(eighth / 8.0, 0.0);
                                DrawAnchoredText(dc, 10, 20, QString(QLatin1Char(digit)), TA_LEFT | TA_BASELINE);
                            }
                            std::vector<int> strength;
                            for (int y = 0; y < image.height(); ++y) {
                                for (int x = 0; x < image.width(); ++x) {
                                    strength.push_back(255 - qGray(image.pixel(x, y)));
                                }
                            }
                            EXPECT_GE(RealInkRows(strength, image.width(), image.height()), measured)
                                << face << " " << px << " px at " << stretch << "%, weight " << weight << ", '"
                                << digit << "' " << eighth << "/8 px across";
                        }
                    }
                }
            }
        }
    }
}
