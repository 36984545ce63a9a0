#include "shell/ShellFixture.h"

#include "hourly/DiurnalReport.h"
#include "hourly/ui/DiurnalWindows.h"
#include "output/graph_window_texts.h"
#include "platform/draw/DrawTools.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinApp.h"
#include "support/graph_pane_faults.h"
#include "support/layout_fonts.h"
#include "support/least_size_faults.h"

#include <QFontMetrics>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kWDir = 23;

// A graph of a variable's hourly values, named for the table of cases.
struct GraphCase
{
    const char* name;
    const DiurnalGraphData& data;
    int variable;
    QString varName;
};

// The wind directions' axis, each code in turn over the day.
DiurnalGraphData WindDirections()
{
    DiurnalGraphData wind;
    wind.max = 9;
    wind.step = 1;
    for (size_t h = 0; h < 24; ++h)
        wind.value[h] = double(h % 9);
    return wind;
}

DiurnalRunInfo Info()
{
    DiurnalRunInfo info;
    info.startYear = info.endYear = 2010;
    info.created = DateTime(2024, 3, 5, 14, 7, 0);
    info.observations = 3;
    info.station = QStringLiteral("ST1 - Alpha");
    info.model = QStringLiteral("7G1PE2");
    return info;
}

class DiurnalWindowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        Main()->resize(1600, 1000);
    }

    void TearDown() override
    {
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            w->close();
        Flush();
        ShellTest::TearDown();
    }

    // A diurnal window of one variable over ten years of hours, opened as
    // the dialog opens it.
    CDiurnalFrame* Open(int variable, const QString& name)
    {
        DocTemplate* tmpl = WinApp::Get()->FindTemplate(QStringLiteral("DiurnalView"));
        auto* doc = tmpl ? qobject_cast<CDiurnalDoc*>(tmpl->CreateNewDocument()) : nullptr;
        if (!doc)
            return nullptr;
        auto analysis = std::make_unique<CDiurnalAnalysis>();
        analysis->m_pDays[size_t(variable)] = std::make_unique<CDiurnalAnalysis::DayArray>();
        for (size_t day = 0; day < CDiurnalAnalysis::kDays; ++day) {
            for (size_t hour = 0; hour < 24; ++hour) {
                CStatBucket& bucket = (*analysis->m_pDays[size_t(variable)])[day].m_hours[hour];
                for (int year = 0; year < 10; ++year)
                    bucket.Add(variable == kWDir ? double((hour + day + size_t(year)) % 9)
                                                 : 40 + 30 * std::sin(double(hour) / 4) + year);
                bucket.Finalize();
            }
        }
        doc->m_pAnalysis = std::move(analysis);
        doc->m_info = Info();
        doc->m_info.station = QStringLiteral("452701 - Saddle Mountain");
        doc->m_info.startYear = 2011;
        doc->m_info.endYear = 2020;
        doc->m_info.endMonth = 12;
        doc->m_info.endDay = 31;
        doc->m_info.observations = 87600;
        auto* frame = qobject_cast<CDiurnalFrame*>(tmpl->CreateNewFrame(doc));
        if (!frame)
            return nullptr;
        frame->m_nVariableIndex = variable;
        frame->m_strVariableName = name;
        tmpl->InitialUpdateFrame(frame, doc);
        return frame;
    }
};

} // namespace

TEST(DiurnalGraph, WindLabelsAndTexts)
{
    CDiurnalAnalysis e;
    e.m_pDays[kWDir] = std::make_unique<CDiurnalAnalysis::DayArray>();
    for (double code : {3.0, 3.0, 1.0})
        (*e.m_pDays[kWDir])[0].m_hours[0].Add(code);
    for (Day& d : *e.m_pDays[kWDir])
        for (CStatBucket& b : d.m_hours)
            b.Finalize();
    const DiurnalGraphData g = DiurnalGraphValues(e, kWDir);
    EXPECT_EQ(g.max, 9);
    EXPECT_EQ(g.value[0], 3.0);

    QImage image(640, 480, QImage::Format_RGB32);
    TextRecorder texts;
    QPainter dc(&image);
    DrawDiurnalGraph(dc, 0, 0, 640, 480, g, kWDir, QStringLiteral("Wind Dir"), Info(),
                     QStringLiteral("20230127"));
    dc.end();
    const LaidText* calm = texts.Find(QStringLiteral("Calm"));
    const LaidText* north = texts.Find(QStringLiteral("N"));
    ASSERT_TRUE(calm && north);
    EXPECT_GT(calm->anchor.y(), north->anchor.y());
    EXPECT_TRUE(texts.Find(QStringLiteral("2010")));
    EXPECT_TRUE(texts.Find(QStringLiteral("Mode Wind Dir")));
    EXPECT_TRUE(texts.Find(QStringLiteral("3 Wx Observations")));
    EXPECT_TRUE(texts.Find(QStringLiteral("VT+5.0 build 20230127 03/05/2024-14:07")));
    EXPECT_FALSE(texts.Find(QStringLiteral("Model: 7G1PE2")));
}

