/*
 * Runs the main view's commands against a small project database made anew for each test, with
 * callbacks standing in for the dialogs and report windows and a scripted compiler for the
 * climatology compile. A test opens the project, installs callbacks in the shared hooks, calls the
 * command handlers directly and then checks what the callbacks recorded, which message boxes came
 * up and what the database holds. The project has to be opened first, because that yields the view
 * and clears the boxes recorded so far. The callbacks capture the test's locals by reference, so
 * the hooks are emptied again after each test.
 */
#include "ShellFixture.h"

#include "database/CBatchSet.h"
#include "database/CCustomInitSet.h"
#include "database/CPocketCardSet.h"
#include "database/CRunSaveViewSet.h"
#include "database/CTermsSet.h"
#include "database/CVTLDailyEventsSet.h"
#include "database/CFireAgencySet.h"
#include "database/CSIGStationSet.h"
#include "database/CSowOptionsSet.h"
#include "database/CSowThresholdsSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"
#include "shell/MainViewCommands.h"
#include "shell/MainViewReports.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ReportCommand.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CVantrelView.h"
#include "shell/ui/MainViewHooks.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QKeyEvent>

#include <stdexcept>

namespace {

// Station 1234 with daily and hourly rows, station 5'6 (a quote in its id)
// with daily rows, the SIG "O'Hara" of both and the SIG "Empty" of none.
class MainViewCommandsTest : public ShellTest
{
protected:
    // Fills the project file before any test opens it. The rows go in through a local connection
    // that ends with this method, so the view later meets a finished project.
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        m_path = MakeProject(QStringLiteral("p.vtdb"));
        Database db;
        db.Open(m_path);
        // The doubled quote is SQL's escape, so the stored id is 5'6: a command that puts an id
        // into a filter without doubling its quote fails on this station. Climate class 1 of
        // station 1234 decides its expected SOW thresholds further down.
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO WxStation (StationID, Name, NFDRSFM, SlopeCls, ClimateCls) VALUES "
            "('1234', 'Pine', 'G', 2, 1), ('5''6', 'Quote', 'G', 2, 4)"));
        // Eleven years with three rows each: 1234 gets a daily row at 13:00 and a non-daily one at
        // 14:00, 5'6 gets a daily row only. The hourly commands and the expected row counts rest
        // on this difference.
        for (int y = 1990; y <= 2000; ++y)
            db.ExecuteSQL(QStringLiteral(
                              "INSERT INTO WXObs (StationID, ObsDate, DailyObs) VALUES "
                              "('1234', '%1-07-01 13:00:00', 1), ('1234', '%1-07-01 14:00:00', 0), "
                              "('5''6', '%1-07-02 13:00:00', 1)")
                              .arg(y));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGS (SIG, DESCRIPTION, WEIGHTED) VALUES "
                                     "('O''Hara', '', 0), ('Empty', '', 0)"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGCatalog (SIG, StationID) VALUES "
                                     "('O''Hara', '1234'), ('O''Hara', '5''6')"));
        // The working set's years, 1992 to 1998, are narrower than the data's, 1990 to 2000, so a
        // test can tell chosen years from available ones. The period is '7' so that a "1" stored
        // for a compile can be told from the user's own value.
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = '1234', "
                                     "StartYear = 1992, EndYear = 1998, PeriodLength = '7', "
                                     "StartMonth = 'June', StartDay = 1, EndMonth = 'August', "
                                     "EndDay = 31"));
    }

    void TearDown() override
    {
        // The hooks outlive the test, while the lambdas in them refer to its locals. They are
        // emptied before the base class tears down, so nothing that runs there can call into
        // locals that are gone.
        GetMainViewHooks() = MainViewHooks();
        ShellTest::TearDown();
    }

    // Opens the project through the application and then forgets the boxes raised so far, so that
    // a test counts only those of its own commands. The result is null when the document does not
    // open or its first view is of another type, which is why callers assert on it before going
    // on.
    CVantrelView* Open()
    {
        auto* doc = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(m_path));
        EXPECT_NE(doc, nullptr);
        Flush();
        m_boxes.clear();
        return doc ? qobject_cast<CVantrelView*>(doc->GetFirstView()) : nullptr;
    }

    // Picks an entry as the user would. Setting the index from code does not emit Qt's activated
    // signal as a user's pick does, so the handler is called explicitly. A missing entry fails the
    // test but returns only from this method; the caller's next lines still run.
    static void Choose(CVantrelView* view, const QString& text)
    {
        const int i = view->m_pSIGStation->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        view->m_pSIGStation->setCurrentIndex(i);
        view->OnSelchangeSIGStation();
    }

    // Asks the main window anew at each call, so a hook installed or an entry chosen just before
    // already counts.
    bool Enabled(int id) const { return Main()->QueryCommand(id).m_bEnabled; }

    QString m_path;
};

// A compiler that answers as told and records what it was asked.
class FakeCompiler : public ClimCompiler
{
public:
    // Done returns 1, after which the commands show their window; Failed returns 2, after which
    // they show nothing; Throws raises a runtime_error.
    enum Answer { Done, Failed, Throws };
    // The period list and the flag belong to the test, because the command owns the compiler and
    // may destroy it before the test looks at the record.
    FakeCompiler(Answer answer, std::vector<QString>* periods, bool* fireDays)
        : m_answer(answer), m_periods(periods), m_fireDays(fireDays)
    {
    }
    // Records first and answers afterwards, so a failed or throwing compile leaves its entry too.
    // The period length is copied at the moment of the call, which is the only time the temporary
    // "1" can be seen.
    int CompileWithProgress(const std::vector<int>& vars, CVantrelSet* set) override
    {
        m_vars = vars;
        m_periods->push_back(set->m_PeriodLength);
        if (m_answer == Throws)
            throw std::runtime_error("compile");
        return m_answer == Done ? 1 : 2;
    }
    // Writes straight into the test's flag. Tests start that flag at true, so a false afterwards
    // proves that the command made this call.
    void SetCompileFireDays(bool on) override { *m_fireDays = on; }

    Answer m_answer;
    // Not owned, as is the flag below: both must outlive every compiler that is given them.
    std::vector<QString>* m_periods;
    bool* m_fireDays;
    // Lives in the compiler itself, so it can be read only while the compiler exists; the window
    // hooks do so through a cast.
    std::vector<int> m_vars;
};

// A value that cannot be read as a number comes back as 0, so an expected 0 proves less than an
// expected count above it.
int QueryInt(Database* db, const QString& sql)
{
    return db->QueryValue(sql, {}).toInt();
}

