/*
 * Converts terms between the quoted text format and the database. On import, ParseTermFile fills a
 * TermFileData without touching the database, and StoreImportedTerm then writes it in one
 * transaction; on export, BuildTermFileText reads the term and its dates and composes the lines.
 * The parser goes strictly forward through one line index: header, name, comment, start day, two
 * coefficients, dates. Writer and parser must change together, since the comment has no length or
 * line count and ends only at a marker line.
 */
#include "season/TermFile.h"

#include "database/CTermDatesSet.h"
#include "database/CTermsSet.h"
#include "platform/db/Database.h"
#include "season/TermStorage.h"
#include "platform/text/CFormat.h"
#include "platform/text/FileNumbers.h"

#include <QStringList>

#include <string_view>

namespace {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = kLastRecordYear;

QString WithoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

// The file's lines, each with its line end ("\n"; "\r\n" counts as one).
QStringList SplitLines(const QByteArray& bytes)
{
    // The newline stays on each line because CommentPiece looks for a quote directly before it.
    // "a\r\nb" gives "a\n" and "b"; empty input gives no lines at all.
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0) {
            lines << text.mid(from);
            break;
        }
        lines << text.mid(from, end - from + 1);
        from = end + 1;
    }
    return lines;
}

QString CutLineEnd(QString line)
{
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

QString Shown(const QString& line)
{
    const QString text = CutLineEnd(line);
    return text.size() > 80 ? text.left(80) + QStringLiteral("...") : text;
}

QString BadLine(int number, const char* what, const QString& line)
{
    return QStringLiteral("Error: line %1 of the term file does not read as %2:\n%3")
        .arg(number)
        .arg(QLatin1String(what), Shown(line));
}

QString EndsEarly(int number, const char* what)
{
    return QStringLiteral("Error: the term file ends before line %1 (%2).").arg(number).arg(QLatin1String(what));
}

// A whole decimal number of at most 9 digits; false otherwise.
bool ReadInt(const QString& text, int& value)
{
    // Nine digits reach at most 999999999, which fits an int, so toInt cannot overflow. Signs and
    // blanks are refused with everything else that is not a digit.
    if (text.isEmpty() || text.size() > 9)
        return false;
    // isDigit also accepts the digits of other scripts, hence the second test that keeps to ASCII.
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    value = text.toInt();
    return true;
}

// "month/day/year" as a date at midnight, the year in range.
bool ReadDate(const QString& text, DateTime& date)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    int m = 0, d = 0, y = 0;
    if (parts.size() != 3 || !ReadInt(parts[0], m) || !ReadInt(parts[1], d) || !ReadInt(parts[2], y))
        return false;
    if (y < kFirstYear || y > kLastYear)
        return false;
    date = DateTime(y, m, d, 0, 0, 0);
    // The checks above let 2/30/1990 through as three numbers with a year in range; the status of
    // the built date is what refuses it.
    return date.GetStatus() == DateTime::valid;
}

// "\"number\"" as a finite double: a plain decimal number, blanks allowed
// around it inside the quotes.
bool ReadCoefficient(const QString& line, double& value)
{
    // The opening quote is required and the closing one is optional, so "1.5" with or without its
    // last quote reads as 1.5.
    QByteArray text = CutLineEnd(line).toUtf8();
    if (!text.startsWith('"'))
        return false;
    text.remove(0, 1);
    if (text.endsWith('"'))
        text.chop(1);
    return ReadPlainNumber(std::string_view(text.constData(), static_cast<size_t>(text.size())), value);
}

// The number of the first line holding a control character (a tab and the
// line end aside), or 0. A NUL would cut a name or a number short unseen.
int LineWithControl(const QStringList& lines)
{
    for (int n = 0; n < lines.size(); ++n) {
        if (HasControlCharacter(CutLineEnd(lines[n])))
            return n + 1;
    }
    return 0;
}

// The comment piece of a line: cut at a closing quote before the line end
// (*more: the comment goes on) or taken as it stands.
QString CommentPiece(const QString& text, bool* more)
{
    *more = text.size() >= 2 && text.endsWith(QLatin1Char('\n')) && text.at(text.size() - 2) == QLatin1Char('"');
    // The line end matters: a line "abc" in quotes and followed by a newline gives abc and asks
    // for another line, while the same text at the very end of the file, with no newline, ends the
    // comment.
    return WithoutQuotes(*more ? text.left(text.size() - 2) : CutLineEnd(text));
}

