/*
 * Checks the text format that carries a term from one database to another. BuildTermFileText
 * writes a stored term as quoted lines, ParseTermFile turns such text into TermFileData, and
 * StoreImportedTerm saves that as a new term; the round trip runs all three in this order. The
 * lines have a fixed sequence: heading, name, comment lines closed by an empty pair of quotes,
 * start month and day, two coefficients, then the dates. Building and parsing report failure by
 * returning false with a message, while storing throws DbException.
 */
#include "database/CTermDatesSet.h"
#include "season/TermFile.h"
#include "season/TermStorage.h"
#include "season/term_fixture.h"
#include "platform/db/DbException.h"

#include <QRegularExpression>

using termtest::Day;
using termtest::TermProject;

namespace {

// A NULL date comes back as an empty string, so it cannot pass for a stored day.
QString DateAt(Database& db, long id, int year)
{
    return db.QueryValue(QStringLiteral("SELECT [Date] FROM [vtlTermDates] WHERE [TermID] = ? AND [Year] = ?"),
                         {qlonglong(id), year})
        .toString();
}

} // namespace

TEST(TermFile, WritesTheLinesOfATerm)
{
    TermProject p;
    p.Term(3, QStringLiteral("ST0001"), QStringLiteral("Green \"up\""), Day(1985, 3, 1),
           QStringLiteral("line one\r\nline two"), 2.345, 0.012345);
    // The rows go in with 2002 first to show that the file is written by year. This one has no
    // date, so its line takes the term's start day in that year, 3/1/2002.
    p.Date(3, 2002, QVariant());
    p.Date(3, 2001, Day(2001, 4, 2), QStringLiteral("wet, late"));
    QByteArray text;
    long lines = 0;
    QString error;
    ASSERT_TRUE(BuildTermFileText(p.db(), 3, text, &lines, error));
    // Counts the date lines, not the ten lines of the text.
    EXPECT_EQ(lines, 2);
    // Quotes in the name are written as they are, without escaping. Each comment line gets its own
    // pair of quotes. The coefficients are cut to one and four decimals, so 2.345 becomes 2.3 and
    // 0.012345 becomes 0.0123.
    EXPECT_EQ(QString::fromUtf8(text), QStringLiteral("\"Term\",\"\",\"Version 6.00\"\n"
                                                      "\"Green \"up\"\"\n"
                                                      "\"line one\"\n"
                                                      "\"line two\"\n"
                                                      "\"\"\n"
                                                      "\"3\",\"1\"\n"
                                                      "\"2.3\"\n"
                                                      "\"0.0123\"\n"
                                                      "\"4/2/2001\",\"wet, late\"\n"
                                                      "\"3/1/2002\"\n"));
    EXPECT_FALSE(BuildTermFileText(p.db(), 99, text, &lines, error));
    EXPECT_EQ(error, QStringLiteral("ERROR: No term record was found for ID 99"));
}

TEST(TermFile, RoundTripKeepsNameCommentStartAndDates)
{
    // The Back fields hold what the import returns, which differs where the format cannot carry
    // the original.
    struct Case
    {
        QString name, comment;
        QString nameBack, commentBack;
    };
    // An empty name comes back as "Term", CR LF as a plain line feed, and a line break at the end
    // of the comment is lost.
    const Case cases[] = {
        {"", "", "Term", ""},
        {"Curing", "one\ntwo", "Curing", "one\ntwo"},
        {"Curing", "one\r\ntwo\n", "Curing", "one\ntwo"},
        // A blank line inside the comment must not end it early.
        {"Curing", "one\n\nthree", "Curing", "one\n \nthree"},
        // Quotes inside the name are the name's own.
        {"12\" \"rain\"", "", "12\" \"rain\"", ""},
    };
    for (const Case& c : cases) {
        // A new project for each case, so the term made here has ID 1 and the imported one must
        // get 2.
        TermProject p;
        p.Term(1, QStringLiteral("ST0001"), c.name, Day(1985, 3, 1), c.comment, 2.3, 0.0123);
        p.Date(1, 2001, Day(2001, 4, 2), QStringLiteral("early"));
        p.Date(1, 2002, QVariant());
        QByteArray text;
        QString error;
        ASSERT_TRUE(BuildTermFileText(p.db(), 1, text, nullptr, error));
        TermFileData data;
        ASSERT_TRUE(ParseTermFile(text, data, error)) << error.toStdString();
        EXPECT_EQ(data.name, c.nameBack);
        EXPECT_EQ(data.comment, c.commentBack);
        // Exact comparison works because 2.3 and 0.0123 have no more decimals than the file keeps;
        // 2.345 would come back changed.
        EXPECT_EQ(data.coeff1, 2.3);
        EXPECT_EQ(data.coeff2, 0.0123);
        const long id = StoreImportedTerm(p.db(), data, QStringLiteral("SIG - Zone"));
        EXPECT_EQ(id, 2);
        EXPECT_EQ(DateAt(p.db(), id, 2001), QStringLiteral("2001-04-02 00:00:00"));
        // A row without a date comes back with the start day of its year.
        EXPECT_EQ(DateAt(p.db(), id, 2002), QStringLiteral("2002-03-01 00:00:00"));
        // The file holds just the month and day of the start, so the year 1985 is lost and the
        // import stores 2009 in its place.
        EXPECT_EQ(p.db().QueryValue(QStringLiteral("SELECT [StartDate] FROM [vtlTerm] WHERE [TermID] = 2"), {}),
                  QStringLiteral("2009-03-01 00:00:00"));
        // The stored row keeps each coefficient in its own column.
        EXPECT_EQ(
            p.db()
                .QueryValue(QStringLiteral("SELECT [Coeff1] FROM [vtlTerm] WHERE [TermID] = 2"), {})
                .toDouble(),
            2.3);
        EXPECT_EQ(
            p.db()
                .QueryValue(QStringLiteral("SELECT [Coeff2] FROM [vtlTerm] WHERE [TermID] = 2"), {})
                .toDouble(),
            0.0123);
        EXPECT_EQ(p.Count("vtlTermPercentiles", id), 5);
    }
}

