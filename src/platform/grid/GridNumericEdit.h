#pragma once

#include "platform/text/TypedNumber.h"

#include <QChar>
#include <QString>

// Settings of the in-cell numeric editor: separators and how many whole and
// fraction digits may be typed. The grid builds the editor from them.
class GridNumericEdit
{
public:
    void SetDecimalSeparator(QChar c) { m_decimal = c; }
    void SetGroupSeparator(QChar c) { m_group = c; }
    void SetLeadingZero(bool on) { m_bLeadingZero = on; }
    void SetMaxWholeDigits(int n) { m_nWhole = n; }
    void SetMaxDecimalPlaces(int n) { m_nFraction = n; }
    int GetMaxWholeDigits() const { return m_nWhole; }
    int GetMaxDecimalPlaces() const { return m_nFraction; }
    QChar GetDecimalSeparator() const { return m_decimal; }

    // The pattern a typed text must match while typing: the characters
    // ReadTyped reads, so that no key is dropped ("7.5" never becomes 75)
    // and the cell's reading says what it refuses.
    QString Pattern() const;
    // Whether text may stand in the editor.
    bool Accepts(const QString& text) const;
    // The cell's reading of a typed text: ReadTyped, a whole number where the
    // cell has no decimal places, and no more digits than the cell holds,
    // each refused in words.
    TypedNumberReading Read(const QString& text) const;

private:
    QChar m_decimal = QLatin1Char('.');
    QChar m_group = QLatin1Char(',');
    bool m_bLeadingZero = false;
    int m_nWhole = 9;
    int m_nFraction = 2;
};
