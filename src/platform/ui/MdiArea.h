#pragma once

#include <QMdiArea>
#include <QPoint>
#include <QPointer>

#include <map>
#include <memory>

class QMdiSubWindow;
class QScrollBar;

// The main window's area of child windows. A window larger than the area
// scrolls with it; every scroll step paints the windows afresh where they
// now are, so no pixels of an earlier position, from the area or from a
// window still owed a paint, are carried along. Each maximised window keeps
// the place the area was scrolled to round it while others come in front.
class MdiArea : public QMdiArea
{
    Q_OBJECT

public:
    explicit MdiArea(QWidget* parent = nullptr);

protected:
    void scrollContentsBy(int dx, int dy) override;

private:
    // Where the bar's place round the maximised window in front is kept;
    // null while no window is, or while another is coming in front.
    int* PlaceOf(const QScrollBar* bar);

    // The window last brought in front.
    QPointer<QMdiSubWindow> m_front;
    // Shared with the erasers run as windows go, which may run while the
    // area is being destroyed.
    std::shared_ptr<std::map<const QObject*, QPoint>> m_places =
        std::make_shared<std::map<const QObject*, QPoint>>();
};
