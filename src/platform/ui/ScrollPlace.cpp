/*
 * Records a scroll bar's value as it changes and sets it again whenever the bar's range changes,
 * since Qt clamps the value to a shorter range.
 */
#include "platform/ui/ScrollPlace.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <memory>
#include <utility>

void KeepScrollPlace(QScrollBar* bar, std::function<int*()> place)
{
    // A bar stopped at the end of a reach grown shorter than the place is
    // not a place of the user's.
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [bar, place](int value) {
        int* at = place();
        // With a place of 500 and a maximum cut to 300, the bar stops at 300 and 500 is kept; once
        // the maximum is 600, rangeChanged brings back 500.
        if (at && (value < bar->maximum() || *at <= bar->maximum())) {
            *at = value;
        }
    });
    QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, place = std::move(place)] {
        if (const int* at = place()) {
            bar->setValue(*at);
        }
    });
}

void KeepScrollPlace(QAbstractScrollArea* area)
{
    if (area->property("keepsPlace").toBool()) {
        return;
    }
    area->setProperty("keepsPlace", true);
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        // Owned by the lambda copies in the bar's connections, so it lives as long as they do.
        auto place = std::make_shared<int>(bar->value());
        KeepScrollPlace(bar, [place] { return place.get(); });
    }
}

void KeepScrollPlaces(QWidget* widget)
{
    for (QAbstractScrollArea* area : widget->findChildren<QAbstractScrollArea*>()) {
        KeepScrollPlace(area);
    }
}