TEST(TermFile, ReadsTheFieldsAsTheFormatSays)
{
    // A deliberately untidy file: CR LF line ends, a heading in capitals with text after it, a
    // blank line between dates, leading spaces and text behind a closing quote. All of this must
    // be accepted.
    const QByteArray text = "\"TERM\",\"\",\"VERSION 6.00\" trailing\r\n"
                            "\"Name\"\r\n"
                            "\"first\"\r\n"
                            "\"\"\r\n"
                            "\"12\",\"15\"\r\n"
                            "\"2.3\"\r\n"
                            "\"0.0123\"\r\n"
                            "\"1/10/2002\",\"cut here, not kept\"\r\n"
                            "\r\n"
                            "\"12/20/2003\",\"it's\"\r\n"
                            "  \"1/2/2005\"  extra\n";
    TermFileData data;
    QString error;
    ASSERT_TRUE(ParseTermFile(text, data, error)) << error.toStdString();
    EXPECT_EQ(data.name, QStringLiteral("Name"));
    EXPECT_EQ(data.comment, QStringLiteral("first"));
    EXPECT_EQ(data.startMonth, 12);
    EXPECT_EQ(data.startDay, 15);
    EXPECT_EQ(data.coeff1, 2.3);
    // Three rows from four lines, as the blank one is skipped and does not end the list.
    ASSERT_EQ(data.rows.size(), 3u);
    EXPECT_EQ(data.rows[0].year, 2002);
    // A date comment stops at the first comma, and at an apostrophe as well, so "it's" comes back
    // as "it". The writer does put commas into the file, so such a comment is shortened on its way
    // back.
    EXPECT_EQ(data.rows[0].comment, QStringLiteral("cut here"));
    EXPECT_EQ(data.rows[1].comment, QStringLiteral("it"));
    EXPECT_EQ(data.rows[2].date.Format("%m/%d/%Y"), "01/02/2005");
    EXPECT_EQ(data.rows[2].comment, QString());
}

