/*
 * Checks a check box cell delegate at three levels: the pure box geometry, direct calls to its
 * click and key handlers on a model, and real mouse events and painting. The cell's number is the
 * state, where 0 is empty, 1 checked and 2 indeterminate. Style, read-only flag and alignment are
 * read from other roles of the same model index, so tests set those roles before they click. A
 * click is a press followed by a release, and the toggle happens on the release.
 */
#include "platform/controls/CExtCheckBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

using Box = CExtCheckBox::Box;

TEST(ExtCheckBox, NameAndTypeIdentifier)
{
    CExtCheckBox cb;
    EXPECT_EQ(cb.GetName(), "Standard CheckBox Type");
    EXPECT_EQ(cb.GetTypeId(), QUuid("{93AAB8D0-F749-11D0-9C7F-0080C83F712F}"));
}

// One cell rectangle with its style and alignment, and the box expected for it.
struct GeometryCase
{
    QRect cell;
    int style;
    int align; // 0: the cell has no alignment
    Box box;
};

TEST(ExtCheckBox, BoxGeometryFollowsCellHeightAndAlignment)
{
    const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
    // The box keeps 3 pixels from the cell's top and bottom and is at most 12 wide: height 16
    // gives 10, height 18 gives 12, height 10 gives 4. In a cell 30 high the box stays 12 and is
    // centred, (30 - 12) / 2 = 9. Centred across 60 pixels it starts at (60 - 12) / 2 = 24.
    const GeometryCase cases[] = {
        {QRect(10, 20, 60, 16), 0, 0, {13, 23, 23, 33, 10}},
        {QRect(0, 0, 60, 18), 0, 0, {3, 3, 15, 15, 12}},
        {QRect(0, 0, 60, 30), 0, 0, {3, 9, 15, 21, 12}},
        {QRect(0, 0, 60, 10), 0, 0, {3, 3, 7, 7, 4}},
        // Alignment counts only with the align style.
        {QRect(0, 0, 60, 18), 0, centred, {3, 3, 15, 15, 12}},
        {QRect(0, 0, 60, 18), CExtCheckBox::UseAlign, centred, {24, 3, 36, 15, 12}},
        {QRect(0, 0, 60, 30),
         CExtCheckBox::UseAlign,
         Qt::AlignRight | Qt::AlignBottom,
         {42, 12, 54, 24, 12}},
        {QRect(0, 0, 60, 30),
         CExtCheckBox::UseAlign,
         Qt::AlignLeft | Qt::AlignTop,
         {3, 3, 15, 15, 12}},
        {QRect(0, 0, 60, 30), CExtCheckBox::UseAlign, 0, {3, 9, 15, 21, 12}},
    };
    for (const GeometryCase& c : cases) {
        // The last argument tells a cell without alignment from one with it. In the final case the
        // align style is set but the cell has none, and the box falls back to the left, centred
        // vertically.
        const Box b =
            CExtCheckBox::BoxGeometry(c.cell, c.style, Qt::Alignment(c.align), c.align != 0);
        EXPECT_EQ(b.x0, c.box.x0);
        EXPECT_EQ(b.y0, c.box.y0);
        EXPECT_EQ(b.x1, c.box.x1);
        EXPECT_EQ(b.y1, c.box.y1);
        EXPECT_EQ(b.size, c.box.size);
    }
}

class CheckCell : public ::testing::Test
{
protected:
    // The cell starts as the integer 0, so the first toggle in a test gives 1.
    CheckCell() : model(1, 1) { model.setData(Index(), 0, Qt::EditRole); }
    QModelIndex Index() { return model.index(0, 0); }
    // Press and release at a point of a 40 x 16 cell (box 3..13).
    bool Click(QPoint p)
    {
        // The last argument is true for the press and false for the release. The press must report
        // no toggle, so the result of Click is that of the release alone.
        const bool down = cb.OnLClicked(&model, Index(), cell, p, true);
        EXPECT_FALSE(down);
        return cb.OnLClicked(&model, Index(), cell, p, false);
    }
    double Value() { return CExtCheckBox::CellValue(Index()); }

    QStandardItemModel model;
    CExtCheckBox cb;
    QRect cell{0, 0, 40, 16};
};

