#pragma once

#include "platform/time/DateTime.h"

#include <QColor>
#include <QString>

// Cell types every grid knows; registered types get ids from
// kFirstRegisteredCellType on.
constexpr int kCellTypeNormal = 0;
constexpr int kCellTypeDropList = 1;
// A button showing a colour; a click opens the colour dialog.
constexpr int kCellTypeColorButton = 2;
constexpr int kFirstRegisteredCellType = 16;

// Cell-type notifications.
constexpr long kNotifyDropListStart = 100;  // drop list about to open
constexpr long kNotifyDropListSelect = 103; // a choice was made; the cell holds it
constexpr long kNotifyDateDisplayText = 200; // the text for a picked date is wanted
constexpr long kNotifyColorChosen = 300; // a colour button took a new colour

inline DateTime GridNullDate()
{
    DateTime d;
    d.SetStatus(DateTime::null);
    return d;
}

// One cell: its value (text, number, date) and its properties. A grid's cells
// take their properties from their column's default cell; the data source
// keeps only the values.
struct GridCell
{
    // Value.
    QString text;
    double number = 0.0;
    bool hasNumber = false;
    DateTime date = GridNullDate(); // null unless set
    QColor backColor;               // invalid: the grid's own background
    // Properties.
    int cellType = kCellTypeNormal;
    bool readOnly = false;
    int decimals = -1;        // digits shown after the point; -1 as the number has them
    bool numeric = false;     // the column holds numbers (a column with decimals does too)
    QString choices;          // drop list items, one per line
    long param = 0;           // the owner's marker
    int alignment = 0;        // Qt::Alignment bits; 0 left and centred
    int extStyle = 0;         // the cell type's own style bits
    bool buttonOnlyCurrent = false; // drop or picker button only on the current cell

    void SetText(const QString& t) { text = t; }
    void SetNumber(double n)
    {
        number = n;
        hasNumber = true;
    }
    void ClearValue()
    {
        text.clear();
        number = 0.0;
        hasNumber = false;
        date = GridNullDate();
        backColor = QColor();
    }
    // What the cell shows: its text, else its number with the cell's
    // decimals in the user's locale (no group separators), else nothing.
    QString DisplayText() const;
    // The number the cell holds, else its text read as a number (leading
    // number, '.' as the point), else 0.
    double GetNumber() const;
    // Whether the cell's column holds numbers, whatever the cell holds now:
    // a typed text is read as a number there or refused.
    bool IsNumberColumn() const { return numeric || decimals >= 0; }
    void CopyProperties(const GridCell& from);
};
