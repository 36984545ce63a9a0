/*
 * Checks the drawn pocket card without a window or a database. CardEngine builds the statistics
 * and card options in memory, and Draw paints them onto a device that keeps each text with its
 * place and colour and discards lines and fills. The tests then look texts up, compare their boxes
 * with the expected layout, and make sure they neither overlap nor leave the page. Others render
 * the card to an image and save it, or look for texts that touch lines. Changes to an engine's
 * card must be made before it is prepared and drawn.
 */
#include "shell/ShellFixture.h"

#include "climatology/CClimAnalysis.h"
#include "database/CVantrelSet.h"
#include "output/ImageSaving.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "season/PocketCard.h"
#include "season/ui/CPocketCardDialog.h"
#include "season/ui/PocketCardWindows.h"
#include "support/drawing_face.h"
#include "support/layout_fonts.h"
#include "shell/ui/CommandIds.h"

#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEngine>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// ---- A paint device that records the texts drawn on it ----

struct SeenText
{
    QString text;
    QRectF box; // device coordinates, baseline from ascent to descent
    QColor colour;
    // Set when the transform has a rotation or shear part. The box is then the upright rectangle
    // around the slanted or vertical text.
    bool bTurned = false;
};

// Claims all features, so QPainter passes the transform on as state instead of applying it or
// falling back on emulation. That is why the engine has to follow transform and pen itself.
class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Only the parts flagged as changed are taken over; the others keep the value from the last
    // update.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyPen)
            m_pen = state.pen();
    }
    // Pictures, paths and polygons are swallowed. The base class breaks lines, rectangles and
    // ellipses down into these calls, so they end here as well.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // Qt gives the left end of the baseline, so the top lies one ascent above it. With p at y
        // 50, ascent 12 and descent 3, the box runs from 38 to 53 before the transform maps it to
        // the device.
        const QRectF local(p.x(), p.y() - item.ascent(), item.width(),
                           item.ascent() + item.descent());
        texts.push_back(
            {item.text(), m_transform.mapRect(local), m_pen.color(), m_transform.m12() != 0.0});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<SeenText> texts;

private:
    QTransform m_transform;
    QPen m_pen;
};

// Texts pile up over successive paintings, as beginning a new one does not clear them; the tests
// therefore take a new device for each drawing.
class RecordingDevice : public QPaintDevice
{
public:
    RecordingDevice(int width, int height) : m_width(width), m_height(height) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<SeenText>& Texts() const { return m_engine.texts; }
    // Matches the whole text exactly and gives the first one drawn, or null. The pointer leads
    // into the growing list, so it holds only until something more is drawn on the device.
    const SeenText* Find(const QString& text) const
    {
        for (const SeenText& t : m_engine.texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }

protected:
    // A fixed 96 dots per inch keeps fonts sized in points at the same pixel size whatever screen
    // the test runs on.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmWidthMM:
            // Pixels to millimetres at 96 dpi in whole numbers: 25.4 / 96 is 254 / 960, so 800
            // pixels give 211.
            return m_width * 254 / 960;
        case PdmHeightMM:
            return m_height * 254 / 960;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return 1;
        }
    }

private:
    int m_width, m_height;
    // Mutable because paintEngine() is const in Qt but has to hand out an engine that can be
    // written to.
    mutable RecordingEngine m_engine;
};

