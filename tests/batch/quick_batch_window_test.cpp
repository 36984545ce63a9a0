/*
 * Drives the interactive batch through its real window classes: the list of stations to pick from,
 * the tree of items and variables, the 14 report tabs, the option dialogs and saving. Window
 * compiles a CQuickBatch document and joins a frame to it; a click in the tree or a change of tab
 * then replaces the frame's report view, which the tests read back. Many checks compare the
 * project's tables, file or folder before and after a look, since showing a report must store
 * nothing. The project has to be filled before Window is built, because the weather is compiled in
 * its constructor.
 */
#include "climatology/clim_fixture.h"
#include "july_fires.h"

#include "batch/CQuickBatchHolder.h"
#include "batch/QuickBatchOutput.h"
#include "batch/ui/CBatchOutputFrame.h"
#include "batch/ui/CQuickBatchDialogs.h"
#include "climatology/CClimAnalysis.h"
#include "climatology/VariableTables.h"
#include "database/CFireOptionsSet.h"
#include "database/ProjectFolder.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/CFireSummary.h"
#include "fireanalysis/ui/FireSummaryWindows.h"
#include "output/ui/CGraphView.h"
#include "output/ui/CRichCtrlView.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/FileDialog.h"
#include "season/ui/CPocketCardDialog.h"
#include "season/ui/PocketCardWindows.h"
#include "support/file_size_limit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTreeWidget>

#include <sqlite3.h>

#include <functional>
#include <mutex>
#include <string>

using climtest::Project;

namespace {

// A NULL place reads as 0 here, the same as "not listed". ListingOrder writes NULL as "-" and so
// tells the two apart.
int DailyList(Project& p, int varID)
{
    return p.db()->QueryValue(QStringLiteral("SELECT [Daily List] FROM [vtlClimateOptions] WHERE [VarID] = ?"), {varID})
        .toInt();
}

// Every variable's stored place in the daily listing.
QString ListingOrder(Project& p)
{
    // The inner SELECT sorts the rows, because GROUP_CONCAT joins them in the order it receives
    // them. The result looks like "1=2,2=0,3=5", so a changed place of one variable changes the
    // string.
    return p.db()
        ->QueryValue(QStringLiteral("SELECT GROUP_CONCAT([VarID] || '=' || IFNULL([Daily List], '-'), ',') "
                                    "FROM (SELECT * FROM [vtlClimateOptions] ORDER BY [VarID])"),
                     {})
        .toString();
}

int OptionType(Project& p, int varID)
{
    return p.db()->QueryValue(QStringLiteral("SELECT [OptionType] FROM [vtlClimateOptions] WHERE [VarID] = ?"), {varID})
        .toInt();
}

int QuickBatchRows(Project& p)
{
    return p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlDescription] WHERE [Description] = ?"),
                              {QStringLiteral("Quick Batch")})
        .toInt();
}

// Compares whole texts over all prompts since m_shown was last cleared, so a test that expects a
// new message must clear the list first.
bool Shown(Project& p, const QString& text)
{
    for (const auto& shown : p.prompt.m_shown)
        if (shown.text == text)
            return true;
    return false;
}

// A station with weather and user values, a SIG of it, and a station with
// user values only.
void PickProject(Project& p, bool withUserValues = true)
{
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.Station(QStringLiteral("ST2"), QStringLiteral("Beta"));
    p.Daily(QStringLiteral("ST1"), 2003, 6, 1, 60, 20);
    p.Insert("vtlSIGS", {{"SIG", QStringLiteral("Ridge")}, {"DESCRIPTION", QStringLiteral("Ridge group")}});
    p.Member(QStringLiteral("Ridge"), QStringLiteral("ST1"), 1.0);
    if (!withUserValues)
        return;
    // The table is created here only, so a project made with withUserValues false lacks it
    // altogether and does not merely have it empty.
    p.db()->ExecuteSQL(QStringLiteral("CREATE TABLE [vtlUserVals] ([StationID] CHAR(6),[ObsDate] DATETIME)"));
    p.Insert("vtlUserVals", {{"StationID", QStringLiteral("ST2")}, {"ObsDate", QStringLiteral("2003-06-01 00:00:00")}});
    // ST1 has weather too, so it qualifies for the pick list twice over and must still appear in
    // it once.
    p.Insert("vtlUserVals", {{"StationID", QStringLiteral("ST1")}, {"ObsDate", QStringLiteral("2003-06-01 00:00:00")}});
}

