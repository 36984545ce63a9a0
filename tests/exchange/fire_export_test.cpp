/*
 * Exports fires from a test database to a shapefile and to a delimited text file, then reads the
 * written files back and compares names, widths, values and bytes. The fixture seeds one agency,
 * region, unit and subunit chain; a test adds fires, opens them as a record set and hands that to
 * a writer along with its field and format choices. The writers share the date, time and cause
 * conversions, which the first test checks on their own. Failure cases run against files already
 * in place, because a refused export must leave these untouched.
 */
#include "export_fixture.h"

#include "database/CVantrelSet.h"
#include "exchange/FireExport.h"

#include <shapefil.h>

namespace {

using exporttest::Values;

class FireExport : public exporttest::ExportDb
{
protected:
    void SetUp() override
    {
        ExportDb::SetUp();
        // Parents go in before children, and fire A points at the whole chain: region 61, unit 601
        // and subunit 701 become the code 61601701. The comma and the quotes in the names are
        // there on purpose, since the text export has to quote a value that holds its delimiter.
        Insert("FireAgency", {{"AgencyID", 21}, {"Name", "Test, Agency"}, {"Permanent", 0}});
        Insert("FireRegions", {{"RegionID", 61}, {"AgencyID", 21}, {"Name", "North \"Hills\""}});
        Insert("FireUnits", {{"UnitID", 601}, {"RegionID", 61}, {"Name", "Unit A"}});
        Insert("FireSubunits", {{"SubunitID", 701}, {"UnitID", 601}, {"Name", "Sub A"}});
    }

