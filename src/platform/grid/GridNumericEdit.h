#pragma once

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

    // The pattern a typed text must match while typing. A cell takes no
    // group separators, so ",", "." and the user's own decimal point each
    // mark the fraction: "5,5" is never 55.
    QString Pattern() const;
    // Whether text may stand in the editor.
    bool Accepts(const QString& text) const;
    // A typed text with its fraction marked by the cell's own separator.
    QString InCellForm(const QString& typed) const;

private:
    QChar m_decimal = QLatin1Char('.');
    QChar m_group = QLatin1Char(',');
    bool m_bLeadingZero = false;
    int m_nWhole = 9;
    int m_nFraction = 2;
};
