/*
 * Cuts SQL text into tokens in one left-to-right pass and uses them to rewrite small spots of a
 * statement. Tokens carry offsets into the source, so AdaptFunctionNames can copy the untouched
 * stretches as written and replace just the pieces that differ. Blanks and -- comments yield no
 * token but stay in the source between the offsets. No grammar is checked; meaning comes from
 * looking at neighbouring tokens and their depth.
 */
#include "platform/db/SqlLexer.h"

#include "platform/db/DbException.h"

// A quoted "select" is a Name and 'select' a String, so neither passes for the keyword.
bool SqlToken::Is(const char* keyword) const
{
    return kind == Word && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

bool SqlToken::IsPunct(char c) const
{
    return kind == Punct && text.size() == 1 && text.at(0) == QLatin1Char(c);
}

namespace {

bool IsWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

std::vector<SqlToken> TokenizeSql(const QString& sql)
{
    std::vector<SqlToken> tokens;
    const int n = sql.size();
    int depth = 0;
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        SqlToken t;
        t.begin = i;
        // Single quotes make a String, the other two a Name. For 'O''Brien' the text is O'Brien, 7
        // characters, while begin and end span the 10 of the source; cut by the offsets, not by
        // the length of text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // Quoted string or name; the quote doubled stands for itself.
            const QChar q = c;
            QString value;
            ++i;
            bool closed = false;
            while (i < n) {
                if (sql.at(i) == q) {
                    if (i + 1 < n && sql.at(i + 1) == q) {
                        value += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += sql.at(i++);
            }
            if (!closed)
                throw DbException(QStringLiteral("Unterminated quote in SQL statement: %1").arg(sql));
            t.kind = q == QLatin1Char('\'') ? SqlToken::String : SqlToken::Name;
            t.text = value;
        } else if (c == QLatin1Char('[')) {
            // Brackets have no escape: the first ] ends the name.
            const int close = sql.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                throw DbException(QStringLiteral("Unterminated bracket in SQL statement: %1").arg(sql));
            t.kind = SqlToken::Name;
            t.text = sql.mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (IsWordStart(c)) {
            while (i < n && IsWordChar(sql.at(i)))
                ++i;
            t.kind = SqlToken::Word;
            t.text = sql.mid(t.begin, i - t.begin);
        } else if (c.isDigit() ||
                   (c == QLatin1Char('.') && i + 1 < n && sql.at(i + 1).isDigit())) {
            // Letters are taken too, so 1.5e3 and 0x1F stay whole; a sign is not, so 1e-5 gives
            // 1e, - and 5.
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == QLatin1Char('.')))
                ++i;
            t.kind = SqlToken::Number;
            t.text = sql.mid(t.begin, i - t.begin);
        } else {
            t.kind = SqlToken::Punct;
            // One character per token: >= arrives as > and then =.
            t.text = QString(c);
            ++i;
            if (c == QLatin1Char(')'))
                --depth;
        }
        t.end = i;
        // Both parentheses carry the depth outside them, since ) lowers it before this line and (
        // raises it after. In "f(a)" the depths are 0, 0, 1, 0.
        t.depth = depth;
        if (t.kind == SqlToken::Punct && c == QLatin1Char('('))
            ++depth;
        tokens.push_back(std::move(t));
    }
    return tokens;
}

QString QuoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

// One character is enough to test: before a literal stands the last character of <=, >=, <> or !=,
// and after it the first, and each of these is listed.
bool IsComparison(const SqlToken& t)
{
    return t.IsPunct('=') || t.IsPunct('<') || t.IsPunct('>') || t.IsPunct('!');
}

// A string literal whose trailing blanks go: one compared (next to a
// comparison), or one of an IN (...) or VALUES (...) list. Stored text has
// none, so such a literal compares as padded text did.
bool IsComparedLiteral(const std::vector<SqlToken>& t, size_t k)
{
    // The literal may stand on either side: "a = 'x '" or "'x ' = a".
    if (k > 0 && IsComparison(t[k - 1]))
        return true;
    if (k + 1 < t.size() && IsComparison(t[k + 1]))
        return true;
    if (k == 0 || !(t[k - 1].IsPunct('(') || t[k - 1].IsPunct(',')))
        return false;
    // The list's opening parenthesis, and the word before it.
    for (size_t j = k; j-- > 0;) {
        // Walking back, the first token at a lower depth is the parenthesis that encloses the
        // literal. In "IN (f('a '))" that one follows f, not IN, so a function's argument keeps
        // its blanks.
        if (t[j].depth < t[k].depth)
            return j > 0 && t[j].IsPunct('(') && (t[j - 1].Is("IN") || t[j - 1].Is("VALUES"));
    }
    return false;
}

} // namespace

QString AdaptFunctionNames(const QString& sql)
{
    // Two cheap searches spare most work on statements with nothing to adapt. They may hit by
    // chance; the tokens then decide.
    const bool left = sql.contains(QLatin1String("left"), Qt::CaseInsensitive);
    const bool padded = sql.contains(QLatin1String(" '"));
    if (!left && !padded)
        return sql;
    const std::vector<SqlToken> t = TokenizeSql(sql);
    QString out;
    int from = 0;
    for (size_t k = 0; k < t.size(); ++k) {
        // The parenthesis tells the function from LEFT JOIN. from marks the first source character
        // not yet copied to out.
        if (k + 1 < t.size() && t[k].Is("Left") && t[k + 1].IsPunct('(')) {
            out += sql.mid(from, t[k].begin - from);
            out += QLatin1String("vtl_left");
            from = t[k].end;
        } else if (t[k].kind == SqlToken::String && t[k].text.endsWith(QLatin1Char(' ')) &&
                   sql.at(t[k].end - 1) == QLatin1Char('\'') && IsComparedLiteral(t, k)) {
            // Cut the blanks before the closing quote; a doubled quote inside
            // stays as written.
            int last = t[k].end - 1;
            // For "= 'ABC   '" last falls from 9, the closing quote, to 6, just after the C. The
            // lower bound keeps the opening quote, so a literal of blanks alone ends as ''.
            while (last > t[k].begin + 1 && sql.at(last - 1) == QLatin1Char(' '))
                --last;
            out += sql.mid(from, last - from);
            // Resume at the closing quote, so that it is copied with the next stretch.
            from = t[k].end - 1;
        }
    }
    // A replacement leaves from above 0, so 0 means nothing was changed.
    if (from == 0)
        return sql;
    return out + sql.mid(from);
}