// An engine of a Burning Index card: `years` years of one-day periods from
// June 1 to June 30, values rising through the month.
std::unique_ptr<CClimAnalysis> CardEngine(int years, int firstYear = 2001)
{
    auto engine = std::make_unique<CClimAnalysis>(nullptr);
    engine->m_pStats = std::make_unique<CStatsTable>();
    // With no years there are no periods either, so the table stays empty.
    const int periods = years > 0 ? 30 : 0;
    for (int day = 1; day <= periods; ++day) {
        const DateTime start(firstYear, 6, day, 13, 0, 0);
        const DateTime end(firstYear + years - 1, 6, day, 13, 0, 0);
        CPeriodStats s(start, end);
        // The value is 20 + day + 3 per year: 21 on June 1 of the first year, 50 on June 30, and
        // 122 on June 30 of the 25th year. Tests place their fires by this formula.
        for (int y = 0; y < years; ++y)
            s.Add(20.0 + day + 3 * y, DateTime(firstYear + y, 6, day, 13, 0, 0));
        // Compute comes after the last Add, so the figures cover all the years, and before the
        // period is moved into the table.
        s.Compute();
        (*engine->m_pStats)[13].push_back(std::move(s));
        engine->m_pPeriodStart.push_back(start);
        engine->m_pPeriodEnd.push_back(end);
    }
    engine->m_nPeriods = periods;
    CPocketCardOptions& card = engine->m_pocketCard;
    // The same key under which the periods were filed above; with another one the card would not
    // point at these statistics.
    card.m_nIndexVar = 13;
    card.m_nPeriods = periods;
    card.m_strIndexVarName = QStringLiteral("Burning Index");
    card.m_strIndexShortName = QStringLiteral("BI");
    card.m_strAreaName = QStringLiteral("Basin");
    card.m_dCriticalPct = 0.9;
    card.m_nRyVal = 70, card.m_nYVal = 10, card.m_nGyVal = 20;
    card.m_nYear1 = static_cast<short>(firstYear);
    // Without years the second year stays at the first, whereas m_nEndYear below falls one short
    // of it, to 2000 for a start in 2001.
    card.m_nYear2 = static_cast<short>(firstYear + std::max(0, years - 1));
    card.m_nStartYear = firstYear;
    card.m_nEndYear = firstYear + years - 1;
    card.m_nPeriodLength = 1;
    card.m_strLine1 = QStringLiteral("Upper Basin");
    card.m_strRespAgency = QStringLiteral("County Fire");
    card.m_strStamp = QStringLiteral("VT+5.0 build 1 01/01/2026-12:00");
    // Too long for the footer on purpose, so that drawing has to shorten it.
    card.m_strDatabase = QStringLiteral(
        "/a/very/long/folder/name/that/does/not/fit/in/the/footer/at/all/project.vtdb");
    // The twenty letters without a space give the line breaking one long word to cope with.
    card.m_strPastExperience =
        QStringLiteral("Winds & low humidity in late June. ") + QString(20, QLatin1Char('x'));
    card.m_strFire1 = QStringLiteral("Ridge");
    card.m_dateFire1 = DateTime(firstYear, 6, 10, 0, 0, 0);
    // June 10 of the first year is 20 + 10 = 30, and June 12 below is 32, so both fires lie on
    // that year's values.
    card.m_dFire1Value = 30.0;
    card.m_strFire2 = QStringLiteral("Creek");
    card.m_dateFire2 = DateTime(firstYear, 6, 12, 0, 0, 0);
    card.m_dFire2Value = 32.0;
    return engine;
}

// Prepares the values from the engine as it stands now, so edits to the card count only if made
// before this call. The painter is ended before the texts are copied out.
std::vector<SeenText> Draw(RecordingDevice& device, const CClimAnalysis& engine)
{
    QPainter dc(&device);
    DrawPocketCard(dc, device.width(), device.height(), engine, PrepareCard(engine));
    dc.end();
    return device.Texts();
}

} // namespace

