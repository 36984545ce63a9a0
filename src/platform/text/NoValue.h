#pragma once

#include <QString>

#include <optional>

// A figure made from no values is no value: a share, percent or mean of
// nothing is not 0 or 100. Every report, table, graph label and export that
// divides goes through these, and prints an absent figure with NoValueText.

// part / whole; none when the whole is not above 0.
std::optional<double> ShareOf(double part, double whole);
// 100 * part / whole; none when the whole is not above 0.
std::optional<double> PercentOf(double part, double whole);
// sum / count; none when nothing was counted.
std::optional<double> MeanOf(double sum, double count);

// The text an absent figure prints as.
inline constexpr const char* kNoValueText = "NA";

// The value through a format that is one printf conversion of a double
// ("%6.1f", nothing around it); none prints as
// `none` right-aligned in the format's width, so columns stay lined up.
QString FormatOrNoValue(const char* format, const std::optional<double>& value,
                        const QString& none = QString::fromLatin1(kNoValueText));
