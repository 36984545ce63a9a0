/*
 * Imports small FW13 files into a test database and checks what the merge leaves in WXObs and
 * WxStation, in the returned counts and in the log. A test seeds the tables with Station and Obs,
 * builds its records with Fw13Line, runs Import and reads the rows back. Put takes a column
 * counted from 1, so Put(24, " 75") sets the temperature. Answers for m_chooser and cancel
 * settings for m_sink must be in place before Import is called, since the import consults them
 * while it runs.
 */
#include "import_fixture.h"

using importtest::Fw13Line;

namespace {

class Fw13Merge : public importtest::ImportDb
{
protected:
    // Adds a catalogue station directly, so the import finds it and doesn't create one. Without
    // wrcc the column is bound to a null QVariant and stored as NULL, which leaves the station
    // without a WRCC id to match.
    void Station(const char* id, int regObs = 13, const char* wrcc = nullptr, const char* name = "Ridge")
    {
        Exec(QStringLiteral("INSERT INTO WxStation (StationID, Name, RegSchedObs, WRCC_ID) VALUES (?,?,?,?)"),
             {QString::fromLatin1(id), QString::fromLatin1(name), regObs,
              wrcc ? QVariant(QString::fromLatin1(wrcc)) : QVariant()});
    }
    // The list must hold exactly three values, in the order Temp, RHMax, SOW, to fill the last
    // three placeholders. A null QVariant in it stores NULL.
    void Obs(const char* id, const char* date, const char* type, const QVariantList& tempRhmaxSow)
    {
        Exec(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp, RHMax, SOW) VALUES (?,?,?,?,?,?)"),
             QVariantList{QString::fromLatin1(id), QString::fromLatin1(date), QString::fromLatin1(type)} +
                 tempRhmaxSow);
    }
    // Returns the station's rows in date order, with | between columns and ; between rows. Both
    // arguments are pasted into the SQL: columns may thus be expressions such as ROUND(PPTAMT, 3),
    // but station must not contain a single quote.
    std::string Rows(const char* columns, const char* station = "123456")
    {
        return Query(QStringLiteral("SELECT %1 FROM WXObs WHERE StationID = '%2' ORDER BY ObsDate")
                         .arg(QLatin1String(columns), QLatin1String(station)));
    }
};

} // namespace

// Temp is already 70, so the incoming 75 is dropped, while the NULL RHMax takes 80. The record
// counts as updated, not appended, because its row existed.
TEST_F(Fw13Merge, WithoutOverwriteFillsOnlyNullColumns)
{
    Station("123456");
    Obs("123456", "2020-07-01 13:00:00", "O", {70, QVariant(), 1});
    const Fw13Counts c = Import(WriteLines("a.fw13", {Fw13Line("123456", "2020070113").Put(24, " 75").Put(44, " 80")}));
    EXPECT_EQ(Rows("Temp, RHMax, ObsType, DailyObs"), "70|80|O|1");
    EXPECT_EQ(c.updated, 1);
    EXPECT_EQ(c.appended, 0);
    EXPECT_EQ(c.errors, 0);
}

// An O record replaces the values of an R row even when overwrite is off. In the other direction,
// with overwrite on, an R record brings its 75 but the row stays type O. R on R without overwrite
// keeps the old 70.
TEST_F(Fw13Merge, ObsTypeRules)
{
    struct Case
    {
        const char* name;
        const char* existing;
        char incoming;
        bool bOverwrite;
        const char* expected; // Temp|ObsType|DailyObs
    };
    const Case cases[] = {
        {"O forces overwrite of R", "R", 'O', false, "75|O|1"},
        {"R into O keeps type", "O", 'R', true, "75|O|1"},
        {"R into R without overwrite", "R", 'R', false, "70|R|1"},
    };
    for (const Case& c : cases) {
        // The cases share one database and one observation time, so both tables are emptied before
        // each case.
        Exec(QStringLiteral("DELETE FROM WXObs"));
        Exec(QStringLiteral("DELETE FROM WxStation"));
        Station("123456");
        Obs("123456", "2020-07-01 13:00:00", c.existing, {70, QVariant(), 1});
        Import(WriteLines("t.fw13", {Fw13Line("123456", "2020070113", c.incoming).Put(24, " 75")}),
               c.bOverwrite);
        EXPECT_EQ(Rows("Temp, ObsType, DailyObs"), c.expected) << c.name;
    }
}

