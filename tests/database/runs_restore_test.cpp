/*
 * Restores saved runs into the project's current settings and checks which settings change and
 * which stay. A run comes either from the savers of CRunSave or from vtlRun rows written by hand,
 * which allows incomplete and older runs. Restoring takes separate calls for the working set,
 * climate options, stations and fire options, each given the run number and the open set m_set.
 * Results are compared as rows of text, and in places through the fields of m_set as well.
 */
#include "database/CRunSave.h"
#include "runs_fixture.h"

namespace {

// Adds helpers that write saved rows by hand and take a picture of all the settings, so a test can
// show both what changed and what did not.
class RunsRestore : public RunsProject
{
protected:
    void SetUp() override
    {
        RunsProject::SetUp();
        // The number is global and outlives a test, so it is put back after the base class has set
        // up the project.
        g_nCurrentRunID = 1;
    }

    // Everything a restore may write, in a fixed order.
    QStringList Settings()
    {
        // The text of each query goes in before its rows, so a row cannot be mistaken for one of
        // the next table. The sort orders matter because restored rows may be stored in another
        // order than before.
        QStringList all;
        for (const char* select : {"SELECT * FROM vtlDescription",
                                   "SELECT * FROM vtlFireAssociations ORDER BY 1, 2, 3, 4, 5",
                                   "SELECT * FROM vtlFireOptions ORDER BY 1",
                                   "SELECT * FROM vtlClimateOptions ORDER BY VarID",
                                   "SELECT * FROM vtlOverlays WHERE runID = 0 ORDER BY Year",
                                   "SELECT * FROM WxStation ORDER BY StationID"})
            all << QString::fromUtf8(select) << Rows(QString::fromUtf8(select));
        return all;
    }

    void RestoreAll(int runID, bool expected)
    {
        // A new object is used, so nothing remembered by the CRunSave that saved the run can help
        // the restore.
        CRunSave restore(&m_db);
        EXPECT_EQ(restore.RestoreRun(runID, m_set.get()), expected);
        EXPECT_EQ(restore.RestoreClimateOptions(runID, m_set.get()), expected);
        EXPECT_EQ(restore.RestoreStations(runID, m_set.get()), expected);
        EXPECT_EQ(restore.RestoreFireOptions(runID, m_set.get()), expected);
    }

    void AddStation(const char* id, const char* name)
    {
        // Fills the catalogue row with real values, dates and negative numbers, so that a column
        // lost or converted on the way back shows in Settings.
        Exec(QStringLiteral(
                 "INSERT INTO WxStation (StationID, Name, NFDRSFM, Use88, LatDegrees, LonDegrees, "
                 "Elevation, ClimateCls, SlopeCls, HerbAnnual, GreenJulian, FreezeJulian, "
                 "StartGreenHerb, StartGreenShrub, StartKBDI, Deciduous, AvgPrecip, Start1000, "
                 "FM1Eq10, Aspect, PsnOnSlope, StnType, Site, State, County, ObsAgy, ObsUnit, "
                 "TolvaRegion, WRCC_ID, SCM_V, TimeZoneOffset) VALUES (?, ?, 'G', 1, 45.5, "
                 "-120.25, 1500, 2, 3, 1, '2008-03-01 13:00:00', '2008-10-15 13:00:00', 20, 30, "
                 "100, 0, 12.5, 15.25, 1, 'N', 'M', 2, 3, 'OR', 41, 7, 'Ridge Unit', 4, 'ab', "
                 "108, -8)"),
             {QString::fromUtf8(id), QString::fromUtf8(name)});
    }

