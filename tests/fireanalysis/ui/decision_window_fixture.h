#pragma once

// Decision points windows opened from made-up fire statistics.

#include "fireanalysis/CFireStats.h"
#include "fireanalysis/DecisionPointClasses.h"
#include "fireanalysis/DecisionPointGraphs.h"
#include "fireanalysis/ui/CDPDoc.h"
#include "fireanalysis/ui/CDPFrame.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinApp.h"
#include "support/layout_fonts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace dptest {

// A hundred ERC classes of one station: every class has days, ten have
// fire days, two large fire days.
inline CFireStats* Stats(const QString& site, const QString& stationLine)
{
    auto* s = new CFireStats("ERC", 100, 10, 2, 0, false, 13);
    std::iota(s->m_pAllDays.begin(), s->m_pAllDays.end(), 1.0);
    for (int i = 0; i < 10; ++i)
        s->m_pFireDays[size_t(i)] = 10.0 * (i + 1);
    s->m_pLargeFireDays = {50, 100};
    s->m_strSite = site;
    s->m_strVarShortName = "ERC";
    s->m_pStationLines = {stationLine};
    return s;
}

// Opens the decision points window of stats; the newest such window, or
// null when none opened.
inline CDPFrame* OpenWindow(CFireStats* stats)
{
    EXPECT_TRUE(OpenDecisionPoints(stats));
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    DocTemplate* t = WinApp::Get()->FindTemplate(QStringLiteral("DPView"));
    auto* doc = t && !t->GetDocuments().isEmpty() ? qobject_cast<CDPDoc*>(t->GetDocuments().last()) : nullptr;
    return doc ? qobject_cast<CDPFrame*>(doc->GetFrames().value(0)) : nullptr;
}

// A graph drawn into a window's rectangle.
using WindowDraw = std::function<void(QPainter&, const QRect&)>;

// Draws graph, kept by reference, to fill the rectangle: its right and
// bottom lines the rectangle's own.
template <class Graph>
WindowDraw InWindow(const Graph& graph)
{
    return [&graph](QPainter& dc, const QRect& r) {
        graph.DrawGraph(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    };
}

// The default classes of stats.
inline DecisionPointClasses DefaultClasses(CFireStats* stats)
{
    DecisionPointClasses d;
    d.m_pStats = stats;
    d.SetDefaultClasses();
    return d;
}

// The percentile and probability graphs of classes with their draws, in
// that order. The draws point into the object, so it is never copied.
struct PercentileAndProbability
{
    explicit PercentileAndProbability(const DecisionPointClasses& classes)
    {
        pcnt.m_pDoc = &classes;
        prob.m_pDoc = &classes;
    }
    PercentileAndProbability(const PercentileAndProbability&) = delete;
    PercentileAndProbability& operator=(const PercentileAndProbability&) = delete;

    CDPPcntGraph pcnt;
    CDPProbGraph prob;
    const WindowDraw draws[2] = {InWindow(pcnt), InWindow(prob)};
};

// The legend of a percentile or probability graph drawn into a window of
// the size, in each face: each row's text 2 clear pixels from every other
// (rows that touch read as one), 3 clear rows above the frame's bottom line
// and 2 right of its left line. The faults, one line each.
inline std::string LegendFaults(const std::function<void(QPainter&, const QRect&)>& draw, QSize size)
{
    const QStringList names = {"All Days", "Fire Day", "Large Fire Day", "Multi Fire Day"};
    std::string faults;
    for (const char* face : kLayoutFaces) {
        ScopedDrawingFace scoped(face);
        if (!scoped.Missing().empty())
            return scoped.Missing();
        const QRect window(kLayoutOrigin, size);
        QImage image(size + QSize(14, 10), QImage::Format_RGB32);
        TextRecorder recorder;
        {
            QPainter dc(&image);
            draw(dc, window);
        }
        std::vector<std::pair<QString, QRect>> rows;
        for (const LaidText& t : recorder.m_texts)
            if (names.contains(t.text))
                rows.push_back({t.text, TextInkRect(t.font, t.anchor.x(), t.anchor.y(), t.text, t.align)});
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string name = std::string(face) + ": \"" + rows[i].first.toStdString() + "\"";
            if (rows[i].second.bottom() > window.bottom() - 4)
                faults += name + " by the frame's bottom\n";
            if (rows[i].second.left() < window.left() + 3)
                faults += name + " by the frame's left\n";
            for (size_t j = i + 1; j < rows.size(); ++j)
                if (rows[i].second.adjusted(-2, -2, 2, 2).intersects(rows[j].second))
                    faults += name + " by \"" + rows[j].first.toStdString() + "\"\n";
        }
        if (std::none_of(rows.begin(), rows.end(), [](const auto& r) { return r.first == "Multi Fire Day"; }))
            faults += std::string(face) + ": no legend\n";
    }
    return faults;
}

} // namespace dptest
