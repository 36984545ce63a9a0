/*
 * Saves reports as runs and checks the rows CRunSave writes: the run number, the description, the
 * copied settings and the single options. SaveRun chooses the number and leaves it in
 * g_nCurrentRunID, where the savers of climate and fire options find it, so tests call SaveRun
 * first. Nothing is written unless RunSaveOn is set in vtlOpts. The description prompt is a
 * handler shared by the whole program, so it is taken away after each test.
 */
#include "database/CRunSave.h"
#include "runs_fixture.h"

#include <QRegularExpression>

#include <optional>

namespace {

// Adds hand-made runs and a look at stored descriptions to the project fixture, and keeps the two
// globals, run number and prompt, from leaking between tests.
class RunsSave : public RunsProject
{
protected:
    void SetUp() override
    {
        RunsProject::SetUp();
        // Other tests leave their own number in this global, so each one starts again from 1.
        g_nCurrentRunID = 1;
    }

    void TearDown() override
    {
        // The handler a test installs refers to that test's local variables. Left in place, it
        // would be called by a later save after those variables are gone.
        SetRunDescriptionPrompt({});
        RunsProject::TearDown();
    }

    void AddRun(int runID)
    {
        // The description 'old' sets these rows apart from the ones SaveRun writes.
        Exec(QStringLiteral("INSERT INTO vtlRuns (runID, Description) VALUES (?, 'old')"), {runID});
    }