    // Fires sort by number: A written, B..D skipped, E and F written.
    void AddFires()
    {
        // The number is 29 characters long, the full width that the table test expects of
        // FIRENUMBER, so a shorter column would cut it. The blanks around the fire name must be
        // gone in the table and in the text file.
        AddFire({{"FireNumber", "A-2023-ABCDEFGHIJKLMNOPQRSTUV"}, {"AgencyID", 21}, {"RegionID", 61},
                 {"UnitID", 601}, {"SubunitID", 701}, {"StatisticalCause", 6}, {"TotalAcres", 12.5},
                 {"Latitude", 45.0}, {"Longitude", -110.25}, {"Discovery", "2023-07-04 14:05:00"},
                 {"FireName", " Big, Fire "}});
        // B, C and D fail as map points in three ways: a latitude of 0.5, one beyond 90 degrees,
        // and none at all. The text export still writes all three.
        AddFire({{"FireNumber", "B"}, {"Latitude", 0.5}, {"Longitude", -110.0}});
        AddFire({{"FireNumber", "C"}, {"Latitude", 95.0}, {"Longitude", -110.0}});
        AddFire({{"FireNumber", "D"}, {"Longitude", -110.0}});
        // Cause 6 under agency 3 is exported as 2, while fire A keeps the same cause 6 under
        // agency 21. With no discovery, region, unit or subunit, E also covers the empty values.
        AddFire({{"FireNumber", "E"}, {"AgencyID", 3}, {"StatisticalCause", 6}, {"Latitude", 45.0},
                 {"Longitude", -111.0}});
        AddFire({{"FireNumber", "F"}, {"AgencyID", 1}, {"StatisticalCause", 12}, {"Latitude", 46.0},
                 {"Longitude", -112.0}, {"Discovery", "2021-01-02 03:04:00"}});
    }
    void AddFire(const Values& v) { Insert("Fires", v); }
};

// As the deleter of a unique_ptr, this closes the table even when a failed ASSERT returns early
// from the test.
struct DbfCloser
{
    void operator()(DBFInfo* h) const { DBFClose(h); }
};

TEST_F(FireExport, CauseRecodingAndFormats)
{
    // Fires 1 and 2 share cause 6 and differ in agency: agency 3 turns it into 2, agency 1 keeps
    // 6. Fire 4 has no cause and must give 0.
    AddFire({{"FireNumber", "1"}, {"AgencyID", 3}, {"StatisticalCause", 6}, {"Discovery", "2023-07-04 09:05:00"}});
    AddFire({{"FireNumber", "2"}, {"AgencyID", 1}, {"StatisticalCause", 6}});
    AddFire({{"FireNumber", "3"}, {"AgencyID", 5}, {"StatisticalCause", 3}});
    AddFire({{"FireNumber", "4"}, {"AgencyID", 2}});
    const auto fires = OpenFires();
    struct Case
    {
        long cause;
        const char* date;
        const char* time;
    };
    // The rows follow the fire numbers, because the loop steps through the record set in parallel.
    // Fires without a discovery give empty date and time texts.
    const Case expected[] = {{2, "07/04/2023", "09:05"}, {6, "", ""}, {3, "", ""}, {0, "", ""}};
    for (const Case& c : expected) {
        ASSERT_FALSE(fires->IsEOF());
        EXPECT_EQ(ExportedFireCause(*fires), c.cause) << fires->m_FireNumber.toStdString();
        EXPECT_EQ(FireDateText(*fires, 0).toStdString(), c.date);
        EXPECT_EQ(FireTimeText(*fires, 0).toStdString(), c.time);
        fires->MoveNext();
    }
    // The loop has moved past the last row, so go back to fire 1, the one with a discovery. The
    // array index below is the date format code: code 2 gives 20230704, code 4 gives 0704.
    fires->MoveFirst();
    const char* dates[] = {"07/04/2023", "07042023", "20230704", "07/04", "0704"};
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(FireDateText(*fires, f).toStdString(), dates[f]);
    EXPECT_EQ(FireTimeText(*fires, 1).toStdString(), "0905");
}

TEST_F(FireExport, ShapefileTableReadsBack)
{
    AddFires();
    const auto fires = OpenFires();
    // Leaves the first row on purpose. The export must still cover the whole set (3 written and 3
    // skipped make 6) and then return the caller to this position.
    fires->SetAbsolutePosition(4);
    // Folder and file names with dots: the base is the path minus its extension.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("maps.shp.d")));
    // Cutting the path at its first dot, or at its first .shp, would leave only "maps"; the table
    // is expected as fires.v2.dbf inside the folder.
    const QString path = Path("maps.shp.d/fires.v2.shp");
    FireExportChoices choices;
    // All 14 field codes in mixed order. The table starts with entity, latitude, longitude and
    // fire number whatever the choice, and the rest follow in the order given here: 8 is the name,
    // 0 the region, unit and subunit code. Codes 2, 5 and 6 at the end add no second column, so 14
    // codes and the entity make 15 columns.
    choices.fields = {8, 0, 1, 3, 4, 7, 9, 10, 11, 12, 13, 2, 5, 6};
    choices.dateFormat = 2;
    choices.timeFormat = 1;
    ShapefileResult result;
    QString error;
    ASSERT_TRUE(WriteFireShapefile(*fires, path, choices, &result, &error)) << error.toStdString();
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(result.skipped, 3);
    EXPECT_EQ(fires->GetAbsolutePosition(), 4);
    EXPECT_EQ(result.dbfPath.toStdString(), Path("maps.shp.d/fires.v2.dbf").toStdString());
    const QString message = ShapefileDoneMessage(result);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Shape File export complete!\n\n3 records written to\n") + path));
    EXPECT_TRUE(message.endsWith(QStringLiteral("\nWARNING: 3 records were skipped (missing LAT / LON)\n")));
    // Nothing but the four files is left in the folder.
    EXPECT_EQ(QDir(Path("maps.shp.d")).entryList(QDir::Files).size(), 4);

    std::unique_ptr<DBFInfo, DbfCloser> dbf(DBFOpen(QFile::encodeName(result.dbfPath).constData(), "rb"));
    ASSERT_TRUE(dbf);
    struct Field
    {
        const char* name;
        DBFFieldType type;
        int width;
    } fields[] = {{"ENTITY", FTDouble, 20},     {"LATITUDE", FTDouble, 20},   {"LONGITUDE", FTDouble, 20},
                  {"FIRENUMBER", FTString, 29}, {"FIRENAME", FTString, 25},   {"REGUNITSUB", FTString, 8},
                  {"YEAR", FTInteger, 4},       {"CAUSE_ZOLT", FTInteger, 2}, {"TOTALACRES", FTDouble, 10},
                  {"DISCOVERYD", FTString, 12}, {"DISCOVERYT", FTString, 12}, {"AGENCYNAME", FTString, 25},
                  {"REGION", FTString, 40},     {"UNIT", FTString, 40},       {"SUBUNIT", FTString, 40}};
    // Asserted, not just expected, because the loop below indexes both the table and the array up
    // to 15. Column names stop at 10 characters, the limit of the dBase format, hence DISCOVERYD
    // and DISCOVERYT.
    ASSERT_EQ(DBFGetFieldCount(dbf.get()), 15);
    for (int i = 0; i < 15; ++i) {
        char name[12] = {};
        int width = 0, decimals = 0;
        const DBFFieldType type = DBFGetFieldInfo(dbf.get(), i, name, &width, &decimals);
        EXPECT_STREQ(name, fields[i].name);
        EXPECT_EQ(type, fields[i].type) << name;
        EXPECT_EQ(width, fields[i].width) << name;
    }
    ASSERT_EQ(DBFGetRecordCount(dbf.get()), 3);
    // Copies the text at once, since shapelib returns a pointer into a buffer that a later read
    // may overwrite.
    const auto str = [&](int row, int field) { return std::string(DBFReadStringAttribute(dbf.get(), row, field)); };
    EXPECT_EQ(DBFReadIntegerAttribute(dbf.get(), 0, 0), 0);
    // The entity counts written rows, not fires: F is the sixth fire but the third one written, so
    // it gets 2.
    EXPECT_EQ(DBFReadIntegerAttribute(dbf.get(), 2, 0), 2);
    EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(dbf.get(), 0, 1), 45.0);
    EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(dbf.get(), 0, 2), -110.25);
    EXPECT_EQ(str(0, 3), "A-2023-ABCDEFGHIJKLMNOPQRSTUV");
    EXPECT_EQ(str(0, 4), "Big, Fire");
    EXPECT_EQ(str(0, 5), "61601701");
    EXPECT_EQ(DBFReadIntegerAttribute(dbf.get(), 0, 6), 2023);
    EXPECT_EQ(DBFReadIntegerAttribute(dbf.get(), 0, 7), 6);
    EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(dbf.get(), 0, 8), 12.5);
    // Date format 2 and time format 1 from the choices: 2023-07-04 14:05 becomes 20230704 and
    // 1405.
    EXPECT_EQ(str(0, 9), "20230704");
    EXPECT_EQ(str(0, 10), "1405");
    EXPECT_EQ(str(0, 11), "Test, Agency");
    EXPECT_EQ(str(0, 12), "North \"Hills\"");
    EXPECT_EQ(str(0, 13), "Unit A");
    EXPECT_EQ(str(0, 14), "Sub A");
    // Fire E: agency 3's cause 6 is 2; no discovery leaves the year empty.
    EXPECT_EQ(str(1, 3), "E");
    EXPECT_EQ(DBFReadIntegerAttribute(dbf.get(), 1, 7), 2);
    EXPECT_TRUE(DBFIsAttributeNULL(dbf.get(), 1, 6));
    // A fire without region, unit and subunit still gets a code, made of six zeros, rather than an
    // empty value.
    EXPECT_EQ(str(1, 5), "000000");
    // Fire F: agency 1 keeps cause 12 whole.
    EXPECT_EQ(DBFReadIntegerAttribute(dbf.get(), 2, 7), 12);
    EXPECT_EQ(DBFReadIntegerAttribute(dbf.get(), 2, 6), 2021);

    SHPHandle shp = SHPOpen(QFile::encodeName(result.shpPath).constData(), "rb");
    ASSERT_TRUE(shp);
    int count = 0, type = 0;
    SHPGetInfo(shp, &count, &type, nullptr, nullptr);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(type, SHPT_POINT);
    SHPObject* first = SHPReadObject(shp, 0);
    ASSERT_TRUE(first);
    // X is the longitude and Y the latitude; swapped, the point would land elsewhere on the map.
    // Shape 0 must belong to the same fire as table row 0, because a shapefile joins the two by
    // position.
    EXPECT_DOUBLE_EQ(first->padfX[0], -110.25);
    EXPECT_DOUBLE_EQ(first->padfY[0], 45.0);
    SHPDestroyObject(first);
    SHPClose(shp);

    // Compared as a whole, so even a trailing line break in the .prj would fail.
    EXPECT_EQ(ReadAll(result.prjPath).toStdString(),
              "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\","
              "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
}