TEST(PocketCardDrawing, MainElementsAt800By600)
{
    const auto engine = CardEngine(25);
    RecordingDevice device(800, 600);
    Draw(device, *engine);
    // The card is laid out in quarters: W and H are the size of the upper left one, MY is where
    // the lower half starts, and W2 and H2 are the size of a lower one.
    const int W = 400, H = 300, MY = 300, W2 = 400, H2 = 300;

    const SeenText* title = device.Find(QStringLiteral("FIRE DANGER -- Basin"));
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->box.center().x(), W / 2, 1.5);
    EXPECT_NEAR(title->box.bottom(), H / 16, 6); // baseline at H/16, descent below

    // The legend runs in pieces, centred as one line, in its colours.
    const char* pieces[] = {
        "Maximum", ", ", "Average", ", and ", "90th Percentile", ", based on 25 years data"};
    std::vector<const SeenText*> legend;
    for (const char* piece : pieces) {
        legend.push_back(device.Find(QString::fromLatin1(piece)));
        ASSERT_NE(legend.back(), nullptr) << piece;
    }
    // Each piece must begin where the one before ends, within a pixel, so the line reads without
    // gaps although its parts are drawn separately.
    for (size_t i = 1; i < legend.size(); ++i)
        EXPECT_NEAR(legend[i]->box.left(), legend[i - 1]->box.right(), 1.0) << pieces[i];
    // The middle of the whole line, from the first piece's left edge to the last one's right edge,
    // lies at 200.
    EXPECT_NEAR((legend.front()->box.left() + legend.back()->box.right()) / 2, W / 2, 1.5);
    EXPECT_EQ(legend[2]->colour, QColor(0, 0, 204));
    EXPECT_EQ(legend[4]->colour, QColor(238, 0, 0));
    EXPECT_EQ(legend[5]->colour, QColor(0, 0, 0));

    const SeenText* years = device.Find(QStringLiteral("Years to Remember:"));
    ASSERT_NE(years, nullptr);
    // The box reaches down to the descent, so that is taken off to compare the baseline, expected
    // at 300 + 30 = 330.
    EXPECT_NEAR(years->box.bottom() - QFontMetricsF(QFont()).descent(), MY + H2 / 10, 6);
    ASSERT_NE(device.Find(QStringLiteral("2001")), nullptr);
    ASSERT_NE(device.Find(QStringLiteral("2025")), nullptr);
    // 25 years from 2001 end in 2025; the latest year is the one in red.
    EXPECT_EQ(device.Find(QStringLiteral("2025"))->colour, QColor(204, 0, 0));

    // The first period starts on the 1st: "Jun" left-aligned at the chart's
    // left edge, under both charts.
    int months = 0;
    for (const SeenText& t : device.Texts())
        if (t.text == QStringLiteral("Jun")) {
            ++months;
            EXPECT_NEAR(t.box.left(), W / 9, 1.0);
        }
    EXPECT_EQ(months, 2);

    const SeenText* design =
        device.Find(QStringLiteral("Design by NWCG Fire Danger Working Team"));
    ASSERT_NE(design, nullptr);
    // The right edge is expected at 800 - 400 / 40 = 790.
    EXPECT_NEAR(design->box.right(), 800 - W2 / 40, 1.0);
    // Its letters 2 pixels clear of the frame's bottom line at 599.
    EXPECT_NEAR(design->box.bottom(), 597, 1.0);

    // The database name is shortened in the middle to stay on the card.
    bool bDatabase = false;
    // Searched by its two ends, since how much is cut from the middle depends on the font's
    // widths. U+2026 is the ellipsis put in place of the cut part.
    for (const SeenText& t : device.Texts())
        if (t.text.startsWith(QLatin1String("(/a/")) &&
            t.text.endsWith(QLatin1String("project.vtdb)"))) {
            bDatabase = true;
            EXPECT_TRUE(t.text.contains(QChar(0x2026)));
            EXPECT_LE(t.box.right(), 800 - 8 + 1);
        }
    EXPECT_TRUE(bDatabase);

    EXPECT_NE(device.Find(QStringLiteral("Burning Index gives day-to-day fluctuations")), nullptr);
    EXPECT_NE(device.Find(QStringLiteral("Wind is part of BI calculation.")), nullptr);
    EXPECT_NE(device.Find(QStringLiteral("Ridge")), nullptr);
    EXPECT_NE(device.Find(QStringLiteral("-- Highest Burning Index by day")), nullptr);
    (void)H;
}

TEST(PocketCardDrawing, NoTextRunsIntoAnotherAtAnySize)
{
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        // Measurements mean nothing if the wanted face is not there, so the test stops on it.
        ASSERT_EQ(scoped.Missing(), "");
        for (const QSize size : {QSize(800, 600), QSize(850, 600), QSize(1100, 850)}) {
            auto engine = CardEngine(25);
            // Three fires on neighbouring days, their markers close together.
            CPocketCardOptions& card = engine->m_pocketCard;
            // June 11 with 31 falls right between the 30 of June 10 and the 32 of June 12.
            card.m_strFire3 = QStringLiteral("Carlton Complex");
            card.m_dateFire3 = DateTime(2001, 6, 11, 0, 0, 0);
            card.m_dFire3Value = 31.0;
            RecordingDevice device(size.width(), size.height());
            const std::vector<SeenText> texts = Draw(device, *engine);
            for (size_t i = 0; i < texts.size(); ++i) {
                // Turned texts are left out, as are blank ones, which have a box but show nothing.
                if (texts[i].bTurned || texts[i].text.trimmed().isEmpty())
                    continue;
                EXPECT_TRUE(QRectF(0, 0, size.width(), size.height()).contains(texts[i].box))
                    << texts[i].text.toStdString() << " at " << size.width();
                for (size_t j = i + 1; j < texts.size(); ++j) {
                    if (texts[j].bTurned || texts[j].text.trimmed().isEmpty())
                        continue;
                    // Both boxes shrink by a pixel on each side, so neighbours that merely touch
                    // do not count. A legend piece ending at 100 shrinks to 99 and the next one,
                    // starting at 100, to 101.
                    const QRectF a = texts[i].box.adjusted(1, 1, -1, -1);
                    const QRectF b = texts[j].box.adjusted(1, 1, -1, -1);
                    EXPECT_FALSE(a.intersects(b))
                        << texts[i].text.toStdString() << " / " << texts[j].text.toStdString()
                        << " at " << size.width() << ", " << face;
                }
            }
        }
    }
}

