#include "platform/draw/LaidText.h"

#include "platform/draw/DrawTools.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QLatin1Char>
#include <QPainter>

#include <utility>

namespace {

// The ink of a text anchored at (0, 0).
QRect MeasureInk(const QFont& font, const QString& text, int align, int escapement)
{
    const QFontMetrics metrics(font);
    // The tight box reaches back over leading blanks ("%5.0f " labels):
    // the ink starts past them.
    qsizetype blanks = 0;
    while (blanks < text.size() && text[blanks].isSpace()) {
        ++blanks;
    }
    QRect ink = DrawnTightRect(font, text.mid(blanks));
    if (ink.isEmpty()) {
        return {};
    }
    ink.translate(metrics.horizontalAdvance(text.left(blanks)), 0);
    // The same offsets from the anchor as DrawAnchoredText.
    ink.translate(AnchorOffset(metrics, text, align));
    if (escapement == 900) {
        // Turned a quarter left about the anchor: (u, v) lands on (v, -u).
        return QRect(QPoint(ink.top(), -ink.right()), QPoint(ink.bottom(), -ink.left()));
    }
    return ink;
}

// A measured ink, for the face the font resolves to (substitutions may
// change it).
struct InkKey
{
    QFont font;
    QString face;
    QString text;
    int align;
    int escapement;
    bool operator==(const InkKey& o) const
    {
        return align == o.align && escapement == o.escapement && text == o.text && face == o.face && font == o.font;
    }
};

size_t qHash(const InkKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.face, key.text, key.align, key.escapement);
}

} // namespace

QRect TextInkRect(const QFont& font, int x, int y, const QString& text, int align, int escapement)
{
    // Layouts measure the same texts in the same few fonts again and again.
    const QFontInfo info(font);
    InkKey key{font, info.family() + QLatin1Char('|') + info.styleName(), text, align, escapement};
    // A thread's own, as fonts are; kept past the fonts' engines at exit.
    thread_local auto* known = new QHash<InkKey, QRect>;
    const auto found = known->constFind(key);
    if (found != known->constEnd()) {
        return found->isEmpty() ? QRect() : found->translated(x, y);
    }
    const QRect ink = MeasureInk(font, text, align, escapement);
    if (known->size() >= 16384) {
        known->clear();
    }
    known->insert(std::move(key), ink);
    return ink.isEmpty() ? QRect() : ink.translated(x, y);
}

LaidText LayText(const QFont& font, int x, int y, const QString& text, int align, int escapement)
{
    return {text, QPoint(x, y), align, escapement, font, TextInkRect(font, x, y, text, align, escapement)};
}

void DrawLaidTexts(QPainter& dc, const std::vector<LaidText>& texts)
{
    const QFont previous = dc.font();
    for (const LaidText& t : texts) {
        dc.setFont(t.font);
        DrawAnchoredText(dc, t.anchor.x(), t.anchor.y(), t.text, t.align, t.escapement);
    }
    dc.setFont(previous);
}