TEST_F(FireExport, EmptyShapefileAndFailures)
{
    // Opened before any fire is added, so this set stays empty for the first export and for the
    // missing folder case.
    const auto none = OpenFires();
    FireExportChoices choices;
    choices.fields = {0, 1};
    ShapefileResult result;
    QString error;
    ASSERT_TRUE(WriteFireShapefile(*none, Path("empty.shp"), choices, &result, &error));
    EXPECT_EQ(result.written, 0);
    EXPECT_TRUE(ShapefileDoneMessage(result).contains(QStringLiteral("\n0 records written to\n")));
    std::unique_ptr<DBFInfo, DbfCloser> dbf(DBFOpen(QFile::encodeName(Path("empty.dbf")).constData(), "rb"));
    ASSERT_TRUE(dbf);
    EXPECT_EQ(DBFGetRecordCount(dbf.get()), 0);
    // The four leading columns plus the two chosen ones. They are created even though no record
    // follows.
    EXPECT_EQ(DBFGetFieldCount(dbf.get()), 6);
    // Closes the table before the later steps work on the same file; on Windows an open file can
    // block its replacement.
    dbf.reset();

    // A missing folder: a message naming the table, nothing written.
    EXPECT_FALSE(WriteFireShapefile(*none, Path("gone/f.shp"), choices, &result, &error));
    EXPECT_EQ(error.toStdString(), "ERROR: Could not create database file " + Path("gone/f.dbf").toStdString());
    // A folder where the .shp would go: the older table stays as it was.
    const QByteArray before = ReadAll(Path("empty.dbf"));
    QFile::remove(Path("empty.shp"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("empty.shp")));
    // Three of these fires have usable coordinates, so a table written in spite of the blocked
    // .shp would differ from the empty one kept in "before".
    AddFires();
    const auto fires = OpenFires();
    EXPECT_FALSE(WriteFireShapefile(*fires, Path("empty.shp"), choices, &result, &error));
    EXPECT_EQ(ReadAll(Path("empty.dbf")), before);
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("vtlshp*")}, QDir::Files).isEmpty());
}