// One date line: "m/d/y","comment" or a single word; the fields end at a
// comma or an apostrophe. False with the row unset for a blank line.
enum class DateLine { Blank, Row, Bad };
DateLine ReadDateLine(const QString& line, TermFileRow& row)
{
    const QString text = CutLineEnd(line);
    // Gives the index of the next comma or apostrophe at or after from, or the text's size when
    // there is none.
    const auto stop = [&](qsizetype from) {
        qsizetype i = from;
        while (i < text.size() && text.at(i) != QLatin1Char(',') && text.at(i) != QLatin1Char('\''))
            ++i;
        return i;
    };
    const qsizetype end1 = stop(0);
    QString dateText;
    QString comment;
    // The two-field form needs a comma with at least one character after it. For "5/1/1990","Wet"
    // the first field ends at index 10 and the comment is Wet. A date alone has no comma and goes
    // to the branch below, which takes the first word and leaves the comment empty.
    if (end1 > 0 && end1 < text.size() && text.at(end1) == QLatin1Char(',') && stop(end1 + 1) > end1 + 1) {
        dateText = WithoutQuotes(text.left(end1));
        comment = WithoutQuotes(text.mid(end1 + 1, stop(end1 + 1) - end1 - 1));
    } else {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return DateLine::Blank;
        qsizetype w = 0;
        while (w < trimmed.size() && !trimmed.at(w).isSpace())
            ++w;
        dateText = WithoutQuotes(trimmed.left(w));
    }
    if (!ReadDate(dateText, row.date))
        return DateLine::Bad;
    row.year = row.date.GetYear();
    // An overlong date comment is cut to its column width, whereas an overlong term name or term
    // comment makes ParseTermFile refuse the file.
    row.comment = comment.left(kTermDateCommentWidth);
    return DateLine::Row;
}

} // namespace

