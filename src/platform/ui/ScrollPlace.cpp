#include "platform/ui/ScrollPlace.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <memory>

namespace {

void KeepPlace(QScrollBar* bar)
{
    auto place = std::make_shared<int>(bar->value());
    // A bar stopped at the end of a reach grown shorter than the place is
    // not a place of the user's.
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [bar, place](int value) {
        if (value < bar->maximum() || *place <= bar->maximum()) {
            *place = value;
        }
    });
    QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, place] { bar->setValue(*place); });
}

} // namespace

void KeepScrollPlace(QAbstractScrollArea* area)
{
    if (area->property("keepsPlace").toBool()) {
        return;
    }
    area->setProperty("keepsPlace", true);
    KeepPlace(area->horizontalScrollBar());
    KeepPlace(area->verticalScrollBar());
}

void KeepScrollPlaces(QWidget* widget)
{
    for (QAbstractScrollArea* area : widget->findChildren<QAbstractScrollArea*>()) {
        KeepScrollPlace(area);
    }
}
