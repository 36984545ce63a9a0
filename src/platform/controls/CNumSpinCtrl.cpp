/*
 * Steps a real number shown in a buddy edit. A click on either arrow reaches OnDeltaPos, which
 * reads the number from the buddy's text, adds the step, holds or wraps it at the range ends and
 * writes it back through ValueText. Beside it runs an integer position from 0 to at most 32767,
 * set from the value by SetRangeAndDelta and SetPos but moved on its own by clicks. Without a
 * buddy the value reads as 0 and nothing is written.
 */
#include "platform/controls/CNumSpinCtrl.h"

#include "platform/text/TypedNumber.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <locale.h>
#include <string>

namespace {

// Created once and shared by all callers, so no caller may free it.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The buddy's text always has "." whatever the process locale.
struct CNumbers
{
    // Switches the locale of the calling thread only; the destructor puts the former one back on
    // every way out.
    CNumbers() : previous(uselocale(CLocale())) {}
    ~CNumbers() { uselocale(previous); }
    locale_t previous;
};

// Measures first, then writes. The extra character holds the terminating zero and is cut off at
// the end. The format must take an int precision followed by a double.
std::string Format(const char* format, int precision, double value)
{
    const CNumbers c;
    const int size = std::snprintf(nullptr, 0, format, precision, value);
    if (size <= 0)
        return {};
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, precision, value);
    text.resize(static_cast<size_t>(size));
    return text;
}

std::string FormatGeneral(double value)
{
    const CNumbers c;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

} // namespace

CNumSpinCtrl::CNumSpinCtrl(QWidget* parent) : QWidget(parent)
{
    m_decimalPoint = '.';

    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setFixedWidth(16);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { OnDeltaPos(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { OnDeltaPos(-1); });

    // A new control gets its range and position at once.
    SetRangeAndDelta(m_lower, m_upper, m_step);
}

void CNumSpinCtrl::SetBuddy(QLineEdit* buddy)
{
    m_buddy = buddy;
}

QLineEdit* CNumSpinCtrl::GetBuddy() const
{
    return m_buddy.data();
}

// A zero step stores the limits but leaves the integer range and position as they were, which
// avoids dividing by zero.
void CNumSpinCtrl::SetRangeAndDelta(double lower, double upper, double step)
{
    m_lower = lower;
    m_upper = upper;
    m_step = step;
    if (step == 0)
        return;
    // From 0 to 1 in steps of 0.25 gives 4 positions above 0.
    const double steps = std::fabs((upper - lower) / step);
    m_integerRange = (steps > 32767.0 || !std::isfinite(steps)) ? 32767 : static_cast<int>(steps);
    SetIntegerRange(m_integerRange);
    const double value = GetPos();
    // PositionFor divides by the width of the range, so an empty range must not reach it.
    if (lower != upper)
        SetIntegerPosition(PositionFor(value));
}

void CNumSpinCtrl::SetPos(double value)
{
    SetBuddyValue(value);
    if (m_lower != m_upper)
        SetIntegerPosition(PositionFor(value));
}

double CNumSpinCtrl::GetPos() const
{
    if (!m_buddy)
        return 0.0;
    // The one reading of typed numbers; what it refuses is 0 to the arrows,
    // and the dialog's OK says why.
    const TypedNumberReading r = ReadTyped(m_buddy->text());
    return r.kind == TypedNumberReading::Number ? r.value : 0.0;
}

void CNumSpinCtrl::SetBuddyValue(double value)
{
    if (m_buddy)
        m_buddy->setText(ValueText(value));
}

// With m_decimals 3 and trimming on, 2.5 becomes "2.500" and then "2.5", and 3 becomes "3". Text
// without a decimal point is not trimmed, or 100 would turn into 1.
QString CNumSpinCtrl::ValueText(double value) const
{
    std::string text = FormatGeneral(value);
    // The general format decides the notation: 1234567 comes out as "1.23457e+06", so two decimals
    // give "1.23e+06".
    if (m_decimals != -1) {
        const char* format = text.find('e') != std::string::npos ? "%.*e" : "%.*f";
        text = Format(format, m_decimals, value);
    }
    if (m_trimZeros && text.find(m_decimalPoint) != std::string::npos) {
        // The exponent is set aside so its zeros survive: "1.50e+10" becomes "1.5e+10".
        const size_t e = text.find('e');
        std::string mantissa = e == std::string::npos ? text : text.substr(0, e);
        const std::string exponent = e == std::string::npos ? std::string() : text.substr(e);
        while (!mantissa.empty() && mantissa.back() == '0')
            mantissa.pop_back();
        while (!mantissa.empty() && mantissa.back() == m_decimalPoint)
            mantissa.pop_back();
        text = mantissa + exponent;
    }
    return QString::fromLocal8Bit(text.c_str());
}

void CNumSpinCtrl::OnDeltaPos(int delta)
{
    double value = GetPos() + delta * m_step;
    if (delta < 0) {
        // A small overshoot from adding steps in floating point is let through. Only the end in
        // the direction of travel is tested. With 0 to 1 in steps of 0.25, going up from 1 gives
        // 1.25, which becomes 1, or 0 with wrap.
        const double tolerance = std::max(1e-9, std::fabs(std::max(value, m_lower) * 1e-9));
        if (m_lower - value > tolerance)
            value = m_wrap ? m_upper : m_lower;
    } else {
        const double tolerance = std::max(1e-9, std::fabs(std::max(value, m_upper) * 1e-9));
        if (value - m_upper > tolerance)
            value = m_wrap ? m_lower : m_upper;
    }
    SetBuddyValue(value);

    // The arrows then move their own position.
    int pos = m_position + delta;
    if (pos > m_rangeMax)
        pos = m_wrap ? 0 : m_rangeMax;
    else if (pos < 0)
        pos = m_wrap ? m_rangeMax : 0;
    m_position = pos;
    emit deltaPos(delta);
}

void CNumSpinCtrl::SetIntegerRange(int upper)
{
    m_rangeMax = upper;
    m_position = std::clamp(m_position, 0, m_rangeMax);
}

void CNumSpinCtrl::SetIntegerPosition(int pos)
{
    // Only the low 16 bits reach the arrows, which keep within their range.
    const int low = static_cast<int16_t>(static_cast<uint16_t>(pos & 0xFFFF));
    m_position = std::clamp(low, 0, m_rangeMax);
}

// Rounds to the nearest position, with values outside the range put at its ends. On 0 to 1 with 4
// steps, 0.6 gives 2.4 + 0.5 = 2.9, cut to 2.
int CNumSpinCtrl::PositionFor(double value) const
{
    if (value < m_lower)
        return 0;
    if (value > m_upper)
        return m_integerRange;
    const double pos = (value - m_lower) / (m_upper - m_lower) * m_integerRange + 0.5;
    return std::isfinite(pos) ? static_cast<int>(pos) : 0;
}