// For R records DailyObs follows the station's regular hour, here 14, and not column 23: the 13:00
// record carries 1 there and is stored with 0, the last one carries 0 and is stored with 1.
TEST_F(Fw13Merge, DailyObsOfHourlyRowsAtRegularHour)
{
    Station("123456", 14);
    Import(WriteLines("a.fw13", {Fw13Line("123456", "2020070113", 'R').Put(23, "1"),
                                 Fw13Line("123456", "2020070114", 'R'),
                                 Fw13Line("123456", "2020070214", 'R').Put(23, "0")}));
    EXPECT_EQ(Rows("Hour, DailyObs"), "13|0;14|1;14|1");
}

// The first record of 12:00 wins, so 60 is stored and 61 rejected. The record of 1900-01-01 01:00
// is counted as a duplicate as well, although no other record here has its time, which makes two
// duplicates and two errors.
TEST_F(Fw13Merge, TimeDuplicatesAreRejected)
{
    Station("123456");
    const Fw13Counts c = Import(WriteLines("a.fw13", {Fw13Line("123456", "2020070112").Put(24, " 60"),
                                                      Fw13Line("123456", "2020070112").Put(24, " 61"),
                                                      Fw13Line("123456", "1900010101")}));
    EXPECT_EQ(Rows("Temp"), "60");
    EXPECT_EQ(c.duplicates, 2);
    EXPECT_EQ(c.errors, 2);
    // Two merge steps, one record stored.
    EXPECT_TRUE(Log().contains(QStringLiteral("Processed 2 weather records for 1 stations:\n"))) << Log().toStdString();
    EXPECT_EQ(m_imported, 1);
    EXPECT_TRUE(Log().contains(QStringLiteral(
        "ERROR: StationID 123456 Date: 07/01/20 12:00 duplicate record rejected (time duplicate)\n")));
}

TEST_F(Fw13Merge, AddsMissingStationWithDefaults)
{
    const Fw13Counts c = Import(WriteLines("a.fw13", {Fw13Line("654321", "2020070113")}));
    // The query text tells empty from NULL: Name and NFDRSFM print as nothing, WRCC_ID prints as
    // NULL.
    EXPECT_EQ(Query(QStringLiteral("SELECT StationID, Name, NFDRSFM, GreenJulian, FreezeJulian, RegSchedObs, "
                                   "SCM_V, SCM_W, SCM_X, SCM_Y, SCM_Z, LatDegrees, WRCC_ID FROM WxStation")),
              // Blank name and fuel model: stored without their blanks.
              "654321|||1999-04-15 14:00:00|1999-10-15 14:00:00|13|108|62|104|5|19|0.0|NULL");
    EXPECT_EQ(c.added, 1);
    EXPECT_EQ(c.appended, 1);
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Using Wexlo station ID: 654321\nAdded Station: 654321\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("Processed 1 weather records for 1 stations:\n\tProcessed 1 NFDRS "
                                            "weather records.\n\tProcessed 0 RAWS records.\n\tAppended 1 "
                                            "records.\n\tUpdated 0 records.\n\tAdded 1 new stations.\n")))
        << log.toStdString();
}

// The file's id AB is the WRCC id of catalogue station 123456, so the import has to ask where the
// data goes. First stores it under 123456, Second creates station AB from the data of 123456, and
// Skip stores nothing.
TEST_F(Fw13Merge, WrccChoices)
{
    struct Case
    {
        WrccChooser::Choice choice;
        const char* expectedRows; // StationID of WXObs rows
        const char* logLine;
    };
    const Case cases[] = {
        {WrccChooser::First, "123456", "Using Wexlo station ID: 123456\n"},
        {WrccChooser::Second, "AB", "Using WRCC station ID: AB\nAdded Station: AB\n\t*Note: New station ID AB "
                                    "matched WRCC ID AB\n\tPopulating new station record with 123456 station data.\n"},
        {WrccChooser::Skip, "", "Skipping station ID: 123456\n"},
    };
    for (const Case& c : cases) {
        Exec(QStringLiteral("DELETE FROM WXObs"));
        Exec(QStringLiteral("DELETE FROM WxStation"));
        Station("123456", 15, "AB", "Pine Flat");
        // m_asked collects questions across imports; cleared here, its size of 1 below proves that
        // this import asked once.
        m_chooser.m_asked.clear();
        m_chooser.m_answers = {c.choice};
        // The id is padded with blanks to its full column width; the question and the stored id
        // must show it without them.
        Import(WriteLines("w.fw13", {Fw13Line("AB    ", "2020070113")}));
        ASSERT_EQ(m_chooser.m_asked.size(), 1u);
        EXPECT_EQ(m_chooser.m_asked[0].message.toStdString(),
                  "WRCC stationID 'AB' matches Wexlo stationID '123456 - Pine Flat'.\n\nDo you want to: ");
        EXPECT_EQ(m_chooser.m_asked[0].first.toStdString(), "Import data to '123456'");
        EXPECT_EQ(m_chooser.m_asked[0].second.toStdString(), "Import data to 'AB'");
        EXPECT_EQ(Query(QStringLiteral("SELECT StationID FROM WXObs")), c.expectedRows);
        EXPECT_TRUE(Log().contains(QLatin1String(c.logLine))) << Log().toStdString();
    }
}

