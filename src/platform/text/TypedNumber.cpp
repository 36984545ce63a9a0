#include "platform/text/TypedNumber.h"

#include <QChar>
#include <QList>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QStringView>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// The user's marks and signs, and the sizes of the groups the locale
// writes: the last group before the mark, and each one before it
// ("1,23,45,67,890": 3, 2). Digits are ASCII, and the locale's own ten
// where it writes others. Sizes count characters, not UTF-16 units.
struct Marks
{
    QLocale locale;
    QString point;
    QString group;
    QString others; // "," and "." but the point
    int last = 3;
    int before = 3;
    char32_t zero = U'0';
    QStringList minus; // the locale's own first
    QStringList plus;
    QStringList exponents;
};

QString Char(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

qsizetype Length(QStringView text)
{
    return text.toUcs4().size();
}

// The sizes of the groups of a locale's text, first to last.
QList<qsizetype> GroupSizes(QStringView text, const QString& group)
{
    QList<qsizetype> sizes;
    for (const QStringView part : text.split(group))
        sizes << Length(part);
    return sizes;
}

QStringList Signs(const QString& own, const QString& ascii)
{
    return own.isEmpty() || own == ascii ? QStringList{ascii} : QStringList{own, ascii};
}

Marks UserMarks()
{
    Marks m;
    const QList<uint> zero = m.locale.zeroDigit().toUcs4();
    if (zero.size() == 1)
        m.zero = zero[0];
    m.point = m.locale.decimalPoint();
    m.group = m.locale.groupSeparator();
    for (const QChar mark : {QLatin1Char(','), QLatin1Char('.')})
        if (m.point != QString(mark))
            m.others += mark;
    m.minus = Signs(m.locale.negativeSign(), QStringLiteral("-"));
    m.plus = Signs(m.locale.positiveSign(), QStringLiteral("+"));
    m.exponents = QStringList{QStringLiteral("e"), QStringLiteral("E")};
    const QString exponent = m.locale.exponential();
    if (!exponent.isEmpty() && !m.exponents.contains(exponent))
        m.exponents.prepend(exponent);
    m.locale.setNumberOptions(QLocale::DefaultNumberOptions);
    const QList<qsizetype> groups = m.group.isEmpty()
                                        ? QList<qsizetype>()
                                        : GroupSizes(m.locale.toString(1234567890LL), m.group);
    if (groups.size() < 2) {
        m.group.clear(); // a locale that writes no groups reads none
        return m;
    }
    m.last = int(groups.last());
    m.before = groups.size() > 2 ? int(groups[groups.size() - 2]) : m.last;
    return m;
}

bool IsGroup(const Marks& m, QChar c)
{
    if (m.group.isEmpty())
        return false;
    // A blank separator is typed as any blank.
    if (m.group.size() == 1 && m.group[0].isSpace())
        return c.isSpace();
    return m.group == QString(c);
}

// A digit's value, or -1 for anything else.
int DigitValue(const Marks& m, char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    return c >= m.zero && c <= m.zero + 9 ? int(c - m.zero) : -1;
}

// The text's digits as plain ASCII; nothing when any other character is there.
std::optional<QString> Digits(const Marks& m, QStringView text)
{
    QString plain;
    for (const char32_t c : text.toUcs4()) {
        const int digit = DigitValue(m, c);
        if (digit < 0)
            return std::nullopt;
        plain += QChar(u'0' + digit);
    }
    return plain;
}

// Characters as the body of a pattern's character class.
QString ClassOf(QStringView chars)
{
    QString body;
    for (const char32_t c : chars.toUcs4())
        body += QStringLiteral("\\x{%1}").arg(uint(c), 0, 16);
    return body;
}

// The digits as a pattern's character class body.
QString DigitClass(const Marks& m)
{
    if (m.zero == U'0')
        return QStringLiteral("0-9");
    return QStringLiteral("0-9\\x{%1}-\\x{%2}")
        .arg(uint(m.zero), 0, 16)
        .arg(uint(m.zero + 9), 0, 16);
}

// The groups the locale writes a whole number of n digits in.
QList<qsizetype> WrittenGroups(const Marks& m, qsizetype n)
{
    const QString written =
        n <= 18 ? m.locale.toString(static_cast<qlonglong>(std::pow(10.0, double(n - 1))))
                : m.locale.toString(std::pow(10.0, double(n - 1)), 'f', 0);
    return GroupSizes(written, m.group);
}

// A whole part with the locale's groups in their places: its digits. The
// places are the usual ones (a first group of up to the others' size) or
// those the locale writes (es_ES "1234.567").
std::optional<QString> Ungrouped(const Marks& m, QStringView whole)
{
    QList<qsizetype> sizes;
    QString joined;
    qsizetype current = 0;
    for (const char32_t c : whole.toUcs4()) {
        if (c <= 0xFFFF && IsGroup(m, QChar(char16_t(c)))) {
            sizes << current;
            current = 0;
        } else {
            joined += Char(c);
            ++current;
        }
    }
    sizes << current;
    bool usual = sizes.size() >= 2 && sizes.first() > 0 && sizes.first() <= m.before &&
                 sizes.last() == m.last;
    for (qsizetype i = 1; usual && i + 1 < sizes.size(); ++i)
        usual = sizes[i] == m.before;
    if (!usual && (sizes.size() < 2 || sizes != WrittenGroups(m, Length(joined))))
        return std::nullopt;
    const std::optional<QString> digits = Digits(m, joined);
    if (!digits || digits->startsWith(QLatin1Char('0')))
        return std::nullopt;
    return digits;
}

// whole + "." + fraction, when at least one of them has a digit.
std::optional<QString> Joined(const std::optional<QString>& whole,
                              const std::optional<QString>& fraction)
{
    if (!whole || !fraction || (whole->isEmpty() && fraction->isEmpty()))
        return std::nullopt;
    return (whole->isEmpty() ? QStringLiteral("0") : *whole) +
           (fraction->isEmpty() ? QString() : QLatin1Char('.') + *fraction);
}

// The locale's reading of a mantissa: its mark, its groups in their places.
std::optional<QString> LocaleReading(const Marks& m, QStringView text)
{
    const qsizetype at = text.indexOf(m.point);
    if (at >= 0 && text.indexOf(m.point, at + 1) >= 0)
        return std::nullopt;
    const QStringView whole = at < 0 ? text : text.left(at);
    const QStringView fraction = at < 0 ? QStringView() : text.mid(at + m.point.size());
    bool grouped = false;
    for (const QChar c : whole)
        grouped = grouped || IsGroup(m, c);
    return Joined(grouped ? Ungrouped(m, whole) : Digits(m, whole), Digits(m, fraction));
}

// The other mark's reading: one other mark, and no other separator.
std::optional<QString> OtherReading(const Marks& m, QStringView text)
{
    for (const QChar other : m.others) {
        const qsizetype at = text.indexOf(other);
        if (at >= 0 && text.indexOf(other, at + 1) < 0)
            return Joined(Digits(m, text.left(at)), Digits(m, text.mid(at + 1)));
    }
    return std::nullopt;
}

// The sign that text starts with, if any, taken off it: "-", "+" or "".
QString TakeSign(const Marks& m, QStringView& text)
{
    for (const auto& [signs, plain] :
         {std::pair{&m.minus, QStringLiteral("-")}, std::pair{&m.plus, QStringLiteral("+")}})
        for (const QString& sign : *signs)
            if (text.startsWith(sign)) {
                text = text.mid(sign.size());
                return plain;
            }
    return {};
}

// The ASCII forms: "." for the fraction, "," between groups of three; the
// user's own digits too.
Marks AsciiMarks(const Marks& user)
{
    Marks m;
    m.locale = QLocale::c();
    m.point = QStringLiteral(".");
    m.group = QStringLiteral(",");
    m.zero = user.zero;
    return m;
}

// A plain reading as the user writes it.
QString Shown(const Marks& m, QString plain)
{
    return plain.replace(QLatin1Char('.'), m.point);
}

} // namespace

