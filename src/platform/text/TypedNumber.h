#pragma once

#include <QString>

// What a typed text says as a number.
struct TypedNumberReading
{
    enum Kind { Empty, Number, Refused };
    Kind kind = Empty;
    double value = 0;
    // For a refused text: why, in words, naming the text (no column).
    QString why;
};

// The one reader of typed numbers for every cell and box: the user's locale
// as Qt reads it, and the other of "," and "." as the fraction's mark only
// where the text cannot be a grouped number. A text read two ways or not at
// all is refused; with wholeOnly a fraction is refused too.
TypedNumberReading ReadTyped(const QString& text, bool wholeOnly = false);

// A number as a user types it: with "." or with the decimal separator of the
// user's locale, blanks around it ignored. False when it is no number.
bool ReadTypedNumber(const QString& text, double& value);
// The same, 0 for what is no number.
double TypedNumber(const QString& text);