// The window of an interactive batch of ST1 and SIG Ridge, compiled. Its
// reports are made in the project's folder, as with a project opened in the
// program: never in the working folder, which other test processes share.
struct Window
{
    explicit Window(Project& p, const QStringList& ids = {QStringLiteral("ST1"), QStringLiteral("SIG - Ridge")})
        : db(p.db())
    {
        // Set before anything else, because OnInitialUpdate at the end of this constructor already
        // makes the first report. The data must be compiled before the frame is created, since the
        // tree is filled from the holders.
        SetProjectFolder(db, p.Folder());
        doc = new CQuickBatch;
        doc->Setup(p.db(), p.ws.get(), ids);
        EXPECT_TRUE(doc->Data()->CompileData(nullptr));
        frame = new CBatchOutputFrame;
        EXPECT_TRUE(frame->OnCreateClient(doc, nullptr));
        frame->TreeView()->OnInitialUpdate();
    }
    ~Window()
    {
        // The frame goes first, as its views work on the document. Deleting the document then ends
        // the holders, which delete their rows through the database, so the project must outlive
        // the window.
        delete frame;
        delete doc;
        SetProjectFolder(db, QString());
    }
    QTreeWidget* Tree() const { return frame->TreeView()->Tree(); }
    QString PaneText() const
    {
        // The marker keeps a graph or card pane apart from a text pane that is empty, which some
        // fire tabs show when there are no fires.
        auto* text = qobject_cast<CRichCtrlView*>(frame->ReportView());
        return text ? text->GetEditCtrl()->toPlainText() : QStringLiteral("<not text>");
    }
    // QTabBar signals a change of index only, so picking the tab already shown does nothing. A
    // test that wants a report made again has to pick another tab in between.
    void Pick(int tab) const { frame->TabView()->Tabs()->setCurrentIndex(tab); }
    // The variable node of an item.
    QTreeWidgetItem* Variable(int item, int varIndex) const
    {
        // The tree has four levels: one root, the items, their groups and the variables. UserRole
        // + 2 holds the variable's index, which is its VarID - 1, so index 2 finds VarID 3. The
        // group need not be known.
        QTreeWidgetItem* node = Tree()->topLevelItem(0)->child(item);
        for (int g = 0; g < node->childCount(); ++g)
            for (int v = 0; v < node->child(g)->childCount(); ++v)
                if (node->child(g)->child(v)->data(0, Qt::UserRole + 2).toInt() == varIndex)
                    return node->child(g)->child(v);
        return nullptr;
    }

    Database* db;
    CQuickBatch* doc;
    CBatchOutputFrame* frame;
};

void ManyYears(Project& p)
{
    PickProject(p);
    // One transaction holds the 80 daily rows, which spares a commit for each.
    Transaction t(*p.db());
    for (int y = 2001; y <= 2004; ++y)
        for (int d = 1; d <= 20; ++d)
            p.Daily(QStringLiteral("ST1"), y, 7, d, 60 + d, 30 - d, 5 + d % 4, d % 5 == 0 ? 0.2 : 0.0);
    t.Commit();
    p.ws->Edit();
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2004, "July", 1, "July", 31, "1");
    p.ws->Update();
}

// A fire of ST1's unit, North Unit, in July of each year 2001 to 2004, of 12
// acres or as given by year.
void NorthUnitFires(Project& p, const std::function<double(int)>& acres = [](int) { return 12.0; })
{
    p.Insert("FireUnits", {{"UnitID", 7}, {"RegionID", 1}, {"Name", QStringLiteral("North Unit")}});
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("ST1")}, {"UnitID", 7}});
    for (int y = 2001; y <= 2004; ++y)
        p.Insert("Fires", {{"FireNumber", QStringLiteral("F%1").arg(y)},
                           {"Discovery", QStringLiteral("%1-07-%2 13:00:00").arg(y).arg(3 + y % 4 * 4)},
                           {"TotalAcres", acres(y)},
                           {"StatisticalCause", 1},
                           {"AgencyID", 1},
                           {"UnitID", 7}});
}

} // namespace

TEST(QuickBatchPick, StationsWithWeatherThenSigsThenUserValueStations)
{
    {
        // A project without user values lists the rest.
        Project bare;
        // Leaves ST1 and the SIG. ST2 is absent because it has user values but no weather.
        PickProject(bare, false);
        EXPECT_EQ(QuickBatchPickRows(*bare.db()).size(), 2u);
    }
    Project p;
    PickProject(p);
    const std::vector<QuickBatchPick> rows = QuickBatchPickRows(*p.db());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, QStringLiteral("ST1"));
    EXPECT_EQ(rows[0].name, QStringLiteral("Alpha"));
    EXPECT_EQ(rows[1].id, QStringLiteral("SIG - Ridge"));
    EXPECT_EQ(rows[1].name, QStringLiteral("Ridge group"));
    EXPECT_EQ(rows[2].id, QStringLiteral("ST2")); // ST1 is listed once
    EXPECT_EQ(rows[2].name, QStringLiteral("Beta"));
}

