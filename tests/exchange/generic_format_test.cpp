/*
 * Tests the parts beneath the generic import dialogs: splitting a line into field buffers,
 * protecting quoted commas, taking dates and times apart, reading a file into numbered lines, and
 * storing layouts. The parsing tests are tables of inputs with expected results and need no
 * database. The layout tests save and load through the database of the ImportDb fixture, or insert
 * rows by hand to see what loading makes of values a dialog would not have stored.
 */
#include "import_fixture.h"

#include "exchange/GenericImportFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(GenericLine, SplitsSelectedFieldsInOrder)
{
    struct Case
    {
        const char* line;
        // Entry i names the buffer that receives the i-th field of the line. With {2, 0, 1},
        // "a,b,c" puts a in buffer 2, b in buffer 0 and c in buffer 1, hence "b", "c", "a".
        std::vector<int> fields;
        char delim;
        std::vector<std::string> want; // buffers 0..3
    };
    const Case cases[] = {
        {"a,b,c", {2, 0, 1}, ',', {"b", "c", "a", ""}},
        {"a,b", {0, 1, 2}, ',', {"a", "b", "", ""}},       // fewer fields than selected
        {"a;b;c;d", {3}, ';', {"", "", "", "a"}},          // fields beyond are ignored
        {"a\t\tc", {0, 1, 2}, '\t', {"a", "", "c", ""}},   // empty inner field
        {" x ,\"q,r\"", {0, 1, 2}, ',', {" x ", "\"q", "r\"", ""}}, // taken as they stand
    };
    // The buffers start with text in them and are reused from case to case, so a buffer that no
    // field reaches passes only if the split empties it.
    std::vector<std::string> buf(4, "stale");
    for (const Case& c : cases) {
        ASSERT_TRUE(SplitGenericLine(c.line, c.delim, c.fields, buf)) << c.line;
        EXPECT_EQ(buf, c.want) << c.line;
    }
    // One character over the limit makes the whole split fail; substr(1) below drops one
    // character, and a field of exactly kGenericMaxField is accepted.
    const std::string longField(kGenericMaxField + 1, 'x');
    EXPECT_FALSE(SplitGenericLine("a," + longField + ",c", ',', {0, 1, 2}, buf));
    EXPECT_TRUE(SplitGenericLine("a," + longField.substr(1) + ",c", ',', {0, 1, 2}, buf));
}

TEST(GenericLine, QuotedCommasBecomeSemicolons)
{
    // SplitGenericLine pays no heed to quotes, so commas inside them have to be replaced
    // beforehand. The last quote is never closed, and the comma after it is still treated as
    // quoted. Commas between fields stay.
    std::string line = "1,\"Smith, John\",3,\"a,b\",\"open,";
    ProtectQuotedCommas(line);
    EXPECT_EQ(line, "1,\"Smith; John\",3,\"a;b\",\"open;");
}

TEST(GenericDates, Forms)
{
    struct Case
    {
        const char* text;
        int form;
        int month, day, year;
    };
    // Splitting does not judge the range: month 13 comes back as 13. The forms without slashes go
    // by position, so "0715" read as MMDDYYYY has nothing left for the year and gives 0, and in
    // "2005x715" the month part "x7" gives 0 while the day is still 15.
    const Case cases[] = {
        {"1/5/2020", kDateSlashed, 1, 5, 2020},   {"1/15/2020", kDateSlashed, 1, 15, 2020},
        {"12/5/2020", kDateSlashed, 12, 5, 2020}, {"12/15/2020", kDateSlashed, 12, 15, 2020},
        {"13/01/2020", kDateSlashed, 13, 1, 2020}, {"01/01/1899", kDateSlashed, 1, 1, 1899},
        {"07152005", kDateMMDDYYYY, 7, 15, 2005}, {"20050715", kDateYYYYMMDD, 7, 15, 2005},
        {"2005x715", kDateYYYYMMDD, 0, 15, 2005}, // a part without digits reads 0
        {"0715", kDateMMDDYYYY, 7, 15, 0},
    };
    for (const Case& c : cases) {
        // None of the expected parts is -1, so a part the function fails to set is noticed.
        int m = -1, d = -1, y = -1;
        SplitGenericDate(c.text, c.form, m, d, y);
        EXPECT_EQ(m, c.month) << c.text;
        EXPECT_EQ(d, c.day) << c.text;
        EXPECT_EQ(y, c.year) << c.text;
    }
    int m, d, y;
    // The slashed form does report failure when the text has no slashes to split at.
    EXPECT_FALSE(SplitGenericDate("07152005", kDateSlashed, m, d, y));
}

