/*
 * Checks the shape of a text field by hand before turning it into a number, and looks for control
 * characters in text. Both number readers trim blanks, walk the digits with an index, insist that
 * the index ends at the last character, and write the result only on success.
 */
#include "platform/text/FileNumbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Digits from i on; moves i past them and returns how many.
size_t Digits(std::string_view s, size_t& i)
{
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    return i - from;
}

bool IsControl(char16_t c)
{
    return (c < 0x20 && c != '\t') || c == 0x7f;
}

} // namespace

bool ReadPlainNumber(std::string_view text, double& value)
{
    const std::string_view s = Trimmed(text);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t count = Digits(s, i);
    if (i < s.size() && s[i] == '.') {
        ++i;
        count += Digits(s, i);
    }
    // Digits on both sides of the point are added up, so "5." and ".5" pass while "." and "-" are
    // refused. A count above zero also means that s[0] exists further down.
    if (count == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (Digits(s, i) == 0)
            return false;
    }
    if (i != s.size())
        return false;
    // from_chars takes no leading '+'.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    const char* last = s.data() + s.size();
    double v = 0;
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    // An overflow such as "1e999" comes back as a range error, and value then keeps what it held.
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ReadPlainInteger(std::string_view text, long long& value)
{
    const std::string_view s = Trimmed(text);
    size_t i = 0;
    const bool bNegative = !s.empty() && s[0] == '-';
    if (!s.empty() && (s[0] == '+' || s[0] == '-'))
        ++i;
    const size_t from = i;
    const size_t count = Digits(s, i);
    // Eighteen digits reach 999999999999999999 at most, which fits a long long, so the sum below
    // cannot overflow. Leading zeros count toward the eighteen.
    if (count == 0 || count > 18 || i != s.size())
        return false;
    long long v = 0;
    for (size_t k = from; k < i; ++k)
        v = v * 10 + (s[k] - '0');
    value = bNegative ? -v : v;
    return true;
}

bool HasControlCharacter(QStringView text)
{
    for (const QChar c : text)
        if (IsControl(c.unicode()))
            return true;
    return false;
}

bool HasControlCharacter(std::string_view text)
{
    for (const char c : text)
        if (IsControl(static_cast<unsigned char>(c)))
            return true;
    return false;
}