TEST(QuickBatchPick, RunNeedsATickAndTakesTheIdsInRowOrder)
{
    Project p;
    PickProject(p);
    CQuickBatchDialog dialog(nullptr, p.db(), p.ws.get());
    ASSERT_EQ(dialog.m_pGrid->rowCount(), 3);
    // Nothing is ticked, so accept shows the message and does not end the dialog. The result is
    // still Rejected, and no holder row has been made.
    dialog.accept();
    EXPECT_TRUE(Shown(p, QStringLiteral("No stations selected!")));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(QuickBatchRows(p), 0);

    // Ticked from the bottom up, so ids taken in the order of ticking would come out reversed.
    dialog.m_pGrid->item(2, 0)->setCheckState(Qt::Checked);
    dialog.m_pGrid->item(1, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(dialog.CheckedIds(), (QStringList{QStringLiteral("SIG - Ridge"), QStringLiteral("ST2")}));
    EXPECT_EQ(QuickBatchTitle(dialog.CheckedIds()), QStringLiteral("Interactive Batch - SIG - Ridge,ST2"));
}

// The listing tab shows the variable looked at as its last column when the
// listing lacks it, for that look only: the stored order stays as it was.
TEST(QuickBatchDailyListing, AVariableNotListedIsShownLastAndNothingIsStored)
{
    struct Case
    {
        int shownVarID;
        std::vector<int> columns; // VarIDs, in order
    };
    // VarID 1 listed second, VarID 3 listed fifth, the rest not listed.
    const Case cases[] = {{2, {1, 3, 2}}, {1, {1, 3}}, {3, {1, 3}}};
    const auto heading = [](int varID) { return QString::fromLatin1(kVariableShortNames[varID - 1]).trimmed(); };
    for (const Case& c : cases) {
        Project p;
        ManyYears(p);
        // Clears all places first, so that VarIDs 1 and 3 are the only ones listed whatever the
        // fixture starts with.
        p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 0"), {});
        p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 2 WHERE [VarID] = 1"), {});
        p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 5 WHERE [VarID] = 3"), {});
        const QString stored = ListingOrder(p);
        Window w(p, {QStringLiteral("ST1")});
        w.frame->TreeView()->OnNodeClicked(w.Variable(0, c.shownVarID - 1), false, {});
        w.Pick(7);
        const QString text = w.PaneText();
        // Finds the heading line by its first word at the start of a line. The + 1 steps over the
        // line break, and the cut ends at the next one. Splitting at blanks without empty parts
        // removes the padding between columns.
        const qsizetype at = text.indexOf(QStringLiteral("\nDATE"));
        ASSERT_GE(at, 0) << text.toStdString();
        const QStringList columns =
            text.mid(at + 1, text.indexOf(QLatin1Char('\n'), at + 1) - at - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList expected{QStringLiteral("DATE")};
        for (int varID : c.columns)
            expected << heading(varID);
        EXPECT_EQ(columns, expected) << c.shownVarID;
        EXPECT_EQ(ListingOrder(p), stored) << c.shownVarID;
    }
}

TEST(QuickBatchTree, ItemsWithTheirGroupsAndEveryVariableUnderItsOptionType)
{
    // Groups are numbered as they stand in the tree: types 0 and 4 go under Weather, 1 under NFDRS
    // and 3 under CFFDRS.
    EXPECT_EQ(QuickBatchGroupOf(0), 0);
    EXPECT_EQ(QuickBatchGroupOf(4), 0);
    EXPECT_EQ(QuickBatchGroupOf(1), 1);
    EXPECT_EQ(QuickBatchGroupOf(3), 2);

    Project p;
    ManyYears(p);
    Window w(p);
    ASSERT_EQ(w.Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = w.Tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("SIG/Station"));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("ST1 - Alpha"));
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("SIG - Ridge"));
    const char* groups[] = {"Weather", "NFDRS", "CFFDRS"};
    const std::vector<int>& varIDs = w.doc->Data()->m_holders[0]->Raw().m_nVarIDs;
    int listed = 0;
    for (int item = 0; item < 2; ++item) {
        QTreeWidgetItem* node = root->child(item);
        ASSERT_EQ(node->childCount(), 3);
        for (int g = 0; g < 3; ++g) {
            EXPECT_EQ(node->child(g)->text(0), QString::fromLatin1(groups[g]));
            for (int v = 0; v < node->child(g)->childCount(); ++v) {
                // The node stores an index from 0, while vtlClimateOptions goes by VarID, hence
                // the + 1.
                const int varID = node->child(g)->child(v)->data(0, Qt::UserRole + 2).toInt() + 1;
                EXPECT_EQ(QuickBatchGroupOf(OptionType(p, varID)), g) << varID;
                ++listed;
            }
        }
    }
    // Both items must show as many nodes as there are compiled variables. The loop above checks
    // only nodes that exist, so a variable absent from the tree would be noticed here alone.
    EXPECT_EQ(listed, 2 * int(varIDs.size()));
    // The last holder is the one shown first, on the first tab.
    EXPECT_EQ(w.doc->Data()->m_pCurrent, w.doc->Data()->m_holders[1].get());
    EXPECT_TRUE(w.PaneText().contains(QStringLiteral("Statistical Summary"))) << w.PaneText().toStdString() << (p.prompt.m_shown.empty() ? std::string() : p.prompt.m_shown.back().text.toStdString());
}

TEST(QuickBatchTree, ClicksSelectItemsAndVariablesHeadingsDoNothing)
{
    Project p;
    ManyYears(p);
    Window w(p);
    CQuickBatchData& data = *w.doc->Data();
    QTreeWidgetItem* root = w.Tree()->topLevelItem(0);
    CClimAnalysis* engine = data.m_pAnalysis.get();

    // The root and a group carry no item or variable to select, so the engine and the variable
    // index must stay as they are.
    w.frame->TreeView()->OnNodeClicked(root, false, {});
    w.frame->TreeView()->OnNodeClicked(root->child(1)->child(0), false, {});
    EXPECT_EQ(data.m_pAnalysis.get(), engine);
    EXPECT_EQ(data.m_nVariable, 0);

    // The current item again keeps its engine; a variable node selects.
    w.frame->TreeView()->OnNodeClicked(root->child(1), false, {});
    EXPECT_EQ(data.m_pAnalysis.get(), engine);
    // This node belongs to the other item, so holder and variable change in one click and an
    // engine is built for ST1. The pointer kept in engine may dangle from here on and is not used
    // again.
    w.frame->TreeView()->OnNodeClicked(w.Variable(0, 2), false, {});
    EXPECT_EQ(data.m_pCurrent, data.m_holders[0].get());
    EXPECT_EQ(data.m_nVariable, 2);
    EXPECT_NE(data.m_pAnalysis, nullptr);
    EXPECT_TRUE(w.PaneText().contains(QStringLiteral("ST1"))) << w.PaneText().toStdString();
}