// The new station copies the regular hour 15 from 123456, yet its R record of 13:00 is stored as
// the daily one. Under hour 15 it would get DailyObs 0, as DailyObsOfHourlyRowsAtRegularHour shows
// for a record off the regular hour.
TEST_F(Fw13Merge, WrccStationTakesCatalogueRowButHour13)
{
    Station("123456", 15, "AB", "Pine Flat");
    m_chooser.m_answers = {WrccChooser::Second};
    Import(WriteLines("w.fw13", {Fw13Line("AB", "2020070113", 'R').Put(23, "1")}));
    EXPECT_EQ(Query(QStringLiteral("SELECT Name, RegSchedObs, WRCC_ID FROM WxStation WHERE StationID = 'AB'")),
              "Pine Flat|15|AB");
    EXPECT_EQ(Rows("DailyObs", "AB"), "1");
}

// The WRCC id matches, but the catalogue id WXYZ has four characters, not the six of the stations
// in WrccChoices. No question is asked and the data goes to AB.
TEST_F(Fw13Merge, ShortCatalogueIdIsNoWrccMatch)
{
    Station("WXYZ", 13, "AB");
    Import(WriteLines("w.fw13", {Fw13Line("AB", "2020070113")}));
    EXPECT_TRUE(m_chooser.m_asked.empty());
    EXPECT_EQ(Query(QStringLiteral("SELECT DISTINCT StationID FROM WXObs")), "AB");
}

TEST_F(Fw13Merge, CancelDuringSecondStationRollsItBack)
{
    for (const char* id : {"111111", "222222", "333333"})
        Station(id);
    // Cancelled after the second station's first row is merged.
    m_sink.m_trigger = QStringLiteral("Calculating Hourly Precip for 222222");
    // The sink counts messages containing the trigger text and cancels at the second one, in the
    // middle of station 222222.
    m_sink.m_after = 2;
    const Fw13Counts c = Import(WriteLines("c.fw13", {Fw13Line("111111", "2020070113"),
                                                      Fw13Line("111111", "2020070213"),
                                                      Fw13Line("222222", "2020070113"),
                                                      Fw13Line("222222", "2020070213"),
                                                      Fw13Line("333333", "2020070113")}));
    EXPECT_EQ(Query(QStringLiteral("SELECT StationID, COUNT(*) FROM WXObs GROUP BY StationID")), "111111|2");
    // The counts cover work begun, not work kept: two rows of 111111 and one of 222222 make 3
    // records for 2 stations, although the row of 222222 is rolled back. Station 333333 is not
    // reached.
    EXPECT_EQ(c.stations, 2);
    EXPECT_TRUE(Log().contains(QStringLiteral("Processed 3 weather records for 2 stations:\n")));
    // The temporary table must go after a cancel too.
    EXPECT_FALSE(TempWxTableExists(m_db));
}

// Station 444444 is not in the catalogue, so the import itself adds it. The rollback has to take
// back that station row and the added count along with the observations; kept counts the one row
// left, that of 111111.
TEST_F(Fw13Merge, ACancelledNewStationLeavesNoStationRow)
{
    Station("111111");
    m_sink.m_trigger = QStringLiteral("Calculating Hourly Precip for 444444");
    m_sink.m_after = 2;
    const Fw13Counts c = Import(WriteLines("n.fw13", {Fw13Line("111111", "2020070113"),
                                                      Fw13Line("444444", "2020070113"),
                                                      Fw13Line("444444", "2020070213")}));
    EXPECT_EQ(Query(QStringLiteral("SELECT StationID, COUNT(*) FROM WXObs GROUP BY StationID")), "111111|1");
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM WxStation WHERE StationID = '444444'")), "0");
    EXPECT_EQ(c.added, 0);
    EXPECT_EQ(c.kept, 1);
    EXPECT_TRUE(Log().contains(QStringLiteral("Removed Station: 444444")));
}