QString QueryText(Database* db, const QString& sql)
{
    return db->QueryValue(sql, {}).toString();
}

// Keys as the user presses them.
void Press(QWidget* w, int key, const QString& text = QString())
{
    // sendEvent delivers before it returns, so the widget's handling, message boxes included, is
    // over when the next line runs. It does not take the event over, which is why one on the stack
    // will do.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

// Sends one press per character, so a check that runs while typing sees each partial text: "1899"
// passes through "1", "18" and "189". For digits the character code is also the Qt key code.
void Type(QWidget* w, const QString& text)
{
    for (QChar ch : text)
        Press(w, ch.unicode(), QString(ch));
}

} // namespace

// Walks the commands from no hooks to all hooks, then takes the compiler factory away and puts it
// back. Apart from 32815 the ids are not paired with single hooks: the test shows only that all
// are off before and on after.
TEST_F(MainViewCommandsTest, CommandsAreDisabledUntilTheirWindowsAreIn)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    const std::vector<int> ids = {32815, 32817, 32828, 32859, 32857, 32818, 32987,
                                  32988, 32934, 32888, 32984, 32985};
    for (int id : ids)
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(view->m_pFireAssociations->isEnabled());
    EXPECT_TRUE(Enabled(32986)); // Recalculate SR_SOW/SR_WetFlag needs no other window

    // A reference to the shared hooks, so each assignment below takes effect at once. The lambdas
    // do nothing because only the enabled state is asked for.
    MainViewHooks& h = GetMainViewHooks();
    h.runListingDialog = [](QWidget*, CVantrelSet*, int) { return true; };
    h.showDailyListing = [](QWidget*, ClimCompiler&, CVantrelSet*, bool) {};
    h.runStationsDialog = [](QWidget*, CSIGStationSet*, CVantrelSet*) {};
    h.runAgenciesDialog = [](QWidget*, Database*, CFireAgencySet*, long) {};
    h.showObservations = [](std::unique_ptr<CWxSet>) {};
    h.runFireAssociations = [](QWidget*, const QString&, Database*, const QString&, CVantrelSet*) {};
    h.runGsiOptions = [](QWidget*, Database*, const QString&) {};
    h.runCustomInitsDialog = [](QWidget*, CCustomInitSet*, CVantrelSet*, const QString&) {};
    h.runUserVarBrowser = [](QWidget*, Recordset*) {};
    h.runSowThresholdsDialog = [](QWidget*, CSowThresholdsSet*) {};
    h.runSowOptionsDialog = [](QWidget*, CSowOptionsSet*) {};
    EXPECT_TRUE(Enabled(32815)); // the program installed the climatology compile
    // 32815 needs both its hooks and a compiler factory: it was off before the hooks although the
    // program had installed a factory, and it goes off again here although the hooks are in.
    SetClimCompilerFactory({});
    EXPECT_FALSE(Enabled(32815));
    // A factory that makes null is enough, since the enabled state depends on a factory being set
    // and not on what it makes. No compile is run in this test.
    SetClimCompilerFactory([](Database*) { return std::unique_ptr<ClimCompiler>(); });
    for (int id : ids)
        EXPECT_TRUE(Enabled(id)) << id;

    // The SOW dialogs need hourly data: not for a SIG.
    Choose(view, QStringLiteral("SIG - O'Hara"));
    EXPECT_FALSE(Enabled(32984));
    EXPECT_FALSE(Enabled(32985));
    // Recalculate stays enabled for a SIG and answers with a message box when it is run;
    // RecalculateSrSowNeedsHourlyRows checks that box.
    EXPECT_TRUE(Enabled(32986));
}

// Checks the filter text and the number of rows it lets through, first for one station, then for a
// SIG, then for inputs that match nothing.
TEST_F(MainViewCommandsTest, ObservationFiltersForStationsAndSIGs)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    std::vector<long> counts;
    std::vector<QString> filters;
    // The hook owns the record set and destroys it on return, so the filter and the count are
    // copied out here.
    GetMainViewHooks().showObservations = [&](std::unique_ptr<CWxSet> wx) {
        EXPECT_TRUE(wx->IsOpen());
        filters.push_back(wx->m_strFilter);
        counts.push_back(wx->GetRecordCount());
    };
    view->OnViewObservations(0); // station 1234, 1992..1998, all rows
    view->OnViewObservations(1); // daily rows only
    // Seven years, 1992 to 1998, with two rows each for station 1234 make 14; the daily rows alone
    // make 7.
    ASSERT_EQ(counts, (std::vector<long>{14, 7}));
    EXPECT_TRUE(filters[1].contains(QStringLiteral("AND ([DailyObs] = 1) and [StationID] = '1234'")))
        << filters[1].toStdString();

    Choose(view, QStringLiteral("SIG - O'Hara"));
    view->OnViewObservations(1);
    ASSERT_EQ(counts.size(), 3u);
    // Two member stations with one daily row in each of seven years make 14.
    EXPECT_EQ(counts[2], 14);
    // The member list stands in brackets so that its "or" cannot escape the date and daily
    // conditions joined by "and". The quote in 5'6 is doubled.
    EXPECT_TRUE(filters[2].endsWith(
        QStringLiteral(" and ([StationID] = '1234' or [StationID] = '5''6')")))
        << filters[2].toStdString();
    EXPECT_TRUE(m_boxes.empty());

    // A SIG without members (its check fails first in the window: no data years).
    view->m_pSet->m_SIGStation = QStringLiteral("SIG - Empty");
    // With no member stations there is no station condition to build, so both helpers answer
    // false.
    EXPECT_FALSE(ObservationFilter(*view->m_pSet, false));
    EXPECT_FALSE(UserValuesCondition(*view->m_pSet));
    // Moves the form off the name set by hand above before the next case.
    Choose(view, QStringLiteral("SIG - O'Hara"));

    // Years without observations.
    m_boxes.clear();
    Choose(view, QStringLiteral("5'6 - Quote"));
    // Every observation is in July, so a season of January to February matches none. The months
    // are changed in the record and in the form alike, so that the two agree when the command
    // runs.
    view->m_pSet->Edit();
    view->m_pSet->m_StartMonth = QStringLiteral("January");
    view->m_pSet->m_EndMonth = QStringLiteral("February");
    view->m_pSet->Update();
    view->m_pStartMonth->setCurrentIndex(0);
    view->m_pEndMonth->setCurrentIndex(1);
    // The stored end day is 31, which February does not have.
    view->m_pEndDay->setText(QStringLiteral("28"));
    view->OnViewObservations(0);
    // Still three: the window hook is not called for an empty result, and a single message box
    // takes its place.
    EXPECT_EQ(counts.size(), 3u);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, kNoMatchingRecords);
}