TEST(QuickBatchTabs, EachTabShowsItsReportAndTheListingStoresNothing)
{
    Project p;
    ManyYears(p);
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 0"), {});
    // VarID 2 is listed and VarID 1, the variable shown at first, is not. The listing tab
    // therefore has to add a column for VarID 1 without storing a place for it.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 1 WHERE [VarID] = 2"), {});
    Window w(p, {QStringLiteral("ST1")});

    w.Pick(5);
    EXPECT_EQ(w.doc->Data()->m_nTab, 5);
    const QString count = w.PaneText();
    w.Pick(1);
    EXPECT_NE(qobject_cast<CGraphView*>(w.frame->ReportView()), nullptr);
    w.Pick(7);
    // Compares with the text of tab 5, so a pane that was not replaced would fail.
    EXPECT_NE(w.PaneText(), count);
    EXPECT_EQ(DailyList(p, 1), 0);
    EXPECT_EQ(DailyList(p, 2), 1);
    // Shown again: still nothing changes.
    w.Pick(0);
    w.Pick(7);
    EXPECT_EQ(DailyList(p, 1), 0);
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlClimateOptions] WHERE [Daily List] > 0"), {})
                  .toInt(),
              1);

    // Without fires every fire analysis tab says so, every time.
    for (int tab : {9, 13, 12}) {
        // Cleared for each tab, so the message must come anew and cannot be the one left by the
        // tab before.
        p.prompt.m_shown.clear();
        w.Pick(tab);
        EXPECT_TRUE(Shown(p, QStringLiteral("No Fires, deal with it..."))) << tab;
        EXPECT_EQ(w.PaneText(), QString()) << tab;
    }
    EXPECT_EQ(w.doc->m_pFireStats, nullptr);
}

// Looking stores nothing: every tab of every kind of variable, with fires,
// leaves the project file byte for byte as it was after the compile.
TEST(QuickBatchTabs, ClickingEveryTabLeavesTheProjectFileAsItWas)
{
    Project p;
    ManyYears(p);
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 0"), {});
    NorthUnitFires(p);
    const QString path = p.db()->GetDatabaseName();
    const auto hash = [&path] {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
    };
    Window w(p, {QStringLiteral("ST1")});
    // Taken after the window is built, because compiling adds the holder's row to the file.
    const std::string before = hash();
    const int tabs = w.frame->TabView()->Tabs()->count();
    // Pins the number of tabs, since other tests address them by fixed numbers from 0 to 13.
    ASSERT_EQ(tabs, 14);
    // The second pass shows reports that were made once already. With 3 variables and 14 tabs, the
    // two passes compare the file 84 times. Index 8 is the precipitation amount, which has report
    // parts of its own, and 12 is ERC.
    for (int pass = 0; pass < 2; ++pass)
        for (const int varIndex : {0, 8, 12}) {
            w.frame->TreeView()->OnNodeClicked(w.Variable(0, varIndex), false, {});
            for (int tab = 0; tab < tabs; ++tab) {
                w.Pick(tab);
                EXPECT_EQ(hash(), before) << "pass " << pass << " variable " << varIndex << " tab " << tab;
            }
        }
}

TEST(QuickBatchTabs, AGraphTabScrollsAndLeavesNoScrollerBehind)
{
    Project p;
    ManyYears(p);
    Window w(p, {QStringLiteral("ST1")});

    w.Pick(1);
    auto* graph = qobject_cast<CGraphView*>(w.frame->ReportView());
    ASSERT_NE(graph, nullptr);
    // The graph sits inside a scroller, which PaneOf finds from the graph. findChildren searches
    // all levels below the frame, so the count of 1 includes scrollers left by earlier panes.
    EXPECT_NE(qobject_cast<DrawingScroller*>(DrawingScroller::PaneOf(graph)), nullptr);
    EXPECT_EQ(w.frame->findChildren<DrawingScroller*>().size(), 1);
    // A text tab in its place takes the scroller away with the graph.
    w.Pick(5);
    EXPECT_TRUE(w.frame->findChildren<DrawingScroller*>().isEmpty());
}

TEST(QuickBatchTabs, ClosingTheWindowRemovesTheHoldersRows)
{
    Project p;
    ManyYears(p);
    {
        Window w(p);
        // One row for each of the two ids; the rows made for the SIG's members while compiling are
        // not among them.
        EXPECT_EQ(QuickBatchRows(p), 2);
    }
    EXPECT_EQ(QuickBatchRows(p), 0);
}

TEST(QuickFireOptions, OpensOnTheStoredCauseAndAlwaysSavesVarOneAndBoth)
{
    Project p;
    // Creates the row with its defaults, a large fire of 10 acres and VarID 1, which the checks
    // below read back.
    EnsureQuickFireOptionsRow(*p.db(), QStringLiteral("ST1"));
    CFireOptionsSet options(p.db());
    options.m_strFilter = QStringLiteral("[SIG/Station] = 'ST1'");
    options.Open();
    ASSERT_FALSE(options.IsEOF());
    EXPECT_EQ(options.m_LFAcres, 10);
    EXPECT_EQ(int(options.m_VarID), 1);
    options.Edit();
    // Stores values the dialog does not keep: Both is 0 and VarID is 7. The cause is read from the
    // row, so Human is checked on opening, but Conditional is checked whatever Both says.
    options.m_All = 0;
    options.m_Human = 1;
    options.m_Both = 0;
    options.m_VarID = 7;
    options.Update();

    CQuickFireOptionsDlg dialog(nullptr, &options);
    EXPECT_TRUE(dialog.m_pHuman->isChecked());
    EXPECT_TRUE(dialog.m_pConditional->isChecked());
    // The causes exclude one another, so checking Lightning unchecks Human. That is why m_Human is
    // expected to be 0 after saving.
    dialog.m_pLightning->setChecked(true);
    dialog.m_pLargeFire->setValue(250);
    dialog.accept();
    // Reads the row again from the database, so the checks see what accept stored.
    options.Requery();
    EXPECT_EQ(int(options.m_VarID), 1);
    EXPECT_EQ(options.m_Both, 1);
    EXPECT_EQ(options.m_Lightning, 1);
    EXPECT_EQ(options.m_Human, 0);
    EXPECT_EQ(options.m_All, 0);
    EXPECT_EQ(options.m_LFAcres, 250);

    // A second call leaves the row alone.
    EnsureQuickFireOptionsRow(*p.db(), QStringLiteral("ST1"));
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlFireOptions]"), {}).toInt(), 1);
}

