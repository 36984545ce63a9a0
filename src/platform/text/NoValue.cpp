/*
 * Divides figures so that a missing base gives no value, and pads the text for such a gap to the
 * width of the number's format.
 */
#include "platform/text/NoValue.h"

#include "platform/text/CFormat.h"

#include <cstdlib>
#include <cstring>

std::optional<double> ShareOf(double part, double whole)
{
    // Written as a negation so that a NaN whole gives no value too.
    if (!(whole > 0))
        return std::nullopt;
    return part / whole;
}

std::optional<double> PercentOf(double part, double whole)
{
    const std::optional<double> share = ShareOf(part, whole);
    if (!share)
        return std::nullopt;
    return 100.0 * *share;
}

std::optional<double> MeanOf(double sum, double count)
{
    return ShareOf(sum, count);
}

namespace {

// The field width of a one-conversion format: "%-6.1f" gives -6, "%.2f" 0.
int FieldWidth(const char* format)
{
    const char* p = std::strchr(format, '%');
    if (!p)
        return 0;
    ++p;
    bool left = false;
    while (*p && std::strchr("-+ #0", *p)) {
        left = left || *p == '-';
        ++p;
    }
    // atoi stops at the point, so "6.1f" gives 6 and ".2f" gives 0.
    const int width = std::atoi(p);
    return left ? -width : width;
}

} // namespace

QString FormatOrNoValue(const char* format, const std::optional<double>& value, const QString& none)
{
    if (value)
        return CFormat(format, *value);
    const int width = FieldWidth(format);
    const int pad = std::abs(width) - int(none.size());
    // "NA" in "%6.1f" gets four blanks; a text as wide as the field or wider is returned whole.
    if (pad <= 0)
        return none;
    return width < 0 ? none + QString(pad, QLatin1Char(' ')) : QString(pad, QLatin1Char(' ')) + none;
}
