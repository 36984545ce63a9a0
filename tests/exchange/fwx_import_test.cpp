/*
 * Checks the import of FWX weather records, whose fields sit at fixed columns of a 64-character
 * line. The first tests build single lines with FwxLine and pass them straight to ParseFwxLine
 * with a fixed clock, so that dates and field rules can be checked without a database. The
 * FwxImport tests write whole files and run ImportFwxFile, then compare its counts, the log and
 * the tables. They cover rejected lines, a cancel during the merge and a second import of the same
 * file.
 */
#include "import_fixture.h"

#include "exchange/FwxImport.h"

#include <gtest/gtest.h>

namespace {

// An FWX line: 64 blank columns with fields put where given.
class FwxLine
{
public:
    // The ID owns columns 1 to 6 and the date starts at column 7, so a shorter ID leaves blanks
    // behind it and a longer one would be overwritten by the date.
    FwxLine(const std::string& id, const std::string& yymmdd) { Put(1, id).Put(7, yymmdd); }
    // Columns count from 1, as in the format, so column 14 is index 13. The text replaces just as
    // many characters as it has, which keeps the later fields in place, and the line grows with
    // blanks if the text runs past its end. Returning the line lets calls be chained.
    FwxLine& Put(int col, const std::string& text)
    {
        if (m_s.size() < static_cast<size_t>(col - 1) + text.size())
            m_s.resize(static_cast<size_t>(col - 1) + text.size(), ' ');
        m_s.replace(static_cast<size_t>(col - 1), text.size(), text);
        return *this;
    }
    QString Q() const { return QString::fromStdString(m_s); }
    // Filled before the constructor's body runs, so its Put calls already find 64 blanks.
    std::string m_s = std::string(64, ' ');
};

// A fixed clock keeps the future-date check repeatable. It stands at noon, an hour before the
// 13:00 given to each record, so a record dated the same day is already in the future.
const DateTime kNow(2024, 6, 1, 12, 0, 0);

// Joins the named columns with bars in the order asked for and writes NULL for a missing value, so
// one string comparison tells a null from a zero.
std::string Values(const WxRowValues& row, std::initializer_list<const char*> cols)
{
    std::string out;
    for (const char* c : cols) {
        if (!out.empty())
            out += '|';
        const QVariant v = row.Get(c);
        out += v.isNull() ? "NULL" : v.toString().toStdString();
    }
    return out;
}

} // namespace

TEST(FwxLine, Columns)
{
    FwxLine l("12345 ", "230615");
    l.Put(13, "2").Put(14, " 75").Put(17, " 30").Put(20, " 12").Put(28, "3").Put(29, " 10").Put(33, "123");
    l.Put(36, " 40").Put(39, " 85").Put(42, "000").Put(45, " 90").Put(48, "  0").Put(51, "5").Put(52, " 3");
    l.Put(54, "    ").Put(61, "2").Put(62, "y").Put(63, "1").Put(64, "N");
    const FwxRecord r = ParseFwxLine(l.Q(), 1, kNow, false);
    // Several stored values differ from the text of the line: a minimum temperature of 000 becomes
    // NULL, a minimum humidity of 0 is raised to 1, season 5 is dropped, and the blank amount
    // becomes 0.005 because the duration is 3 hours.
    ASSERT_TRUE(r.bStaged) << r.logLine.toStdString();
    EXPECT_EQ(r.stationID.toStdString(), "12345");
    EXPECT_EQ(Values(r.row, {"ObsDate", "Hour", "ObsType", "SOW", "Temp", "RH", "GreenHerb", "WDir", "WS", "OMC10",
                             "GreenShrub", "TmpMax", "TmpMin", "RHMax", "RHMin", "Season", "PPTDUR", "PPTAMT",
                             "WetFlag", "SR_SOW", "SR_WetFlag"}),
              "2023-06-15 13:00:00|13|O|2|75|30|12|3|10|123|40|85|NULL|90|1|NULL|3|0.005|1|1|0");
}

TEST(FwxLine, PrecipitationYearsAndRejections)
{
    // An amount without a point is in hundredths, so 0125 is 1.25, while 1.25 is taken as written.
    // T means a trace, stored as 0.005. A blank amount counts as a trace only if the duration is
    // above zero; with a duration of 0 it stays NULL.
    const struct
    {
        const char* amount;
        const char* duration;
        const char* ppt;
    } amounts[] = {{" T  ", "  ", "0.005"}, {"0125", "  ", "1.25"}, {"1.25", "  ", "1.25"},
                   {"    ", " 3", "0.005"}, {"    ", " 0", "NULL"}};
    for (const auto& a : amounts) {
        FwxLine l("111111", "230615");
        l.Put(52, a.duration).Put(54, a.amount);
        EXPECT_EQ(Values(ParseFwxLine(l.Q(), 1, kNow, false).row, {"PPTAMT"}), a.ppt) << a.amount;
    }
    // The clock is set to 2030 here so that 2029 is not refused as a future date. With the usual
    // clock of 2024 the year 30 is read as 1930.
    EXPECT_EQ(Values(ParseFwxLine(FwxLine("1", "290101").Q(), 1, DateTime(2030, 1, 1, 0, 0, 0), false).row,
                     {"ObsDate"}),
              "2029-01-01 13:00:00");
    EXPECT_EQ(Values(ParseFwxLine(FwxLine("1", "300101").Q(), 1, kNow, false).row, {"ObsDate"}), "1930-01-01 13:00:00");

    // A 61-character line sets none of the flags of columns 62-64.
    FwxLine shortLine("1", "230615");
    shortLine.m_s.resize(61);
    EXPECT_EQ(Values(ParseFwxLine(shortLine.Q(), 1, kNow, false).row, {"WetFlag", "SR_SOW", "SR_WetFlag"}),
              "NULL|NULL|NULL");

    // The first two messages come from fields that cannot be read, the last two from complete
    // dates that are refused: 30 February does not exist, and 1 June 2024 at 13:00 lies after the
    // clock. The 7 is simply the line number handed in.
    const struct
    {
        FwxLine line;
        const char* log;
    } bad[] = {{FwxLine("      ", "230615"), "Line number 7, Blank station id\n"},
               {FwxLine("1", " 90615"), "Line number 7, Invalid date:  9\n"},
               {FwxLine("1", "230230"), "\tLine Number 7, Invalid date: 2/30/2023\n"},
               {FwxLine("1", "240601"), "\tLine Number 7, Invalid date: 6/1/2024\n"}}; // 13:00 after now
    for (const auto& b : bad) {
        const FwxRecord r = ParseFwxLine(b.line.Q(), 7, kNow, false);
        EXPECT_FALSE(r.bStaged);
        EXPECT_EQ(r.logLine.toStdString(), b.log);
    }
    // The last argument lets future dates through, so the line refused above is staged.
    EXPECT_TRUE(ParseFwxLine(FwxLine("1", "240601").Q(), 7, kNow, true).bStaged);
}