// The fire tabs analyse the variable shown in the tree; the stored fire
// analysis options stay as they were, whether the station has a row or not.
TEST(QuickBatchTabs, TheFireTabsAnalyseTheShownVariableAndStoreNothing)
{
    struct Case
    {
        const char* what;
        bool storedRow;
    };
    const Case cases[] = {{"stored row", true}, {"no row", false}};
    for (const Case& c : cases) {
        Project p;
        ManyYears(p);
        NorthUnitFires(p);
        if (c.storedRow) {
            EnsureQuickFireOptionsRow(*p.db(), QStringLiteral("ST1"));
            // VarID 7 is neither of the variables shown below, which are 1 and 5. An analysis made
            // from the stored variable would therefore carry the wrong short name.
            p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlFireOptions] SET [VarID] = 7, [LFAcres] = 40"), {});
        }
        // One string covers both cases: "1:7:40" with the row and "0:-:-" without it, where MAX
        // over no rows is NULL. A row added by a look would change the count.
        const auto stored = [&p] {
            return p.db()
                ->QueryValue(QStringLiteral("SELECT COUNT(*) || ':' || IFNULL(MAX([VarID]), '-') || ':' || "
                                            "IFNULL(MAX([LFAcres]), '-') FROM [vtlFireOptions]"),
                             {})
                .toString();
        };
        const QString before = stored();
        const auto shortName = [&p](int varID) {
            return p.db()
                ->QueryValue(QStringLiteral("SELECT [ShortName] FROM [vtlClimateOptions] WHERE [VarID] = ?"), {varID})
                .toString()
                .trimmed();
        };

        Window w(p, {QStringLiteral("ST1")});
        for (const int varIndex : {0, 4}) {
            w.frame->TreeView()->OnNodeClicked(w.Variable(0, varIndex), false, {});
            for (const int tab : {9, 10, 11, 12, 13}) {
                w.Pick(tab);
                ASSERT_NE(w.doc->m_pFireStats, nullptr) << c.what << " tab " << tab;
                EXPECT_EQ(w.doc->m_pFireStats->m_strVarShortName.trimmed(), shortName(varIndex + 1))
                    << c.what << " tab " << tab;
                EXPECT_EQ(stored(), before) << c.what << " tab " << tab;
            }
            // A click redraws the tab on show, so leaving the fire tabs keeps the next variable's
            // click from running an analysis before tab 9 is picked.
            w.Pick(0);
        }
        EXPECT_EQ(stored(), before) << c.what;
    }
}

// A look writes no file: the project folder's discards listing, the one of
// the fire analysis run just before, stays byte for byte while the fire
// tabs count fires on days without weather, and nothing is left behind.
TEST(QuickBatchTabs, TheFireTabsLeaveTheFoldersDiscardsListingAsItWas)
{
    Project p;
    ManyYears(p); // weather July 1-20; the annual filter runs to July 31
    batchtest::AddJulyFires(p); // July 26 has no weather
    const QString path = QDir(p.Folder()).filePath(QStringLiteral("discards.dat"));
    const QByteArray earlier = "Discards for Station: ST1\n(the fire analysis run before)\n 7/26/2001\t1 human caused fires\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text is made up, so a listing written by a fire tab would differ from it. The block
        // closes the file before it is read again.
        f.write(earlier);
    }
    const auto listing = [&path] {
        QFile f(path);
        // The marker tells a listing that was removed from one that was emptied.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const auto files = [&p] { return QDir(p.Folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    // Taken after the listing is written, so it includes that file.
    const QStringList before = files();
    {
        Window w(p, {QStringLiteral("ST1")});
        w.frame->TreeView()->OnNodeClicked(w.Variable(0, 0), false, {});
        for (const int tab : {9, 10, 11, 12, 13}) {
            w.Pick(tab);
            ASSERT_NE(w.doc->m_pFireStats, nullptr) << "tab " << tab;
            // Each year 2001 to 2004 has a fire on July 26, after the last day with weather, which
            // makes 4. The fires are counted as discarded even though nothing is written about
            // them.
            EXPECT_EQ(w.doc->m_pFireStats->m_nDiscardedFires, 4) << "tab " << tab;
            EXPECT_EQ(listing(), earlier) << "tab " << tab;
        }
        w.Pick(0);
    }
    EXPECT_EQ(listing(), earlier);
    EXPECT_EQ(files(), before);
}

