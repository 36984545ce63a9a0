/*
 * Checks a spin control that keeps a floating-point range and step but also maps its value onto an
 * integer position. The number itself lives as text in a buddy line edit: SetPos writes it there,
 * and GetPos, the arrows and a range change read it back. Most tests therefore attach a buddy
 * first, then set the range, then the text or position. The expected strings cover formatting,
 * clamping, wrapping and the signal sent by the arrow buttons.
 */
#include "platform/controls/CNumSpinCtrl.h"

#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <clocale>

namespace {

// The program formats numbers with the C decimal point.
class NumSpinCtrl : public ::testing::Test
{
protected:
    // The locale belongs to the whole process, and QApplication on Unix takes the user's, which
    // could turn 42.5 into 42,5.
    void SetUp() override { std::setlocale(LC_NUMERIC, "C"); }
};

struct TextCase
{
    int decimals;
    bool trim;
    double value;
    const char* text;
};

TEST_F(NumSpinCtrl, ValueTextFollowsDecimalsAndTrimming)
{
    // With -1 decimals the shortest general form is used. Trimming removes zeros after the decimal
    // point only, so 1.50 becomes 1.5 and 2.00 becomes 2, but 100 stays. Very small or large
    // values turn to exponent form, where the mantissa is trimmed: 1.50e-07 becomes 1.5e-07.
    const TextCase cases[] = {
        {-1, true, 42.5, "42.5"}, {-1, true, 0.00001, "1e-05"},
        {-1, true, 3, "3"},       {2, true, 1.50, "1.5"},
        {2, true, 2.00, "2"},     {2, true, 0.00000015, "1.5e-07"},
        {2, true, 100, "100"},    {2, false, 1.50, "1.50"},
        {2, false, 2.00, "2.00"}, {2, false, 0.00000015, "1.50e-07"},
        {0, true, 123.4, "123"},  {0, true, 100, "100"},
        {0, false, -20, "-20"},   {2, true, 1.5e20, "1.5e+20"},
    };
    for (const TextCase& c : cases) {
        CNumSpinCtrl spin;
        spin.m_decimals = c.decimals;
        spin.m_trimZeros = c.trim;
        EXPECT_EQ(spin.ValueText(c.value).toStdString(), c.text)
            << c.decimals << " " << c.trim << " " << c.value;
    }
}

TEST_F(NumSpinCtrl, IntegerRangeIsStepCountCappedAt32767)
{
    CNumSpinCtrl spin;
    EXPECT_EQ(spin.IntegerRange(), 100);
    // The range is the distance between the ends divided by the step: 100 / 0.1 = 1000. Below,
    // 1000000 / 0.01 exceeds the cap, and the reversed ends 10 and 0 with step 2 still give 5.
    spin.SetRangeAndDelta(0, 100, 0.1);
    EXPECT_EQ(spin.IntegerRange(), 1000);
    spin.SetRangeAndDelta(0, 1000000, 0.01);
    EXPECT_EQ(spin.IntegerRange(), 32767);
    spin.SetRangeAndDelta(10, 0, 2);
    EXPECT_EQ(spin.IntegerRange(), 5);
    // A step of 0 stores the values but leaves the integer range alone.
    spin.SetRangeAndDelta(0, 50, 0);
    EXPECT_EQ(spin.IntegerRange(), 5);
    EXPECT_EQ(spin.Upper(), 50);
}

TEST_F(NumSpinCtrl, PositionMapsValueOntoIntegerRange)
{
    QLineEdit edit;
    CNumSpinCtrl spin;
    spin.SetBuddy(&edit);
    spin.SetRangeAndDelta(-20, 120, 1); // 140 steps
    struct
    {
        double value;
        // The position is the distance from the lower end in steps, rounded: 50.4 is 70.4 steps
        // and gives 70, while 50.5 gives 71. Values beyond the ends stop at 0 and 140.
        int pos;
    } cases[] = {{-20, 0}, {-30, 0}, {50, 70}, {50.4, 70}, {50.5, 71}, {120, 140}, {500, 140}};
    for (const auto& c : cases) {
        spin.SetPos(c.value);
        EXPECT_EQ(spin.IntegerPosition(), c.pos) << c.value;
    }
    // The range change reads the value back from the buddy.
    edit.setText("100");
    spin.SetRangeAndDelta(0, 200, 2);
    // 100 lies (100 - 0) / 2 = 50 steps up the new range.
    EXPECT_EQ(spin.IntegerPosition(), 50);
}

TEST_F(NumSpinCtrl, EqualEndsShowValuesWithoutMovingThePosition)
{
    QLineEdit edit;
    CNumSpinCtrl spin;
    spin.SetBuddy(&edit);
    spin.SetPos(40);
    ASSERT_EQ(spin.IntegerPosition(), 40);
    // Equal ends leave no span to map onto, so the text changes while the position stays at 40.
    spin.SetRangeAndDelta(5, 5, 0);
    spin.SetPos(77);
    EXPECT_EQ(edit.text(), "77");
    EXPECT_EQ(spin.IntegerPosition(), 40);
}

TEST_F(NumSpinCtrl, ValueIsReadFromTheBuddyText)
{
    CNumSpinCtrl spin;
    EXPECT_EQ(spin.GetPos(), 0.0);
    spin.SetBuddyValue(12); // no buddy: nothing happens
    QLineEdit edit;
    spin.SetBuddy(&edit);
    // The whole text must be a number: "12.5xyz" reads as 0, not 12.5. Leading blanks are allowed
    // and a comma counts as the decimal point.
    for (const auto& [text, value] :
         {std::pair{"12.5xyz", 0.0}, {"abc", 0.0}, {"", 0.0}, {"  -7", -7.0}, {"0,5", 0.5}}) {
        edit.setText(text);
        EXPECT_EQ(spin.GetPos(), value) << text;
    }
}

struct ArrowCase
{
    const char* start;
    int delta;
    bool wrap;
    const char* result;
};

TEST_F(NumSpinCtrl, ArrowsStepAndStopOrWrapAtTheEnds)
{
    // 9.5 + 3 overshoots and stops at 10, and with wrapping a step past one end lands on the
    // other. Stepping down from 12 gives 11, not 10, although 11 is still above the range.
    const ArrowCase cases[] = {
        {"5", 1, false, "6"},    {"5", -1, false, "4"},   {"10", 1, false, "10"},
        {"10", 1, true, "0"},    {"0", -1, false, "0"},   {"0", -1, true, "10"},
        {"9.5", 3, false, "10"}, {"12", -1, false, "11"},
    };
    for (const ArrowCase& c : cases) {
        QLineEdit edit;
        CNumSpinCtrl spin;
        spin.SetBuddy(&edit);
        spin.SetRangeAndDelta(0, 10, 1);
        spin.SetWrap(c.wrap);
        edit.setText(c.start);
        spin.OnDeltaPos(c.delta);
        EXPECT_EQ(edit.text().toStdString(), c.result) << c.start << " " << c.delta;
    }
}

TEST_F(NumSpinCtrl, OverrunWithinTheToleranceIsNotClamped)
{
    QLineEdit edit;
    CNumSpinCtrl spin;
    spin.SetBuddy(&edit);
    spin.m_decimals = 12;
    spin.m_trimZeros = false;
    spin.SetRangeAndDelta(0, 10, 1);
    spin.SetWrap(true);
    // One step gives 10.0000000001, past the end by 1e-10. Were that counted as an overrun,
    // wrapping would show 0; twelve decimals make the kept excess visible.
    edit.setText("9.0000000001");
    spin.OnDeltaPos(1);
    EXPECT_EQ(edit.text(), "10.000000000100");
}

TEST_F(NumSpinCtrl, ArrowButtonsChangeTheBuddyAndNotify)
{
    QLineEdit edit;
    CNumSpinCtrl spin;
    spin.SetBuddy(&edit);
    spin.m_decimals = 2;
    spin.m_trimZeros = false;
    spin.SetRangeAndDelta(0, 1, 0.01);
    spin.SetPos(0.5);
    int notified = 0;
    // Adding up the deltas checks direction and count together: one upward click gives exactly 1.
    QObject::connect(&spin, &CNumSpinCtrl::deltaPos, [&](int d) { notified += d; });
    const auto buttons = spin.findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    for (QToolButton* b : buttons)
        if (b->arrowType() == Qt::UpArrow)
            b->click();
    EXPECT_EQ(edit.text(), "0.51");
    EXPECT_EQ(notified, 1);
}

} // namespace