    QString StoredDescription(int runID)
    {
        const QStringList rows =
            Rows(QStringLiteral("SELECT Description FROM vtlRuns WHERE runID = %1").arg(runID));
        // A run that is not stored gives an empty text, so a comparison fails instead of reading a
        // row that is not there.
        return rows.isEmpty() ? QString() : rows.first();
    }
};

TEST_F(RunsSave, NewRunNumberIsOneMoreThanTheHighestNotTheLastRow)
{
    CRunSave save(&m_db);
    // With no runs yet, numbering starts at 1.
    EXPECT_EQ(CRunSave::GetNextRunID(&m_db), 1);
    // The highest number is 41, so the new run gets 42; going by the last row would give 3.
    for (int runID : {5, 41, 2}) // the last row holds neither the highest nor a free number
        AddRun(runID);
    ASSERT_TRUE(save.SaveRun("Winds", m_set.get()));
    EXPECT_EQ(g_nCurrentRunID, 42);
    EXPECT_EQ(Rows("SELECT runID FROM vtlRuns ORDER BY runID"),
              (QStringList{"2", "5", "41", "42"}));
}

TEST_F(RunsSave, PrintedOnLineNamesTheSavedRunOrNone)
{
    const QString when = QStringLiteral("03/05/2024   at  02:07:09 PM");
    // Saving on: the line names the run just saved.
    Exec("UPDATE vtlOpts SET RunSaveOn = 1");
    // Makes the next number 42, so the line can be told from one naming a first run.
    AddRun(41);
    CRunSave on(&m_db);
    ASSERT_TRUE(on.SaveRun("Winds", m_set.get()));
    EXPECT_EQ(ReportPrintedOnLine(when), QStringLiteral("   printed on: 03/05/2024   at  02:07:09 PM  (from run # 42)\n"));
    // Saving off: the next report saves nothing and names no run.
    Exec("UPDATE vtlOpts SET RunSaveOn = 0");
    // No SaveRun follows: making a CRunSave while saving is off is enough to drop the number from
    // the line. The earlier object still exists, so the number is not tied to its lifetime.
    CRunSave off(&m_db);
    EXPECT_EQ(ReportPrintedOnLine(when), QStringLiteral("   printed on: 03/05/2024   at  02:07:09 PM\n"));
}

TEST_F(RunsSave, WithRunSavingOffNothingIsWritten)
{
    // Saving counts as off in two ways, a stored 0 and no options row at all. The DELETE has to be
    // second, as the UPDATE needs a row to change.
    for (const char* setup : {"UPDATE vtlOpts SET RunSaveOn = 0", "DELETE FROM vtlOpts"}) {
        SCOPED_TRACE(setup);
        Exec(setup);
        // Gives SaveFireOptions something to copy; with an empty source, the count of 0 below
        // would prove nothing.
        Exec("INSERT INTO vtlFireOptions ([SIG/Station]) VALUES ('042401')");
        // 7 is neither the starting value nor the next number, so any number assigned by mistake
        // would show.
        g_nCurrentRunID = 7;
        CRunSave save(&m_db);
        EXPECT_FALSE(save.IsSaveOn());
        EXPECT_FALSE(save.SaveRun("Winds", m_set.get()));
        EXPECT_FALSE(save.SaveClimateOptions(m_set.get()));
        EXPECT_FALSE(save.SaveFireOptions(m_set.get()));
        // Run 0 would take the next number if saving were on; with saving off, the global must
        // stay at 7.
        EXPECT_FALSE(save.SaveOption(0, 14, 0, "varID", "12", m_set.get()));
        EXPECT_EQ(g_nCurrentRunID, 7);
        for (const char* table : {"vtlRuns", "vtlRunDescription", "vtlRunFireOptions",
                                  "vtlRunOptions", "vtlRunClimateOptions"})
            EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM %1").arg(table)), QStringList{"0"})
                << table;
        // The three current lines are all there is, so no copy was made for a run.
        EXPECT_EQ(Rows("SELECT count(*) FROM vtlOverlays"), QStringList{"3"});
    }
}

TEST_F(RunsSave, DescriptionIsBuiltFromTheBatchTextThePromptAndTheTitle)
{
    // The longest text that is stored uncut.
    const QString text119 = QString(119, QLatin1Char('d'));
    struct Case
    {
        const char* name;
        QString runDesc;
        bool promptOn;
        std::optional<QString> answer; // text entered and kept; none = default kept
        QString title;
        QString expected;
    };
    // The description is the trimmed batch text, " - " and the title, or just the title when there
    // is no batch text. A text of 120 characters is cut to its first 116 plus three dots, which
    // gives 119 again. An answer to the prompt is trimmed and takes the place of the batch text;
    // it is not added to it.
    const Case cases[] = {
        {"no batch text", "", false, {}, "Winds", "Winds"},
        {"batch text trimmed", "  Fire season  ", false, {}, "Winds", "Fire season - Winds"},
        {"119 characters stay whole", "", false, {}, text119, text119},
        {"120 characters are cut", "", false, {}, text119 + "e", text119.left(116) + "..."},
        {"prompt answered", "Fire season", true, QString("  Crew A "), "Winds", "Crew A - Winds"},
        {"prompt left with the default", "Fire season", true, {}, "Winds", "Fire season - Winds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("UPDATE vtlBatchOptions SET runDesc = ?, PromptDesc = ?"),
             {c.runDesc, c.promptOn ? 1 : 0});
        QString shown;
        // The handler notes the text it was offered. Returning false leaves that text in use, and
        // returning true hands back the answer.
        SetRunDescriptionPrompt([&](QString& text) {
            shown = text;
            if (!c.answer)
                return false;
            text = *c.answer;
            return true;
        });
        CRunSave save(&m_db);
        QString description;
        // The optional last argument returns the finished description, which must equal the stored
        // one, cut or not.
        ASSERT_TRUE(save.SaveRun(c.title, m_set.get(), &description));
        EXPECT_EQ(description, c.expected);
        EXPECT_EQ(StoredDescription(g_nCurrentRunID), c.expected);
        if (c.promptOn) {
            // The prompt must offer the batch text already trimmed, not as it is stored.
            EXPECT_EQ(shown, c.runDesc.trimmed());
        }
    }
}

TEST_F(RunsSave, RunCopiesWorkingSetAllAssociationsAndCurrentOverlays)
{
    Exec("INSERT INTO vtlFireAssociations VALUES ('042401', 1, 2, NULL, NULL)");
    // The working set names station 042401, yet this row must be copied as well: a run keeps the
    // whole association table.
    Exec("INSERT INTO vtlFireAssociations VALUES ('North', 3, 4, 5, 6)"); // another SIG
    Exec("UPDATE vtlOverlays SET Year = 1990 + rowid, Color = 255 * rowid, Width = 2");
    // Added after the UPDATE, so it keeps the year 1950; it must not turn up among the lines
    // copied for run 1.
    Exec("INSERT INTO vtlOverlays VALUES (9, 1950, 1, 1, 1)"); // another run's line

    CRunSave save(&m_db);
    ASSERT_TRUE(save.SaveRun("Climatology", m_set.get()));
    ASSERT_EQ(g_nCurrentRunID, 1);

    const QStringList stamp = Rows("SELECT CreatedOn, LastRun FROM vtlRuns");
    ASSERT_EQ(stamp.size(), 1);
    // The \1 repeats the first stamp, so a new run must have the very same time in CreatedOn and
    // LastRun, for example 2023/06/15-11:00:00 in both.
    EXPECT_TRUE(QRegularExpression("^(\\d{4}/\\d\\d/\\d\\d-\\d\\d:\\d\\d:\\d\\d)\\|\\1$")
                    .match(stamp.first())
                    .hasMatch())
        << stamp.first().toStdString();
    // The row starts with the new run's number, followed by the working set the fixture provides.
    EXPECT_EQ(Rows("SELECT * FROM vtlRunDescription"),
              QStringList{"1|Summer|042401|1990|2010|June|September|1|30|7|1|0|0"});
    EXPECT_EQ(Rows("SELECT * FROM vtlRunFireAssociations ORDER BY AgencyID"),
              (QStringList{"1|042401|1|2|<null>|<null>", "1|North|3|4|5|6"}));
    // The line from table row 2 shows the pattern: 1990 + 2 is 1992 and 255 * 2 is 510.
    EXPECT_EQ(Rows("SELECT * FROM vtlOverlays WHERE runID = 1 ORDER BY Year"),
              (QStringList{"1|1991|255|2|0", "1|1992|510|2|0", "1|1993|765|2|0"}));
}

// Overlay rows a deleted run left under the new number are not the new run's.
TEST_F(RunsSave, StaleOverlayRowsUnderTheNewNumberAreDropped)
{
    // vtlRuns is empty, so the next run gets number 1 and meets this row.
    Exec("INSERT INTO vtlOverlays VALUES (1, 1950, 1, 1, 1)");
    CRunSave save(&m_db);
    ASSERT_TRUE(save.SaveRun("Winds", m_set.get()));
    EXPECT_EQ(Rows("SELECT count(*) FROM vtlOverlays WHERE runID = 1 AND Year = 1950"),
              QStringList{"0"});

    // Without current lines there is nothing to copy for run 2, yet its stale line must still go.
    // Dropping old rows therefore cannot depend on having new ones.
    Exec("DELETE FROM vtlOverlays WHERE runID = 0");
    Exec("INSERT INTO vtlOverlays VALUES (2, 1950, 1, 1, 1)");
    ASSERT_TRUE(save.SaveRun("Winds", m_set.get()));
    EXPECT_EQ(Rows("SELECT count(*) FROM vtlOverlays WHERE runID = 2"), QStringList{"0"});
}

TEST_F(RunsSave, ClimateOptionsOfTheSavedKindsWithBinSizeCut)
{
    // The bin size loses its fraction towards zero: 2.7 becomes 2 here, and the -1.5 of 'Wind'
    // becomes -1, not -2. The NULL in the last column of 'Wind' stays NULL.
    Exec("INSERT INTO vtlClimateOptions VALUES ('Temperature', 'Temp', 1, 2.7, 0, 1, 0, 1, 0, "
         "1, 0, 90, 97, 3, 12.5)");
    Exec("INSERT INTO vtlClimateOptions VALUES ('Wind', 'WS', 2, -1.5, 4, 0, 1, 0, 1, 0, 1, 80, "
         "90, 0, NULL)");
    // This row must not be saved, so the expected result has two variables and not three.
    Exec("INSERT INTO vtlClimateOptions VALUES ('User', 'U1', 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, "
         "0, 0)");
    CRunSave save(&m_db);
    ASSERT_TRUE(save.SaveRun("Climatology", m_set.get()));
    ASSERT_TRUE(save.SaveClimateOptions(m_set.get()));
    ASSERT_TRUE(save.SaveClimateOptions(m_set.get())); // a second save replaces the first
    EXPECT_EQ(Rows("SELECT * FROM vtlRunClimateOptions ORDER BY VarID"),
              (QStringList{"1|Temperature|Temp|1|2|0|1|0|1|0|1|0|90|97|3|12.5",
                           "1|Wind|WS|2|-1|4|0|1|0|1|0|1|80|90|0|<null>"}));
}

TEST_F(RunsSave, FireOptionsKeepTheirCauseSelectionAndConditionalSwitch)
{
    // The source row ends with VarID 17, Conditional 1 and CauseFlag 6, an order the run table
    // does not share, so the savers must match columns by name. The expected row shows 6, 17 and
    // 1.
    Exec("INSERT INTO vtlFireOptions VALUES ('042401', 0, 1, 0, 0, 1, 0, 100, 3, 17, 1, 6)");
    Exec("INSERT INTO vtlFireOptions VALUES ('SIG - North', 1, 0, 0, 1, 0, 0, 10, 2, 5, 0, "
         "1022)");
    CRunSave save(&m_db);
    ASSERT_TRUE(save.SaveRun("Fires/Analysis", m_set.get()));
    ASSERT_TRUE(save.SaveFireOptions(m_set.get()));
    EXPECT_EQ(Rows("SELECT runID, SIG_Station, Lightning, Human, [All], Cumulative, "
                   "Probability, Both, LFAcres, MFDFires, CauseFlag, VarID, Conditional "
                   "FROM vtlRunFireOptions ORDER BY VarID"),
              (QStringList{"1|SIG - North|1|0|0|1|0|0|10|2|1022|5|0",
                           "1|042401|0|1|0|0|1|0|100|3|6|17|1"}));
}

// Saving changes no table: a run table the open has not yet given the
// Conditional column is written without it.
TEST_F(RunsSave, FireOptionsGoIntoAnOlderRunTableAsItIs)
{
    MakeOlderRunFireOptionsTable();
    Exec("INSERT INTO vtlFireOptions VALUES ('042401', 0, 1, 0, 0, 1, 0, 100, 3, 17, 1, 6)");
    // The column names are read before and after the save, so a column added on the way would be
    // noticed even if the saved row looked right.
    const QStringList columns = Rows("SELECT name FROM pragma_table_info('vtlRunFireOptions')");
    CRunSave save(&m_db);
    ASSERT_TRUE(save.SaveRun("Fires/Analysis", m_set.get()));
    ASSERT_TRUE(save.SaveFireOptions(m_set.get()));
    EXPECT_EQ(Rows("SELECT name FROM pragma_table_info('vtlRunFireOptions')"), columns);
    // Twelve values, ending with CauseFlag 6 and VarID 17; the Conditional of 1 has no column here
    // and is left out.
    EXPECT_EQ(Rows("SELECT * FROM vtlRunFireOptions"),
              QStringList{"1|042401|0|1|0|0|1|0|100|3|6|17"});
}

// An option is identified by run, report, row and name, with letter case in the name ignored.
// Saving 'VARID' in row 0 therefore replaces both the spelling and the value of 'varID', while row
// 1 keeps its 13.
TEST_F(RunsSave, OptionIsReplacedForTheSameRunReportRowAndName)
{
    CRunSave save(&m_db);
    ASSERT_TRUE(save.SaveRun("Winds", m_set.get()));
    ASSERT_TRUE(save.SaveOption(1, 14, 0, "varID", "12", m_set.get()));
    ASSERT_TRUE(save.SaveOption(1, 14, 1, "varID", "13", m_set.get()));
    ASSERT_TRUE(save.SaveOption(1, 14, 0, "VARID", "14", m_set.get()));
    // Quotes in the name and in the value must be stored as they are and not end the SQL text
    // early.
    ASSERT_TRUE(save.SaveOption(1, 14, 0, "O'Brien", "x'y", m_set.get()));
    EXPECT_EQ(Rows("SELECT * FROM vtlRunOptions ORDER BY row, Variable"),
              (QStringList{"1|14|0|O'Brien|x'y", "1|14|0|VARID|14", "1|14|1|varID|13"}));
}

// Savers called with run 0 store under the next number, which the next saved
// run then takes.
TEST_F(RunsSave, OptionsSavedUnderRunZeroJoinTheNextRun)
{
    AddRun(41);
    CRunSave save(&m_db);
    ASSERT_TRUE(save.SaveOption(0, 13, 0, "varID", "12", m_set.get()));
    // No run has been added in between, so the next number is still 42 and this value replaces the
    // 12 under the same number.
    ASSERT_TRUE(save.SaveOption(0, 13, 0, "varID", "15", m_set.get()));
    EXPECT_EQ(g_nCurrentRunID, 42);
    // Storing an option reserves the number only in the global; vtlRuns gets its row when SaveRun
    // is called.
    EXPECT_EQ(Rows("SELECT runID FROM vtlRuns"), QStringList{"41"});
    EXPECT_EQ(Rows("SELECT runID, Value FROM vtlRunOptions"), QStringList{"42|15"});
    // The highest stored run is still 41, so SaveRun arrives at 42 as well and the option saved
    // earlier belongs to this run.
    ASSERT_TRUE(save.SaveRun("Percentile Weather", m_set.get()));
    EXPECT_EQ(g_nCurrentRunID, 42);
    EXPECT_EQ(Rows("SELECT runID FROM vtlRuns ORDER BY runID"), (QStringList{"41", "42"}));
}

} // namespace