// Goes through the three outcomes in turn: no table, a table without matching rows, and a matching
// row that opens the browser.
TEST_F(MainViewCommandsTest, UserValuesNeedTheirTablesAndMembers)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    int browsed = 0;
    long rows = 0;
    GetMainViewHooks().runUserVarBrowser = [&](QWidget*, Recordset* values) {
        ++browsed;
        rows = values->GetRecordCount();
    };
    Database* db = view->m_pSet->m_pDatabase;
    // Removes the table if the project came with one, so the first call surely meets the
    // missing-table case.
    db->ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS vtlUserVals"));
    view->OnViewUserVariables();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, kNoUserVariables);

    db->ExecuteSQL(QStringLiteral("CREATE TABLE [vtlUserVals] ([StationID] CHAR(6),[ObsDate] DATETIME)"));
    // Only the first row can match. The second is of a member station but dated 1989, before the
    // working set's 1992, and the third is of a station in neither choice. Station 1234 therefore
    // finds nothing and the SIG finds one row.
    db->ExecuteSQL(QStringLiteral("INSERT INTO vtlUserVals VALUES ('5''6', '1995-07-04 00:00:00'), "
                                  "('5''6', '1989-07-04 00:00:00'), ('9999', '1995-07-04 00:00:00')"));
    m_boxes.clear();
    view->OnViewUserVariables(); // station 1234 has none
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, kNoMatchingRecords);

    m_boxes.clear();
    Choose(view, QStringLiteral("SIG - O'Hara"));
    view->OnViewUserVariables();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(browsed, 1);
    EXPECT_EQ(rows, 1); // the 1989 row is outside the years
}

// The next id has to lie above those of permanent agencies too, although the dialog itself is
// given only the custom ones.
TEST_F(MainViewCommandsTest, NextAgencyIdCountsEveryAgency)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    Database* db = view->m_pSet->m_pDatabase;
    db->ExecuteSQL(QStringLiteral("DELETE FROM FireAgency"));
    // An empty table starts the ids at 1.
    EXPECT_EQ(NextAgencyId(db), 1);

    // The gap from 6 to 10 tells the possible rules apart: the highest custom id plus one would be
    // 6, the number of rows plus one would be 8, and the highest id of all plus one is 13.
    db->ExecuteSQL(QStringLiteral(
        "INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (1, 'a', 0), (2, 'b', 0), "
        "(3, 'c', 0), (4, 'd', 0), (5, 'e', 0), (11, 'P', 1), (12, 'Q', 1)"));
    long next = 0;
    std::vector<long> custom;
    GetMainViewHooks().runAgenciesDialog = [&](QWidget*, Database*, CFireAgencySet* set, long id) {
        next = id;
        // Reads on from wherever the command left the cursor, so this also proves that the set
        // arrives on its first row.
        for (; !set->IsEOF(); set->MoveNext())
            custom.push_back(set->m_AgencyID);
    };
    view->OnAgencies();
    EXPECT_EQ(next, 13);
    EXPECT_EQ(custom, (std::vector<long>{1, 2, 3, 4, 5}));
}

// Checks the default thresholds for climate classes 1 to 4 and for 0, which is none of them and
// takes the values of class 3.
TEST_F(MainViewCommandsTest, SowThresholdDefaultsByClimateClass)
{
    struct Case
    {
        long cls;
        double drizzle, rain, showers;
        long dur3;
        double amt3;
        long dur24;
        double amt24;
    };
    // Classes 1 and 2 differ only in the 24-hour limits, 8 and 2.0 against 10 and 1.5. Classes 3
    // and 4 differ only in the two amounts, 0.5 and 1.0 against 0.4 and 0.75.
    const Case cases[] = {{1, 0.1, 0.15, 0.5, 2, 0.75, 8, 2.0},   {2, 0.1, 0.15, 0.5, 2, 0.75, 10, 1.5},
                          {3, 0.05, 0.1, 0.25, 3, 0.5, 12, 1.0},  {4, 0.05, 0.1, 0.25, 3, 0.4, 12, 0.75},
                          {0, 0.05, 0.1, 0.25, 3, 0.5, 12, 1.0}};
    for (const Case& c : cases) {
        // Without a database the set serves only as a holder for its fields; it is not opened
        // here.
        CSowThresholdsSet s(nullptr);
        SetSowThresholdDefaults(s, c.cls);
        // The three sky percentages do not depend on the class.
        EXPECT_EQ(s.m_PCNT_Clear, 85);
        EXPECT_EQ(s.m_PCNT_Scattered, 75);
        EXPECT_EQ(s.m_PCNT_Broken, 50);
        EXPECT_DOUBLE_EQ(s.m_1HR_Drizzle, c.drizzle) << c.cls;
        EXPECT_DOUBLE_EQ(s.m_1HR_Rain, c.rain) << c.cls;
        EXPECT_DOUBLE_EQ(s.m_1HR_Showers, c.showers) << c.cls;
        EXPECT_EQ(s.m_3HR_DUR_WetFlag, c.dur3) << c.cls;
        EXPECT_DOUBLE_EQ(s.m_3HR_AMT_WetFlag, c.amt3) << c.cls;
        EXPECT_EQ(s.m_24HR_DUR_WetFlag, c.dur24) << c.cls;
        EXPECT_DOUBLE_EQ(s.m_24HR_AMT_WetFlag, c.amt24) << c.cls;
    }
}

// The first call makes the row for the working set's key and later calls find it again. The record
// count of 1 inside the hooks would be 2 if the second call added another row or if the filter let
// other keys in.
TEST_F(MainViewCommandsTest, SowRowsAreMadeOnceForTheWorkingSetsKey)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    std::vector<QString> keys;
    std::vector<long> durations;
    GetMainViewHooks().runSowThresholdsDialog = [&](QWidget*, CSowThresholdsSet* s) {
        keys.push_back(s->m_SIG_Station);
        durations.push_back(s->m_24HR_DUR_WetFlag);
        EXPECT_EQ(s->GetRecordCount(), 1);
    };
    int options = 0;
    GetMainViewHooks().runSowOptionsDialog = [&](QWidget*, CSowOptionsSet* s) {
        ++options;
        EXPECT_EQ(s->GetRecordCount(), 1);
        // A newly made options row starts with usage 0.
        EXPECT_EQ(s->m_SOW_Usage, 0);
    };
    view->OnSowThresholds(); // 1234, climate class 1
    view->OnSowThresholds();
    view->OnSowOptions();
    view->OnSowOptions();
    Choose(view, QStringLiteral("SIG - O'Hara"));
    view->OnSowThresholds(); // a SIG takes class 3
    // A SIG is keyed by its whole list entry, prefix included, and not by its bare name.
    EXPECT_EQ(keys, (std::vector<QString>{"1234", "1234", "SIG - O'Hara"}));
    // The 24-hour duration shows which class supplied the defaults: 8 belongs to class 1 of
    // station 1234, 12 to class 3.
    EXPECT_EQ(durations, (std::vector<long>{8, 8, 12}));
    EXPECT_EQ(options, 2);
}

