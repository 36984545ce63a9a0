/*
 * Writes and reads the numbers of a fire row by hand: FireNumberText collects PutNumber's digits
 * in a stack buffer and widens them into a string sized beforehand, while QuickReal tries
 * PlainDecimal first and falls back to ReadReal.
 */
#include "exchange/FireRowText.h"

#include "exchange/FireImportSupport.h"
#include "platform/text/CFormat.h"

#include <optional>

namespace {

// value with at least width digits (zeros first), as "%0*d" prints it.
char* PutNumber(char* out, long value, int width)
{
    char digits[24];
    int n = 0;
    // Negating in unsigned arithmetic gives the magnitude even of LONG_MIN, where a signed
    // negation would overflow.
    unsigned long v = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0) {
        *out++ = '-';
        // The sign counts toward the width, so -5 at width 3 becomes "-05".
        --width;
    }
    for (int i = n; i < width; ++i)
        *out++ = '0';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

} // namespace

double QuickReal(std::string_view text)
{
    const size_t start = text.find_first_not_of(" \t");
    if (start != std::string_view::npos)
        if (const std::optional<double> v = fireimport::PlainDecimal(text.substr(start)))
            return *v;
    return fireimport::ReadReal(text);
}

QString FireNumberText(int year, int month, int day, long agency, long region, long unit, long subunit,
                       std::string_view code)
{
    // For 2004, 7, 9, the ids 1 to 4 and the code "A12" the result is "20040709-1-2-3-4-A12".
    char head[160];
    char* p = PutNumber(head, year, 1);
    p = PutNumber(p, month, 2);
    p = PutNumber(p, day, 2);
    for (const long id : {agency, region, unit, subunit}) {
        *p++ = '-';
        p = PutNumber(p, id, 1);
    }
    *p++ = '-';
    const qsizetype headLength = p - head;
    QString number(headLength + static_cast<qsizetype>(code.size()), Qt::Uninitialized);
    QChar* out = number.data();
    for (qsizetype i = 0; i < headLength; ++i)
        *out++ = QLatin1Char(head[i]);
    for (const char c : code)
        *out++ = QLatin1Char(c);
    return number;
}