// A fire on a day whose value is -1 is marked at -1; a fire on a day of a
// year without values is not marked at all.
TEST(PocketCardDrawing, AFireOfAMinusOneDayIsMarked)
{
    const auto engine = CardEngine(1);
    // A day reaching below 0, so -1 lies on the chart.
    std::vector<CPeriodStats>& stats = (*engine->m_pStats)[13];
    // The list counts from 0, so entry 19 is June 20. The replacement keeps that period's dates,
    // and its only value, -5, pulls the chart's range below zero.
    CPeriodStats cold(stats[19].m_dtStart, stats[19].m_dtEnd);
    cold.Add(-5.0, DateTime(2001, 6, 20, 13, 0, 0));
    cold.Compute();
    stats[19] = std::move(cold);
    CPocketCardOptions& card = engine->m_pocketCard;
    card.m_strFire2 = QStringLiteral("Dry");
    card.m_dateFire2 = DateTime(2001, 6, 21, 0, 0, 0);
    card.m_dFire2Value = std::nullopt;
    card.m_strFire3 = QStringLiteral("Cold");
    card.m_dateFire3 = DateTime(2001, 6, 20, 0, 0, 0);
    // -1 is an ordinary value here; a fire without a value is told by the empty optional, as with
    // "Dry" above.
    card.m_dFire3Value = -1.0;
    RecordingDevice device(800, 600);
    Draw(device, *engine);
    EXPECT_NE(device.Find(QStringLiteral("Ridge")), nullptr);
    EXPECT_NE(device.Find(QStringLiteral("Cold")), nullptr);
    EXPECT_EQ(device.Find(QStringLiteral("Dry")), nullptr);
}

TEST(PocketCardDrawing, FewOrNoYearsStillDraw)
{
    // One year: the count in red between black pieces.
    const auto one = CardEngine(1);
    // A fire on a day its year has no value for is left off the chart.
    one->m_pocketCard.m_strFire3 = QStringLiteral("Dry");
    one->m_pocketCard.m_dateFire3 = DateTime(2001, 6, 15, 0, 0, 0);
    one->m_pocketCard.m_dFire3Value = std::nullopt;
    RecordingDevice device(800, 600);
    Draw(device, *one);
    EXPECT_NE(device.Find(QStringLiteral("Ridge")), nullptr);
    EXPECT_EQ(device.Find(QStringLiteral("Dry")), nullptr);
    // With 25 years this ending is one piece; with a single year it is split in three so that the
    // count can have its own colour.
    ASSERT_NE(device.Find(QStringLiteral(", based on ")), nullptr);
    ASSERT_NE(device.Find(QStringLiteral("1")), nullptr);
    EXPECT_EQ(device.Find(QStringLiteral("1"))->colour, QColor(238, 0, 0));
    EXPECT_NE(device.Find(QStringLiteral(" years data")), nullptr);

    // No statistics at all: the frame, the texts and an empty chart.
    const auto none = CardEngine(0);
    // Goes further than an empty table: the pointer itself is null, and drawing must cope with
    // that.
    none->m_pStats.reset();
    RecordingDevice empty(800, 600);
    Draw(empty, *none);
    EXPECT_NE(empty.Find(QStringLiteral("FIRE DANGER -- Basin")), nullptr);
    // The 10% is what lies above the critical 0.9, and the range reads backwards because zero
    // years put the end year at 2001 - 1.
    EXPECT_NE(empty.Find(QStringLiteral("-- 10% of the 0 days from 2001 - 2000")), nullptr);
}

