#include "exchange/FireRowText.h"

#include "exchange/FireImportSupport.h"

#include <cstdlib>

namespace {

// value with at least width digits (zeros first), as "%0*d" prints it.
char* PutNumber(char* out, long value, int width)
{
    char digits[24];
    int n = 0;
    unsigned long v = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0) {
        *out++ = '-';
        --width;
    }
    for (int i = n; i < width; ++i)
        *out++ = '0';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

} // namespace

double QuickReal(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Up to 15 digits and at most 15 after the point are exact as doubles,
    // so one division rounds as the C library does.
    unsigned long long digits = 0;
    int count = 0, fraction = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++count)
        digits = digits * 10 + static_cast<unsigned>(text[i] - '0');
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++count, ++fraction)
            digits = digits * 10 + static_cast<unsigned>(text[i] - '0');
    if (count > 15 || (i < text.size() && (text[i] == 'e' || text[i] == 'E')))
        return fireimport::ReadReal(text);
    if (count == 0)
        return 0.0;
    const double value = static_cast<double>(digits) / kPowersOfTen[fraction];
    return negative ? -value : value;
}

QString DbDateText(int year, int month, int day, int hour, int minute, int second)
{
    char text[80];
    char* p = PutNumber(text, year, 4);
    *p++ = '-';
    p = PutNumber(p, month, 2);
    *p++ = '-';
    p = PutNumber(p, day, 2);
    *p++ = ' ';
    p = PutNumber(p, hour, 2);
    *p++ = ':';
    p = PutNumber(p, minute, 2);
    *p++ = ':';
    p = PutNumber(p, second, 2);
    return QString::fromLatin1(text, p - text);
}

QString DbDateText(const DateTime& d)
{
    if (d.GetStatus() == DateTime::valid) {
        const int year = d.GetYear();
        if (year >= 0)
            return DbDateText(year, d.GetMonth(), d.GetDay(), d.GetHour(), d.GetMinute(), d.GetSecond());
    }
    return fireimport::DbDate(d);
}

QString FireNumberText(int year, int month, int day, long agency, long region, long unit, long subunit,
                       std::string_view code)
{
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
