#pragma once

#include "platform/ui/View.h"

#include <QSize>

#include <map>
#include <utility>

class DrawingScroller;

// A drawn view shown in a DrawingScroller: drawn at its own size, which the
// scroller keeps at least at the view's least size. The least size is
// measured once for each size shown and each change of what the view draws,
// then kept, so a paint or a scroll step draws once.
class ScrolledView : public View
{
    Q_OBJECT

public:
    explicit ScrolledView(QWidget* parent = nullptr);

    // The least size the drawing needs in a window that shows `shown` of it.
    QSize LeastSize(QSize shown);
    // True when a drawing of `size` in a window showing `shown` holds all
    // the view must show there; `size` is no smaller than `shown`.
    virtual bool HoldsAt(QSize size, QSize shown);
    // A fixed least size, whatever is shown (the default measure).
    void SetLeastSize(QSize least);
    // What the view draws changed: the least sizes kept so far are dropped,
    // the scroller fits the view again and the view repaints.
    void DrawingChanged();

    // The scroller showing the view, or null.
    DrawingScroller* GetScroller() const;
    // True while the scroller shows only part of the view.
    bool IsScrolling() const;

    // The document changed: the drawing may have.
    void OnUpdate(View* sender, long hint, QObject* pHint) override;

protected:
    // Measures the least size for a window showing `shown`.
    virtual QSize MeasureLeastSize(QSize shown);
    // Drops what was measured of the drawing; a view that keeps more
    // measures drops them too.
    virtual void ForgetMeasures();

private:
    QSize m_least;
    std::map<std::pair<int, int>, QSize> m_known;
};
