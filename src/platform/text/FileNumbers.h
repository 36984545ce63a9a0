#pragma once

#include <QStringView>

#include <string_view>

// Numbers and text of records read from files, read strictly: a damaged
// field is refused rather than read as some other value.

// The last year a stored date may have.
inline constexpr int kLastRecordYear = 3000;

// A plain decimal number: an optional sign, digits with an optional point
// and an optional exponent, blanks and tabs around it. No hexadecimal, no
// "inf" or "nan", and the value must be finite. The same in every locale.
bool ReadPlainNumber(std::string_view text, double& value);

// A whole number: an optional sign and at most 18 digits, blanks and tabs
// around it.
bool ReadPlainInteger(std::string_view text, long long& value);

// True when text holds a control character other than a tab (a NUL would
// cut a name or a number short unseen).
bool HasControlCharacter(QStringView text);
bool HasControlCharacter(std::string_view text);