// A cell 16 high has a box from 3 to 13. Without the align style both edges belong to it, so x =
// 13 and x = 3 hit while 14 and 2 miss.
TEST_F(CheckCell, ClickToggleIncludesTheBoxEdges)
{
    EXPECT_TRUE(Click({13, 8}));
    EXPECT_EQ(Value(), 1);
    EXPECT_FALSE(Click({14, 8}));
    EXPECT_TRUE(Click({3, 3}));
    EXPECT_EQ(Value(), 0);
    EXPECT_FALSE(Click({2, 3}));
    // A double click in the middle of the box must leave the value alone; otherwise it would add a
    // toggle to those of the clicks.
    EXPECT_FALSE(cb.OnDClicked(&model, Index(), cell, {8, 8}));
    EXPECT_EQ(Value(), 0);
}

// The box is again 3 to 13, but with the align style the right edge is outside, as in a
// point-in-rectangle test: 13 misses and 12 hits.
TEST_F(CheckCell, AlignedBoxUsesPointInRectangle)
{
    model.setData(Index(), CExtCheckBox::UseAlign, CExtCheckBox::ExtendedStyleRole);
    model.setData(Index(), int(Qt::AlignLeft | Qt::AlignTop), Qt::TextAlignmentRole);
    EXPECT_FALSE(Click({13, 8}));
    EXPECT_TRUE(Click({12, 8}));
    EXPECT_EQ(Value(), 1);
}

TEST_F(CheckCell, ToggleCyclesAndStoresANumber)
{
    // Each case lists the values after successive clicks. Two states go 0, 1, 0 and three states
    // go 0, 1, 2, 0. A value outside the cycle, such as 5, goes to 0 first, and text such as "1"
    // is read as a number.
    struct
    {
        int style;
        QVariant start;
        std::vector<int> states;
    } cases[] = {
        {0, 0, {1, 0, 1}},         {CExtCheckBox::ThreeState, 0, {1, 2, 0}},      {0, 5, {0, 1}},
        {0, QString("1"), {0, 1}}, {CExtCheckBox::ThreeState, QString("2"), {0}},
    };
    for (const auto& c : cases) {
        // The cases share one cell, so the style is written even when it is 0; otherwise
        // ThreeState would carry over from the case before.
        model.setData(Index(), c.style, CExtCheckBox::ExtendedStyleRole);
        model.setData(Index(), c.start, Qt::EditRole);
        for (int want : c.states) {
            ASSERT_TRUE(Click({8, 8}));
            const QVariant v = Index().data(Qt::EditRole);
            // The type matters as well as the value: a cell that began as text must hold an
            // integer after the first click.
            EXPECT_EQ(v.typeId(), QMetaType::Int);
            EXPECT_EQ(v.toInt(), want);
        }
    }
}

TEST_F(CheckCell, ReadOnlyCellsIgnoreClicksOrKeys)
{
    model.setData(Index(), 1, CExtCheckBox::ReadOnlyRole);
    EXPECT_FALSE(Click({8, 8}));
    EXPECT_FALSE(cb.OnKeyDown(&model, Index(), Index(), Qt::Key_Space));
    EXPECT_EQ(Value(), 0);

    // Only 1 stops a click; the space bar stops at any non-zero value.
    model.setData(Index(), 2, CExtCheckBox::ReadOnlyRole);
    EXPECT_TRUE(Click({8, 8}));
    EXPECT_EQ(Value(), 1);
    EXPECT_FALSE(cb.OnKeyDown(&model, Index(), Index(), Qt::Key_Space));
    EXPECT_EQ(Value(), 1);

    model.setData(Index(), 0, CExtCheckBox::ReadOnlyRole);
    // On a writable cell the Return key still does nothing; the space bar takes the 1 left by the
    // click back to 0.
    EXPECT_FALSE(cb.OnKeyDown(&model, Index(), Index(), Qt::Key_Return));
    EXPECT_TRUE(cb.OnKeyDown(&model, Index(), Index(), Qt::Key_Space));
    EXPECT_EQ(Value(), 0);
}