TEST(PocketCardImage, SavedAs800By600InTheFormatOfTheExtension)
{
    QTemporaryDir dir;
    const auto engine = CardEngine(5);
    const QImage image = RenderPocketCard(*engine, PrepareCard(*engine), 800, 600);
    ASSERT_EQ(image.size(), QSize(800, 600));
    struct Case
    {
        const char* name;
        QByteArray magic;
    };
    // The first bytes of the file show which format was really written, whatever its extension
    // says; reading the size back shows that the file can be opened as an image.
    for (const Case& c :
         {Case{"card.png", QByteArray("\x89PNG")}, Case{"card.gif", QByteArray("GIF8")},
          Case{"card.bmp", QByteArray("BM")}}) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(SaveBitmapAsImage(image, path)) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(8).startsWith(c.magic)) << c.name;
        file.close();
        EXPECT_EQ(QImageReader(path).size(), QSize(800, 600)) << c.name;
    }
    // A card image that cannot be made fails the save and keeps the old file.
    const QString old = dir.filePath(QStringLiteral("old.png"));
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    // Closed so that the bytes are on disk before the save is tried on the same path.
    file.close();
    // A width of 0 gives a null image. Saving it must report failure before the existing file is
    // truncated, which the unchanged "keep" proves.
    EXPECT_TRUE(RenderPocketCard(*engine, PrepareCard(*engine), 0, 600).isNull());
    EXPECT_FALSE(SaveBitmapAsImage(RenderPocketCard(*engine, PrepareCard(*engine), 0, 600), old));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep"));
}

// Every text of the card inside it, clear of the others and of every line,
// in both faces, at the window's size, the saved image's and printed pages;
// with two and with three fires on one date at the chart's right frame,
// their values on a year's curve, and with one of them far below it.
TEST(PocketCardDrawing, TextsKeepClearOfLinesAndOfEachOther)
{
    struct Fire
    {
        const char* name;
        int day;
        double value;
    };
    // June 30 has 50 and June 29 has 49 in the first year, so those markers sit on its curve at
    // the right end, where names have little room. The 8 in the last case lies under the lowest
    // value of the statistics, 21.
    const struct
    {
        const char* name;
        std::vector<Fire> fires;
    } cases[] = {
        {"two on one date", {{"RIDGE 2", 30, 50.0}, {"SALT CREEK", 30, 50.0}, {"BASIN", 6, 26.0}}},
        {"three on one date", {{"RIDGE 2", 29, 49.0}, {"SALT CREEK", 29, 49.0}, {"BASIN FLATS", 29, 49.0}}},
        {"three, one lower", {{"RIDGE 2", 30, 50.0}, {"SALT CREEK", 30, 50.0}, {"BASIN FLATS", 30, 8.0}}},
    };
    for (const auto& c : cases) {
        auto engine = CardEngine(25);
        CPocketCardOptions& card = engine->m_pocketCard;
        // The card has separate fields for each fire; the arrays let the loop below fill them by
        // index. Each case lists three fires, so both fires set by CardEngine are replaced.
        QString* names[3] = {&card.m_strFire1, &card.m_strFire2, &card.m_strFire3};
        DateTime* dates[3] = {&card.m_dateFire1, &card.m_dateFire2, &card.m_dateFire3};
        std::optional<double>* fireValues[3] = {&card.m_dFire1Value, &card.m_dFire2Value, &card.m_dFire3Value};
        for (size_t n = 0; n < c.fires.size(); ++n) {
            *names[n] = QString::fromLatin1(c.fires[n].name);
            *dates[n] = DateTime(2001, 6, c.fires[n].day, 0, 0, 0);
            *fireValues[n] = c.fires[n].value;
        }
        // Prepared once, after the fires are set, and used for all sizes, as page size only enters
        // when drawing.
        const PocketCardValues values = PrepareCard(*engine);
        for (const QSize size : {QSize(850, 600), QSize(800, 600), QSize(1100, 850), QSize(3200, 2450)}) {
            // The helper calls the lambda with a painter and a page rectangle and returns the
            // faults as text, so an empty string means none, and a failure prints what collided.
            EXPECT_EQ(DrawFaultsInEachFace(
                          [&](QPainter& dc, const QRect& r) {
                              DrawPocketCard(dc, r.width(), r.height(), *engine, values);
                          },
                          size, QPoint(0, 0)),
                      "")
                << c.name << ", " << size.width() << " x " << size.height();
        }
    }
}
