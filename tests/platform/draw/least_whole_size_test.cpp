#include "platform/draw/LeastWholeSize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace least_whole_size_test {

struct LeastCase
{
    const char* name;
    QSize shown;
    DrawingShape shape;
    std::function<bool(QSize)> whole;
    QSize least;
};

} // namespace least_whole_size_test

using least_whole_size_test::LeastCase;

// The least size is found within two pixels a side, always holds and is never
// smaller than shown.
TEST(LeastWholeSize, FindsTheLeastSizeThatHolds)
{
    const auto tallOrWide = [](QSize s) { return s.height() >= 700 || s.width() >= 900; };
    const LeastCase cases[] = {
        {"shown holds", {500, 400}, {4, 3}, [](QSize) { return true; }, {500, 400}},
        {"taller only helps", {640, 300}, {4, 3}, [](QSize s) { return s.height() >= 420; }, {640, 420}},
        {"wider only helps", {300, 400}, {4, 3}, [](QSize s) { return s.width() >= 500; }, {500, 400}},
        {"both needed", {400, 300}, {4, 3}, [](QSize s) { return s.width() >= 700 && s.height() >= 500; }, {700, 500}},
        // Taller may go to the shape's height only: 450 for a 4:3 drawing
        // 600 wide, so wider wins; 800 for a 3:4 one, so taller does.
        {"wide shape grows wider", {600, 300}, {4, 3}, tallOrWide, {900, 300}},
        {"tall shape grows taller", {600, 300}, {3, 4}, tallOrWide, {600, 700}},
        {"holds only past the roomy size", {400, 300}, {4, 3},
         [](QSize s) { return s.width() >= 5000 && s.height() >= 3000; }, {5000, 3000}},
        {"shown past the roomy size", {2000, 1200}, {4, 3}, [](QSize s) { return s.width() >= 2500; }, {2500, 1200}},
    };
    for (const LeastCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize least = LeastWholeSize(c.shown, c.shape, c.whole);
        EXPECT_TRUE(c.whole(least)) << least.width() << " x " << least.height();
        EXPECT_GE(least.width(), c.shown.width());
        EXPECT_GE(least.height(), c.shown.height());
        EXPECT_LE(least.width() - c.least.width(), 2) << least.width();
        EXPECT_LE(least.height() - c.least.height(), 2) << least.height();
    }
}

// A drawing that is whole at no size gets the largest size tried, past the
// roomy size both ways: never the size shown, where it is not whole.
TEST(LeastWholeSize, NothingWholeGivesNoLessThanTheLargestTried)
{
    for (const QSize shown : {QSize(400, 300), QSize(2000, 1200)}) {
        const QSize least = LeastWholeSize(shown, {4, 3}, [](QSize) { return false; });
        EXPECT_GT(least.width(), std::max(shown.width(), kRoomySize.width())) << least.width();
        EXPECT_GT(least.height(), std::max(shown.height(), kRoomySize.height())) << least.height();
    }
}

// A guess from the size shown before is taken only where it is a least size,
// taller or wider: one past the least, one short of whole, or grown the
// other way, and the search finds the least.
TEST(LeastWholeSize, GuessIsKeptOnlyWhereItIsLeast)
{
    const auto tall = [](QSize s) { return s.height() >= 420; };
    const auto wide = [](QSize s) { return s.width() >= 500; };
    const struct
    {
        const char* name;
        std::function<bool(QSize)> whole;
        QSize shown;
        LeastSizeGuess guess;
        QSize least;
    } cases[] = {
        {"taller, right", tall, {640, 300}, {{641, 300}, {641, 420}}, {640, 420}},
        // Within the shape's height (480 at 640 wide), or it would not be
        // tried at all.
        {"taller, too tall", tall, {640, 300}, {{641, 300}, {641, 460}}, {640, 420}},
        {"taller, too short", tall, {640, 300}, {{641, 300}, {641, 380}}, {640, 420}},
        {"taller, grown wider", tall, {640, 300}, {{300, 420}, {700, 420}}, {640, 420}},
        {"wider, right", wide, {300, 400}, {{301, 400}, {500, 400}}, {500, 400}},
        {"wider, too wide", wide, {300, 400}, {{301, 400}, {520, 400}}, {500, 400}},
        {"wider, too narrow", wide, {300, 400}, {{301, 400}, {450, 400}}, {500, 400}},
        {"wider, grown taller", wide, {300, 400}, {{301, 200}, {301, 400}}, {500, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize least = LeastWholeSize(c.shown, {4, 3}, c.whole, c.guess);
        EXPECT_TRUE(c.whole(least)) << least.width() << " x " << least.height();
        EXPECT_GE(least.width(), c.least.width());
        EXPECT_LE(least.width(), c.least.width() + 2);
        EXPECT_GE(least.height(), c.least.height());
        EXPECT_LE(least.height(), c.least.height() + 2);
    }
}