class FwxImport : public importtest::ImportDb
{
protected:
    FwxCounts Run(const QByteArray& bytes) { return ImportFwxFile(Context(), WriteFile("in.fwx", bytes)); }
};

TEST_F(FwxImport, StagesMergesAndCountsRejections)
{
    const std::string longTail(200, 'x');
    // The stations are out of order on purpose, one line runs 200 characters past the last column,
    // and the last line has no line end. The three lines with an ID must still give one record
    // each.
    const QByteArray bytes = QByteArray::fromStdString(FwxLine("222222", "200701").Put(14, " 70").m_s + "\r\n" +
                                                       FwxLine("      ", "200701").m_s + "\r\n" +
                                                       FwxLine("111111", "200701").m_s + longTail + "\r\n" +
                                                       FwxLine("111111", "200702").m_s); // no line end
    const FwxCounts c = Run(bytes);
    EXPECT_EQ(c.errors, 1);
    EXPECT_EQ(c.stations, 2);
    EXPECT_EQ(c.appended, 3);
    EXPECT_EQ(Query(QStringLiteral("SELECT StationID, ObsDate, Temp FROM WXObs ORDER BY StationID, ObsDate")),
              "111111|2020-07-01 13:00:00|NULL;111111|2020-07-02 13:00:00|NULL;222222|2020-07-01 13:00:00|70");
    EXPECT_TRUE(Log().contains(QStringLiteral("Line number 2, Blank station id\n")));
    EXPECT_TRUE(Log().contains(QStringLiteral("\tAppended 3 records.\n")));
}

TEST_F(FwxImport, CancelMergesNothingOfTheFile)
{
    m_sink.m_trigger = QStringLiteral("Updating WxObs");
    m_sink.m_after = 2;
    const FwxCounts c = Run(QByteArray::fromStdString(FwxLine("111111", "200701").m_s + "\n" +
                                                      FwxLine("111111", "200702").m_s + "\n" +
                                                      FwxLine("111111", "200703").m_s + "\n"));
    EXPECT_TRUE(c.bCancelled);
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM WXObs")), "0");
    // The station is new to the database, so its row has to vanish along with the observations
    // when the merge is cancelled.
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM WxStation")), "0");
    EXPECT_TRUE(Log().contains(QStringLiteral("cancelled")));
}

// The summary says impossible values apart from bad dates; the count kept
// for the completion message is what was stored.
TEST_F(FwxImport, ImpossibleValuesAreCountedApartFromBadDates)
{
    // One good line, then 30 February, a wind speed of 999 and a relative humidity of 150. That
    // makes 3 errors, split in the summary into 1 bad date and 2 impossible values.
    const QByteArray bytes = QByteArray::fromStdString(FwxLine("111111", "200701").Put(29, " 10").m_s + "\n" +
                                                       FwxLine("111111", "200230").m_s + "\n" +
                                                       FwxLine("111111", "200702").Put(29, "999").m_s + "\n" +
                                                       FwxLine("111111", "200703").Put(17, "150").m_s + "\n");
    const struct
    {
        long appended;
        const char* summary;
    } runs[] = {
        {1, "\tAppended 1 records.\n\tRejected 0 duplicate records.\n\tRejected 1 records for bad date field.\n"
            "\tRejected 2 records for impossible values.\n\tAdded 1 new stations.\n"},
        // Again: the one good line is a duplicate now.
        {0, "\tAppended 0 records.\n\tRejected 1 duplicate records.\n\tRejected 1 records for bad date field.\n"
            "\tRejected 2 records for impossible values.\n\tAdded 0 new stations.\n"},
    };
    for (const auto& run : runs) {
        // Mode "w" empties the log, so the second pass cannot find the summary of the first. The
        // result goes back into m_log because the import writes through it.
        m_log = std::freopen(m_logPath.toLocal8Bit().constData(), "w", m_log);
        const FwxCounts c = Run(bytes);
        // Still 3 in the second run: the duplicate has its own line in the summary and is not an
        // error.
        EXPECT_EQ(c.errors, 3);
        EXPECT_EQ(c.appended, run.appended);
        EXPECT_EQ(m_imported, run.appended);
        EXPECT_TRUE(Log().contains(QString::fromLatin1(run.summary))) << Log().toStdString();
        EXPECT_TRUE(Log().contains(QStringLiteral("\tError: Bad WindSpeed(mph) line 3, 999.0, DateTime: 200702\n")));
        EXPECT_EQ(Query(QStringLiteral("SELECT ObsDate, WS FROM WXObs")), "2020-07-01 13:00:00|10");
    }
}
