/*
 * Selects stations for the metadata export, formats single lines from them and writes whole files.
 * The fixture holds three stations, observations for two of them and a SIG with another pair, so
 * the ways of selecting give different lists. OpenStationsForExport fills the station set,
 * StationMetadataLine formats the record the set stands on, and WriteStationMetadata puts a header
 * and labels above the rows.
 */
#include "export_fixture.h"

#include "database/CSIGStationSet.h"
#include "exchange/StationExport.h"

namespace {

using exporttest::Values;

class StationExport : public exporttest::ExportDb
{
protected:
    void SetUp() override
    {
        ExportDb::SetUp();
        // Existing catalogue rows would add further SIGs or members; after this only the two rows
        // of O'Brien count.
        m_db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlSIGCatalog]"));
        Insert("FireRegions", {{"RegionID", 7}, {"AgencyID", 1}, {"Name", " Region Seven "}});
        Insert("FireRegions", {{"RegionID", 8}, {"AgencyID", 1}, {"Name", "Region Eight"}});
        // The station with nearly all fields filled. Its name holds a comma, its WRCC_ID a quote
        // and its unit blanks, to show quoting and trimming in the exported line.
        AddStation({{"StationID", "100001"}, {"Name", "Alpha, North"}, {"LatDegrees", 45.123456},
                    {"LonDegrees", -110.5}, {"Elevation", 4200}, {"StnType", 1}, {"Site", 2}, {"State", "CA"},
                    {"County", 17}, {"ObsAgy", 1}, {"TolvaRegion", 8}, {"ObsUnit", "  U1  "}, {"NFDRSFM", "G"},
                    {"Use88", 1}, {"HerbAnnual", 0}, {"GreenJulian", "2000-04-15 00:00:00"},
                    {"AvgPrecip", 12.5}, {"WRCC_ID", "AB\"C"}});
        // County 999 and agency 77 have no match in the lookups, and the station has no
        // observations.
        AddStation({{"StationID", "200002"}, {"Name", "Beta"}, {"State", "CA"}, {"County", 999}, {"ObsAgy", 77}});
        AddStation({{"StationID", "300003"}, {"Name", "Gamma"}});
        AddObs("2023-07-01 12:00:00", {{"Temp", 80}}, "100001");
        AddObs("2023-07-01 12:00:00", {{"Temp", 80}}, "300003");
        Insert("vtlSIGCatalog", {{"SIG", "O'Brien"}, {"StationID", "200002"}, {"WeightFactor", 1.0}});
        Insert("vtlSIGCatalog", {{"SIG", "O'Brien"}, {"StationID", "300003"}, {"WeightFactor", 1.0}});
    }
    // Sets the five humidity flags to 0 for all stations; a value passed in for one of them is
    // overwritten.
    void AddStation(Values v)
    {
        for (const char* m : {"MX_Humid_V", "MX_Humid_W", "MX_Humid_X", "MX_Humid_Y", "MX_Humid_Z"})
            v[QString::fromLatin1(m)] = 0;
        Insert("WxStation", v);
    }
    // Leaves the set at its end, so it has to be opened or moved again before a record is read.
    // Each ID is followed by a blank, the last one too.
    std::string Ids(CSIGStationSet& st)
    {
        std::string ids;
        for (st.MoveFirst(); !st.IsEOF(); st.MoveNext())
            ids += st.m_StationID.toStdString() + " ";
        return ids;
    }
};

// No SIG gives the stations that have observations. O'Brien gives its members, with observations
// or not, and its apostrophe must survive in the SQL. The one-letter X gives all three stations,
// while the longer unknown name makes the call fail.
TEST_F(StationExport, StationsChosenBySig)
{
    CSIGStationSet st(&m_db);
    const QString sig = QStringLiteral("O'Brien");
    const QString shortSig = QStringLiteral("X");
    const QString unknown = QStringLiteral("Nobody");
    ASSERT_TRUE(OpenStationsForExport(st, nullptr));
    EXPECT_EQ(Ids(st), "100001 300003 ");
    ASSERT_TRUE(OpenStationsForExport(st, &sig));
    EXPECT_EQ(Ids(st), "200002 300003 ");
    ASSERT_TRUE(OpenStationsForExport(st, &shortSig));
    EXPECT_EQ(Ids(st), "100001 200002 300003 ");
    EXPECT_FALSE(OpenStationsForExport(st, &unknown));
}

