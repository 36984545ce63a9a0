#pragma once

#include "platform/draw/LeastWholeSize.h"
#include "platform/ui/View.h"

#include <QSize>

#include <map>
#include <utility>

class DrawingScroller;

// A drawn view shown in a DrawingScroller: drawn at its own size, which the
// scroller keeps at least at the view's least size for what it shows. The
// least size is the drawing's own answer, from its layout; answers are kept
// for the sizes shown until the drawing changes.
class ScrolledView : public View
{
    Q_OBJECT

public:
    explicit ScrolledView(QWidget* parent = nullptr);

    // The least size the drawing needs in a window that shows `shown` of it.
    QSize LeastSize(QSize shown) const;
    // A fixed least size, whatever is shown (the default measure).
    void SetLeastSize(QSize least);
    // What the view draws changed: called once, outside the paint. The
    // answers kept so far are dropped, the scroller fits the view again and
    // the view repaints.
    void DrawingChanged();
    // Counts the changes of the drawing.
    int DrawingVersion() const { return m_version; }

    // The scroller showing the view, or null.
    DrawingScroller* GetScroller() const;
    // True while the scroller shows only part of the view.
    bool IsScrolling() const;

    // The drawing size, grown to the least size there.
    QSize sizeHint() const override;

    // The document changed: the drawing may have.
    void OnUpdate(View* sender, long hint, QObject* pHint) override;

protected:
    // The least size for a window showing `shown`, from the drawing's
    // layout: no painting. The guess is the answer for the size measured
    // last, for the drawing's least size search to try first.
    virtual QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess);

private:
    QSize m_least;
    int m_version = 0;
    // The answers for the sizes shown, for this version of the drawing.
    mutable std::map<std::pair<int, int>, QSize> m_known;
    // The last size measured and its answer, the first guess at the next.
    mutable QSize m_lastShown;
    mutable QSize m_lastLeast;
};
