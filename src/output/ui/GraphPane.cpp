#include "output/ui/GraphPane.h"

#include "output/GraphRoom.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

GraphPane::GraphPane(QWidget* parent)
    : View(parent), m_pHorz(new QScrollBar(Qt::Horizontal, this)), m_pVert(new QScrollBar(Qt::Vertical, this))
{
    for (QScrollBar* bar : {m_pHorz, m_pVert}) {
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }
}

GraphDrawing GraphPane::Measured()
{
    return [this](QPainter& dc, const QRect& rect) { MeasureGraph(dc, rect); };
}

QSize GraphPane::Needed(QSize shown, const QStringList& roomy)
{
    if (roomy != m_roomy) {
        m_roomy = roomy;
        m_needed.clear();
    }
    const auto key = std::make_pair(shown.width(), shown.height());
    const auto known = m_needed.find(key);
    if (known != m_needed.end()) {
        return known->second;
    }
    const QSize needed = RoomForEveryText(Measured(), shown, roomy);
    if (m_needed.size() > 64) {
        m_needed.clear();
    }
    m_needed[key] = needed;
    return needed;
}

void GraphPane::UpdateScrollBars()
{
    const QSize full = size();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (full.width() < 3 * bar || full.height() < 3 * bar) {
        m_pHorz->hide();
        m_pVert->hide();
        m_graphSize = full;
        return;
    }
    // A bar takes room from the other direction, which may call for the
    // other bar in turn.
    const QStringList roomy = RoomyTexts(Measured(), full.width());
    bool horz = false, vert = false;
    QSize shown = full;
    QSize needed = Needed(shown, roomy);
    for (int pass = 0; pass < 3; ++pass) {
        const bool wantVert = needed.height() > shown.height();
        const bool wantHorz = needed.width() > shown.width();
        if (wantVert == vert && wantHorz == horz) {
            break;
        }
        vert = vert || wantVert;
        horz = horz || wantHorz;
        shown = QSize(full.width() - (vert ? bar : 0), full.height() - (horz ? bar : 0));
        needed = Needed(shown, roomy);
    }
    m_graphSize = needed.expandedTo(shown);
    m_pVert->setHidden(!vert);
    m_pHorz->setHidden(!horz);
    m_pVert->setGeometry(full.width() - bar, 0, bar, shown.height());
    m_pHorz->setGeometry(0, full.height() - bar, shown.width(), bar);
    m_pVert->setRange(0, m_graphSize.height() - shown.height());
    m_pVert->setPageStep(shown.height());
    m_pVert->setSingleStep(std::max(1, shown.height() / 20));
    m_pHorz->setRange(0, m_graphSize.width() - shown.width());
    m_pHorz->setPageStep(shown.width());
    m_pHorz->setSingleStep(std::max(1, shown.width() / 20));
}

void GraphPane::OnDraw(QPainter& dc)
{
    UpdateScrollBars();
    if (m_graphSize.isEmpty()) {
        return;
    }
    const QPoint origin = GraphPoint(QPoint(0, 0));
    dc.save();
    dc.setClipRect(QRect(QPoint(0, 0), QSize(m_pVert->isHidden() ? width() : m_pVert->x(),
                                             m_pHorz->isHidden() ? height() : m_pHorz->y())));
    dc.translate(-origin);
    PaintGraph(dc, QRect(QPoint(0, 0), m_graphSize));
    dc.restore();
}

QSize GraphPane::GraphSize() const
{
    return m_graphSize.isValid() ? m_graphSize : size();
}

QPoint GraphPane::GraphPoint(QPoint point) const
{
    return point + QPoint(m_pHorz->isHidden() ? 0 : m_pHorz->value(), m_pVert->isHidden() ? 0 : m_pVert->value());
}

bool GraphPane::IsScrolling() const
{
    return !m_pHorz->isHidden() || !m_pVert->isHidden();
}

void GraphPane::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    UpdateScrollBars();
}

void GraphPane::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = !m_pVert->isHidden() ? m_pVert : !m_pHorz->isHidden() ? m_pHorz : nullptr;
    if (bar) {
        QApplication::sendEvent(bar, event);
    } else {
        View::wheelEvent(event);
    }
}