bool ParseTermFile(const QByteArray& bytes, TermFileData& data, QString& error)
{
    data = TermFileData();
    const QStringList lines = SplitLines(bytes);
    const QString header = QString::fromLatin1(kTermFileHeader);
    if (lines.isEmpty() || lines[0].left(header.size()).compare(header, Qt::CaseInsensitive) != 0) {
        error = QStringLiteral("File does not appear to be a version 6.00 Term file\nLine 1.");
        return false;
    }
    // This runs after the header test, so a file of another kind is reported as not being a term
    // file rather than as a term file with a bad character.
    if (const int bad = LineWithControl(lines)) {
        error = QStringLiteral("Error: line %1 of the term file holds a character that is not text.").arg(bad);
        return false;
    }
    int next = 1; // index of the next line to read
    if (next >= lines.size()) {
        error = EndsEarly(2, "the term name");
        return false;
    }
    {
        // Only the enclosing quotes go: a quote inside the name is its own.
        QString name = CutLineEnd(lines[next].mid(1));
        // The opening quote went with mid(1) and the line end with CutLineEnd, so the last
        // character left is the closing quote. CutLineEnd has to come first, or chop would take
        // the newline and leave the quote in the name.
        name.chop(1);
        data.name = name;
        if (data.name.size() > kTermNameWidth) {
            error = QStringLiteral("Error: the term name on line 2 of the term file is longer than %1 "
                                   "characters.")
                        .arg(kTermNameWidth);
            return false;
        }
        ++next;
    }

    if (next >= lines.size()) {
        error = EndsEarly(next + 1, "the comment");
        return false;
    }
    {
        // next is a zero-based index and messages count lines from 1. lastLine moves only when a
        // line adds to the comment, so the marker line that ends it is not part of the reported
        // range.
        const int firstLine = next + 1;
        int lastLine = firstLine;
        const QString first = lines[next++].mid(1);
        bool more = false;
        if (first.size() < 2) {
            more = false;
        } else if (first.startsWith(QStringLiteral("\"\""))) {
            data.comment = WithoutQuotes(CutLineEnd(first));
        } else {
            // An empty comment is stored as two lines of two quotes. The first arrives here as one
            // quote and a newline, which gives an empty piece with more set; the loop below then
            // consumes the second as the marker.
            data.comment = CommentPiece(first, &more);
        }
        // Lines "a", "b" and "" give the comment a, newline, b. The marker line is consumed too,
        // so next stands on the start day afterwards. The loop also stops at the end of the file,
        // which the next length check reports.
        while (more && next < lines.size()) {
            const QString line = lines[next++];
            if (line.startsWith(QStringLiteral("\"\"")) || line.size() < 2)
                break;
            data.comment += QLatin1Char('\n') + CommentPiece(line, &more);
            // next has already moved on, so as an index it equals the number, counted from 1, of
            // the line just read.
            lastLine = next;
        }
        if (data.comment.size() > kTermCommentWidth) {
            const QString where = lastLine == firstLine
                                      ? QStringLiteral("line %1").arg(firstLine)
                                      : QStringLiteral("lines %1 to %2").arg(firstLine).arg(lastLine);
            error = QStringLiteral("Error: the comment on %1 of the term file is longer than %2 characters.")
                        .arg(where, QString::number(kTermCommentWidth));
            return false;
        }
    }

    if (next >= lines.size()) {
        error = EndsEarly(next + 1, "the season start day");
        return false;
    }
    {
        const QString line = CutLineEnd(lines[next]);
        const QStringList parts = line.split(QLatin1Char(','));
        int m = 0, d = 0;
        // A field without both quotes becomes an empty string, which ReadInt refuses, so missing
        // quotes and bad numbers end in the same error.
        const auto field = [](const QString& f) {
            return f.size() >= 2 && f.startsWith(QLatin1Char('"')) && f.endsWith(QLatin1Char('"'))
                       ? f.mid(1, f.size() - 2).trimmed()
                       : QString();
        };
        // 2009 is not a leap year, so "2","29" is refused here. StoreImportedTerm builds the start
        // date with the same year, and a month and day accepted here are therefore valid there.
        if (parts.size() != 2 || !ReadInt(field(parts[0]), m) || !ReadInt(field(parts[1]), d) ||
            DateTime(2009, m, d, 0, 0, 0).GetStatus() != DateTime::valid) {
            error = BadLine(next + 1, "a season start day (\"month\",\"day\")", lines[next]);
            return false;
        }
        data.startMonth = m;
        data.startDay = d;
        ++next;
    }

    for (double* coeff : {&data.coeff1, &data.coeff2}) {
        if (next >= lines.size()) {
            error = EndsEarly(next + 1, "a coefficient");
            return false;
        }
        if (!ReadCoefficient(lines[next], *coeff)) {
            error = BadLine(next + 1, "a coefficient (\"number\")", lines[next]);
            return false;
        }
        ++next;
    }

    // Blank lines are skipped wherever they stand among the dates, and a file with no dates at all
    // is accepted. One bad line fails the whole file; data then still holds the parts read before
    // it, so callers must go by the return value.
    for (; next < lines.size(); ++next) {
        TermFileRow row;
        switch (ReadDateLine(lines[next], row)) {
        case DateLine::Blank:
            break;
        case DateLine::Row:
            data.rows.push_back(row);
            break;
        case DateLine::Bad:
            error = BadLine(next + 1, "a date of the years 1900 to 3000 (\"month/day/year\",\"comment\")",
                            lines[next]);
            return false;
        }
    }
    return true;
}

long StoreImportedTerm(Database& db, const TermFileData& data, const QString& sigStation)
{
    Transaction trans(db);
    const long id = AddTermRow(db, sigStation, DateTime(2009, data.startMonth, data.startDay, 0, 0, 0),
                               data.comment);
    // AddTermRow writes an empty name and no coefficients, so these are filled in afterwards under
    // the id it returned.
    db.ExecuteSQL(QStringLiteral("UPDATE [vtlTerm] SET [Name] = ?, [Coeff1] = ?, [Coeff2] = ? WHERE [TermID] = ?"),
                  {data.name, data.coeff1, data.coeff2, qlonglong(id)});
    PreparedStatement insert(db, QStringLiteral("INSERT INTO [vtlTermDates] ([TermID],[Year],[Date],[Comment]) "
                                                "VALUES (?,?,?,?)"));
    for (const TermFileRow& row : data.rows)
        insert.Execute({qlonglong(id), row.year, QString::fromStdString(row.date.ToDbText()), row.comment});
    // InitTermPercentiles opens a Transaction of its own inside this one, so this code depends on
    // Transaction objects being able to nest.
    InitTermPercentiles(db, id);
    trans.Commit();
    return id;
}