TEST_F(CheckCell, ToggleNotifiesTheGrid)
{
    QStandardItemModel grid(3, 4);
    cb.SetCellTypeIndex(7);
    std::vector<std::array<int, 5>> seen;
    // The connection is direct within one thread, so seen is filled before OnKeyDown returns.
    QObject::connect(&cb, &CExtCheckBox::cellTypeNotify,
                     [&](int type, int col, int row, int msg, int param) {
                         seen.push_back({type, col, row, msg, param});
                     });
    const QModelIndex cellIndex = grid.index(2, 3);
    // The space bar acts on the grid's current cell.
    ASSERT_TRUE(cb.OnKeyDown(&grid, grid.index(0, 0), cellIndex, Qt::Key_Space));
    ASSERT_EQ(seen.size(), 1u);
    // The signal gives the column before the row, so index(2, 3) arrives as 3, 2. The extra
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(seen[0], (std::array<int, 5>{7, 3, 2, CExtCheckBox::kCheckBoxSet, 1}));
    EXPECT_EQ(CExtCheckBox::kCheckBoxSet, 53);
}

TEST(ExtCheckBox, ClickThroughATableViewToggles)
{
    QStandardItemModel model(2, 2);
    for (int r = 0; r < 2; ++r)
        model.setData(model.index(r, 1), 0, Qt::EditRole);
    QTableView view;
    view.setModel(&model);
    CExtCheckBox cb;
    view.setItemDelegateForColumn(1, &cb);
    view.resize(300, 200);
    view.show();
    // visualRect is in viewport coordinates, so the events below are sent to the viewport and not
    // to the view.
    const QRect r = view.visualRect(model.index(1, 1));
    const Box b = CExtCheckBox::BoxGeometry(r, 0, {}, false);
    const QPointF p((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // On a release the left button is still the one that caused the event, but it is no longer
        // among those held down.
        QMouseEvent e(type, p, view.viewport()->mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &e);
    }
    EXPECT_EQ(model.index(1, 1).data().toInt(), 1);
    // The other row of the same delegate column must stay untouched.
    EXPECT_EQ(model.index(0, 1).data().toInt(), 0);
}

// Paints one cell on white, enabled but neither selected nor focused. The image has just the
// cell's size, so the cell must start at 0, 0.
QImage Render(CExtCheckBox& cb, const QModelIndex& index, const QRect& cell)
{
    QImage image(cell.width(), cell.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = cell;
    option.palette = QGuiApplication::palette();
    option.state = QStyle::State_Enabled;
    cb.paint(&painter, option, index);
    return image;
}

TEST(ExtCheckBox, IndeterminateCellIsDitheredWithAGreyMark)
{
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    CExtCheckBox cb;
    const QRect cell(0, 0, 40, 18); // box 3..15, interior from 4
    const QPalette palette = QGuiApplication::palette();

    model.setData(index, 1, Qt::EditRole);
    QImage checked = Render(cb, index, cell);
    // The box's centre is (3 + 15) / 2 = 9, where the strokes of the cross meet. Pixels (6, 9) and
    // (6, 10) lie inside the box but off the cross.
    EXPECT_EQ(checked.pixel(9, 9), QColor(Qt::black).rgb()); // on the cross
    EXPECT_EQ(checked.pixel(6, 9), palette.color(QPalette::Base).rgb());
    EXPECT_EQ(checked.pixel(6, 10), palette.color(QPalette::Base).rgb());

    model.setData(index, 2, Qt::EditRole);
    QImage grey = Render(cb, index, cell);
    EXPECT_EQ(grey.pixel(9, 9), palette.color(QPalette::Dark).rgb());
    // Dithering makes neighbouring pixels differ, which can show only if the palette's two colours
    // differ.
    if (palette.color(QPalette::Button) != palette.color(QPalette::Light)) {
        EXPECT_NE(grey.pixel(6, 9), grey.pixel(6, 10));
    }

    model.setData(index, 0, Qt::EditRole);
    QImage empty = Render(cb, index, cell);
    EXPECT_EQ(empty.pixel(9, 9), palette.color(QPalette::Base).rgb());
    EXPECT_EQ(empty.pixel(3, 9), QColor(Qt::black).rgb()); // the box's edge
}

} // namespace