// An hour without observations is not calm: the wind directions' curve
// runs through the hours observed only, and does not fall to "Calm" after
// them.
TEST(DiurnalGraph, HoursWithoutObservationsAreNotCalm)
{
    DiurnalGraphData g;
    g.max = 9;
    g.step = 1;
    g.value[0] = 3.0; // SE at 0:00 and 1:00, the other hours unobserved
    g.value[1] = 3.0;
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    TextRecorder texts;
    {
        QPainter dc(&image);
        DrawDiurnalGraph(dc, 0, 0, 640, 480, g, kWDir, QStringLiteral("Wind Dir"), Info(),
                         QStringLiteral("20230127"));
    }
    const auto* hour0 = texts.Find(QStringLiteral("0"));
    const auto* hour2 = texts.Find(QStringLiteral("2"));
    const auto* calm = texts.Find(QStringLiteral("Calm"));
    const auto* southEast = texts.Find(QStringLiteral("SE"));
    ASSERT_TRUE(hour0 && hour2 && calm && southEast);
    // From hour 1 to hour 2, between the observed level and calm: nothing.
    const int hour1 = (hour0->anchor.x() + hour2->anchor.x()) / 2;
    int drawn = 0;
    for (int x = hour1 + 3; x <= hour2->anchor.x() - 3; ++x)
        for (int y = southEast->anchor.y() + 3; y <= calm->anchor.y() - 3; ++y)
            drawn += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(drawn, 0);
}

// Titles, labels and texts clear of each other and of every line, with the
// curve at the axis top under the titles: at the opening pane, the saved
// image, a maximised pane and a maximised window, under both faces.
TEST(DiurnalGraph, TextsStayApartAndInside)
{
    DiurnalGraphData peak;
    peak.max = 100;
    peak.step = 10;
    for (size_t h = 0; h < 24; ++h)
        peak.value[h] = 50 + 50 * std::cos((double(h) - 12) * 3.14159 / 12);
    DiurnalGraphData flat = peak;
    flat.value.fill(100);
    const DiurnalGraphData wind = WindDirections();
    DiurnalRunInfo info = Info();
    info.station = QStringLiteral("452701 - Saddle Mountain");
    info.endYear = 2020;
    info.startMonth = 6;
    info.startDay = 1;
    info.endMonth = 8;
    info.endDay = 31;
    const GraphCase cases[] = {
        {"curve at the top at noon", peak, 6, QStringLiteral("Temperature")},
        {"curve along the top", flat, 6, QStringLiteral("Temperature")},
        {"wind directions", wind, kWDir, QStringLiteral("Wind Dir")},
    };
    for (const auto& c : cases) {
        for (QSize size : {QSize(440, 470), QSize(640, 480), QSize(1000, 950), QSize(1600, 1000)}) {
            EXPECT_EQ(DrawFaultsInEachFace(
                          [&](QPainter& dc, const QRect& r) {
                              DrawDiurnalGraph(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1, c.data,
                                               c.variable, c.varName, info, QStringLiteral("20230127"));
                          },
                          size),
                      "")
                << c.name << ", " << size.width() << " x " << size.height();
        }
    }
    // The title lines keep a line's gap between them (a fifth of the font's
    // height, at least four rows) and two clear rows under the window's frame.
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (QSize size : {QSize(440, 470), QSize(640, 480), QSize(1600, 1000)}) {
            QImage image(size, QImage::Format_RGB32);
            TextRecorder texts;
            QPainter dc(&image);
            DrawDiurnalGraph(dc, 0, 0, size.width(), size.height(), peak, 6, QStringLiteral("Temperature"), info,
                             QStringLiteral("20230127"));
            dc.end();
            int above = 0; // the frame's row
            for (const QString& title : {info.station, QStringLiteral("2010 - 2020"), QStringLiteral("6/1 - 8/31")}) {
                const LaidText* t = texts.Find(title);
                ASSERT_TRUE(t) << title.toStdString();
                const QRect ink = TextInkRect(t->font, t->anchor.x(), t->anchor.y(), t->text, t->align);
                const int lineGap = std::max(4, QFontMetrics(t->font).height() / 5);
                EXPECT_GE(ink.top() - above - 1, above == 0 ? 2 : lineGap)
                    << face << ", " << title.toStdString() << " at " << size.width() << " x " << size.height();
                above = ink.bottom();
            }
        }
    }
}

