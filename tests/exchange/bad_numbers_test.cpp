#include "import_fixture.h"

#include "exchange/GenericFireImport.h"

#include <gtest/gtest.h>

#include <string>

// Records whose numbers do not read, or read out of their range, are
// refused with their line named; nothing of them is stored. The codes the
// formats give for a missing value still read as missing.

namespace {

using importtest::Fw13Line;

class Fw13BadNumbers : public importtest::ImportDb
{
};

TEST_F(Fw13BadNumbers, RefusedWithTheirLineAndMissingCodesKept)
{
    // Line 1 is good; line 2, of another station, is spoiled in one field.
    const Fw13Line good = Fw13Line("000001", "2020070113", 'O', '2').Put(24, " 75").Put(52, "  1.5");
    const struct
    {
        int col;
        const char* text;
        const char* logPart; // empty: the record is kept
        const char* stored;  // Temp|RH|TmpMax|PPTAMT of the kept record
    } cases[] = {
        {52, "  -50", "\tError: Line Number 2, Negative value in Precipitation Amount (columns 52-56): '  -50'\n", ""},
        {52, "  nan", "\tError: Line Number 2, Invalid number in Precipitation Amount (columns 52-56): '  nan'\n", ""},
        {52, "0x1p3", "Line Number 2, Invalid number in Precipitation Amount", ""},
        {52, "1e999", "Line Number 2, Invalid number in Precipitation Amount", ""},
        {52, " 1.5x", "Line Number 2, Invalid number in Precipitation Amount", ""},
        {50, "-1", "Line Number 2, Negative value in Precipitation Duration (columns 50-51): '-1'", ""},
        {24, "abc", "\tError: Line Number 2, Invalid number in Temperature (columns 24-26): 'abc'\n", ""},
        {24, " 7x", "Line Number 2, Invalid number in Temperature", ""},
        {27, "4 5", "Line Number 2, Invalid number in Moisture (columns 27-29): '4 5'", ""},
        {38, "1.5", "Line Number 2, Invalid number in Maximum Temperature", ""},
        {33, " -+", "Line Number 2, Invalid number in Wind Speed", ""},
        {65, "12a4", "Line Number 2, Invalid number in Solar Radiation", ""},
        {14, "0a", "\tError: Line Number 2, Invalid date: 0/1/2020\n", ""},
        // Blanks, "000" and a temperature below zero are what the format
        // allows: the record is kept.
        {24, "-12", "", "-12|NULL|NULL|0.0"},
        {38, "000", "", "NULL|NULL|NULL|0.0"},
        {52, "     ", "", "NULL|NULL|NULL|0.0"},
        {52, "  2.5", "", "NULL|NULL|NULL|0.0984"},
    };
    for (const auto& c : cases) {
        Exec(QStringLiteral("DELETE FROM WXObs"));
        Exec(QStringLiteral("DELETE FROM WxStation"));
        const Fw13Line bad = Fw13Line("000002", "2020070113", 'O', '2').Put(c.col, c.text);
        const Fw13Counts counts = Import(WriteLines("bad.fw13", {good, bad}));
        const QString log = Log();
        if (c.logPart[0]) {
            EXPECT_TRUE(log.contains(QLatin1String(c.logPart))) << c.logPart << "\n" << log.toStdString();
            EXPECT_EQ(counts.errors, 1) << c.logPart;
            EXPECT_EQ(Query(QStringLiteral("SELECT group_concat(StationID) FROM WXObs")), "000001") << c.logPart;
            EXPECT_EQ(Query(QStringLiteral("SELECT group_concat(StationID) FROM WxStation")), "000001") << c.logPart;
        } else {
            EXPECT_EQ(counts.errors, 0) << c.text << "\n" << log.toStdString();
            EXPECT_EQ(Query(QStringLiteral("SELECT Temp, RH, TmpMax, round(PPTAMT, 4) FROM WXObs "
                                           "WHERE StationID = '000002'")),
                      c.stored)
                << c.text;
        }
    }
}

class GenericFireBadNumbers : public importtest::ImportDb
{
protected:
    void SetUp() override
    {
        ImportDb::SetUp();
        Exec(QStringLiteral("DELETE FROM Fires"));
        Exec(QStringLiteral("DELETE FROM FireRegions"));
        Exec(QStringLiteral("INSERT INTO FireRegions VALUES (1, 1, '05 Pacific')"));
        m_job.pDb = &m_db;
        m_job.pLog = m_log;
        m_job.agencyId = 1;
        m_job.layout.fields = {kFireRegion, kFireNumber, kFireDiscoveryDate, kFireTotalAcres, kFireCause,
                               kFireName, kFireLatitude, kFireLongitude};
    }
    GenericFireJob m_job;
};

TEST_F(GenericFireBadNumbers, RefusedWithTheirLineAndNothingStored)
{
    const std::string good = "05,A1,7/15/2005,10.5,1,Ridge,45.5,-120.25\n";
    const struct
    {
        std::string line;
        std::string logPart; // empty: the record is kept
        const char* stored;  // TotalAcres|FireName|Latitude|Longitude of the kept record
    } cases[] = {
        {"05,A2,7/15/2005,nan,1,Ridge,45.5,-120", "\tRecord Number 2, Line Number 2, Invalid field: Total Acres 'nan'.\n", ""},
        {"05,A2,7/15/2005,1e999,1,Ridge,45.5,-120", "Line Number 2, Invalid field: Total Acres '1e999'.", ""},
        {"05,A2,7/15/2005,0x1p3,1,Ridge,45.5,-120", "Line Number 2, Invalid field: Total Acres '0x1p3'.", ""},
        {"05,A2,7/15/2005,-5.5,1,Ridge,45.5,-120", "Line Number 2, Invalid field: Total Acres '-5.5'.", ""},
        {"05,A2,7/15/2005,12 acres,1,Ridge,45.5,-120", "Line Number 2, Invalid field: Total Acres '12 acres'.", ""},
        {"05,A2,7/15/2005,5,1,Ridge,999,-120", "Line Number 2, Invalid field: Latitude '999'.", ""},
        {"05,A2,7/15/2005,5,1,Ridge,45.5,-999", "Line Number 2, Invalid field: Longitude '-999'.", ""},
        {"05,A2,7/15/2005,5,1,Ridge,inf,-120", "Line Number 2, Invalid field: Latitude 'inf'.", ""},
        {"05,A2,7/15/2005,5,2x,Ridge,45.5,-120", "Record Number 2, Invalid field: Statistical Cause '2x'.", ""},
        {std::string("05,A2,7/15/2005,5,1,Ri") + '\0' + "dge,45.5,-120",
         "\tError: Line Number 2, Invalid character (not text) in record\n", ""},
        // Plain numbers, and empty latitude and longitude, are kept.
        {"05,A2,7/15/2005,1e3,1,Ridge,-90,180", "", "1000.0|Ridge|-90.0|180.0"},
        {"05,A2,7/15/2005, 7 ,1,,,", "", "7.0|NULL|NULL|NULL"},
    };
    for (const auto& c : cases) {
        Exec(QStringLiteral("DELETE FROM Fires"));
        m_job.path = WriteFile("fires.csv", QByteArray::fromStdString(good + c.line + "\n"));
        const long rejected = ImportGenericFireFile(m_job, m_sink);
        const QString log = Log();
        if (!c.logPart.empty()) {
            EXPECT_EQ(rejected, 1) << c.logPart;
            EXPECT_TRUE(log.contains(QString::fromStdString(c.logPart))) << c.logPart << "\n" << log.toStdString();
            EXPECT_EQ(Query(QStringLiteral("SELECT group_concat(FireNumber) FROM Fires")), "A1") << c.logPart;
        } else {
            EXPECT_EQ(rejected, 0) << c.line << "\n" << log.toStdString();
            EXPECT_EQ(Query(QStringLiteral("SELECT TotalAcres, FireName, Latitude, Longitude FROM Fires "
                                           "WHERE FireNumber = 'A2'")),
                      c.stored)
                << c.line;
        }
    }
}

} // namespace