TEST(TermFile, BadFilesAreRefusedWithTheirLine)
{
    const QByteArray head = "\"Term\",\"\",\"Version 6.00\"\n\"N\"\n\"c\"\n\"\"\n";
    // Kept as a byte array because a NUL inside a plain string literal would end the text there
    // when it is converted. For the same reason the binary case below gives its length, 10,
    // explicitly.
    const QByteArray nul(1, '\0');
    struct Case
    {
        QByteArray text;
        const char* message; // start of the message
        int line;            // the line it names
    };
    // The cases follow the file from top to bottom, first cut short and then with a bad value at
    // each place. 2/29 is refused as a start day although it exists in leap years, since the start
    // day has to fit any year. In the last case each comment line of 4000 characters is shorter
    // than the 6401 refused before it, so it is the joined comment that is too long.
    const Case cases[] = {
        {"", "File does not appear to be a version 6.00 Term file\n", 1},
        {"\"Term\",\"\",\"Version 6.0", "File does not appear to be a version 6.00 Term file\n", 1},
        {"\"Term\",\"\",\"Version 5.00\"\n", "File does not appear to be a version 6.00 Term file\n", 1},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), "File does not appear to be a version 6.00 Term file\n", 1},
        {"\"Term\",\"\",\"Version 6.00\"\n", "Error: the term file ends before line 2", 2},
        {"\"Term\",\"\",\"Version 6.00\"\n\"N\"\n", "Error: the term file ends before line 3", 3},
        {"\"Term\",\"\",\"Version 6.00\"\n\"N\"\n\"c\"\n", "Error: the term file ends before line 4", 4},
        {head, "Error: the term file ends before line 5", 5},
        {head + "\"13\",\"1\"\n\"2\"\n\"0.1\"\n", "Error: line 5 of", 5},
        {head + "\"2\",\"29\"\n\"2\"\n\"0.1\"\n", "Error: line 5 of", 5},
        {head + "\"3\",\"1\"\n\"x\"\n\"0.1\"\n", "Error: line 6 of", 6},
        {head + "\"3\",\"1\"\n\"2\"\n", "Error: the term file ends before line 7", 7},
        {head + "\"3\",\"1\"\n\"2\"\n\"0.1\"\n\"2/30/2001\"\n", "Error: line 8 of", 8},
        {head + "\"3\",\"1\"\n\"2\"\n\"0.1\"\n\"4/1/2001\"\nnot a date\n", "Error: line 9 of", 9},
        {head + "\"3\",\"1\"\n\"2\"\n\"0.1\"\n\"4/1/1850\"\n", "Error: line 8 of", 8},
        {"\"Term\",\"\",\"Version 6.00\"\n\"" + QByteArray(41, 'n') + "\"\n\"c\"\n\"\"\n", "Error: the term name", 2},
        // A NUL or another control byte refuses the file at its line.
        {"\"Term\",\"\",\"Version 6.00\"\n\"Na" + nul + "me\"\n\"c\"\n\"\"\n", "Error: line 2 of", 2},
        {head + "\"3\",\"1\"\n" + "\"2" + nul + "garbage\"\n" + "\"0.1\"\n", "Error: line 6 of", 6},
        {head + "\"3\",\"1\"\n\"2\"\n\"0.1\"\n\"4/1/2001\",\"a\x1b[2Jb\"\n", "Error: line 8 of", 8},
        // A coefficient is a decimal number and nothing else.
        {head + "\"3\",\"1\"\n\"0x1p3\"\n\"0.1\"\n", "Error: line 6 of", 6},
        {head + "\"3\",\"1\"\n\"2\"\n\"0X.8\"\n", "Error: line 7 of", 7},
        {head + "\"3\",\"1\"\n\"inf\"\n\"0.1\"\n", "Error: line 6 of", 6},
        {head + "\"3\",\"1\"\n\"2\"\n\"0.1\" x\n", "Error: line 7 of", 7},
        {head + "\"3\",\"1\"\n\"1e\"\n\"0.1\"\n", "Error: line 6 of", 6},
        // A comment too long names its lines.
        {"\"Term\",\"\",\"Version 6.00\"\n\"N\"\n\"" + QByteArray(6401, 'c') + "\"\n\"\"\n",
         "Error: the comment on line 3 of", 3},
        {"\"Term\",\"\",\"Version 6.00\"\n\"N\"\n\"" + QByteArray(4000, 'c') + "\"\n\"" + QByteArray(4000, 'c') +
             "\"\n\"\"\n",
         "Error: the comment on lines 3 to 4 of", 3},
    };
    for (const Case& c : cases) {
        TermFileData data;
        QString error;
        EXPECT_FALSE(ParseTermFile(c.text, data, error)) << c.text.toStdString();
        EXPECT_TRUE(error.startsWith(QLatin1String(c.message))) << error.toStdString();
        const QRegularExpression named(QStringLiteral("\\blines? %1\\b").arg(c.line),
                                       QRegularExpression::CaseInsensitiveOption);
        EXPECT_TRUE(named.match(error).hasMatch()) << c.line << ": " << error.toStdString();
    }
}

TEST(TermFile, StoringIsAllOrNothing)
{
    TermProject p;
    TermFileData data;
    data.name = QStringLiteral("x");
    TermFileRow row;
    row.year = 2001;
    row.date = DateTime(2001, 4, 1, 0, 0, 0);
    data.rows = {row};
    // Makes the insert of a date row fail, which leaves the import broken off partway.
    p.db().ExecuteSQL(QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON vtlTermDates "
                                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_THROW(StoreImportedTerm(p.db(), data, QStringLiteral("ST0001")), DbException);
    // The counts take no term ID and so cover the whole table. The call threw and returned no ID,
    // and rows left behind under any number would show here.
    EXPECT_EQ(p.Count("vtlTerm"), 0);
    EXPECT_EQ(p.Count("vtlTermPercentiles"), 5);
}