// Station 5'6 has daily rows only, and the SIG is refused even though its member 1234 has hourly
// rows.
TEST_F(MainViewCommandsTest, RecalculateSrSowNeedsHourlyRows)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    view->OnRecalculateSrSow();
    ASSERT_EQ(m_boxes.size(), 1u);
    // Only the start of the text is compared, since the number of updated rows follows it.
    EXPECT_TRUE(m_boxes[0].text.startsWith(QStringLiteral("SR_SOW/SR_WetFlag calculation complete. Updated ")))
        << m_boxes[0].text.toStdString();

    for (const QString& entry : {QStringLiteral("5'6 - Quote"), QStringLiteral("SIG - O'Hara")}) {
        m_boxes.clear();
        Choose(view, entry);
        view->OnRecalculateSrSow();
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, kNeedsHourlyWeather);
    }
}

// A station opens its dialog; a SIG gets a message box instead, and the hook is not called.
TEST_F(MainViewCommandsTest, CustomInitsRefuseASIGAndOpenTheStationsRows)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    std::vector<QString> captions;
    GetMainViewHooks().runCustomInitsDialog = [&](QWidget*, CCustomInitSet* inits, CVantrelSet*,
                                                  const QString& caption) {
        EXPECT_TRUE(inits->IsOpen());
        captions.push_back(caption);
    };
    view->OnCustomYearlyInit();
    Choose(view, QStringLiteral("SIG - O'Hara"));
    view->OnCustomYearlyInit();
    EXPECT_EQ(captions, (std::vector<QString>{"Custom Inits for Station: 1234"}));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, kNoCustomInitsForSIG);
    // Text that is no number and a plain 0 are refused as well, not only the names of SIGs.
    EXPECT_FALSE(CanHaveCustomInits(QStringLiteral("abc")));
    EXPECT_FALSE(CanHaveCustomInits(QStringLiteral("0")));
}

// The listing compiles with period length "1" and has to put "7" back however the compile ends:
// done, failed or thrown.
TEST_F(MainViewCommandsTest, DailyListingCompilesWithPeriodOneAndPutsItBack)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    Database* db = view->m_pSet->m_pDatabase;
    // Zero leaves a variable out and other values give its place in the listing. VarID 13 is
    // placed first and VarID 3 second, so the compiler is asked for {12, 2}: in listing order,
    // each one less than its VarID.
    db->ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET [Daily List] = 0"));
    db->ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET [Daily List] = 2 WHERE VarID = 3"));
    db->ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET [Daily List] = 1 WHERE VarID = 13"));

    bool dialogOk = true;
    int dialogs = 0;
    GetMainViewHooks().runListingDialog = [&](QWidget*, CVantrelSet*, int daily) {
        ++dialogs;
        EXPECT_EQ(daily, 1);
        return dialogOk;
    };
    int shown = 0;
    GetMainViewHooks().showDailyListing = [&](QWidget*, ClimCompiler& c, CVantrelSet*, bool) {
        ++shown;
        // The cast holds because the factory below makes nothing but FakeCompiler.
        EXPECT_EQ(static_cast<FakeCompiler&>(c).m_vars, (std::vector<int>{12, 2}));
    };
    std::vector<QString> periods;
    bool fireDays = true;
    FakeCompiler::Answer answer = FakeCompiler::Done;
    // Captures by reference, so a change to the answer applies to the next compiler made.
    SetClimCompilerFactory([&](Database*) {
        return std::make_unique<FakeCompiler>(answer, &periods, &fireDays);
    });

    view->OnDailyListing();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(fireDays);
    answer = FakeCompiler::Failed;
    view->OnDailyListing();
    EXPECT_EQ(shown, 1);
    answer = FakeCompiler::Throws;
    // The exception has to pass through the command, which still restores the period on the way
    // out.
    EXPECT_THROW(view->OnDailyListing(), std::runtime_error);
    // One entry per compile, each seen while the temporary "1" was in place.
    EXPECT_EQ(periods, (std::vector<QString>{"1", "1", "1"}));
    EXPECT_EQ(view->m_pSet->m_PeriodLength, "7");

    dialogOk = false; // Cancel: no compile
    view->OnDailyListing();
    dialogOk = true;
    db->ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET [Daily List] = 0")); // nothing chosen
    view->OnDailyListing();
    // Five calls open the dialog: done, failed, thrown, cancelled and nothing chosen. Only the
    // first three go on to a compile, hence three periods below.
    EXPECT_EQ(dialogs, 5);
    EXPECT_EQ(periods.size(), 3u);
    EXPECT_TRUE(m_boxes.empty());
    // Requery reads the stored row again, so the "7" is proved in the database and not just in the
    // record's field.
    view->m_pSet->Requery();
    EXPECT_EQ(view->m_pSet->m_PeriodLength, "7");
}

