#include "output/ui/GraphPane.h"

#include <QPainter>

#include <algorithm>
#include <iterator>

GraphPane::GraphPane(QWidget* parent) : ScrolledView(parent) {}

GraphDrawing GraphPane::Measured()
{
    return [this](QPainter& dc, const QRect& rect) { MeasureGraph(dc, rect); };
}

void GraphPane::OnDraw(QPainter& dc)
{
    if (width() > 0 && height() > 0) {
        PaintGraph(dc, rect());
    }
}

const WrittenTexts& GraphPane::Roomy(int width)
{
    const int wide = std::max(width, kRoomyGraphWidth);
    if (!m_roomy || m_roomyWidth != wide) {
        m_roomy = RoomyTexts(Measured(), width);
        m_roomyWidth = wide;
        m_tallerAt.clear();
    }
    return *m_roomy;
}

bool GraphPane::HoldsAt(QSize size, QSize shown)
{
    return HoldsEveryText(DrawnTexts(Measured(), size), Roomy(shown.width()));
}

QSize GraphPane::MeasureLeastSize(QSize shown)
{
    const GraphDrawing draw = Measured();
    Roomy(shown.width());
    // From the nearest width measured at the same height, if any.
    const int w = std::max(shown.width(), 1);
    QSize least;
    const auto after = m_tallerAt.lower_bound({shown.height(), w});
    auto nearest = m_tallerAt.end();
    if (after != m_tallerAt.end() && after->first.first == shown.height()) {
        nearest = after;
    }
    if (after != m_tallerAt.begin()) {
        const auto before = std::prev(after);
        if (before->first.first == shown.height() &&
            (nearest == m_tallerAt.end() || w - before->first.second < nearest->first.second - w)) {
            nearest = before;
        }
    }
    if (nearest != m_tallerAt.end()) {
        least = RoomForEveryText(draw, shown, *m_roomy, nearest->second);
    } else {
        least = RoomForEveryText(draw, shown, *m_roomy);
    }
    if (least.width() == w) {
        if (m_tallerAt.size() >= 1024) {
            m_tallerAt.clear();
        }
        m_tallerAt[{shown.height(), w}] = least.height();
    }
    return least;
}

void GraphPane::ForgetMeasures()
{
    ScrolledView::ForgetMeasures();
    m_roomy.reset();
    m_tallerAt.clear();
}
