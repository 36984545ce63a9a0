#include "platform/ui/MdiArea.h"

#include "platform/ui/ScrollPlace.h"

#include <QMdiSubWindow>
#include <QScrollBar>

MdiArea::MdiArea(QWidget* parent) : QMdiArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Bringing a maximised window in front lays the area out round it and
    // its bars end where the window last in front let them; its own place
    // is shown again once it is in front.
    connect(this, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (!window) {
            return;
        }
        m_front = window;
        for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
            if (const int* place = PlaceOf(bar)) {
                bar->setValue(*place);
            }
        }
    });
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        KeepScrollPlace(bar, [this, bar] { return PlaceOf(bar); });
    }
}

int* MdiArea::PlaceOf(const QScrollBar* bar)
{
    QMdiSubWindow* window = currentSubWindow();
    if (!window || window != m_front || !window->isMaximized()) {
        return nullptr;
    }
    const auto [at, added] = m_places->try_emplace(
        window, QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
    if (added) {
        connect(window, &QObject::destroyed, this,
                [places = m_places](QObject* gone) { places->erase(gone); });
    }
    return bar == horizontalScrollBar() ? &at->second.rx() : &at->second.ry();
}

void MdiArea::scrollContentsBy(int dx, int dy)
{
    QMdiArea::scrollContentsBy(dx, dy);
    viewport()->update();
}