TEST_F(Fw13Merge, RefusedWriteIsLoggedAsError)
{
    Station("123456");
    // ABORT undoes just the refused INSERT and leaves the transaction open, so the second record
    // of the same station can still be stored.
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON WXObs WHEN NEW.Temp = 99 "
                        "BEGIN SELECT RAISE(ABORT, 'row refused'); END"));
    const Fw13Counts c = Import(WriteLines("r.fw13", {Fw13Line("123456", "2020070113").Put(24, " 99"),
                                                      Fw13Line("123456", "2020070213").Put(24, " 50")}));
    EXPECT_EQ(Rows("Temp"), "50");
    EXPECT_EQ(c.appended, 1);
    EXPECT_EQ(c.errors, 1);
    EXPECT_TRUE(Log().contains(QStringLiteral("row refused")));
}

// Each unusable file counts as one error and leaves no observation, also when it is readable but
// holds no weather record.
TEST_F(Fw13Merge, BadFiles)
{
    struct Case
    {
        const char* name;
        QByteArray bytes; // empty name: no file at all
        const char* logPart;
        long errors;
    };
    // The binary case needs an explicit length because a NUL would end the string early. The 10
    // bytes are the nine written and the literal's closing NUL.
    const Case cases[] = {
        {"empty", QByteArray(), "\tError: The file is empty\n", 1},
        {"no W lines", "header\r\nnothing\r\n", "Processed 0 weather records for 0 stations:\n", 1},
        {"binary", QByteArray("\x01\x02\x03\xff\xfe\x00W13", 10), "Processed 0 weather records for 0 stations:\n", 1},
    };
    for (const Case& c : cases) {
        const Fw13Counts counts = Import(WriteFile("bad.fw13", c.bytes));
        EXPECT_EQ(counts.errors, c.errors) << c.name;
        EXPECT_TRUE(Log().contains(QLatin1String(c.logPart))) << c.name;
    }
    const Fw13Counts missing = Import(m_dir.filePath(QStringLiteral("missing.fw13")));
    EXPECT_EQ(missing.errors, 1);
    EXPECT_TRUE(Log().contains(QStringLiteral("\tError: Can not read file ")));
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM WXObs")), "0");
}

TEST_F(Fw13Merge, Utf16FileImports)
{
    const QString text = Fw13Line("123456", "2020070113").Put(24, " 75").Q() + QStringLiteral("\r\n");
    QByteArray bytes("\xff\xfe", 2);
    // Low byte first, to agree with the FF FE mark at the start.
    for (QChar ch : text)
        bytes += char(ch.unicode() & 0xFF), bytes += char(ch.unicode() >> 8);
    Import(WriteFile("u.fw13", bytes));
    EXPECT_EQ(Rows("Temp"), "75");
}

// With code 3 the amounts count thousandths: 100 is 0.1 and 050 is 0.05. PPTAMT runs on from hour
// to hour, so 13:00 shows 0.15. ROUND keeps floating-point residue out of the comparison.
TEST_F(Fw13Merge, HourlyAmountsGiveDailyTotals)
{
    Import(WriteLines("p.fw13", {Fw13Line("123456", "2020070112", 'R', '3').Put(52, "  100"),
                                 Fw13Line("123456", "2020070113", 'R', '3').Put(52, "  050")}));
    EXPECT_EQ(Rows("ROUND(HourlyPrecip, 3), ROUND(PPTAMT, 3)"), "0.1|0.1;0.05|0.15");
}

// The quote in the id must reach the table as data and not end an SQL string.
TEST_F(Fw13Merge, IdWithQuoteAndCancelBeforeStart)
{
    Import(WriteLines("q.fw13", {Fw13Line("O'B", "2020070113")}));
    EXPECT_EQ(Query(QStringLiteral("SELECT StationID FROM WxStation")), "O'B");
    m_sink.m_bCancelled = true;
    // An import cancelled before it starts returns -1, which sets it apart from a count of errors.
    EXPECT_EQ(Import(WriteLines("q2.fw13", {Fw13Line("O'B", "2020070213")})).errors, -1);
}