// Covers the life of the one projections window: opened, reused, replaced, closed by the user, and
// not opened after a failed compile.
TEST_F(MainViewCommandsTest, ProjectionsKeepOneWindowUntilTheWorkingSetChanges)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    // Off at first, because openProjections has no callback yet.
    EXPECT_FALSE(Enabled(32852));
    std::vector<QString> periods;
    bool fireDays = true;
    FakeCompiler::Answer answer = FakeCompiler::Done;
    SetClimCompilerFactory([&](Database*) {
        return std::make_unique<FakeCompiler>(answer, &periods, &fireDays);
    });
    // QPointer turns null when its dialog is deleted, so old windows can be asked about later
    // without touching freed memory.
    std::vector<QPointer<QDialog>> windows;
    // The hook returns the window it opened and must call onClosed when that window closes; the
    // view relies on both to keep track of it.
    GetMainViewHooks().openProjections = [&](QWidget* parent, ClimCompiler& c, CVantrelSet* set,
                                             std::function<void()> onClosed) -> QWidget* {
        EXPECT_EQ(static_cast<FakeCompiler&>(c).m_vars, (std::vector<int>{0, 2, 3, 4, 6, 7, 8, 9, 10, 19, 30}));
        EXPECT_EQ(set, view->m_pSet);
        auto* w = new QDialog(parent);
        // Deletion on close is deferred by Qt, so a closed dialog may still exist for a while.
        // That is why the test further down accepts an old window that is either gone or hidden.
        w->setAttribute(Qt::WA_DeleteOnClose);
        // The callback is copied into the connection, because the parameter itself ends with this
        // call.
        QObject::connect(w, &QDialog::finished, [onClosed] { onClosed(); });
        w->show();
        windows.push_back(w);
        return w;
    };
    EXPECT_TRUE(Enabled(32852));

    view->OnFireDangerProjections();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(view->m_pProjectionsWnd.data(), windows[0].data());
    EXPECT_FALSE(fireDays);
    EXPECT_EQ(periods, std::vector<QString>{"1"});
    view->m_pSet->Requery();
    EXPECT_EQ(view->m_pSet->m_PeriodLength, "7"); // stored "1" for the compile only

    // Unchanged: the open window again, no compile.
    view->OnFireDangerProjections();
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_EQ(periods.size(), 1u);

    // Other years: the old window closes and a new compile opens another.
    view->m_pStartYear->setText(QStringLiteral("1993"));
    // The command takes up the year typed into the form, finds the working set changed and
    // compiles again.
    view->OnFireDangerProjections();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_FALSE(windows[0] && windows[0]->isVisible());
    EXPECT_EQ(view->m_pProjectionsWnd.data(), windows[1].data());
    EXPECT_EQ(periods.size(), 2u);

    // Closed by the user: the view forgets it at once.
    windows[1]->close();
    // Null already, without waiting for the deferred deletion, because onClosed runs while the
    // dialog is closing.
    EXPECT_TRUE(view->m_pProjectionsWnd.isNull());

    // A failed compile opens nothing.
    answer = FakeCompiler::Failed;
    view->OnFireDangerProjections();
    EXPECT_EQ(windows.size(), 2u);
    EXPECT_TRUE(view->m_pProjectionsWnd.isNull());
    EXPECT_TRUE(m_boxes.empty());
}

// Text changed in the grid but not saved must give way to what the dialog stored: both the list
// entry and the grid have to show the new name.
TEST_F(MainViewCommandsTest, StationsDialogReloadsFromTheCatalogue)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    view->m_stationGrid.QuickSetText(1, 0, QStringLiteral("Edited in grid"));
    GetMainViewHooks().runStationsDialog = [&](QWidget*, CSIGStationSet* st, CVantrelSet*) {
        // The set arrives on the row of the working set's station.
        EXPECT_EQ(st->m_StationID, "1234");
        st->Edit();
        st->m_Name = QStringLiteral("Renamed");
        st->Update();
    };
    view->OnStations();
    EXPECT_EQ(view->m_pSIGStation->currentText(), "1234 - Renamed");
    EXPECT_EQ(view->m_stationGrid.QuickGetText(1, 0), "Renamed");
}

// Both hooks write into one list, so it shows the order of the calls as well as their keys.
TEST_F(MainViewCommandsTest, FireAssociationsAndGsiKeys)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    std::vector<QString> seen;
    GetMainViewHooks().runFireAssociations = [&](QWidget*, const QString& caption, Database*,
                                                 const QString& key, CVantrelSet*) {
        seen.push_back(caption + "|" + key);
    };
    GetMainViewHooks().runGsiOptions = [&](QWidget*, Database*, const QString& key) { seen.push_back(key); };
    view->OnFireAssociations();
    view->OnGsiOptions(false);
    view->m_pStartDay->clear(); // a failing check stops the current key, not the defaults
    view->OnGsiOptions(false);
    view->OnGsiOptions(true);
    // Four calls leave three entries: the second options call is stopped by the empty start day,
    // while the one for the defaults uses its fixed key in spite of it.
    EXPECT_EQ(seen, (std::vector<QString>{"Set Fire Associations for 1234|1234", "1234", "######"}));
}

// The day and year checks speak while the user types and stay silent when code sets the text, so
// the form can be filled without message boxes.
TEST_F(MainViewCommandsTest, YearAndDayChecksSpeakAsTyped)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    m_boxes.clear();
    view->m_pStartDay->selectAll();
    // Deleting the selected text counts as typing, so the field left empty is reported at once.
    Press(view->m_pStartDay, Qt::Key_Delete);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "Error: Start Day must be from 1 to 31");

    m_boxes.clear();
    view->m_pStartYear->clear();
    Type(view->m_pStartYear, QStringLiteral("1899"));
    // Exactly one box for four key presses: the partial years "1", "18" and "189" are not
    // reported.
    ASSERT_EQ(m_boxes.size(), 1u);
    // The limits are the years of the data, 1990 to 2000, and not the working set's 1992 to 1998.
    EXPECT_EQ(m_boxes[0].text, "Error: Start Year must be from 1990 to 2000");

    m_boxes.clear();
    view->m_pEndYear->setText(QStringLiteral("3000")); // not typed: quiet
    EXPECT_TRUE(m_boxes.empty());

    struct Case
    {
        const char* text;
        int lower, upper;
        bool speaks;
    };
    // "19" is too short to judge, 1995 is within the limits and 2001 is beyond them. 1899 stays
    // silent because the lower and the upper limit are the same year.
    for (const Case& c : {Case{"19", 1990, 2000, false}, Case{"1995", 1990, 2000, false},
                          Case{"2001", 1990, 2000, true}, Case{"1899", 1995, 1995, false}})
        EXPECT_EQ(!YearCheckMessage(QString::fromLatin1(c.text), false, c.lower, c.upper).isEmpty(),
                  c.speaks)
            << c.text;
    // The false selects the wording for the end day. 31 is the last day accepted and 32 the first
    // one refused.
    EXPECT_EQ(DayCheckMessage(QStringLiteral("32"), false), "Error: End Day must be from 1 to 31");
    EXPECT_TRUE(DayCheckMessage(QStringLiteral("31"), false).isEmpty());
}

