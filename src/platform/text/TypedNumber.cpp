#include "platform/text/TypedNumber.h"

#include <QChar>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QStringView>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// The user's marks, and the sizes of the groups the locale writes: the last
// group before the mark, and each one before it ("1,23,45,67,890": 3, 2).
// Digits are ASCII, and the locale's own ten where it writes others.
struct Marks
{
    QString point;
    QString group;
    QChar other;
    int last = 3;
    int before = 3;
    QChar zero = QLatin1Char('0');
};

Marks UserMarks()
{
    QLocale locale;
    Marks m;
    const QString zero = locale.zeroDigit();
    if (zero.size() == 1)
        m.zero = zero[0];
    m.point = locale.decimalPoint();
    m.group = locale.groupSeparator();
    m.other = m.point == QLatin1String(",") ? QLatin1Char('.') : QLatin1Char(',');
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    const QStringList groups = m.group.isEmpty() ? QStringList()
                                                 : locale.toString(1234567890LL).split(m.group);
    if (groups.size() < 2) {
        m.group.clear(); // a locale that writes no groups reads none
        return m;
    }
    m.last = int(groups.last().size());
    m.before = groups.size() > 2 ? int(groups[groups.size() - 2].size()) : m.last;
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
int DigitValue(const Marks& m, QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - u'0';
    const int local = c.unicode() - m.zero.unicode();
    return local >= 0 && local <= 9 ? local : -1;
}

// The text's digits as plain ASCII; nothing when any other character is there.
std::optional<QString> Digits(const Marks& m, QStringView text)
{
    QString plain;
    for (const QChar c : text) {
        const int digit = DigitValue(m, c);
        if (digit < 0)
            return std::nullopt;
        plain += QChar(u'0' + digit);
    }
    return plain;
}

// The digits as a pattern's character class body.
QString DigitClass(const Marks& m)
{
    if (m.zero == QLatin1Char('0'))
        return QStringLiteral("0-9");
    return QStringLiteral("0-9\\x{%1}-\\x{%2}")
        .arg(m.zero.unicode(), 0, 16)
        .arg(m.zero.unicode() + 9, 0, 16);
}

// A whole part with the locale's groups in their places: its digits.
std::optional<QString> Ungrouped(const Marks& m, QStringView whole)
{
    QStringList groups;
    QString current;
    for (const QChar c : whole) {
        if (IsGroup(m, c)) {
            groups << current;
            current.clear();
        } else {
            current += c;
        }
    }
    groups << current;
    if (groups.size() < 2 || groups.first().isEmpty() || groups.first().size() > m.before ||
        groups.last().size() != m.last)
        return std::nullopt;
    for (qsizetype i = 1; i + 1 < groups.size(); ++i)
        if (groups[i].size() != m.before)
            return std::nullopt;
    const std::optional<QString> digits = Digits(m, groups.join(QString()));
    if (!digits || digits->startsWith(QLatin1Char('0')))
        return std::nullopt;
    return digits;
}

// whole + "." + fraction, when at least one of them has a digit.
std::optional<QString> Joined(const std::optional<QString>& whole, const std::optional<QString>& fraction)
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
    const qsizetype at = text.indexOf(m.other);
    if (at < 0 || text.indexOf(m.other, at + 1) >= 0)
        return std::nullopt;
    return Joined(Digits(m, text.left(at)), Digits(m, text.mid(at + 1)));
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
    const QLocale locale;

    QStringView rest(text);
    QString sign;
    for (const QString& minus : {QStringLiteral("-"), locale.negativeSign()})
        if (sign.isEmpty() && !minus.isEmpty() && rest.startsWith(minus)) {
            sign = QStringLiteral("-");
            rest = rest.mid(minus.size());
        }
    for (const QString& plus : {QStringLiteral("+"), locale.positiveSign()})
        if (sign.isEmpty() && !plus.isEmpty() && rest.startsWith(plus)) {
            sign = QStringLiteral("+");
            rest = rest.mid(plus.size());
        }

    QString exponent;
    const qsizetype e = rest.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        QStringView power = rest.mid(e + 1);
        QString powerSign;
        if (power.startsWith(QLatin1Char('-')) || power.startsWith(QLatin1Char('+'))) {
            powerSign = power.first(1).toString();
            power = power.mid(1);
        }
        const std::optional<QString> digits = Digits(m, power);
        if (!digits || digits->isEmpty())
            return TypedNumberReading::Refusing(notNumber);
        exponent = QLatin1Char('e') + powerSign + *digits;
        rest = rest.left(e);
    }

    const std::optional<QString> own = LocaleReading(m, rest);
    const std::optional<QString> other = OtherReading(m, rest);
    if (own && other && *own != *other)
        return TypedNumberReading::Refusing(QStringLiteral("\"%1\" may be %2 or %3: type one of them.")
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
        return TypedNumberReading::Refusing(QStringLiteral("\"%1\" is not a whole number.").arg(text));
    r.kind = TypedNumberReading::Number;
    return r;
}

QString TypedNumberPattern()
{
    const Marks m = UserMarks();
    const QLocale locale;
    const bool blank = m.group.size() == 1 && m.group[0].isSpace();
    const QString marks = QRegularExpression::escape(QStringLiteral(".,") + m.point + (blank ? QString() : m.group)) +
                          (blank ? QStringLiteral("\\s") : QString());
    const QString signs = QRegularExpression::escape(QStringLiteral("-+") + locale.negativeSign() + locale.positiveSign());
    const QString digits = DigitClass(m);
    return QStringLiteral("[%1]?[%2%3]*([eE][-+]?[%2]*)?").arg(signs, digits, marks);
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