TEST(GenericTimes, Forms)
{
    struct Case
    {
        const char* text;
        int form;
        GenericTime result;
        int hour, minute;
    };
    // Empty text means 13:00, and one or two digits are a whole hour in either form. Three digits
    // without a colon are refused, as it is not clear where the hour ends, and so is a time with
    // seconds. Hour 24 and minute 60 are the first values out of range and have results of their
    // own.
    const Case cases[] = {
        {"", kTimeColon, GenericTime::Ok, 13, 0},        {"7", kTimeColon, GenericTime::Ok, 7, 0},
        {"14", kTimeHHMM, GenericTime::Ok, 14, 0},       {"14:30", kTimeColon, GenericTime::Ok, 14, 30},
        {"1430", kTimeHHMM, GenericTime::Ok, 14, 30},    {"0905", kTimeHHMM, GenericTime::Ok, 9, 5},
        {"143", kTimeHHMM, GenericTime::BadFormat, 0, 0}, {"14:30:00", kTimeColon, GenericTime::BadFormat, 0, 0},
        {"24:00", kTimeColon, GenericTime::BadHour, 0, 0}, {"2360", kTimeHHMM, GenericTime::BadMinute, 0, 0},
    };
    for (const Case& c : cases) {
        int h = -1, m = -1;
        EXPECT_EQ(SplitGenericTime(c.text, c.form, h, m), c.result) << c.text;
        // The hour and minute are compared just for accepted times; the zeros in the other rows
        // are fillers.
        if (c.result == GenericTime::Ok) {
            EXPECT_EQ(h, c.hour) << c.text;
            EXPECT_EQ(m, c.minute) << c.text;
        }
    }
}

TEST(GenericFile, SkipsBlankAndCommentLinesKeepingNumbers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Counted by line feeds this is six lines: "a", an empty one, the comment, one that starts
    // with a carriage return, "b" and "c". The fourth is skipped like a blank one although an x
    // follows, the carriage returns ending "a" and "b" are stripped, and "c" is kept without a
    // line end.
    f.write("a\r\n\n#note\n\rx\nb\r\nc");
    f.close();
    GenericFile file;
    ASSERT_TRUE(ReadGenericFile(path, file));
    ASSERT_EQ(file.lines.size(), 3u);
    EXPECT_EQ(file.lines[0].text, "a");
    EXPECT_EQ(file.lines[1].number, 5);
    EXPECT_EQ(file.lines[1].text, "b");
    EXPECT_EQ(file.lines[2].number, 6);
    EXPECT_FALSE(ReadGenericFile(dir.filePath(QStringLiteral("none.txt")), file));
}

class GenericLayouts : public importtest::ImportDb
{
};

TEST_F(GenericLayouts, FreshProjectGivesDefaults)
{
    // Weather and fire layouts share the same defaults, and loading needs no stored row to supply
    // them.
    for (const GenericLayout& l : {LoadGenericWxLayout(m_db), LoadGenericFireLayout(m_db, 8)}) {
        EXPECT_EQ(l.delimiter, kDelimComma);
        EXPECT_EQ(l.dateFormat, kDateSlashed);
        EXPECT_EQ(l.timeFormat, kTimeColon);
        EXPECT_EQ(l.dupHandling, kDupOverwrite);
        EXPECT_TRUE(l.fields.empty());
    }
}