TEST_F(FireExport, TextFileHeaderValuesAndQuoting)
{
    AddFires();
    // Two associations under the key passed to the writer: one reaches down to the unit, the other
    // stops at the region. Their lines in the file name just the levels that are set.
    Insert("vtlFireAssociations", {{"SIG/Station", "######"}, {"AgencyID", 21}, {"RegionID", 61}, {"UnitID", 601}});
    Insert("vtlFireAssociations", {{"SIG/Station", "######"}, {"AgencyID", 21}, {"RegionID", 61}});
    const auto fires = OpenFires();
    FireExportChoices choices;
    choices.fields = {2, 8, 5, 6, 4, 3, 10, 0};
    long written = 0;
    QString error;
    ASSERT_TRUE(WriteFireText(*fires, Path("f.txt"), choices, QStringLiteral(","), QStringLiteral("######"),
                              nullptr, &written, &error))
        << error.toStdString();
    EXPECT_EQ(written, 6);
    const QByteArray bytes = ReadAll(Path("f.txt"));
    // Equal counts mean that no line ends in a bare \n, which the split on \r\n below relies on.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 18);
    EXPECT_EQ(lines[0].toStdString(), "Vantrel Fires Textfile Export (for shapefile)");
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("   printed on: ")));
    EXPECT_EQ(lines[2].toStdString(), "   using database: " + m_db.GetDatabaseName().toStdString());
    EXPECT_EQ(lines[3].toStdString(), "");
    EXPECT_EQ(lines[4].toStdString(), "");
    // This title appears because no working set block was passed; the last test passes one and
    // gets its text instead.
    EXPECT_EQ(lines[5].toStdString(), "General Fire Associations");
    EXPECT_EQ(lines[6].toStdString(), "Fire Associations used:");
    EXPECT_EQ(lines[8].toStdString(), "\tTest, Agency, North \"Hills\", Unit A");
    EXPECT_EQ(lines[9].toStdString(), "\tTest, Agency, North \"Hills\"");
    EXPECT_EQ(lines[11].toStdString(), "FireNumber,FireName,Latitude,Longitude,TotalAcres,Cause(ZOLT),AgencyName,RegionUnitSubunit");
    // Names holding the delimiter are quoted. The latitude is padded to 8 characters with 4
    // decimals and the acres to 10 with one, so 12.5 has six blanks before it.
    EXPECT_EQ(lines[12].toStdString(),
              "A-2023-ABCDEFGHIJKLMNOPQRSTUV,\"Big, Fire\", 45.0000,-110.2500,      12.5,6,\"Test, Agency\",61601701");
    // D is the fourth fire, so 12 + 3 = 15. Its missing latitude is written as NA padded to the
    // same 8 characters, missing acres as an unpadded 0.0, and a missing cause or agency as
    // nothing.
    EXPECT_EQ(lines[15].toStdString(), "D,,NA      ,-110.0000,0.0,,,000000");
    EXPECT_EQ(lines[16].toStdString(), "E,, 45.0000,-111.0000,0.0,2,National Parks,000000");

    // No delimiter runs the values together; a blank quotes names with blanks.
    choices.fields = {2, 0};
    // The count pointer is null here, so the writer has to accept callers that don't want the
    // number of records.
    ASSERT_TRUE(WriteFireText(*fires, Path("n.txt"), choices, QString(), QStringLiteral("######"), nullptr,
                              nullptr, &error));
    EXPECT_TRUE(ReadAll(Path("n.txt")).contains("\r\nFireNumberRegionUnitSubunit\r\nA-2023-ABCDEFGHIJKLMNOPQRSTUV61601701\r\n"));
    choices.fields = {8};
    ASSERT_TRUE(WriteFireText(*fires, Path("s.txt"), choices, QStringLiteral(" "), QStringLiteral("######"), nullptr,
                              nullptr, &error));
    EXPECT_TRUE(ReadAll(Path("s.txt")).contains("\r\nFireName\r\n\"Big, Fire\"\r\n"));
}