    // What the climatology report stores for a station of its run.
    void SaveStationOfRun(int runID, const char* id)
    {
        // INSERT with SELECT pairs columns by position, so both lists must keep the same order;
        // the longitude is LongDegrees in the run table and LonDegrees in the catalogue.
        // StartGreenHerb, StartGreenShrub, SCM_V and TimeZoneOffset are not copied. A station
        // missing from the catalogue adds no row and raises no error.
        Exec(QStringLiteral(
                 "INSERT INTO vtlRunWxStation (runID, StationID, Name, NFDRSFM, Use88, LatDegrees, "
                 "LongDegrees, Elevation, ClimateCls, SlopeCls, HerbAnnual, GreenJulian, "
                 "FreezeJulian, StartKBDI, Deciduous, AvgPrecip, Start1000, FM1Eq10, Aspect, "
                 "PsnOnSlope, StnType, Site, State, County, ObsAgy, ObsUnit, TolvaRegion, "
                 "WRCC_ID) SELECT ?, StationID, Name, NFDRSFM, Use88, LatDegrees, LonDegrees, "
                 "Elevation, ClimateCls, SlopeCls, HerbAnnual, GreenJulian, FreezeJulian, "
                 "StartKBDI, Deciduous, AvgPrecip, Start1000, FM1Eq10, Aspect, PsnOnSlope, "
                 "StnType, Site, State, County, ObsAgy, ObsUnit, TolvaRegion, WRCC_ID "
                 "FROM WxStation WHERE StationID = ?"),
             {runID, QString::fromUtf8(id)});
    }