// The statements a connection runs that write or open a transaction.
class WriteTrace
{
public:
    // SQLite calls Seen with the address of this object, so the object must stay where it is while
    // the trace is on; copying is deleted for that reason. The connection must still be open when
    // the destructor clears the callback.
    explicit WriteTrace(sqlite3* db) : m_db(db) { sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &WriteTrace::Seen, this); }
    ~WriteTrace() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    WriteTrace(const WriteTrace&) = delete;
    WriteTrace& operator=(const WriteTrace&) = delete;
    std::string Seen() const
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    // Has the plain function form SQLite asks for: the second argument is the object given at
    // registration, and for this event the last one is the SQL text.
    static int Seen(unsigned, void* self, void*, void* sql)
    {
        auto* t = static_cast<WriteTrace*>(self);
        const QString text = QString::fromUtf8(static_cast<const char*>(sql)).trimmed();
        // Goes by the first word, in upper or lower case. Reads begin with another word and leave
        // the text empty, so an empty result means none of these verbs was run.
        for (const char* verb : {"BEGIN", "SAVEPOINT", "INSERT", "UPDATE", "DELETE", "REPLACE", "CREATE", "DROP"})
            if (text.startsWith(QLatin1String(verb), Qt::CaseInsensitive)) {
                // The callback appends while the public Seen may be reading, so both take the
                // mutex.
                std::lock_guard lock(t->m_mutex);
                t->m_seen += text.toStdString() + "\n";
            }
        return 0;
    }
    sqlite3* m_db;
    mutable std::mutex m_mutex;
    std::string m_seen;
};

// Looking at the fire tabs reads only: while another program holds the
// project's write lock, every fire tab still shows its analysis, made from
// the stored options (the defaults when there is no row), and the project's
// connection opens no transaction and writes nothing.
TEST(QuickBatchTabs, TheFireTabsReadWhileAnotherProgramHoldsTheWriteLock)
{
    struct Case
    {
        const char* what;
        bool storedRow;
        int largeAcres; // as the analysis should count them
    };
    // 40 is the stored large-fire size. Without a row the default of 10 applies, the same value
    // EnsureQuickFireOptionsRow would store, though no row is made here.
    const Case cases[] = {{"stored row", true, 40}, {"no row", false, 10}};
    for (const Case& c : cases) {
        Project p;
        ManyYears(p);
        // Gives 12, 24, 36 and 48 acres for 2001 to 2004. With a limit of 40 only the last is
        // large; with 10 all four are.
        NorthUnitFires(p, [](int y) { return 12.0 * y - 24000.0; });
        if (c.storedRow) {
            EnsureQuickFireOptionsRow(*p.db(), QStringLiteral("ST1"));
            p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlFireOptions] SET [VarID] = 7, [LFAcres] = 40"), {});
        }
        const auto options = [&p] {
            return p.db()
                ->QueryValue(QStringLiteral("SELECT COUNT(*) || ':' || IFNULL(GROUP_CONCAT([VarID] || '/' || "
                                            "[LFAcres] || '/' || [Conditional]), '-') FROM [vtlFireOptions]"),
                             {})
                .toString();
        };
        const QString before = options();

        // Built before the other connection takes the lock, because compiling writes the holder's
        // row and could not do so afterwards.
        Window w(p, {QStringLiteral("ST1")});
        w.frame->TreeView()->OnNodeClicked(w.Variable(0, 4), false, {});
        const QString shortName =
            p.db()
                ->QueryValue(QStringLiteral("SELECT [ShortName] FROM [vtlClimateOptions] WHERE [VarID] = 5"), {})
                .toString()
                .trimmed();

        Database other;
        other.Open(p.db()->GetDatabaseName());
        other.BeginTrans(); // the write lock, held while the tabs are looked at
        // Compared again after the tabs. It stands beside the trace, which judges a statement by
        // its first word only.
        const qint64 changes = p.db()->TotalChanges();
        {
            WriteTrace trace(p.db()->Handle());
            for (const int tab : {9, 10, 11, 12, 13}) {
                p.prompt.m_shown.clear();
                w.Pick(tab);
                ASSERT_NE(w.doc->m_pFireStats, nullptr)
                    << c.what << " tab " << tab
                    << (p.prompt.m_shown.empty() ? std::string() : p.prompt.m_shown.back().text.toStdString());
                EXPECT_EQ(w.doc->m_pFireStats->m_strVarShortName.trimmed(), shortName) << c.what << " tab " << tab;
                EXPECT_EQ(w.doc->m_pFireStats->m_nLFAcres, c.largeAcres) << c.what << " tab " << tab;
                EXPECT_TRUE(p.prompt.m_shown.empty()) << c.what << " tab " << tab;
            }
            EXPECT_EQ(trace.Seen(), std::string()) << c.what;
        }
        EXPECT_EQ(p.db()->TotalChanges(), changes) << c.what;
        // The lock has to go before w is destroyed at the end of the loop, since closing the
        // window deletes the holder's row.
        other.Rollback();
        other.Close();
        EXPECT_EQ(options(), before) << c.what;
    }
}

TEST(QuickBatchTabs, CommandsFollowTheTab)
{
    Project p;
    ManyYears(p);
    Window w(p, {QStringLiteral("ST1")});
    const auto enabled = [&w](int id) {
        CmdUI ui(id);
        // Both parts matter: the frame must handle the command, and it must have left it enabled.
        return w.frame->OnCmdMsg(id, &ui) && ui.m_bEnabled;
    };
    for (int tab = 0; tab < 14; ++tab) {
        w.doc->Data()->m_nTab = tab; // the state alone: no report is made
        EXPECT_EQ(enabled(32922), tab == 1) << tab; // Graph Options
        EXPECT_EQ(enabled(32923), tab == 1) << tab; // Overlays
        EXPECT_EQ(enabled(32943), tab == 12 || tab == 13) << tab; // Add to Candidates List
        EXPECT_TRUE(enabled(32911)) << tab;                      // Working Set
        EXPECT_TRUE(enabled(32926)) << tab;                      // Fires Options
        // A grey one names the tab that enables it.
        const auto reason = [&w](int id) {
            CmdUI ui(id);
            w.frame->OnCmdMsg(id, &ui);
            return ui.m_bEnabled ? std::string("enabled") : ui.m_strReason.toStdString();
        };
        if (tab != 1) {
            EXPECT_EQ(reason(32922), "Show the Stats Graph tab.") << tab;
            EXPECT_EQ(reason(32923), "Show the Stats Graph tab.") << tab;
        }
        if (tab != 12 && tab != 13) {
            EXPECT_EQ(reason(32943), "Show the Fires Analysis Report or Fires Analysis Graph tab.") << tab;
        }
    }
}

