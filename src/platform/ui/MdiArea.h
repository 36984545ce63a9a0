#pragma once

#include <QMdiArea>

// The main window's area of child windows. A window larger than the area
// scrolls with it; every scroll step paints the windows afresh where they
// now are, so no pixels of an earlier position, from the area or from a
// window still owed a paint, are carried along.
class MdiArea : public QMdiArea
{
    Q_OBJECT

public:
    explicit MdiArea(QWidget* parent = nullptr);

protected:
    void scrollContentsBy(int dx, int dy) override;
};