    void AddRunRow(int runID)
    {
        // 'never' is no date, so any stamp written by a restore is easy to tell from it.
        Exec(QStringLiteral("INSERT INTO vtlRuns (runID, LastRun) VALUES (?, 'never')"), {runID});
    }
};

// The whole road: save a run, change every setting, restore the run.
TEST_F(RunsRestore, SavedRunComesBackWhole)
{
    // The NULLs must come back as NULL; Rows shows them as <null>, so a 0 in their place would be
    // noticed.
    Exec("INSERT INTO vtlFireAssociations VALUES ('042401', 1, 2, NULL, NULL)");
    Exec("INSERT INTO vtlFireAssociations VALUES ('North', 3, 4, 5, 6)");
    Exec("INSERT INTO vtlFireOptions VALUES ('042401', 0, 1, 0, 0, 1, 0, 100, 3, 17, 1, 6)");
    Exec("INSERT INTO vtlFireOptions VALUES ('SIG - North', 1, 0, 0, 1, 0, 0, 10, 2, 5, 0, 1022)");
    Exec("INSERT INTO vtlClimateOptions VALUES ('Temperature', 'Temp', 1, 2, 0, 1, 0, 1, 0, 1, 0, "
         "90, 97, 3, 12.5)");
    Exec("INSERT INTO vtlClimateOptions VALUES ('Wind', 'WS', 2, 5, 4, 0, 1, 0, 1, 0, 1, 80, 90, "
         "0, -999)");
    // The row number makes the lines differ: rows 1 to 3 get the years 1991 to 1993 and the
    // colours 255, 510 and 765.
    Exec("UPDATE vtlOverlays SET Year = 1990 + rowid, Color = 255 * rowid, Width = 2, Style = 1");
    AddStation("042401", "Ridge");
    const QStringList before = Settings();

    CRunSave save(&m_db);
    // SaveRun has to come first, because it sets the run number; the two savers after it are given
    // none.
    ASSERT_TRUE(save.SaveRun("Fires/Analysis", m_set.get()));
    ASSERT_TRUE(save.SaveClimateOptions(m_set.get()));
    ASSERT_TRUE(save.SaveFireOptions(m_set.get()));
    // The station rows are written by the helper, under the number that SaveRun has just left in
    // the global.
    SaveStationOfRun(g_nCurrentRunID, "042401");
    const int runID = g_nCurrentRunID;

    // Field changes on the open set reach vtlDescription through Update, so the table and m_set
    // both hold the new values before the restore.
    m_set->Edit();
    m_set->m_Description = "Winter";
    m_set->m_SIGStation = "SIG - South";
    m_set->m_StartMonth = "December";
    m_set->m_EndDay = 15;
    m_set->m_Use88 = 1;
    m_set->Update();
    // Takes the 'North' row away and adds a 'South' row, so a restore that merely updated or added
    // rows would not give the old table back.
    Exec("DELETE FROM vtlFireAssociations WHERE AgencyID = 3");
    Exec("INSERT INTO vtlFireAssociations VALUES ('South', 9, 9, 9, 9)");
    Exec("UPDATE vtlFireOptions SET CauseFlag = 2, Conditional = 1 - Conditional, LFAcres = 5");
    // This row has no counterpart in the saved run and must be gone afterwards.
    Exec("INSERT INTO vtlFireOptions VALUES ('SIG - South', 1, 0, 0, 1, 0, 0, 1, 1, 1, 1, 2)");
    Exec("UPDATE vtlClimateOptions SET BinSize = 7, [Stats Table] = 0, FilterValue = 1, "
         "[Daily List] = 9");
    // The saved run now has its own lines in vtlOverlays. Without the condition on run 0 this
    // would overwrite the saved copy too, leaving nothing to restore from.
    Exec("UPDATE vtlOverlays SET Year = 2000, Color = 1, Width = 3 WHERE runID = 0");
    // Touches just columns that SaveStationOfRun copied; a change to StartGreenHerb, for example,
    // could not come back from the run.
    Exec("UPDATE WxStation SET Name = 'Other', NFDRSFM = 'X', LonDegrees = 1, AvgPrecip = 3, "
         "GreenJulian = '2009-01-01 00:00:00', WRCC_ID = 'zz'");
    // Guards the test itself: if the changes had not taken hold, the final comparison would pass
    // without any restore.
    ASSERT_NE(Settings(), before);

    RestoreAll(runID, true);
    EXPECT_EQ(Settings(), before);
    // The open set must show the restored values too, not only the table behind it.
    EXPECT_EQ(m_set->m_Description, "Summer");
    EXPECT_EQ(m_set->m_SIGStation, "042401");
}

TEST_F(RunsRestore, MissingRunsAndRunZeroChangeNothing)
{
    AddRunRow(0); // even a row numbered 0 is no run
    // Run 3 has fire options but no row in vtlRuns, and 99 has nothing at all. Both count as
    // missing, so the row in vtlRuns decides whether a run exists.
    Exec("INSERT INTO vtlRunFireOptions (runID, SIG_Station) VALUES (3, 'orphan')");
    Exec("INSERT INTO vtlFireOptions ([SIG/Station]) VALUES ('042401')");
    const QStringList before = Settings();
    for (int runID : {3, 99}) {
        SCOPED_TRACE(runID);
        RestoreAll(runID, false);
    }
    CRunSave restore(&m_db);
    EXPECT_FALSE(restore.RestoreRun(0, m_set.get()));
    EXPECT_FALSE(restore.RestoreClimateOptions(0, m_set.get()));
    EXPECT_FALSE(restore.RestoreStations(0, m_set.get()));
    EXPECT_EQ(Settings(), before);
}

TEST_F(RunsRestore, WorkingSetTextsLoseTrailingBlanksAndLastRunIsStamped)
{
    AddRunRow(5);
    // Blanks follow the description, station, start month and period, and all four must be trimmed
    // in the table; the station is also read from m_set.
    Exec("INSERT INTO vtlRunDescription VALUES (5, 'Fall   ', 'SIG - North   ', 1995, 2005, "
         "'October ', 'November', 3, 20, '28 (Monthly) ', 0, 1, 1)");
    Exec("INSERT INTO vtlRunFireAssociations VALUES (5, 'North  ', 1, NULL, NULL, NULL)");
    CRunSave restore(&m_db);
    ASSERT_TRUE(restore.RestoreRun(5, m_set.get()));
    EXPECT_EQ(Rows("SELECT * FROM vtlDescription"),
              QStringList{"Fall|SIG - North|1995|2005|October|November|3|20|28 (Monthly)|0|1|1"});
    EXPECT_EQ(m_set->m_SIGStation, "SIG - North");
    EXPECT_EQ(Rows("SELECT * FROM vtlFireAssociations"),
              QStringList{"North|1|<null>|<null>|<null>"});
    const QStringList lastRun = Rows("SELECT LastRun FROM vtlRuns");
    ASSERT_EQ(lastRun.size(), 1);
    EXPECT_NE(lastRun.first(), "never");
    // A stamp such as 2023/06/15-11:00:00 has 19 characters.
    EXPECT_EQ(lastRun.first().size(), 19);
}

TEST_F(RunsRestore, RunWithoutWorkingSetStopsAfterStampingIt)
{
    // The run exists but has no vtlRunDescription row, so RestoreRun writes the stamp, finds no
    // working set and returns false. The associations stay, although the run has none, because
    // clearing them comes after that point.
    AddRunRow(5);
    Exec("INSERT INTO vtlFireAssociations VALUES ('042401', 1, 2, 3, 4)");
    const QStringList before = Settings();
    CRunSave restore(&m_db);
    EXPECT_FALSE(restore.RestoreRun(5, m_set.get()));
    EXPECT_EQ(Settings(), before);
    EXPECT_NE(Rows("SELECT LastRun FROM vtlRuns"), QStringList{"never"});
}

// Every run saves the whole association table: a run without rows had none.
// Overlay lines are only replaced by a run that has some.
TEST_F(RunsRestore, RunSavedWithoutAssociationsClearsThemButKeepsOverlays)
{
    AddRunRow(5);
    // This row is what lets RestoreRun go on; without it the associations would not be touched.
    // The columns left out stay unset.
    Exec("INSERT INTO vtlRunDescription (runID, Description) VALUES (5, 'Bare')");
    Exec("INSERT INTO vtlFireAssociations VALUES ('042401', 1, 2, 3, 4)");
    const QStringList overlays = Rows("SELECT * FROM vtlOverlays");
    CRunSave restore(&m_db);
    ASSERT_TRUE(restore.RestoreRun(5, m_set.get()));
    EXPECT_EQ(Rows("SELECT count(*) FROM vtlFireAssociations"), QStringList{"0"});
    EXPECT_EQ(Rows("SELECT * FROM vtlOverlays"), overlays);
}

// Runs saved before the fire options kept their cause selection and
// conditional switch still give whole rows.
TEST_F(RunsRestore, OlderFireOptionRowsGetAllCausesAndNoConditional)
{
    // The current table has to come first, since nothing here changes the older table back after
    // the second pass.
    for (const bool bOlderTable : {false, true}) {
        SCOPED_TRACE(bOlderTable ? "run table without Conditional" : "current run table");
        if (bOlderTable)
            MakeOlderRunFireOptionsTable();
        // The second pass adds run 5 again, so the rows of the first must go.
        Exec("DELETE FROM vtlRuns");
        Exec("DELETE FROM vtlRunFireOptions");
        Exec("DELETE FROM vtlFireOptions");
        AddRunRow(5);
        // Naming the columns lets one statement fit both tables. Lightning, CauseFlag and, where
        // it exists, Conditional get no value, and the station carries blanks to be trimmed.
        Exec("INSERT INTO vtlRunFireOptions (runID, SIG_Station, Human, Both, LFAcres, MFDFires, "
             "VarID) VALUES (5, '042401  ', 1, 1, 300, 4, 12)");
        Exec("INSERT INTO vtlFireOptions VALUES ('Later', 1, 0, 0, 1, 0, 0, 1, 1, 1, 1, 2)");
        CRunSave restore(&m_db);
        ASSERT_TRUE(restore.RestoreFireOptions(5, m_set.get()));
        // The last two columns are the filled-in ones: 0 for no conditional and 1022 for all
        // causes. 'Later' is gone, so the restore replaces the table and does not add to it.
        EXPECT_EQ(Rows("SELECT * FROM vtlFireOptions"),
                  QStringList{"042401|0|1|0|0|0|1|300|4|12|0|1022"});
    }
}

// Saved and current rows are matched by VarID. Variable 1 keeps its present names and its 3 in the
// fifth column, while the bin size and the columns after the fifth come from the run. Variable 40
// is no longer in the table and is not added; variable 2 was not in the run and keeps its values.
TEST_F(RunsRestore, ClimateOptionsOnlyOverVariablesOfTheRun)
{
    AddRunRow(5);
    Exec("INSERT INTO vtlRunClimateOptions VALUES (5, 'Temperature', 'Temp', 1, 2, 0, 1, 1, 1, "
         "1, 1, 1, 91, 98, 4, 2.5)");
    Exec("INSERT INTO vtlRunClimateOptions VALUES (5, 'Gone', 'G', 40, 2, 0, 1, 1, 1, 1, 1, 1, "
         "1, 1, 1, 1)");
    Exec("INSERT INTO vtlClimateOptions VALUES ('Temp Now', 'T', 1, 2.7, 3, 0, 0, 0, 0, 0, 0, "
         "0, 0, 0, 0)");
    Exec("INSERT INTO vtlClimateOptions VALUES ('New', 'N', 2, 1, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, "
         "8)");
    CRunSave restore(&m_db);
    ASSERT_TRUE(restore.RestoreClimateOptions(5, m_set.get()));
    EXPECT_EQ(Rows("SELECT * FROM vtlClimateOptions ORDER BY VarID"),
              (QStringList{"Temp Now|T|1|2.0|3|1|1|1|1|1|1|91|98|4|2.5",
                           "New|N|2|1.0|0|0|0|0|0|0|0|5|6|7|8.0"}));
}

TEST_F(RunsRestore, StationsGoneFromTheCatalogueAreSkipped)
{
    AddStation("042401", "Ridge");
    AddStation("042402", "Valley");
    AddRunRow(5);
    SaveStationOfRun(5, "042401");
    SaveStationOfRun(5, "042402");
    // The 99 is there to be ignored: the expected row keeps the catalogue's 55.
    Exec("UPDATE vtlRunWxStation SET Name = 'Saved   ', WRCC_ID = 'cd  ', StartGreenHerb = 99 "
         "WHERE StationID = '042402'");
    // Takes one of the run's two stations out of the catalogue. The restore still returns true and
    // does not put it back.
    Exec("DELETE FROM WxStation WHERE StationID = '042401'");
    Exec("UPDATE WxStation SET StartGreenHerb = 55, StartGreenShrub = 66, SCM_V = 19");
    CRunSave restore(&m_db);
    ASSERT_TRUE(restore.RestoreStations(5, m_set.get()));
    // Name and WRCC_ID come from the run without their blanks, and the length of 2 proves that the
    // trimmed text is what is stored. The two green-up values and SCM_V stay as in the catalogue.
    EXPECT_EQ(Rows("SELECT StationID, Name, WRCC_ID, length(WRCC_ID), StartGreenHerb, "
                   "StartGreenShrub, SCM_V, LonDegrees, AvgPrecip FROM WxStation"),
              QStringList{"042402|Saved|cd|2|55|66|19|-120.25|12.5"}); // stored unpadded
}

// Run 0 asks for the latest value, which is taken from the highest run number with the same
// report, row 0 and name. For 'VARID' that is 13 from run 9: the rows of run 12 differ in row or
// report, and run 11 has another name. Letter case in the name does not count, and run 9 needs no
// row in vtlRuns for this.
TEST_F(RunsRestore, GetOptionReadsTheRunOrTheLatestValue)
{
    AddRunRow(5);
    Exec("INSERT INTO vtlRunOptions VALUES (5, 14, 0, 'varID', '  12 ')");
    Exec("INSERT INTO vtlRunOptions VALUES (9, 14, 0, 'varID', '13')");  // run 9 deleted since
    Exec("INSERT INTO vtlRunOptions VALUES (12, 14, 1, 'varID', '99')"); // not row 0
    Exec("INSERT INTO vtlRunOptions VALUES (12, 13, 0, 'varID', '98')"); // another report
    // SQL doubles the quote inside a literal, so the stored name is O'Brien. Looking it up shows
    // that a quote in the name does not break the query.
    Exec("INSERT INTO vtlRunOptions VALUES (11, 14, 0, 'O''Brien', 'quoted')");
    struct Case
    {
        int runID;
        const char* name;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {5, "varID", true, "12"}, // stored without trailing blanks  {0, "varID", true, "13"},   {9, "varID", false, "kept"},
        {5, "calm", false, "kept"}, {0, "calm", false, "kept"}, {0, "O'Brien", true, "quoted"},
        {0, "VARID", true, "13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.runID << " " << c.name);
        // Set anew for each case: when nothing is found, GetOption must leave the caller's text as
        // it was.
        QString value = "kept";
        EXPECT_EQ(CRunSave::GetOption(c.runID, 14, QString::fromUtf8(c.name), &value, m_set.get()),
                  c.found);
        EXPECT_EQ(value, QString::fromUtf8(c.value));
    }
}

} // namespace
