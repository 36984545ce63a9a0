/*
 * Runs staged weather rows through the day merge into WXObs, and checks the list of import
 * agencies with the button number for each. A merge test stages rows in vtlTempWx, lets Merge
 * resolve the listed station and move the rows, then queries WXObs, WxStation and the log. Answers
 * for the station chooser have to be set before Merge, because resolving the station may ask for
 * one.
 */
#include "import_fixture.h"

#include "database/CWxSet.h"
#include "database/schema/StagingTables.h"
#include "exchange/ImportAgencies.h"
#include "exchange/WxImportRows.h"

namespace {

class DayMerge : public importtest::ImportDb
{
protected:
    void SetUp() override
    {
        ImportDb::SetUp();
        // A table left in the database is dropped first, so each test begins with no staged rows.
        if (TempWxTableExists(m_db))
            Exec(QStringLiteral("DROP TABLE vtlTempWx"));
        CreateTempWxTable(m_db);
    }
    // Without pptamt the amount is staged as NULL. FM_1 is staged as 5 so that a test can see the
    // merge store NULL in its place.
    void Stage(const char* id, const char* date, const QVariant& pptamt = QVariant(), const QVariant& rh = 30)
    {
        Exec(QStringLiteral("INSERT INTO vtlTempWx (StationID, ObsDate, ObsType, Temp, RH, PPTAMT, FM_1) "
                            "VALUES (?,?,'O',70,?,?,5)"),
             {QString::fromLatin1(id), QString::fromLatin1(date), rh, pptamt});
    }
    // The listed ID may be a WRCC ID; the rows are then stored under the station it resolves to. A
    // skipped station merges nothing.
    DayMergeCounts Merge(const char* listed)
    {
        WxStationResolver resolver(m_db, m_log, &m_chooser, m_sink, false, WxStationResolver::Style::Fwx);
        const ResolvedStation st = resolver.Resolve(QString::fromLatin1(listed));
        CWxSet staged(&m_db);
        staged.Open(Recordset::dynaset, StagedWxSql());
        DayMergeCounts counts;
        long records = 0;
        if (!st.bSkip)
            MergeStagedDays(m_db, staged, st, m_log, m_sink, records, counts);
        return counts;
    }
};

} // namespace

TEST_F(DayMerge, OneRowPerDay)
{
    Exec(QStringLiteral("INSERT INTO WxStation (StationID, Name, RegSchedObs) VALUES ('123456', 'A', 14)"));
    // An 'R' row at 09:00 is enough to hold 2 July: the 'O' row staged for 13:00 counts as a
    // duplicate although type and time both differ.
    Exec(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp) VALUES ('123456', '2020-07-02 09:00:00', 'R', 60)"));
    Stage("123456", "2020-07-01 13:00:00", 0.5, 0);
    Stage("123456", "2020-07-01 13:00:00");       // time taken: logged duplicate
    Stage("123456", "2020-07-02 13:00:00");       // the day has a row: duplicate
    // 2.01 and 2.00 stand on either side of the warning limit. The larger amount is logged but
    // still appended.
    Stage("123456", "2020-07-03 13:00:00", 2.01);
    Stage("123456", "2020-07-04 13:00:00", 2.00);
    const DayMergeCounts c = Merge("123456");
    // Of five staged rows, those of 1, 3 and 4 July go in. The RH of 0 staged for 1 July is stored
    // as 1.
    EXPECT_EQ(c.appended, 3);
    EXPECT_EQ(c.duplicates, 2);
    EXPECT_EQ(Query(QStringLiteral("SELECT ObsDate, Hour, RH, DailyObs, IFNULL(FM_1, 'null') FROM WXObs "
                                   "WHERE ObsType = 'O' ORDER BY ObsDate")),
              "2020-07-01 13:00:00|13|1|1|null;2020-07-03 13:00:00|13|30|1|null;"
              "2020-07-04 13:00:00|13|30|1|null");
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("duplicate record rejected (time duplicate)")));
    EXPECT_TRUE(log.contains(QStringLiteral("Warning: StationID 123456 Date: 07/03/20 13:00 Precip Amount = 2.01")));
    EXPECT_FALSE(log.contains(QStringLiteral("Precip Amount = 2.00")));
}

TEST_F(DayMerge, WrccIdsAndNewStations)
{
    Exec(QStringLiteral("INSERT INTO WxStation (StationID, Name, WRCC_ID, RegSchedObs) VALUES ('123456', 'Pine', 'ABCD', 15)"));
    Stage("ABCD", "2020-07-01 13:00:00");
    m_chooser.m_answers = {WrccChooser::Skip};
    Merge("ABCD");
    EXPECT_TRUE(Log().contains(QStringLiteral("Skipping station ID: ABCD\n")));
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM WXObs")), "0");

    m_chooser.m_answers = {WrccChooser::First};
    // The row staged before the skip is still there, so a second merge with another answer appends
    // it.
    EXPECT_EQ(Merge("ABCD").appended, 1);
    EXPECT_EQ(Query(QStringLiteral("SELECT StationID FROM WXObs")), "123456");

    Stage("777777", "2020-07-01 13:00:00");
    Merge("777777");
    EXPECT_EQ(Query(QStringLiteral("SELECT Name, RegSchedObs, SCM_V, SCM_Z FROM WxStation WHERE StationID = '777777'")),
              "|13|108|19"); // the blank name stored without its blank
    // Only the two merges of ABCD asked; the unknown ID 777777 became a new station without a
    // question.
    EXPECT_EQ(m_chooser.m_asked.size(), 2u);
}

TEST(ImportAgencies, ButtonForAgency)
{
    struct Case
    {
        long agency, informs;
        int button;
    };
    // An agency equal to informs gets 1622, and this goes before its own number: 6 gives 1621
    // while informs is 7, but 1622 when informs is 6.
    const Case cases[] = {{7, 7, 1622}, {1, 7, 1175}, {5, 7, 1180}, {2, 7, 1180}, {6, 7, 1621},
                          {8, 7, 1181}, {9, 9, 1622}, {7, 9, 1181}, {6, 6, 1622}};
    for (const Case& c : cases)
        EXPECT_EQ(FireImportButtonFor(c.agency, c.informs), c.button) << c.agency << " " << c.informs;
}

class AgencyList : public importtest::ImportDb
{
};

TEST_F(AgencyList, FixedItemsThenRowsAboveFiveAndLastGacc)
{
    Exec(QStringLiteral("DELETE FROM FireAgency"));
    // Low is left out because its ID is not above five. Of the two rows named exactly GACC the
    // later sets informs, so it becomes 14; the lower-case gacc is listed but does not count.
    Exec(QStringLiteral("INSERT INTO FireAgency VALUES (2, 'Low', 1), (12, 'GACC', 0), (9, 'State', 0), "
                        "(14, 'GACC', 0), (15, 'gacc', 0)"));
    int informs = 7;
    const std::vector<ImportAgency> items = LoadImportAgencies(m_db, informs);
    std::string names;
    for (const ImportAgency& a : items)
        names += a.name.toStdString() + ":" + std::to_string(a.id) + " ";
    EXPECT_EQ(names, "ZOLT:1 DOI Agencies:5 GACC:12 State:9 GACC:14 gacc:15 ");
    EXPECT_EQ(informs, 14);

    Exec(QStringLiteral("DELETE FROM FireAgency WHERE Name = 'GACC'"));
    // With just the lower-case gacc left, informs has to keep the value passed in.
    informs = 7;
    LoadImportAgencies(m_db, informs);
    EXPECT_EQ(informs, 7);
}
