// The monkey let loose on the dialogs that hold grids, over a small project.
#include "shell/ShellFixture.h"
#include "support/one_day_station.h"

#include "batch/ui/CBatchManageDialog.h"
#include "batch/ui/CRunRestoreDialog.h"
#include "database/CBatchSet.h"
#include "database/CPocketCardSet.h"
#include "database/CRunSaveViewSet.h"
#include "database/CStatCauseSet.h"
#include "database/CVantrelSet.h"
#include "fireanalysis/ui/CauseCodeDialogs.h"
#include "hourly/ui/CEventLocatorDialog.h"
#include "monkey.h"
#include "platform/db/Database.h"
#include "season/ui/CPProbDialog.h"
#include "season/ui/CPocketCardDialog.h"
#include "season/ui/CTermDatesDialog.h"
#include "season/ui/CTermProbabilitiesDialog.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>
#include <memory>

namespace {

// One station with a day of hourly weather, the working set on it.
class DialogMonkeyTest : public onedaystation::OneDayStationTest
{
protected:
    void SetUp() override
    {
        // Calls ShellTest's SetUp by name, so a SetUp that OneDayStationTest may have is passed
        // over, and the steps below build the project themselves. The rows go in before
        // OpenWorkingSet, so the working set opens on a filled project.
        ShellTest::SetUp();
        Start();
        m_db.Open(MakeProject(QStringLiteral("monkey.vtdb")));
        onedaystation::AddStationDay(m_db);
        // Two saved runs in a batch.
        for (int id = 1; id <= 2; ++id) {
            // The id fills both texts: run 2 becomes "run 2", created on 2024/01/02. The fixed 0
            // before the day suits one-digit ids only.
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO vtlRuns (runID, Description, CreatedOn) VALUES (?, ?, ?)"),
                            {id, QStringLiteral("run %1").arg(id), QStringLiteral("2024/01/0%1-10:00:00").arg(id)});
            // Each run needs this second row too: the run restore case joins the two tables on
            // runID, and a run without a description would drop out of its grid.
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO vtlRunDescription (runID, SIG_Station, StartYear, EndYear, "
                                           "StartMonth, EndMonth, StartDay, EndDay) "
                                           "VALUES (?, 'ST1', 2010, 2010, 'June', 'July', 1, 31)"),
                            {id});
            m_db.ExecuteSQL(QStringLiteral("INSERT INTO vtlBatchRuns (batchID, runID) VALUES (1, ?)"), {id});
        }
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO vtlBatch (batchID, Description, CreatedOn) "
                                       "VALUES (1, 'Batch 1', '2024/01/02-00:00:00')"),
                        {});
        // A term with dates of three years and two key probabilities.
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTerm (TermID, SIG_Station, Name, StartDate) "
                                       "VALUES (1, 'ST1', 'x', '1985-01-01 00:00:00')"));
        // The middle year has a NULL date and an empty comment, so the term dates dialog also
        // meets a year without a date.
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTermDates (TermID, Year, Date, Comment) VALUES "
                                       "(1, 2008, '2008-10-01 00:00:00', 'a'), (1, 2009, NULL, ''), "
                                       "(1, 2010, '2010-10-05 00:00:00', 'c')"));
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTermPercentiles (TermID, Percentile) VALUES (1, 0.3), (1, 0.1)"));
        OpenWorkingSet();
    }
};

// What a dialog works on and must outlive it.
using Keep = std::vector<std::shared_ptr<void>>;

// Opens a recordset, whole or by the given SQL, and parks it in keep. The dialogs take the raw
// pointer, which holds good until keep is cleared; shared_ptr<void> still destroys the set as its
// real type.
template <class Set> Set* Opened(Keep& keep, Database* db, const QString& sql = QString())
{
    auto set = std::make_shared<Set>(db);
    if (sql.isEmpty())
        set->Open();
    else
        set->Open(Recordset::dynaset, sql);
    keep.push_back(set);
    return set.get();
}

