/*
 * Checks three recordset classes against real tables in a temporary database: the single row of
 * program options, and the overlay and merge line rows kept by run. The fixture builds the tables,
 * and each test constructs a recordset on them to look at its defaults, its column binding or what
 * it writes back. One list of column names drives the table's creation, the numbered test row and
 * the expected bindings, so its order must stay that of the table and of the recordset's fields.
 */
#include "database/CVTLMergesSet.h"
#include "database/CVTLOptsSet.h"
#include "database/CVTLOverlaysSet.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// vtlOpts as the program builds it: the first ten columns, then the later ones.
const char* const kOptsColumns[] = {
    "CP1",           "CP1Color",      "CP2",           "CP2Color",      "RunSaveOn",
    "PctWxVarID",    "MaxMissWx",     "LastGfxFmt",    "EventHours",    "EventDays",
    "OverlayYear1",  "OverlayYear2",  "OverlayYear3",  "OverlayColor1", "OverlayColor2",
    "OverlayColor3", "OverlayWidth1", "OverlayWidth2", "OverlayWidth3", "OverlayStyle1",
    "OverlayStyle2", "OverlayStyle3", "MergeColor1",   "MergeColor2",   "MergeColor3",
    "MergeColor4",   "MergeStyle1",   "MergeStyle2",   "MergeStyle3",   "MergeStyle4",
    "MergeWidth1",   "MergeWidth2",   "MergeWidth3",   "MergeWidth4",   "EnableFuture",
    "VarSortOrder",  "DL_Export",
};

class OptionSets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and the test body is then not run, so no database is
        // opened in a folder that does not exist.
        ASSERT_TRUE(m_dir.isValid());
        m_db.Open(m_dir.filePath(QStringLiteral("opts.vtdb")), Database::OpenMode::Create);
        m_db.ExecuteSQL("CREATE TABLE [vtlOpts] ([CP1] INTEGER,[CP1Color] INTEGER,[CP2] INTEGER,"
                        "[CP2Color] INTEGER,[RunSaveOn] INTEGER,[PctWxVarID] INTEGER,"
                        "[MaxMissWx] INTEGER,[LastGfxFmt] INTEGER,[EventHours] INTEGER,"
                        "[EventDays] INTEGER)");
        // Starts at 10 because the CREATE TABLE above already holds columns 0 to 9. ADD appends at
        // the end, so the table's order stays that of kOptsColumns.
        for (size_t i = 10; i < std::size(kOptsColumns); ++i)
            m_db.ExecuteSQL(QStringLiteral("ALTER TABLE [vtlOpts] ADD [%1] INTEGER")
                                .arg(QString::fromUtf8(kOptsColumns[i])));
        m_db.ExecuteSQL("CREATE TABLE [vtlOverlays] ([runID] INTEGER,[Year] INTEGER,"
                        "[Color] INTEGER,[Width] INTEGER,[Style] INTEGER)");
        m_db.ExecuteSQL("CREATE TABLE [vtlMerges] ([runID] INTEGER,[Color] INTEGER,"
                        "[Width] INTEGER,[Style] INTEGER)");
    }

    // A row whose column i holds 100 + i.
    void InsertNumberedOptions()
    {
        QStringList values;
        // The value tells the column's position: RunSaveOn, at index 4, holds 104. A field bound
        // one column off would read a neighbour's number.
        for (size_t i = 0; i < std::size(kOptsColumns); ++i)
            values << QString::number(100 + i);
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO vtlOpts VALUES (%1)").arg(values.join(',')));
    }

    // Declared before the database so that it is destroyed after it: the database goes first, then
    // the folder its file lies in is removed.
    QTemporaryDir m_dir;
    Database m_db;
};

TEST_F(OptionSets, FreshOptionsHoldTheirDefaults)
{
    // Never opened, so the members still hold what the constructor gave them.
    CVTLOptsSet set(&m_db);
    EXPECT_EQ(CVTLOptsSet::kFieldCount, 37);
    // Same order as kOptsColumns, since the loop below pairs the two by index. A new option needs
    // its entry at the same place in both.
    const long* const members[] = {
        &set.m_CP1,           &set.m_CP1Color,      &set.m_CP2,           &set.m_CP2Color,
        &set.m_RunSaveOn,     &set.m_PctWxVarID,    &set.m_MaxMissWx,     &set.m_LastGfxFmt,
        &set.m_EventHours,    &set.m_EventDays,     &set.m_OverlayYear1,  &set.m_OverlayYear2,
        &set.m_OverlayYear3,  &set.m_OverlayColor1, &set.m_OverlayColor2, &set.m_OverlayColor3,
        &set.m_OverlayWidth1, &set.m_OverlayWidth2, &set.m_OverlayWidth3, &set.m_OverlayStyle1,
        &set.m_OverlayStyle2, &set.m_OverlayStyle3, &set.m_MergeColor1,   &set.m_MergeColor2,
        &set.m_MergeColor3,   &set.m_MergeColor4,   &set.m_MergeStyle1,   &set.m_MergeStyle2,
        &set.m_MergeStyle3,   &set.m_MergeStyle4,   &set.m_MergeWidth1,   &set.m_MergeWidth2,
        &set.m_MergeWidth3,   &set.m_MergeWidth4,   &set.m_EnableFuture,  &set.m_VarSortOrder,
        &set.m_DL_Export,
    };
    for (size_t i = 0; i < std::size(members); ++i) {
        const QString column = QString::fromUtf8(kOptsColumns[i]);
        const long expected = column == "CP1"          ? 90
                              : column == "CP2"        ? 80
                              : column == "PctWxVarID" ? 1
                              : column == "EventHours" ? 1
                              : column == "EventDays"  ? 1
                                                       : 0;
        EXPECT_EQ(*members[i], expected) << kOptsColumns[i];
    }
}

