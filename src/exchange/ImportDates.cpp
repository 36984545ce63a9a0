/*
 * Parses a date text from left to right with a small cursor whose methods consume what they match.
 * ParseImportDate reads the date, then an optional time, and demands that nothing is left over.
 * The caller's value is written only on success.
 */
#include "exchange/ImportDates.h"

#include <cctype>

namespace {

class Cursor
{
public:
    explicit Cursor(std::string_view s) : m_s(s) {}

    // 1 to maxDigits decimal digits; false when there is none.
    bool Number(int maxDigits, int& value)
    {
        int n = 0;
        value = 0;
        while (n < maxDigits && m_pos < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[m_pos]))) {
            value = value * 10 + (m_s[m_pos] - '0');
            ++m_pos;
            ++n;
        }
        // A further digit means the number is too long, so "123" fails with maxDigits 2 instead of
        // leaving the 3 for the next step.
        return n > 0 && !(m_pos < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[m_pos])));
    }
    bool Take(char c)
    {
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // The word must be given in upper case, as only the text is converted. Nothing is consumed on
    // a mismatch.
    bool TakeNoCase(std::string_view word)
    {
        if (m_s.size() - m_pos < word.size())
            return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(m_s[m_pos + i])) != word[i])
                return false;
        m_pos += word.size();
        return true;
    }
    void SkipBlanks()
    {
        while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t'))
            ++m_pos;
    }
    bool AtEnd() const { return m_pos == m_s.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_s[m_pos]; }

private:
    std::string_view m_s;
    size_t m_pos = 0;
};

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool ParseImportDate(std::string_view text, DateTime& out)
{
    Cursor c(Trimmed(text));
    int year = 0, month = 0, day = 0;
    int first = 0;
    if (!c.Number(4, first))
        return false;
    // The separator after the first number decides the order: 2024-07-04 starts with the year,
    // 7/4/2024 with the month.
    if (c.Take('-')) {
        year = first;
        if (!c.Number(2, month) || !c.Take('-') || !c.Number(2, day))
            return false;
    } else if (c.Take('/')) {
        month = first;
        if (!c.Number(2, day) || !c.Take('/') || !c.Number(4, year))
            return false;
    } else {
        return false;
    }
    int hour = 0, minute = 0, second = 0;
    if (!c.AtEnd()) {
        if (!c.Take('T')) {
            if (c.Peek() != ' ' && c.Peek() != '\t')
                return false;
            c.SkipBlanks();
        }
        if (!c.Number(2, hour) || !c.Take(':') || !c.Number(2, minute))
            return false;
        // Seconds may be left out, but a second colon without a number is an error.
        if (c.Take(':') && !c.Number(2, second))
            return false;
        c.SkipBlanks();
        const bool pm = c.TakeNoCase("PM");
        const bool am = !pm && c.TakeNoCase("AM");
        if (pm || am) {
            if (hour < 1 || hour > 12)
                return false;
            // The remainder turns 12 into 0 first, so 12 AM gives 0, 12 PM gives 12 and 1 PM gives
            // 13. An hour outside 1 to 12 was refused above.
            hour = hour % 12 + (pm ? 12 : 0);
        }
        if (!c.AtEnd())
            return false;
    }
    // The ranges of the fields are left to DateTime, which judges them together.
    const DateTime when(year, month, day, hour, minute, second);
    if (when.GetStatus() != DateTime::valid)
        return false;
    out = when;
    return true;
}