struct DialogCase
{
    const char* name;
    std::function<std::unique_ptr<QDialog>(CMainFrame* main, Database* db, CVantrelSet* ws, Keep& keep)> make;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// DialogCase; failures then show the name instead of the raw bytes of the struct.
void PrintTo(const DialogCase& c, std::ostream* os)
{
    *os << c.name;
}

class DialogMonkey : public DialogMonkeyTest, public testing::WithParamInterface<DialogCase>
{
};

// The lambdas run only inside the test, not when this table is initialised, so they may use the
// main window and database. One may be called many times in a test and must build a new dialog
// each time.
const DialogCase kDialogs[] = {
    {"daily event locator criteria",
     [](CMainFrame* main, Database*, CVantrelSet* ws, Keep&) {
         auto dlg = std::make_unique<CEventLocatorDialog>(main, ws);
         dlg->OnLoadDefaults();
         return dlg;
     }},
    {"hourly event locator criteria",
     [](CMainFrame* main, Database*, CVantrelSet* ws, Keep&) {
         auto dlg = std::make_unique<CHourlyEventLocatorDlg>(main, ws);
         dlg->OnLoadDefaults();
         return dlg;
     }},
    {"probability classes",
     [](CMainFrame* main, Database*, CVantrelSet* ws, Keep&) { return std::make_unique<CPProbDialog>(main, ws); }},
    {"key probabilities",
     [](CMainFrame* main, Database* db, CVantrelSet*, Keep&) {
         // Term 1 is the one SetUp inserts, with its two percentiles.
         return std::make_unique<CTermProbabilitiesDialog>(main, db, 1);
     }},
    {"term dates",
     [](CMainFrame* main, Database* db, CVantrelSet* ws, Keep&) {
         return std::make_unique<CTermDatesDialog>(main, 1, db, ws);
     }},
    {"pocket card fires",
     [](CMainFrame* main, Database* db, CVantrelSet* ws, Keep& keep) {
         // The dialog gets only a raw pointer to the card, so keep must own it for as long as the
         // dialog lives.
         auto card = std::make_shared<CPocketCardSet>(db);
         card->LoadOrDefault(ws->m_SIGStation);
         keep.push_back(card);
         return std::make_unique<CPocketCardDialog>(main, ws, card.get());
     }},
    {"cause codes",
     [](CMainFrame* main, Database* db, CVantrelSet*, Keep& keep) {
         return std::make_unique<CStatCauseDialog>(main, Opened<CStatCauseSet>(keep, db));
     }},
    {"batch management",
     [](CMainFrame* main, Database* db, CVantrelSet* ws, Keep& keep) {
         return std::make_unique<CBatchManageDialog>(main, Opened<CBatchSet>(keep, db), ws);
     }},
    {"run restore",
     [](CMainFrame* main, Database* db, CVantrelSet* ws, Keep& keep) {
         const QString joined = QStringLiteral("SELECT * FROM vtlRuns, vtlRunDescription "
                                               "WHERE vtlRuns.runID = vtlRunDescription.runID ORDER BY vtlRuns.runID");
         return std::make_unique<CRunRestoreDialog>(main, Opened<CRunSaveViewSet>(keep, db, joined), ws);
     }},
};

} // namespace

TEST_P(DialogMonkey, KeysAndClicksNeverBreakTheDialog)
{
    for (unsigned seed : monkey::Seeds()) {
        // One monkey serves all rounds of a seed, so its actions add up over the dialogs made
        // again, and the replay covers them all.
        monkey::Monkey m(QLatin1String(GetParam().name), seed);
        Keep keep;
        // Two answers stand ready for the first round only; they are cleared after it.
        m_answers = {IDYES, IDYES};
        // A dialog that deletes itself on close is not ours to delete; once
        // gone it is made again until the actions are spent.
        for (int round = 0; round < 50 && m.Actions().size() < monkey::Steps(); ++round) {
            std::unique_ptr<QDialog> dialog = GetParam().make(Main(), &m_db, m_ws.get(), keep);
            // Turns null by itself when the dialog is deleted, which tells the code below whether
            // it is still there.
            QPointer<QDialog> alive(dialog.get());
            if (dialog->testAttribute(Qt::WA_DeleteOnClose))
                dialog.release();
            m.RunUntilSpent(alive, monkey::Steps());
            m_answers.clear();
            // An empty unique_ptr means ownership was released above. If the dialog is still open
            // it is deleted here, and if it has gone, deleting null does nothing. A dialog still
            // owned goes at the end of the round.
            if (!dialog)
                delete alive.data();
        }
        // Cleared only after the last round, when no dialog is left that could point into these
        // sets.
        keep.clear();
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            w->close();
        Flush();
        EXPECT_GE(m.Actions().size(), 1) << m.Replay().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogMonkey, testing::ValuesIn(kDialogs),
                         [](const testing::TestParamInfo<DialogCase>& info) {
                             // Test names may not hold spaces: "term dates" becomes term_dates.
                             // The names must also stay distinct from one another.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ')
                                     c = '_';
                             return n;
                         });