// Checks that each command stays off until its hooks are in, and that only the two hourly ones go
// off again for a SIG.
TEST_F(MainViewCommandsTest, HandOverCommandsWaitForTheirWindows)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    MainViewHooks& h = GetMainViewHooks();
    struct Case
    {
        int id;
        // Installs what the command needs, which for some is two hooks. The stubs return empty or
        // false answers that nothing here uses.
        std::function<void()> install;
        bool hourly;
    };
    const std::vector<Case> cases = {
        {32800, [&] { h.runProbabilityAnalysis = [](QWidget*, CVantrelSet*) {}; }, false},
        {32798, [&] { h.runSeverityDialog = [](QWidget*, CVantrelSet*, int) {}; }, false},
        {32785, [&] {
             h.runPercentileVarDialog = [](QWidget*) { return std::optional<int>(); };
             h.runPercentileReport = [](QWidget*, CVantrelSet*, int, const std::function<void()>&) {};
         }, false},
        {32796, [&] {
             h.runPocketCardDialog = [](QWidget*, CVantrelSet*, CPocketCardSet*) {
                 return std::optional<MainViewHooks::PocketCardChoice>();
             };
             h.showPocketCard = [](QWidget*, CVantrelSet*, CPocketCardSet*, int, std::unique_ptr<ClimCompiler>,
                                   std::unique_ptr<ClimCompiler>) {};
         }, false},
        {32824, [&] {
             h.runFireQuerySheet = [](QWidget*, const QString&, Database*, const QString&, int*, int*,
                                      CVantrelSet*) { return false; };
             h.runWorkingSetFireSummary = [](QWidget*, Database*, CVantrelSet*, const QString&) { return 0; };
         }, false},
        {32802, [&] { h.runFireAnalysis = [](QWidget*, CVantrelSet*, int, int) {}; }, false},
        {32834, [&] { h.runEventLocator = [](QWidget*, CVantrelSet*, CVTLDailyEventsSet*) {}; }, false},
        {32964, [&] { h.runTermsDialog = [](QWidget*, CTermsSet*, const QString&, int, CVantrelSet*) {}; }, false},
        {32891, [&] { h.runRunRestoreDialog = [](QWidget*, CRunSaveViewSet*, CVantrelSet*) { return false; }; },
         false},
        {32902, [&] { h.runBatchManageDialog = [](QWidget*, CBatchSet*, CVantrelSet*) {}; }, false},
        {32939, [&] { h.runHourlyEventLocator = [](QWidget*, CVantrelSet*) {}; }, true},
        {32969, [&] { h.runNelson = [](QWidget*, CVantrelSet*, MainViewHooks::NelsonRun) {}; }, true},
    };
    // All commands are checked before anything is installed, so no hook of one case can hide a
    // missing check in another.
    for (const Case& c : cases)
        EXPECT_FALSE(Enabled(c.id)) << c.id;
    for (const Case& c : cases)
        c.install();
    SetClimCompilerFactory([](Database*) { return std::unique_ptr<ClimCompiler>(); });
    for (const Case& c : cases)
        EXPECT_TRUE(Enabled(c.id)) << c.id;
    // The hourly ones need hourly rows: a SIG has none.
    Choose(view, QStringLiteral("SIG - O'Hara"));
    // Only the two cases marked as hourly, 32939 and 32969, go off; the others must stay on for a
    // SIG.
    for (const Case& c : cases)
        EXPECT_EQ(Enabled(c.id), !c.hourly) << c.id;
    EXPECT_TRUE(Enabled(32921)); // the Nelson report is not an hourly command
}

// Follows a percentile report through a cancelled choice, a report that throws and a SIG, watching
// the saved run and whether the main window is enabled.
TEST_F(MainViewCommandsTest, PercentileWeatherSavesTheRunAndEnablesTheMainWindowAgain)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    Database* db = view->m_pSet->m_pDatabase;
    // With this switch on, a report command writes a row to vtlRuns.
    db->ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 1"));
    db->ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET ShortName = 'ERC' WHERE VarID = 13"));
    // Empty stands for Cancel in the variable dialog.
    std::optional<int> chosen;
    int varDialogs = 0;
    GetMainViewHooks().runPercentileVarDialog = [&](QWidget*) {
        ++varDialogs;
        return chosen;
    };
    std::vector<bool> enabledDuring, enabledAfterCalculate;
    // The main window is disabled when the report starts and enabled again as soon as the report
    // calls calculated(), while the hook is still running.
    GetMainViewHooks().runPercentileReport = [&](QWidget*, CVantrelSet*, int varId,
                                                 const std::function<void()>& calculated) {
        EXPECT_EQ(varId, 13);
        enabledDuring.push_back(Main()->isEnabled());
        calculated();
        enabledAfterCalculate.push_back(Main()->isEnabled());
        // Ends the report with an exception, to show that the command passes it on, leaves the
        // main window enabled and keeps the run it saved.
        throw DbException(QStringLiteral("report"), 0);
    };
    auto runs = [&] { return QueryInt(db, QStringLiteral("SELECT COUNT(*) FROM vtlRuns")); };

    view->OnPercentileWeather(); // Cancel: no run
    EXPECT_EQ(runs(), 0);
    chosen = 13;
    EXPECT_THROW(view->OnPercentileWeather(), DbException);
    EXPECT_TRUE(Main()->isEnabled());
    EXPECT_EQ(enabledDuring, std::vector<bool>{false});
    EXPECT_EQ(enabledAfterCalculate, std::vector<bool>{true});
    EXPECT_EQ(runs(), 1);
    // The expected text has 23 characters, so comparing 24 from the left also proves that nothing
    // follows it.
    EXPECT_EQ(QueryText(db, QStringLiteral("SELECT Description FROM vtlRuns")).left(24),
              QStringLiteral("Percentile Weather: ERC"));
    // The reportID selects the report; the value is the chosen variable as text, from the 13
    // returned by the dialog hook.
    EXPECT_EQ(QueryText(db, QStringLiteral("SELECT Value FROM vtlRunOptions WHERE reportID = 13 "
                                           "AND Variable = 'varID'")),
              QStringLiteral("13"));

    Choose(view, QStringLiteral("SIG - O'Hara"));
    view->OnPercentileWeather();
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes.back().text, kPercentileForSIG);
    // Two dialogs, for the cancelled and the accepted choice: the SIG is refused before the dialog
    // would open.
    EXPECT_EQ(varDialogs, 2);
}

