/*
 * Formats and reads text in the manner of printf and scanf under the "C" locale, so numbers have a
 * decimal point whatever locale the program runs in. CFormatV walks the format itself: it copies
 * literal text, lays out strings and characters as QString, and passes each number or pointer
 * conversion singly to CFormatStd. That goes through VFormat, which switches the thread's locale
 * while vsnprintf runs.
 */
#include "platform/text/CFormat.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

locale_t CLocale()
{
    // Made once on first use and kept for the life of the program, so it is not freed.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches the calling thread to the "C" locale for the scope.
class CLocaleScope
{
public:
    // uselocale affects the calling thread alone and returns the locale it replaces, which lets
    // scopes nest.
    CLocaleScope() : m_previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

std::string VFormat(const char* format, va_list args)
{
    const CLocaleScope scope;
    char buf[512];
    va_list copy;
    // The first vsnprintf uses up its argument list, and a long result needs a second pass over
    // the same arguments.
    va_copy(copy, args);
    const int n = std::vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    // The count leaves out the terminating zero: 511 characters still fit the buffer, 512 do not.
    if (static_cast<size_t>(n) < sizeof buf)
        return std::string(buf, static_cast<size_t>(n));
    // One place more for the terminator, cut off again below.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

// A "%s" with its flags, width and precision, counted in characters.
QString FormatText(const char* text, bool left, int width, int precision)
{
    // The bytes are decoded before anything is measured, so an "é", two bytes in UTF-8, counts as
    // one: at width 3 it gets two spaces.
    QString s = QString::fromUtf8(text ? text : "(null)");
    if (precision >= 0 && s.size() > precision)
        s.truncate(precision);
    if (width > s.size())
        s = left ? s.leftJustified(width) : s.rightJustified(width);
    return s;
}

} // namespace

QString CFormatV(const char* format, va_list args)
{
    // Text conversions are done here so that widths count characters; every
    // other conversion goes to vsnprintf one at a time.
    QString out;
    va_list ap;
    // Arguments are taken from a copy, strictly in the order of the format: width, then precision,
    // then the value.
    va_copy(ap, args);
    const char* p = format;
    while (*p) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            out += QString::fromUtf8(p);
            break;
        }
        out += QString::fromUtf8(p, static_cast<int>(percent - p));
        const char* q = percent + 1;
        if (*q == '%') {
            out += QLatin1Char('%');
            p = q + 1;
            continue;
        }
        bool left = false;
        while (*q && std::strchr("-+ #0'", *q)) {
            if (*q == '-')
                left = true;
            ++q;
        }
        int width = -1;
        bool starWidth = false;
        if (*q == '*') {
            starWidth = true;
            width = va_arg(ap, int);
            // As in printf, a negative width argument means left alignment: -8 is width 8, flushed
            // left.
            if (width < 0) {
                left = true;
                width = -width;
            }
            ++q;
        } else {
            while (*q >= '0' && *q <= '9')
                width = (width < 0 ? 0 : width * 10) + (*q++ - '0');
        }
        int precision = -1;
        bool starPrecision = false;
        if (*q == '.') {
            ++q;
            // A point without digits means precision 0. A negative precision given as an argument
            // stays negative and counts as none.
            precision = 0;
            if (*q == '*') {
                starPrecision = true;
                precision = va_arg(ap, int);
                ++q;
            } else {
                while (*q >= '0' && *q <= '9')
                    precision = precision * 10 + (*q++ - '0');
            }
        }
        const char* lengthStart = q;
        while (*q && std::strchr("hlLqjzt", *q))
            ++q;
        const std::string length(lengthStart, q);
        const char conv = *q;
        // The format ended inside a conversion, so the rest is written out as it stands.
        if (!conv) {
            out += QString::fromUtf8(percent);
            break;
        }
        p = q + 1;
        // The conversion without '*': widths and precisions given as arguments are
        // written in as numbers.
        std::string conversion(percent, lengthStart);
        // The arguments behind each '*' have been taken already, so vsnprintf must not look for
        // them again: "%*.*f" with 8 and 2 is rebuilt as "%8.2f", and "%*d" with -6 as "%-6d".
        if (starWidth || starPrecision) {
            std::string flags;
            for (const char* f = percent + 1; *f && std::strchr("-+ #0'", *f); ++f)
                flags += *f;
            if (left && flags.find('-') == std::string::npos)
                flags += '-';
            char head[64];
            if (precision >= 0)
                std::snprintf(head, sizeof head, "%%%s%d.%d", flags.c_str(), width < 0 ? 0 : width,
                              precision);
            else
                std::snprintf(head, sizeof head, "%%%s%d", flags.c_str(), width < 0 ? 0 : width);
            conversion = head;
        }
        conversion += length;
        conversion += conv;
        const char* s = conversion.c_str();
        switch (conv) {
        case 's':
            out += FormatText(va_arg(ap, const char*), left, width, precision);
            break;
        case 'c':
            // A char reaches a variadic function as an int. The one-byte array supplies the
            // terminating zero FormatText relies on.
            out += FormatText(QByteArray(1, static_cast<char>(va_arg(ap, int))).constData(), left,
                              width, -1);
            break;
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': {
            std::string t;
            // The type taken must match the length given, or this and the later arguments would be
            // misread. The h and hh lengths fall under int, to which short and char are promoted.
            if (length == "ll" || length == "q" || length == "j")
                t = CFormatStd(s, va_arg(ap, long long));
            else if (length == "l" || length == "z" || length == "t")
                t = CFormatStd(s, va_arg(ap, long));
            else
                t = CFormatStd(s, va_arg(ap, int));
            out += QString::fromLatin1(t.data(), static_cast<int>(t.size()));
            break;
        }
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': {
            if (length == "L") {
                const long double v = va_arg(ap, long double);
                out += QString::fromStdString(CFormatStd(s, v));
            } else {
                const double v = va_arg(ap, double);
                out += QString::fromStdString(CFormatStd(s, v));
            }
            break;
        }
        case 'p': {
            out += QString::fromStdString(CFormatStd(s, va_arg(ap, void*)));
            break;
        }
        // No argument is taken here, so the ones that follow stay in step. This also covers %n,
        // which is printed and stores nothing.
        default:
            // Not a conversion printf knows: written as it stands.
            out += QString::fromUtf8(percent, static_cast<int>(p - percent));
            break;
        }
    }
    va_end(ap);
    return out;
}

QString CFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    QString s = CFormatV(format, args);
    va_end(args);
    return s;
}

std::string CFormatStd(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = VFormat(format, args);
    va_end(args);
    return s;
}

double CStrtod(const char* text, char** end)
{
    // The locale is passed as an argument, so the thread's own need not be switched.
    return strtod_l(text, end, CLocale());
}

double CAtof(const char* text)
{
    return strtod_l(text, nullptr, CLocale());
}

int CSscanf(const char* text, const char* format, ...)
{
    // vsscanf has no locale argument, so the thread is switched until the function returns.
    const CLocaleScope scope;
    va_list args;
    va_start(args, format);
    const int n = std::vsscanf(text, format, args);
    va_end(args);
    return n;
}
