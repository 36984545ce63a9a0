#pragma once

#include <QString>

// A number as a user types it: with "." or with the decimal separator of the
// user's locale, blanks around it ignored. False when it is no number.
bool ReadTypedNumber(const QString& text, double& value);
// The same, 0 for what is no number.
double TypedNumber(const QString& text);