// A pocket card with year-to-date compiles twice, first over the working set's years and then over
// the current year alone. The years must come back after success, failure and exception, while the
// period stays at "1".
TEST_F(MainViewCommandsTest, PocketCardStoresPeriodOneAndPutsTheYearsBack)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    const int thisYear = QDate::currentDate().year();
    // Variable index 12, and true to ask for the year-to-date compile as well.
    MainViewHooks::PocketCardChoice choice{12, true};
    bool ok = true;
    GetMainViewHooks().runPocketCardDialog = [&](QWidget*, CVantrelSet*, CPocketCardSet* card) {
        EXPECT_TRUE(card->IsOpen() && !card->IsEOF());
        return ok ? std::optional<MainViewHooks::PocketCardChoice>(choice) : std::nullopt;
    };
    int shown = 0;
    bool hadYearToDate = false;
    // Both compilers are handed over to the window; the second pointer is empty when there is no
    // year-to-date compile.
    GetMainViewHooks().showPocketCard = [&](QWidget*, CVantrelSet*, CPocketCardSet*, int varIndex,
                                            std::unique_ptr<ClimCompiler> engine,
                                            std::unique_ptr<ClimCompiler> ytd) {
        ++shown;
        EXPECT_EQ(varIndex, 12);
        EXPECT_TRUE(engine);
        hadYearToDate = bool(ytd);
    };
    // Each compile records the years it saw; the second answers as told.
    std::vector<long> years;
    std::vector<bool> fireDays;
    FakeCompiler::Answer second = FakeCompiler::Done;
    int made = 0;
    std::vector<QString> periods;
    struct YearsCompiler : FakeCompiler
    {
        using FakeCompiler::FakeCompiler;
        std::vector<long>* years = nullptr;
        // Notes the years before the base class answers, since that answer may be an exception.
        int CompileWithProgress(const std::vector<int>& vars, CVantrelSet* set) override
        {
            years->push_back(set->m_StartYear);
            years->push_back(set->m_EndYear);
            return FakeCompiler::CompileWithProgress(vars, set);
        }
    };
    bool fd = true;
    SetClimCompilerFactory([&](Database*) {
        // Each accepted command makes two compilers, so even numbers are the main compile and
        // succeed, while odd ones are the year-to-date compile and answer as the test has set.
        auto c = std::make_unique<YearsCompiler>(made++ % 2 == 0 ? FakeCompiler::Done : second, &periods, &fd);
        c->years = &years;
        return c;
    });

    view->OnPocketCard();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(hadYearToDate);
    EXPECT_FALSE(fd); // the year-to-date compile builds no fire days
    EXPECT_EQ(years, (std::vector<long>{1992, 1998, thisYear, thisYear}));
    view->m_pSet->Requery();
    // Unlike the daily listing and the projections, this command leaves "1" stored.
    EXPECT_EQ(view->m_pSet->m_PeriodLength, "1"); // stays
    EXPECT_EQ(view->m_pSet->m_StartYear, 1992);
    EXPECT_EQ(view->m_pSet->m_EndYear, 1998);

    second = FakeCompiler::Throws;
    EXPECT_THROW(view->OnPocketCard(), std::runtime_error);
    second = FakeCompiler::Failed;
    view->OnPocketCard();
    // The window opens only if both compiles succeed, so the throwing and the failing second
    // compile add nothing.
    EXPECT_EQ(shown, 1);
    view->m_pSet->Requery();
    EXPECT_EQ(view->m_pSet->m_StartYear, 1992);
    EXPECT_EQ(view->m_pSet->m_EndYear, 1998);

    ok = false;
    view->OnPocketCard();
    // Three accepted calls with two compilers each make six; the cancelled one makes none.
    EXPECT_EQ(made, 6);
}

// Covers the summary for the working set, with its saved run and result messages, and the general
// one, with its own range of years.
TEST_F(MainViewCommandsTest, FireSummariesSaveTheirRunAndSpeakTheirResults)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    Database* db = view->m_pSet->m_pDatabase;
    db->ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 1"));
    bool sheetOk = false;
    std::vector<QString> captions;
    std::vector<std::pair<int, int>> sheetYears;
    GetMainViewHooks().runFireQuerySheet = [&](QWidget*, const QString& caption, Database*, const QString&,
                                               int* start, int* end, CVantrelSet*) {
        captions.push_back(caption);
        // The pointers are null for the working set's summary, which already has its years. The
        // general summary passes its proposed years, which are noted before being replaced by a
        // range in the wrong order.
        if (start) {
            sheetYears.push_back({*start, *end});
            *start = 2010;
            *end = 1995;
        }
        return sheetOk;
    };
    int result = 0;
    std::vector<QString> keys;
    GetMainViewHooks().runWorkingSetFireSummary = [&](QWidget*, Database*, CVantrelSet*, const QString& key) {
        keys.push_back(key);
        return result;
    };
    std::vector<QString> filters;
    GetMainViewHooks().runGeneralFireSummary = [&](QWidget*, Database*, const QString& filter) {
        filters.push_back(filter);
        return result;
    };

    view->OnFiresSummaryWorkingSet(); // cancelled sheet: the run stays
    EXPECT_EQ(QueryInt(db, QStringLiteral("SELECT COUNT(*) FROM vtlRuns")), 1);
    EXPECT_TRUE(keys.empty());
    sheetOk = true;
    struct Case { int result; QString message; };
    // Zero is silent and -1 means cancelled. A positive result picks a message by position, one
    // less than its value: 1 takes entry 0 and 2 takes entry 1.
    const Case cases[] = {{0, QString()}, {-1, kFireSummaryCancelled}, {1, g_strFireFilterMessages[0]},
                          {2, g_strFireFilterMessages[1]}};
    for (const Case& c : cases) {
        m_boxes.clear();
        result = c.result;
        view->OnFiresSummaryWorkingSet();
        // No box counts as an empty text, so one comparison covers the silent case too.
        EXPECT_EQ(m_boxes.empty() ? QString() : m_boxes.back().text, c.message) << c.result;
    }
    Choose(view, QStringLiteral("SIG - O'Hara"));
    result = 0;
    view->OnFiresSummaryWorkingSet();
    EXPECT_EQ(captions.front(), "Select Fires for Summary for Station 1234");
    EXPECT_EQ(captions.back(), "Select Fires for Summary for SIG - O'Hara");

    // The general summary checks nothing, and swaps years chosen backwards.
    view->m_pStartYear->setText(QString());
    view->OnFiresSummaryGeneral();
    ASSERT_EQ(sheetYears.size(), 1u);
    // The sheet is offered 1900 to the current year, not the working set's range.
    EXPECT_EQ(sheetYears[0], std::make_pair(1900, QDate::currentDate().year()));
    // 2010 and 1995 came back from the sheet, and the filter has them in ascending order.
    EXPECT_EQ(filters, std::vector<QString>{"(Year([Discovery]) >= 1995 and Year([Discovery]) <= 2010)"});
}