TypedNumberReading ReadTyped(const QString& typed, bool wholeOnly)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    const QString notNumber = QStringLiteral("\"%1\" is not a number.").arg(text);
    const Marks m = UserMarks();

    QStringView rest(text);
    const QString sign = TakeSign(m, rest);

    QString exponent;
    for (const QString& symbol : m.exponents) {
        const qsizetype e = rest.indexOf(symbol);
        if (e < 0)
            continue;
        QStringView power = rest.mid(e + symbol.size());
        const QString powerSign = TakeSign(m, power);
        const std::optional<QString> digits = Digits(m, power);
        if (!digits || digits->isEmpty())
            return TypedNumberReading::Refusing(notNumber);
        exponent = QLatin1Char('e') + powerSign + *digits;
        rest = rest.left(e);
        break;
    }

    std::optional<QString> own = LocaleReading(m, rest);
    const std::optional<QString> other = OtherReading(m, rest);
    // Where the user's mark is neither "," nor ".", the ASCII forms are read
    // as well: "1,500" is then a grouped number as much as a fraction.
    if (m.point != QLatin1String(",") && m.point != QLatin1String(".")) {
        const std::optional<QString> ascii = LocaleReading(AsciiMarks(m), rest);
        if (!own)
            own = ascii;
        else if (ascii && *ascii != *own && (!other || *other == *own))
            return TypedNumberReading::Refusing(
                QStringLiteral("\"%1\" may be %2 or %3: type one of them.")
                    .arg(text, Shown(m, *own + exponent), Shown(m, *ascii + exponent)));
    }
    if (own && other && *own != *other)
        return TypedNumberReading::Refusing(
            QStringLiteral("\"%1\" may be %2 or %3: type one of them.")
                .arg(text, Shown(m, *own + exponent), Shown(m, *other + exponent)));
    const std::optional<QString> read = own ? own : other;
    if (!read)
        return TypedNumberReading::Refusing(notNumber);

    TypedNumberReading r;
    r.plain = (sign == QLatin1String("-") ? sign : QString()) + *read + exponent;
    bool ok = false;
    r.value = r.plain.toDouble(&ok);
    if (!ok || !std::isfinite(r.value))
        return TypedNumberReading::Refusing(notNumber);
    if (wholeOnly && r.value != std::trunc(r.value))
        return TypedNumberReading::Refusing(
            QStringLiteral("\"%1\" is not a whole number.").arg(text));
    r.kind = TypedNumberReading::Number;
    return r;
}