TEST(QuickBatchTabs, PrecipitationAmountGetsTheTotalsAndTheRainClasses)
{
    Project p;
    ManyYears(p);
    Window w(p, {QStringLiteral("ST1")});
    struct Case
    {
        int tab;
        const char* onlyForRain;
    };
    const Case cases[] = {{0, "Period Mean Totals"}, {4, "Trace"}};
    for (const Case& c : cases) {
        // The tab is picked first, so the click on the variable has to redraw the report that is
        // already on show.
        w.Pick(c.tab);
        w.frame->TreeView()->OnNodeClicked(w.Variable(0, 8), false, {});
        EXPECT_TRUE(w.PaneText().contains(QString::fromLatin1(c.onlyForRain))) << c.tab;
        w.frame->TreeView()->OnNodeClicked(w.Variable(0, 0), false, {});
        EXPECT_FALSE(w.PaneText().contains(QString::fromLatin1(c.onlyForRain))) << c.tab;
        // Without this, an empty pane would also pass the check that the rain text is absent.
        EXPECT_FALSE(w.PaneText().isEmpty()) << c.tab;
    }
}

TEST(QuickBatchTabs, PocketCardShowsTheItemsCardForTheShownVariable)
{
    Project p;
    ManyYears(p);
    // The stored card names only the area. The index variable must come from the tree, so it is 2
    // after the first click and 0 after the next.
    p.Insert("vtlPocketCard", {{"SIG/Station", QStringLiteral("ST1")}, {"FireDangerArea", QStringLiteral("Upper Valley")}});
    Window w(p, {QStringLiteral("ST1"), QStringLiteral("SIG - Ridge")});
    w.frame->resize(700, 500);
    w.frame->TreeView()->OnNodeClicked(w.Variable(0, 2), false, {});
    w.Pick(6);
    auto* card = qobject_cast<CPocketCardView*>(w.frame->ReportView());
    ASSERT_NE(card, nullptr);
    const CClimAnalysis* engine = w.doc->Data()->m_pAnalysis.get();
    // The card draws from the engine of the current holder and not from a copy, so the card data
    // checked next on that engine is what is shown.
    EXPECT_EQ(card->Analysis(), engine);
    EXPECT_EQ(engine->m_pocketCard.m_strAreaName, QStringLiteral("Upper Valley"));
    EXPECT_EQ(engine->m_pocketCard.m_nIndexVar, 2);
    EXPECT_EQ(card->Values().m_nDataYears, 4);
    // The card sits in the pane; the window keeps its size.
    EXPECT_EQ(w.frame->size(), QSize(700, 500));

    // Another variable: the card follows it.
    w.frame->TreeView()->OnNodeClicked(w.Variable(0, 0), false, {});
    card = qobject_cast<CPocketCardView*>(w.frame->ReportView());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(w.doc->Data()->m_pAnalysis->m_pocketCard.m_nIndexVar, 0);

    // The SIG has no card yet: it shows the standard one, and a look stores
    // nothing.
    w.frame->TreeView()->OnNodeClicked(w.Tree()->topLevelItem(0)->child(1), false, {});
    ASSERT_NE(qobject_cast<CPocketCardView*>(w.frame->ReportView()), nullptr);
    EXPECT_EQ(w.doc->Data()->m_pAnalysis->m_pocketCard.m_strAreaName, QStringLiteral("(Fire Danger Area)"));
    // Still 1, the row inserted for ST1 above; showing the SIG's standard card added none.
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlPocketCard]"), {}).toInt(), 1);
}