// The quote in the SIG's name has to survive the filters of both record sets.
TEST_F(MainViewCommandsTest, KeyedDialogsGetTheirRowsWithQuotedNames)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    Database* db = view->m_pSet->m_pDatabase;
    // Inserted as 2 before 1 and mixed with another key, so the expected {1, 2} proves both the
    // sorting and the filter.
    db->ExecuteSQL(QStringLiteral("INSERT INTO vtlDailyEvents (SIG_Station, [Row]) VALUES "
                                  "('SIG - O''Hara', 2), ('SIG - O''Hara', 1), ('1234', 1)"));
    db->ExecuteSQL(QStringLiteral("INSERT INTO vtlTerm (SIG_Station) VALUES ('SIG - O''Hara'), ('1234')"));
    Choose(view, QStringLiteral("SIG - O'Hara"));
    std::vector<long> rows;
    GetMainViewHooks().runEventLocator = [&](QWidget*, CVantrelSet*, CVTLDailyEventsSet* set) {
        for (; !set->IsEOF(); set->MoveNext())
            rows.push_back(set->m_Row);
    };
    std::vector<std::pair<long, int>> terms;
    GetMainViewHooks().runTermsDialog = [&](QWidget*, CTermsSet* set, const QString&, int mode, CVantrelSet*) {
        terms.push_back({set->GetRecordCount(), mode});
    };
    view->OnEventLocator();
    view->OnTerms(false);
    view->OnTerms(true);
    EXPECT_EQ(rows, (std::vector<long>{1, 2}));
    // False gives only the current key's row, with mode 0; true gives the rows of both keys, with
    // mode 1.
    EXPECT_EQ(terms, (std::vector<std::pair<long, int>>{{1, 0}, {2, 1}}));
}

// With empty tables each batch command answers with a message box in place of its dialog, and
// saving on deactivation has to be on again afterwards.
TEST_F(MainViewCommandsTest, BatchCommandsSpeakOnEmptyTablesAndKeepSaveOnDeactivate)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    Database* db = view->m_pSet->m_pDatabase;
    int dialogs = 0;
    GetMainViewHooks().runRunRestoreDialog = [&](QWidget*, CRunSaveViewSet*, CVantrelSet*) {
        ++dialogs;
        return false;
    };
    GetMainViewHooks().runBatchManageDialog = [&](QWidget*, CBatchSet*, CVantrelSet*) { ++dialogs; };
    GetMainViewHooks().runBatchCreateDialog = [&](QWidget*, CVantrelSet*, CRunSaveViewSet*, CRunsSet*) {
        ++dialogs;
    };
    int savedOn = -1;
    bool maintenanceOk = true;
    GetMainViewHooks().runSavedRunMaintenance = [&](QWidget*, Database* d, CVantrelSet*, int on) {
        savedOn = on;
        // Changes the stored switch behind the document's back, so the test can see whether the
        // document reads it again after the dialog.
        d->ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 0"));
        return maintenanceOk;
    };
    view->OnBatchRestoreRun();
    view->OnBatchManage();
    view->OnBatchCreate();
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(m_boxes.size(), 3u);
    EXPECT_EQ(m_boxes[0].text, kNoMatchingRecords);
    EXPECT_EQ(m_boxes[1].text, kNoBatches);
    EXPECT_EQ(m_boxes[2].text, NoRunsText(kNoRunsForBatch, db));
    EXPECT_EQ(view->m_bSaveOnDeactivate, 1);

    auto* doc = qobject_cast<CProjectDoc*>(view->GetDocument());
    // Set in memory only; the 1 that reaches the hook shows that the command takes the document's
    // value.
    doc->Project().m_bRunSaveOn = 1;
    view->OnBatchSavedRunMaintenance();
    EXPECT_EQ(savedOn, 1); // the document's switch written first
    EXPECT_EQ(doc->Project().m_bRunSaveOn, 0);
    EXPECT_EQ(view->m_bSaveOnDeactivate, 1);

    // With a saved run and a batch the dialogs open.
    db->ExecuteSQL(QStringLiteral("INSERT INTO vtlRuns (runID) VALUES (1)"));
    db->ExecuteSQL(QStringLiteral("INSERT INTO vtlRunDescription (runID) VALUES (1)"));
    db->ExecuteSQL(QStringLiteral("INSERT INTO vtlBatch (batchID) VALUES (1)"));
    view->OnBatchRestoreRun();
    view->OnBatchManage();
    view->OnBatchCreate();
    // All three hooks raise the same counter, so this is one dialog for each command.
    EXPECT_EQ(dialogs, 3);
}

// After a restore the form must show the run's years, because the next command writes the form
// back; a form still showing 1992 and 1998 would overwrite what was restored.
TEST_F(MainViewCommandsTest, ARestoredRunKeepsItsYearsThroughTheNextCommand)
{
    CVantrelView* view = Open();
    ASSERT_NE(view, nullptr);
    Database* db = view->m_pSet->m_pDatabase;
    db->ExecuteSQL(QStringLiteral("INSERT INTO vtlRuns (runID) VALUES (1)"));
    db->ExecuteSQL(QStringLiteral("INSERT INTO vtlRunDescription (runID) VALUES (1)"));
    // The run was of the station's last year only (its data run 1990-2000).
    GetMainViewHooks().runRunRestoreDialog = [](QWidget*, CRunSaveViewSet*, CVantrelSet* ws) {
        // Changes the working set's row as a restore does, and the true returned tells the command
        // that a run was restored. Start and end are the same year, at the upper edge of the data.
        ws->Edit();
        ws->m_StartYear = 2000;
        ws->m_EndYear = 2000;
        ws->Update();
        return true;
    };
    view->OnBatchRestoreRun();
    EXPECT_EQ(view->m_pStartYear->text(), QStringLiteral("2000"));
    EXPECT_EQ(view->m_pEndYear->text(), QStringLiteral("2000"));
    // A following command writes the form back.
    ASSERT_TRUE(view->OnFileSave());
    // Read from the table itself, so this shows what the save wrote and not what the record set
    // still holds.
    EXPECT_EQ(QueryInt(db, QStringLiteral("SELECT StartYear FROM vtlDescription")), 2000);
    EXPECT_EQ(QueryInt(db, QStringLiteral("SELECT EndYear FROM vtlDescription")), 2000);
}
