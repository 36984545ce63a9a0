#pragma once

#include <QScrollArea>
#include <QSize>

class QMdiSubWindow;
class QSplitter;
class ScrolledView;

// The scroll area round every drawn view that can be larger than its
// window: the view fills the area and is drawn at its size, but never
// smaller than its least size for what the area shows; below it the area
// scrolls. An area too small for scroll bars draws into what it has.
// Every resize is fitted at once from the view's least size; nothing waits
// for a timer. A fit that takes the bars away and gives them back finds
// the view at the place the user scrolled to.
class DrawingScroller : public QScrollArea
{
    Q_OBJECT

public:
    explicit DrawingScroller(ScrolledView* view, QWidget* parent = nullptr);

    ScrolledView* GetView() const;
    // Fits the view and the scroll bars to the area and the view's least
    // size.
    void FitView();
    // The view's drawing changed: the view is fitted again.
    void DrawingChanged();
    bool IsScrolling() const { return m_bAcross || m_bDown; }

    // What the view asks for, whole: a scroll area's own hint is capped at
    // a few dozen lines of text.
    QSize sizeHint() const override;
    // A pane may be made as small as its splitter allows: what no longer
    // fits scrolls, or is drawn into what there is.
    QSize minimumSizeHint() const override { return QSize(0, 0); }

    // Puts the view, a pane of the splitter, in a scroller in its place.
    static DrawingScroller* InSplitter(QSplitter* splitter, ScrolledView* view);
    // Puts the view, the frame's widget, in a scroller the frame holds.
    static DrawingScroller* InFrame(QMdiSubWindow* frame, ScrolledView* view);
    // The splitter pane that holds the widget: its scroller, or itself.
    static QWidget* PaneOf(QWidget* widget);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The view moves, and what the area shows is drawn afresh at the new
    // position: never pixels kept from the last one.
    void scrollContentsBy(int dx, int dy) override;

private:
    bool m_bAcross = false;
    bool m_bDown = false;
    // The area the bars were fitted for, for this drawing.
    QSize m_fitted;
};