namespace {

QString Quoted(const QString& text)
{
    // Quotes inside the text are dropped because the parser takes a quote before the line end as
    // the end of a piece, and two quotes at the start of a line as the end of the comment.
    return QLatin1Char('"') + WithoutQuotes(text) + QStringLiteral("\"\n");
}

} // namespace

bool BuildTermFileText(Database& db, long termId, QByteArray& text, long* dateLines, QString& error)
{
    CTermsSet term(&db);
    term.m_strFilter = QStringLiteral("[TermID] = %1").arg(termId);
    term.Open();
    if (term.IsEOF()) {
        error = CFormat("ERROR: No term record was found for ID %ld", termId);
        return false;
    }
    QString out = QString::fromLatin1(kTermFileHeader) + QLatin1Char('\n');
    // The name keeps its inner quotes, since the parser removes only the outer pair. A term
    // without a name is written as "Term" and has that name when it is imported again.
    out += term.m_Name.isEmpty() ? QStringLiteral("\"Term\"\n")
                                 : QLatin1Char('"') + term.m_Name + QStringLiteral("\"\n");

    // A quoted empty line ends the comment, so blank lines inside it are
    // written as a blank and blank lines at its end are left out.
    QStringList pieces = term.m_Comment.split(QLatin1Char('\n'));
    for (QString& piece : pieces)
        piece = CutLineEnd(piece);
    while (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    // The parser needs a comment line even when there is no comment, so one empty piece is kept.
    if (pieces.isEmpty())
        pieces << QString();
    // A comment of a, an empty line, b and two more empty lines is written as "a", " ", "b" and
    // then the marker line.
    for (int i = 0; i < pieces.size(); ++i)
        out += Quoted(pieces[i].isEmpty() && pieces.size() > 1 ? QStringLiteral(" ") : pieces[i]);
    out += QStringLiteral("\"\"\n");

    const DateTime start = term.m_StartDate;
    // Without a valid start date the file gets January 1. The same month and day stand in below
    // for date rows that have no date.
    const bool startValid = start.GetStatus() == DateTime::valid;
    const int startMonth = startValid ? start.GetMonth() : 1;
    const int startDay = startValid ? start.GetDay() : 1;
    out += CFormat("\"%d\",\"%d\"\n", startMonth, startDay);
    // The formats round: 12.345 is written as 12.3 and, on the next line, 0.98768 as 0.9877. An
    // import after an export therefore gets the rounded coefficients. Null ones are written as
    // zero.
    out += CFormat("\"%3.1f\"\n", term.IsFieldNull(&term.m_Coeff1) ? 0.0 : term.m_Coeff1);
    out += CFormat("\"%6.4f\"\n", term.IsFieldNull(&term.m_Coeff2) ? 0.0 : term.m_Coeff2);
    term.Close();

    CTermDatesSet dates(&db);
    dates.m_strFilter = QStringLiteral("[TermID] = %1").arg(termId);
    dates.m_strSort = QStringLiteral("[Year], [Date]");
    dates.Open();
    long count = 0;
    for (; !dates.IsEOF(); dates.MoveNext()) {
        // A row for 1990 without a date, in a term starting October 1, is written as 10/1/1990,
        // because the parser refuses a line without a full date. After an import that row has a
        // real date.
        const bool valid = !dates.IsFieldNull(&dates.m_Date) && dates.m_Date.GetStatus() == DateTime::valid;
        const int month = valid ? dates.m_Date.GetMonth() : startMonth;
        const int day = valid ? dates.m_Date.GetDay() : startDay;
        out += CFormat("\"%d/%d/%ld\"", month, day, dates.m_Year);
        const QString comment = WithoutQuotes(dates.m_Comment);
        if (!comment.isEmpty())
            out += QStringLiteral(",\"") + comment + QLatin1Char('"');
        out += QLatin1Char('\n');
        ++count;
    }
    dates.Close();
    text = out.toUtf8();
    // dateLines may be null. Like text, it is set only on success.
    if (dateLines)
        *dateLines = count;
    return true;
}