TEST_F(FireExport, TextFileNeedsAssociations)
{
    AddFires();
    const auto fires = OpenFires();
    // The file exists beforehand so that the refusal can be shown to keep its content. The key
    // North has no association rows, which is what stops the export.
    const QByteArray old = "older file\r\n";
    WriteFile("f.txt", old);
    FireExportChoices choices;
    choices.fields = {2};
    QString error;
    EXPECT_FALSE(WriteFireText(*fires, Path("f.txt"), choices, QStringLiteral(","), QStringLiteral("North"), nullptr,
                               nullptr, &error));
    EXPECT_EQ(error.toStdString(), "ERROR:No associations specified.");
    EXPECT_EQ(ReadAll(Path("f.txt")), old);

    // The key of a working set: a station id as it is, a SIG by its name.
    CVantrelSet ws(&m_db);
    ws.m_SIGStation = QStringLiteral("100001");
    EXPECT_EQ(FireAssociationKey(&ws).toStdString(), "100001");
    // The "SIG - " prefix is cut off and the rest is the key. A null working set gives the general
    // key used in the tests above.
    ws.m_SIGStation = QStringLiteral("SIG - O'Neil");
    EXPECT_EQ(FireAssociationKey(&ws).toStdString(), "O'Neil");
    EXPECT_EQ(FireAssociationKey(nullptr).toStdString(), "######");
    // A quote in the key stays a value.
    Insert("vtlFireAssociations", {{"SIG/Station", "O'Neil"}, {"AgencyID", 21}, {"RegionID", 61}});
    // The block ends in a bare \n, but the file must show \r\n after it, with the association list
    // directly below.
    const QString block = QStringLiteral("Active Working Set: test\n");
    ASSERT_TRUE(WriteFireText(*fires, Path("f.txt"), choices, QStringLiteral(","), FireAssociationKey(&ws), &block,
                              nullptr, &error))
        << error.toStdString();
    EXPECT_TRUE(ReadAll(Path("f.txt")).contains("\r\n\r\nActive Working Set: test\r\nFire Associations used:"));
}

} // namespace