TEST(QuickBatchTabs, FiresSummaryCountsTheItemsFiresAndIsKeptUntilTheNextSelection)
{
    Project p;
    ManyYears(p);
    Window w(p, {QStringLiteral("ST1")});

    // No association, no fires: the pane says so, and no message box.
    p.prompt.m_shown.clear();
    // The pane is left with a text and no summary is kept, which is why choosing the tab later
    // tries again.
    w.Pick(8);
    EXPECT_TRUE(w.PaneText().startsWith(QStringLiteral("No fires to summarize: ST1 has no associated fires")))
        << w.PaneText().toStdString();
    EXPECT_TRUE(p.prompt.m_shown.empty());
    EXPECT_EQ(w.doc->m_pFireSummary, nullptr);

    p.Insert("FireUnits", {{"UnitID", 7}, {"RegionID", 1}, {"Name", QStringLiteral("North Unit")}});
    p.Insert("vtlFireAssociations", {{"SIG/Station", QStringLiteral("ST1")}, {"UnitID", 7}});
    int n = 0;
    const auto fire = [&](const char* discovery) {
        p.Insert("Fires", {{"FireNumber", QStringLiteral("F%1").arg(++n)},
                           {"Discovery", QLatin1String(discovery)},
                           {"TotalAcres", 12.0},
                           {"StatisticalCause", 1},
                           {"AgencyID", 1},
                           {"UnitID", 7}});
    };
    fire("2002-07-04 13:00:00");
    fire("2004-07-20 15:00:00");
    fire("2003-05-10 12:00:00"); // outside the working set's July
    fire("1998-07-10 12:00:00"); // before its years

    // Tried again when chosen again; only the working set's fires count.
    w.Pick(5);
    // Tab 8 is already current at this point, so the detour over tab 5 is needed to make it
    // current anew.
    w.Pick(8);
    auto* view = qobject_cast<CFireSumView*>(w.frame->ReportView());
    ASSERT_NE(view, nullptr);
    const CFireSummary* summary = w.doc->m_pFireSummary.get();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(view->m_graph.m_pSummary, summary);
    // The last entry holds the total: two of the four fires fall in July of 2001 to 2004. The
    // first year is that of the earliest fire counted, 2002, and neither the working set's 2001
    // nor the 1998 of the fire left out.
    EXPECT_EQ(summary->m_pFires.back(), 2);
    EXPECT_EQ(summary->m_nFirstYear, 2002);

    // Other tabs keep the summary; a new selection computes it again.
    fire("2003-07-15 12:00:00");
    // A third fire that counts is now stored, yet the total stays 2 because the kept summary is
    // reused. The click on another variable drops it and gives 3.
    w.Pick(0);
    w.Pick(8);
    EXPECT_EQ(w.doc->m_pFireSummary->m_pFires.back(), 2);
    w.frame->TreeView()->OnNodeClicked(w.Variable(0, 3), false, {});
    ASSERT_NE(qobject_cast<CFireSumView*>(w.frame->ReportView()), nullptr);
    EXPECT_EQ(w.doc->m_pFireSummary->m_pFires.back(), 3);
}

TEST(QuickBatchTabs, PocketCardPropertiesEditTheItemsCardAndRedrawIt)
{
    Project p;
    ManyYears(p);
    Window w(p, {QStringLiteral("ST1")});
    w.Pick(6);
    const auto area = [&p] {
        return p.db()
            ->QueryValue(QStringLiteral("SELECT [FireDangerArea] FROM [vtlPocketCard] WHERE [SIG/Station] = 'ST1'"), {})
            .toString();
    };
    // The dialog on the item's card: Cancel keeps it, OK stores it and the card is drawn again.
    for (const bool ok : {false, true}) {
        bool opened = false;
        // OnProperties does not return until its dialog closes, so the steps are queued beforehand
        // and run inside the dialog's own event loop. If no dialog is active, opened stays false
        // and the check after the call reports it.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CPocketCardDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = dialog->m_pArea->text() == QStringLiteral("(Fire Danger Area)");
            dialog->m_pArea->setText(QStringLiteral("Lower Flats"));
            if (ok)
                dialog->accept();
            // Closes the dialog in the Cancel pass, and also if accept left it open; otherwise
            // OnProperties would never return.
            if (dialog->isVisible())
                dialog->reject();
        });
        w.frame->OnProperties();
        EXPECT_TRUE(opened) << ok;
        // After Cancel the table already holds the standard name, so opening the properties gives
        // the item a row even when the edit is dropped.
        EXPECT_EQ(area(), ok ? QStringLiteral("Lower Flats") : QStringLiteral("(Fire Danger Area)")) << ok;
        ASSERT_NE(qobject_cast<CPocketCardView*>(w.frame->ReportView()), nullptr);
        EXPECT_EQ(w.doc->Data()->m_pAnalysis->m_pocketCard.m_strAreaName, area()) << ok;
    }
}

// Save writes the shown report whole to the chosen file; one the disk
// refuses says so and leaves the chosen file as it was, with nothing beside.
TEST(QuickBatchSave, TheReportIsWrittenWholeOrNotAtAll)
{
    Project p;
    ManyYears(p);
    Window w(p, {QStringLiteral("ST1")});
    w.Pick(0);
    auto* text = qobject_cast<CRichCtrlView*>(w.frame->ReportView());
    ASSERT_NE(text, nullptr);
    QFile source(text->m_strFile);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray report = source.readAll();
    // The report must be well above the limit of 16 set below, or the first save would succeed.
    ASSERT_GT(report.size(), 64);

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("saved.txt"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const auto contents = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    QString answer = target;
    // Stands in for the file dialog. It holds answer by reference, so the name assigned before the
    // second save is returned by the same hook.
    const FileDialogHook previous = SetFileDialogHook([&answer](const FileDialogRequest&) { return answer; });
    p.prompt.m_shown.clear();
    {
        // In force for this block only, so the second save runs without it.
        FileSizeLimit limit(16);
        w.frame->OnFileSave();
    }
    EXPECT_TRUE(Shown(p, QStringLiteral("Error opening target file")));
    // The old text survives, so the chosen file is not emptied before the new report is complete.
    // The folder listing shows that no partly written file stays beside it.
    EXPECT_EQ(contents(target), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("saved.txt")});

    // A name typed without an extension gets the text one.
    p.prompt.m_shown.clear();
    answer = dir.filePath(QStringLiteral("saved"));
    w.frame->OnFileSave();
    // Restored before the remaining checks, so that later tests get the hook that was set before.
    SetFileDialogHook(previous);
    EXPECT_TRUE(p.prompt.m_shown.empty());
    // "saved" became "saved.txt", the file that held "old", so this save also replaces an existing
    // file. The folder still holds one file, and none is named "saved".
    EXPECT_EQ(contents(target), report);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("saved.txt")});
}