TEST_F(GenericLayouts, SavedLayoutsComeBackPerAgency)
{
    GenericLayout wx;
    wx.delimiter = kDelimSemicolon;
    wx.dateFormat = kDateYYYYMMDD;
    wx.timeFormat = kTimeHHMM;
    wx.dupHandling = kDupReject;
    // Deliberately out of numeric order: the list says which field stands at each position in the
    // file, so it must come back in the same sequence.
    wx.fields = {0, 1, 5, 2};
    SaveGenericWxLayout(m_db, wx);
    SaveGenericWxLayout(m_db, wx); // replaces, never adds
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM vtlGenericWxImports")), "1");
    const GenericLayout back = LoadGenericWxLayout(m_db);
    EXPECT_EQ(back.delimiter, kDelimSemicolon);
    EXPECT_EQ(back.dateFormat, kDateYYYYMMDD);
    EXPECT_EQ(back.timeFormat, kTimeHHMM);
    EXPECT_EQ(back.dupHandling, kDupReject);
    EXPECT_EQ(back.fields, (std::vector<int>{0, 1, 5, 2}));

    GenericLayout fire;
    fire.delimiter = kDelimTab;
    fire.fields = {4, 3, 0};
    fire.useRegion = 1;
    fire.defaultRegionID = 12;
    SaveGenericFireLayout(m_db, 8, fire);
    // A second save with one change shows that the row is updated: the result below has the new
    // date format next to the region settings from the first save.
    fire.dateFormat = kDateMMDDYYYY;
    SaveGenericFireLayout(m_db, 8, fire); // edits the agency's row
    // Reads as agency 8, tab (0), MMDDYYYY (1), region default in use (1), region 12, and -1 for
    // the unit that was never set.
    EXPECT_EQ(Query(QStringLiteral("SELECT AgencyID, Delimiter, DateFormat, UseRegion, DefaultRegionID, "
                                   "DefaultUnitID FROM vtlGenericFireImports")),
              "8|0|1|1|12|-1");
    EXPECT_EQ(LoadGenericFireLayout(m_db, 8).fields, (std::vector<int>{4, 3, 0}));
    // Agency 9 has no row, so it gets the defaults and nothing of agency 8's layout.
    EXPECT_TRUE(LoadGenericFireLayout(m_db, 9).fields.empty());
    EXPECT_EQ(LoadGenericFireLayout(m_db, 9).delimiter, kDelimComma);
}

TEST_F(GenericLayouts, OddStoredValuesAreTakenAsTheRadioButtonsWould)
{
    // 7, -1 and 5 lie outside their groups. Each loads as the last choice of its group, not as the
    // default: semicolon, YYYYMMDD and HHMM.
    Exec(QStringLiteral("INSERT INTO vtlGenericWxImports (Delimiter, DateFormat, TimeFormat, DupHandling) "
                        "VALUES (7, -1, 5, 1)"));
    // In order of Rank the fields are 40, 1, 3, 3, -1. 40 and -1 are no weather fields and the
    // second 3 repeats one already taken, which leaves 1, 3.
    Exec(QStringLiteral("INSERT INTO vtlGenericWxFields (FieldNum, Rank) VALUES (3, 2), (40, 0), (1, 1), (3, 3), "
                        "(-1, 4)"));
    const GenericLayout l = LoadGenericWxLayout(m_db);
    EXPECT_EQ(l.delimiter, kDelimSemicolon);
    EXPECT_EQ(l.dateFormat, kDateYYYYMMDD);
    EXPECT_EQ(l.timeFormat, kTimeHHMM);
    EXPECT_EQ(l.fields, (std::vector<int>{1, 3}));
}

} // namespace