TEST_F(OptionSets, OptionsBindEveryColumnInTableOrder)
{
    InsertNumberedOptions();
    // By name from the table, and by position from "SELECT *".
    for (const QString& sql : {QString(), QStringLiteral("SELECT * FROM vtlOpts")}) {
        // A new recordset for each pass, so the second cannot pass on values left over from the
        // first.
        CVTLOptsSet set(&m_db);
        set.Open(Recordset::dynaset, sql);
        ASSERT_FALSE(set.IsEOF());
        // Fatal, because the loop below indexes kOptsColumns, which has 37 entries, by the
        // recordset's own count.
        ASSERT_EQ(set.GetFieldCount(), 37);
        for (int i = 0; i < set.GetFieldCount(); ++i)
            EXPECT_EQ(set.GetFieldName(i), QStringLiteral("[%1]").arg(kOptsColumns[i]));
        // Samples from the start, the middle and the end of the row: OverlayWidth1 is column 16
        // and so 116, MergeStyle1 is column 26 and so 126, DL_Export is column 36 and so 136.
        EXPECT_EQ(set.m_CP1, 100);
        EXPECT_EQ(set.m_OverlayWidth1, 116);
        EXPECT_EQ(set.m_MergeStyle1, 126);
        EXPECT_EQ(set.m_DL_Export, 136);
    }
}

// With no row to stand on, both ends are true at once, so a caller can tell an empty table from
// one standing on its first row.
TEST_F(OptionSets, EmptyOptionsTableIsAtBothEnds)
{
    CVTLOptsSet set(&m_db);
    set.Open();
    EXPECT_TRUE(set.IsBOF());
    EXPECT_TRUE(set.IsEOF());
}

TEST_F(OptionSets, SingleRowIsEditedInPlace)
{
    InsertNumberedOptions();
    {
        // Lives in its own scope, so the recordset that wrote is gone before another reads, and
        // the values checked below come from the table.
        CVTLOptsSet set(&m_db);
        set.Open();
        set.Edit();
        // Was 104, and VarSortOrder was 135, so both assignments are real changes. Edit must come
        // before them and Update after.
        set.m_RunSaveOn = 0;
        set.m_VarSortOrder = 2;
        EXPECT_TRUE(set.Update());
    }
    CVTLOptsSet set(&m_db);
    set.Open();
    EXPECT_EQ(set.m_RunSaveOn, 0);
    EXPECT_EQ(set.m_VarSortOrder, 2);
    // A column that was not touched keeps its number, and the count of 1 shows that Update changed
    // the row and did not add a second.
    EXPECT_EQ(set.m_CP2, 102);
    EXPECT_EQ(set.GetRecordCount(), 1);
}

TEST_F(OptionSets, LineSetsDefaultToWidthOne)
{
    CVTLOverlaysSet overlays(&m_db);
    EXPECT_EQ(CVTLOverlaysSet::kFieldCount, 5);
    EXPECT_EQ(overlays.m_runID, 0);
    EXPECT_EQ(overlays.m_Year, 0);
    EXPECT_EQ(overlays.m_Color, 0);
    // Width is the one member here that does not start at 0. It is the default of the member, not
    // of the column: a row added without assigning it reads back as null, as the overlay test
    // below shows.
    EXPECT_EQ(overlays.m_Width, 1);
    EXPECT_EQ(overlays.m_Style, 0);
    CVTLMergesSet merges(&m_db);
    EXPECT_EQ(CVTLMergesSet::kFieldCount, 4);
    EXPECT_EQ(merges.m_runID, 0);
    EXPECT_EQ(merges.m_Color, 0);
    EXPECT_EQ(merges.m_Width, 1);
    EXPECT_EQ(merges.m_Style, 0);
}

TEST_F(OptionSets, OverlayRowsOfOneRun)
{
    CVTLOverlaysSet add(&m_db);
    add.Open();
    // Run, year and colour. The two runs alternate, so a filter that took a block of neighbouring
    // rows would not give the expected years.
    const long rows[][3] = {{0, 1990, 255}, {7, 1991, 0}, {0, 1992, 65280}, {7, 1993, 0}};
    for (const auto& r : rows) {
        add.AddNew();
        add.m_runID = r[0];
        add.m_Year = r[1];
        add.m_Color = r[2];
        add.Update();
    }
    CVTLOverlaysSet set(&m_db);
    // Filter and sort are set before Open, which builds the query from them. Rows of run 7 drop
    // out, leaving 1990 and 1992.
    set.m_strFilter = QStringLiteral("[runID] = %1").arg(0);
    set.m_strSort = QStringLiteral("[Year]");
    set.Open();
    QList<long> years;
    for (; !set.IsEOF(); set.MoveNext()) {
        years << set.m_Year;
        EXPECT_TRUE(set.IsFieldNull(&set.m_Width)); // never assigned
    }
    EXPECT_EQ(years, (QList<long>{1990, 1992}));
}

TEST_F(OptionSets, MergeRowsWritten)
{
    CVTLMergesSet set(&m_db);
    set.Open();
    for (int i = 0; i < 4; ++i) {
        set.AddNew();
        set.m_runID = 0;
        set.m_Color = i;
        set.m_Width = 1;
        // Zero is also the member's default, but assigning it stores a value: the column is
        // checked below to be not null.
        set.m_Style = 0;
        set.Update();
    }
    // Reads the rows again, so the count and the last row come from the table and not from the
    // edit buffer.
    set.Requery();
    EXPECT_EQ(set.GetRecordCount(), 4);
    set.MoveLast();
    EXPECT_EQ(set.m_Color, 3);
    EXPECT_FALSE(set.IsFieldNull(&set.m_Style));
}

} // namespace