QString TypedNumberPattern()
{
    const Marks m = UserMarks();
    const bool blank = m.group.size() == 1 && m.group[0].isSpace();
    // Any blank QChar::isSpace takes, where the separator is one.
    const QString marks = ClassOf(QStringLiteral(".,") + m.point + (blank ? QString() : m.group)) +
                          (blank ? QStringLiteral("\\s\\p{Z}\\x{85}") : QString());
    const QString signs = ClassOf((m.minus + m.plus).join(QString()));
    const QString digits = DigitClass(m);
    // An exponent: its symbol's first character, then anything on the way
    // to the rest of it, a sign and digits.
    QString leads;
    for (const QString& symbol : m.exponents)
        leads += Char(symbol.toUcs4().constFirst());
    const QString tail = ClassOf(m.exponents.join(QString())) + signs + digits;
    return QStringLiteral("[%1]*[%2%3]*(?:[%4][%5]*)?")
        .arg(signs, digits, marks, ClassOf(leads), tail);
}

bool ReadTypedNumber(const QString& text, double& value)
{
    const TypedNumberReading r = ReadTyped(text);
    value = r.kind == TypedNumberReading::Number ? r.value : 0;
    return r.kind == TypedNumberReading::Number;
}

TypedWhole ReadTypedWhole(const QString& text)
{
    const TypedNumberReading r = ReadTyped(text, true);
    TypedWhole w;
    w.empty = r.kind == TypedNumberReading::Empty;
    if (r.kind == TypedNumberReading::Refused)
        w.refusal = r.why;
    else if (std::fabs(r.value) > double(std::numeric_limits<int>::max()))
        w.refusal = QStringLiteral("\"%1\" is too large a number.").arg(text.trimmed());
    else
        w.value = static_cast<int>(r.value);
    return w;
}
