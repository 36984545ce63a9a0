#pragma once

#include <QString>

#include <cstdarg>
#include <string>

// Numbers as C printf writes and strtod reads them in the "C" locale,
// whatever the process locale is: "." as the decimal point, and ties
// rounded as the C library rounds them (62.5 with "%5.0f" is "   62").
// Every report, export and listing formats through CFormat; every reader
// of numbers in files goes through CStrtod and its kin.

// printf formatting; "%s" takes UTF-8 text, and a width or a precision
// given to "%s" counts characters, not bytes.
QString CFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
QString CFormatV(const char* format, va_list args);
// The same as UTF-8 bytes, for writers of plain files.
std::string CFormatStd(const char* format, ...) __attribute__((format(printf, 1, 2)));

// strtod, atof, atoi and sscanf in the "C" locale.
double CStrtod(const char* text, char** end);
double CAtof(const char* text);
int CSscanf(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));