TEST_F(StationExport, LinesAndLookups)
{
    CSIGStationSet st(&m_db);
    ASSERT_TRUE(OpenStationsForExport(st, nullptr));
    // Values come out in the order of this list, not by number, so field 3, the longitude, ends
    // the line.
    const std::vector<int> fields{0, 1, 2, 4, 8, 9, 10, 11, 13, 18, 19, 25, 30, 3};
    EXPECT_EQ(StationMetadataLine(st, fields, QStringLiteral(","), 0).toStdString(),
              "100001,\"Alpha, North\",  45.12346,4200,El Dorado,ZOLT,Region Seven,U1,Y,N,04/15, 12.50,\"AB\"\"C\","
              "-110.50000");
    // With no separator and 4 as the last argument, the greenup date is written 0415 instead of
    // 04/15.
    EXPECT_EQ(StationMetadataLine(st, {0, 19, 4}, QString(), 4).toStdString(), "10000104154200");
    st.MoveNext();
    // No catalogue values: empty; no match for a lookup: empty.
    EXPECT_EQ(StationMetadataLine(st, {0, 8, 9, 10, 4, 19}, QStringLiteral(" "), 0).toStdString(), "300003     ");
    const QString sig = QStringLiteral("O'Brien");
    ASSERT_TRUE(OpenStationsForExport(st, &sig));
    EXPECT_EQ(StationMetadataLine(st, {0, 7, 8, 9}, QStringLiteral(","), 0).toStdString(), "200002,CA,,");
    // Labels and list texts share the field numbers but not the spelling, as field 25 shows, so
    // one cannot stand in for the other.
    EXPECT_EQ(StationFieldListTexts().size(), 33);
    EXPECT_EQ(StationFieldLabels()[25].toStdString(), "Avg. precip");
    EXPECT_EQ(StationFieldListTexts()[25].toStdString(), "Avg. Precip");
}

TEST_F(StationExport, FileHeaderLabelsAndRows)
{
    CSIGStationSet st(&m_db);
    const QString sig = QStringLiteral("O'Brien");
    ASSERT_TRUE(OpenStationsForExport(st, &sig));
    long written = 0;
    QString error;
    ASSERT_TRUE(WriteStationMetadata(st, Path("m.txt"), {1, 0, 27}, QStringLiteral(","), 0, &sig, &written, &error))
        << error.toStdString();
    // Counts station rows only, not the header or the labels.
    EXPECT_EQ(written, 2);
    const QStringList lines = QString::fromUtf8(ReadAll(Path("m.txt"))).split(QStringLiteral("\r\n"));
    // Five header lines, the labels and two rows make eight; the ninth is the empty piece that
    // split() gives after the last CR LF.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0].toStdString(), "Vantrel Station Metadata Export");
    // No run was saved: the line names none.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("   printed on: ")));
    EXPECT_FALSE(lines[1].contains(QStringLiteral("from run")));
    EXPECT_EQ(lines[3].toStdString(), "   limited to: stations in SIG 'O'Brien'");
    EXPECT_EQ(lines[4].toStdString(), "");
    EXPECT_EQ(lines[5].toStdString(), "Name,Station ID,FM 1=10 ?");
    EXPECT_EQ(lines[6].toStdString(), "Beta,200002,");
    EXPECT_EQ(lines[7].toStdString(), "Gamma,300003,");

    // Without a SIG there is no "limited to" line; a bad target leaves no file.
    ASSERT_TRUE(OpenStationsForExport(st, nullptr));
    ASSERT_TRUE(WriteStationMetadata(st, Path("all.txt"), {0}, QStringLiteral(","), 0, nullptr, &written, &error));
    EXPECT_FALSE(ReadAll(Path("all.txt")).contains("limited to"));
    // The folder "no" does not exist, so the file cannot be created; the message must name the
    // full path.
    EXPECT_FALSE(WriteStationMetadata(st, Path("no/m.txt"), {0}, QStringLiteral(","), 0, nullptr, &written, &error));
    EXPECT_EQ(error.toStdString(), "ERROR: Unable to create output file:\n" + Path("no/m.txt").toStdString());
    EXPECT_FALSE(QFile::exists(Path("no/m.txt")));
}

} // namespace