// The window at the sizes a user gives it, in both faces, for a variable
// with the model line, one without it and the wind directions: every text
// readable and apart from the others and the lines, and every one there
// unless the graph scrolls.
TEST_F(DiurnalWindowTest, EveryTextReadableOrTheGraphScrolls)
{
    const struct
    {
        int variable;
        const char* name;
    } variables[] = {{0, "Temperature"}, {12, "Energy Release Component"}, {kWDir, "Wind Direction"}};
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        ASSERT_EQ(scoped.Missing(), "");
        for (const auto& v : variables) {
            CDiurnalFrame* frame = Open(v.variable, QString::fromLatin1(v.name));
            ASSERT_NE(frame, nullptr);
            for (const QSize size : kGraphWindowSizes) {
                ShowAtSize(*frame, size);
                EXPECT_EQ(PaneFaults(*frame->GetGraphView()), "") << face << ", " << v.name << ", " << WindowSizeName(size);
            }
            frame->close();
            Flush();
        }
    }
}

// The graph pane at the sizes users give the window, in each face, for a
// variable with the model line and the wind directions: every text whole,
// apart and reachable by scrolling.
TEST_F(DiurnalWindowTest, EveryTextWholeApartAndReachableAtEverySize)
{
    Main()->resize(1700, 1100);
    for (const auto& [variable, name] : {std::pair{12, "Energy Release Component"}, std::pair{kWDir, "Wind Direction"}}) {
        CDiurnalFrame* frame = Open(variable, QString::fromLatin1(name));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(GraphWindowFaults(*frame, *frame->GetGraphView()), "") << name;
        frame->close();
        Flush();
    }
}

// For each window size users give the graph, and the pane a tall narrow
// window shows, in each face: the least size its layout answers holds every
// text whole, clear of the lines and a space off a text on its row ("Hour
// of Day" and "87600 Wx Observations" read as one in the tall narrow pane),
// with the model line and for the wind directions.
TEST(DiurnalGraph, LeastSizeHoldsForEveryWindow)
{
    DiurnalGraphData erc;
    erc.max = 60;
    erc.step = 5;
    for (size_t h = 0; h < 24; ++h)
        erc.value[h] = 30 + 25 * std::sin(double(h) / 4);
    const DiurnalGraphData wind = WindDirections();
    DiurnalRunInfo info = Info();
    info.station = QStringLiteral("452701 - Saddle Mountain");
    info.startYear = 2011;
    info.endYear = 2020;
    info.observations = 87600;
    const GraphCase cases[] = {
        {"with the model line", erc, 12, QStringLiteral("Energy Release Component")},
        {"wind directions", wind, kWDir, QStringLiteral("Wind Direction")}};
    const QString build = QStringLiteral("20230127");
    for (const auto& c : cases) {
        EXPECT_EQ(LeastSizeFaults(
                      [&](QSize shown) {
                          return DiurnalGraphLeastSize(shown, c.data, c.variable, c.varName, info,
                                                       build);
                      },
                      [&](QPainter& dc, const QRect& r) {
                          DrawDiurnalGraph(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1,
                                           c.data, c.variable, c.varName, info, build);
                      },
                      {{1600, 970}, {1070, 400}, {800, 300}, {420, 970}, {369, 928}}),
                  "")
            << c.name;
    }
}
