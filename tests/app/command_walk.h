/*
 * A test fixture builds a small project, opens windows by sending the commands a user would
 * choose, and checks that commands leave a visible trace. WalkWindow is the centre: it opens a
 * window with OpenWindow, lists the commands with ShownItems, and compares a Look before and after
 * each one it sends. Dialogs are answered through m_watch, which must be told what to do before
 * the command goes out. The sets and maps at the end gather results across windows.
 * OpenWithCustomAgency sets m_path and has to run before the project or its windows are opened.
 */
#pragma once

// The walk of every window type, opened as the user opens it, and of every
// command of its menus, toolbars and context menus.
#include "shell/ShellFixture.h"

#include "dialog_watch.h"

#include "batch/BatchReportOutputs.h"
#include "batch/ui/BatchWindows.h"
#include "climatology/ui/CForecastDialog.h"
#include "database/CWxSet.h"
#include "database/UserVarTables.h"
#include "database/schema/UserVariableTables.h"
#include "batch/ui/CQuickBatchDialogs.h"
#include "climatology/ui/CClimateView.h"
#include "climatology/ui/ClimateCUG.h"
#include "output/ui/CMergeDialog.h"
#include "shell/ui/CVantrelView.h"
#include "exchange/ui/InstallExportWindows.h"
#include "fireanalysis/ui/CFireAnalysisDialog.h"
#include "fireanalysis/ui/CandidatesWindows.h"
#include "fireanalysis/ui/CauseCodeDialogs.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "fireanalysis/ui/FireSummaryWindows.h"
#include "fireanalysis/ui/InstallNelsonWindows.h"
#include "hourly/ui/CDiurnalDialog.h"
#include "hourly/ui/CEventLocatorDialog.h"
#include "hourly/ui/EventLocatorWindows.h"
#include "hourly/ui/HourlyWindows.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FieldPicker.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/StdCommandIds.h"
#include "season/ui/CTermDatesDialog.h"
#include "season/ui/CTermsDialog.h"
#include "season/ui/PocketCardWindows.h"
#include "season/ui/SeasonWindows.h"
#include "season/ui/TermWindows.h"
#include "shell/ui/CHelpWindow.h"
#include "shell/ui/CommandIds.h"
#include "shell/ui/MainViewHooks.h"
#include "stations/ui/CFireQuerySheet.h"
#include "stations/ui/CRecordsetGridView.h"
#include "stations/ui/InstallStationWindows.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>
#include <QUrl>
#include <QTreeView>
#include <QTableWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QShortcut>
#include <QSpinBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>

#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <algorithm>
#include <map>
#include <set>
#include <typeinfo>


// Commands a test cannot send: they are only checked to be there and enabled.
const std::map<int, const char*> kNotSent = {
    {57665, "Exit ends the program"},
    {Cmd::HelpContents, "opens the help window (its own test: tests/shell/program_help_test.cpp)"},
    {Cmd::OnlineHelp, "opens a web page when one is set, else the help window"},
};

// Commands that show nothing in a window, with the reason.
const std::map<std::pair<QString, int>, const char*> kKnownSilent = {
    {{QStringLiteral("ClimSet"), StdCmd::FileSave},
     "the climatology options are stored at Run; File > Save has nothing left to store"},
};

// What a user can see of the program at one moment.
struct Seen
{
    // Running totals rather than what is open now: a dialog that opened and closed again between
    // two looks still raises its count, so it counts as something shown.
    size_t dialogs = 0, boxes = 0, fileDialogs = 0, printDialogs = 0, colorDialogs = 0;
    QStringList windows;        // the MDI windows: title, state, place
    QString activeWindow;
    QStringList checks;         // the checked items
    QStringList files;          // name, size and time of the files
    QString clipboard;
    QByteArray image;           // the active window as drawn
    QStringList titles;         // of the documents

    // What differs from an earlier look, in words; empty when nothing.
    QString DifferenceFrom(const Seen& b) const
    {
        // Each kind of change adds one phrase, whatever its size. Going from 3 dialogs to 4 with
        // one new file gives "a dialog, a file"; two equal looks give an empty string, which the
        // walk takes as "showed nothing".
        QStringList d;
        if (dialogs != b.dialogs)
            d << QStringLiteral("a dialog");
        if (boxes != b.boxes)
            d << QStringLiteral("a message");
        if (fileDialogs != b.fileDialogs)
            d << QStringLiteral("a file dialog");
        if (printDialogs != b.printDialogs)
            d << QStringLiteral("a print dialog");
        if (colorDialogs != b.colorDialogs)
            d << QStringLiteral("a colour dialog");
        if (windows != b.windows || activeWindow != b.activeWindow)
            d << QStringLiteral("the windows");
        if (checks != b.checks)
            d << QStringLiteral("a check mark");
        if (files != b.files)
            d << QStringLiteral("a file");
        if (clipboard != b.clipboard)
            d << QStringLiteral("the clipboard");
        if (image != b.image)
            d << QStringLiteral("the view");
        if (titles != b.titles)
            d << QStringLiteral("a title");
        return d.join(QStringLiteral(", "));
    }
};

// The state lives in the fixture object, so a command sent in one window is remembered while the
// later windows of the same test are walked.
class CommandWalkTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // As the program starts.
        InstallSubsystemWindows();
        Start();
        // Long work runs here, without its progress window.
        SetProgressRunner({});
        // The print and colour hooks only count the request and return false. The count is what
        // Look reads, so a command that asks for a printer or a colour is seen to have shown
        // something. The earlier hooks are kept for TearDown to put back.
        m_previousPrint = SetPrintDialogHook([this](QPrinter&) {
            ++m_printDialogs;
            return false;
        });
        m_previousColor = SetColorDialogHook([this](QColor&) {
            ++m_colorDialogs;
            return false;
        });
    }

    void TearDown() override
    {
        // Dialogs still open are closed before the base class takes the shell down. The hooks of
        // this fixture capture this, so they must be replaced before the object goes away.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible())
                w->close();
        Flush();
        SetPrintDialogHook(m_previousPrint);
        SetColorDialogHook(m_previousColor);
        ShellTest::TearDown();
        // The main view hooks are global; assigning a fresh table keeps what SetUp installed from
        // reaching the next test.
        GetMainViewHooks() = MainViewHooks();
        SetBatchReportOutput(7, {});
    }

    // The walk's project with a custom agency, a region, a unit and a
    // subunit, so that each level's list and editor opens; opened.
    void OpenWithCustomAgency()
    {
        // The rows go into the file before it is opened, parents first: the region names agency
        // 900, the unit region 900 and the subunit unit 900. A failed ASSERT_NE leaves only this
        // function, so the calling test goes on unless it checks for the failure itself.
        m_path = MakeFixture();
        for (const char* row : {"FireAgency (AgencyID, Name, Permanent) VALUES (900, 'Local', 0)",
                                "FireRegions (RegionID, AgencyID, Name) VALUES (900, 900, 'R9 North')",
                                "FireUnits (UnitID, RegionID, Name) VALUES (900, 900, 'U9 Ridge')",
                                "FireSubunits (SubunitID, UnitID, Name) VALUES (900, 900, 'S9 Pass')"})
            Execute(m_path, QStringLiteral("INSERT INTO ") + QLatin1String(row));
        ASSERT_NE(m_app->OpenDocumentFile(m_path), nullptr);
        Flush();
    }

    // Builds the project file and returns its path without opening it in the program or setting
    // m_path. The rows are chosen to fit together: stations, weather, fires, associations and the
    // working set share the same ids and years, so that the windows have something to show.
    QString MakeFixture()
    {
        const QString path = MakeProject(QStringLiteral("walk.vtdb"));
        Database db;
        db.Open(path);
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO WxStation (StationID, Name, NFDRSFM, SlopeCls, ClimateCls, Elevation, LatDegrees) "
            "VALUES ('100101', 'Pine', 'G', 2, 3, 1500, 45), ('100202', 'Ridge', 'Y', 2, 3, 1800, 45)"));
        // Ten years, two stations and three days make 60 inserts of two rows each, so 120
        // observations: an 'O' row at 13:00 and an 'R' row at 14:00. The zero before %3 is part of
        // the text, which works for one-digit days only: day 2 of 1995 becomes 1995-07-02.
        for (int y = 1995; y <= 2004; ++y) {
            for (const char* stn : {"100101", "100202"}) {
                for (int day = 1; day <= 3; ++day) {
                    db.ExecuteSQL(QStringLiteral(
                                      "INSERT INTO WXObs (StationID, ObsDate, ObsType, DailyObs, Temp, RH, PPTAMT, WS, "
                                      "TmpMax, TmpMin, RHMin, HourlyPrecip, SolarRadiation) VALUES "
                                      "('%1', '%2-07-0%3 13:00:00', 'O', 1, 80, 20, 0, 5, 90, 60, 15, 0, 600), "
                                      "('%1', '%2-07-0%3 14:00:00', 'R', 0, 82, 18, 0, 6, 90, 60, 15, 0, 650)")
                                      .arg(QLatin1String(stn))
                                      .arg(y)
                                      .arg(day));
                }
            }
        }
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGS (SIG, DESCRIPTION, WEIGHTED) VALUES ('North', '', 0)"));
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO vtlSIGCatalog (SIG, StationID) VALUES ('North', '100101'), ('North', '100202')"));
        // Both fires were discovered on days that have weather rows, 2 July 2001 and 3 July 2003,
        // and both lie in agency 1, region 1, unit 12, the area that the associations below name.
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO Fires (AgencyID, RegionID, UnitID, FireNumber, Discovery, FireName, TotalAcres) "
            "VALUES (1, 1, 12, 'F1', '2001-07-02 14:00:00', 'Road', 120), "
            "(1, 1, 12, 'F2', '2003-07-03 15:00:00', 'Hump', 15)"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlFireAssociations VALUES ('100101', 1, 1, 12, NULL)"));
        // A SIG is entered here under its name with the prefix "SIG - ", while a station is
        // entered under its bare id.
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlFireAssociations VALUES ('SIG - North', 1, 1, 12, NULL)"));
        // Counts the entries of that name in SQLite's own catalogue. The tables below are created
        // only when the project does not already have them. Failures are reported with EXPECT
        // because GoogleTest's ASSERT macros need a function that returns void.
        const auto hasTable = [&db](const char* name) {
            return db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"),
                                 {QString::fromLatin1(name)})
                       .toInt() > 0;
        };
        if (!hasTable("vtlUserVars")) {
            EXPECT_TRUE(CreateUserVarsTable(db));
        }
        if (!hasTable("vtlUserVals")) {
            EXPECT_TRUE(CreateUserValsTable(db));
        }
        EXPECT_TRUE(UserVarTablesExist(&db));
        if (!hasTable("vtlCandidates")) {
            EXPECT_TRUE(CreateCandidatesTable(db));
        }
        // The year ranges stay within the weather of 1995 to 2004, and the two stations use the
        // fuel models they were given above, G and Y.
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlCandidates (SIG_Station, MODEL, VarName, StartYear, EndYear) "
                                     "VALUES ('100101', 'G', 'ERC', 1995, 2004), ('100202', 'Y', 'BI', 1996, 2003)"));
        // Run 1, "Summer", is made the one run of batch 1, "Weekly", so the batch is not empty.
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlRuns (runID, LastRun) VALUES (1, '2004/07/01-10:00:00')"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlRunDescription (runID, Description) VALUES (1, 'Summer')"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlBatch (batchID, Description) VALUES (1, 'Weekly')"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlBatchRuns VALUES (1, 1)"));
        // The working set points at station 100101 over exactly the years that have weather, for
        // the whole calendar year.
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = '100101', StartYear = 1995, "
                                     "EndYear = 2004, PeriodLength = '1', StartMonth = 'January', "
                                     "StartDay = 1, EndMonth = 'December', EndDay = 31"));
        // Only what the walk ticks in the climatology window is compiled.
        db.ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET [Stats Table] = 0, [Stats Graph] = 0, "
                                     "[Daily Freqs] = 0, [Period Mins] = 0, [Period Maxs] = 0, [Data Count] = 0"));
        return path;
    }


    // The frame of the newest window of a template, if one is open.
    static ChildFrame* WindowOf(const QString& templateName)
    {
        // The search goes on after a match, so the last one wins; subWindowList gives creation
        // order by default, which makes that the newest. Frames already marked destroyed are
        // passed over because they can still be in the list.
        ChildFrame* found = nullptr;
        for (QMdiSubWindow* w : CMainFrame::Get()->GetMdiArea()->subWindowList()) {
            auto* frame = qobject_cast<ChildFrame*>(w);
            if (frame && !frame->IsDestroyed() && frame->GetDocTemplate() &&
                frame->GetDocTemplate()->GetDocName() == templateName)
                found = frame;
        }
        return found;
    }

    bool ProjectOpen() const
    {
        // Asks the template for its documents rather than looking for a window, so it answers
        // false both when the template is missing and when no project is loaded.
        DocTemplate* t = WinApp::Get()->FindTemplate(QStringLiteral("Vantr"));
        return t && !t->GetDocuments().isEmpty();
    }

    // A command sent earlier in the walk may have closed the project, so helpers call this before
    // relying on it. It reopens the file at m_path, with whatever changes earlier commands saved
    // there.
    void EnsureProject()
    {
        if (!ProjectOpen()) {
            m_app->OpenDocumentFile(m_path);
            Flush();
        }
    }

    // Activates the project window, so that its commands route to its view.
    void ActivateProject()
    {
        EnsureProject();
        if (ChildFrame* frame = WindowOf(QStringLiteral("Vantr")))
            Main()->MDIActivate(frame);
        Flush();
    }

    void SendFromProject(int id)
    {
        // The project window is activated first, since a command sent to the main window is routed
        // through the active one and could otherwise land in the window walked last.
        ActivateProject();
        Main()->SendCommand(id);
        Flush();
    }

    // Opens a window of the template as the user does; null when none opened.
    ChildFrame* OpenWindow(const QString& name)
    {
        // Each branch leads to one kind of window, and the shared end of the function looks it up
        // by name. Where a dialog stands in between, its answer is registered before the command
        // is sent, because a modal dialog holds up SendCommand until it closes.
        if (name == QLatin1String("Vantr")) {
            EnsureProject();
        } else if (name == QLatin1String("WeatherView")) {
            SendFromProject(Cmd::ViewAllObs);
        } else if (name == QLatin1String("NFDRS2016WxView")) {
            SendFromProject(Cmd::ViewNfdrs2016Inputs);
        } else if (name == QLatin1String("ClimSet")) {
            SendFromProject(Cmd::Climatology);
        } else if (name == QLatin1String("CandidatesView")) {
            SendFromProject(Cmd::FireBusinessCandidates);
        } else if (name == QLatin1String("FiresView")) {
            // Fires > Associations, View Fires.
            m_watch.OnNext("CFireQuerySheet", [](QDialog* d) { static_cast<CFireQuerySheet*>(d)->OnViewFires(); });
            SendFromProject(Cmd::FireAssociations);
        } else if (name == QLatin1String("FireStats") || name == QLatin1String("Cumulative")) {
            // FireStats and Cumulative share one path: the dialog is answered the same way, with
            // m_pBoth checked, and WindowOf(name) at the end picks the frame that was asked for.
            m_watch.OnNext("CFireAnalysisDialog", [](QDialog* d) {
                auto* dlg = static_cast<CFireAnalysisDialog*>(d);
                dlg->m_pMFDFires->setValue(2);
                dlg->m_pLFAcres->setValue(10);
                dlg->m_pConditional->setChecked(false);
                dlg->m_pBoth->setChecked(true);
                dlg->OnOK();
            });
            SendFromProject(Cmd::FireAnalysis);
        } else if (name == QLatin1String("DPView")) {
            // Decision points are asked for from a FireStats window. One that is open is reused,
            // otherwise this function calls itself to open it. It must be active when the command
            // goes out, so that its view or frame is on the command's route.
            ChildFrame* stats = WindowOf(QStringLiteral("FireStats"));
            if (!stats)
                stats = OpenWindow(QStringLiteral("FireStats"));
            if (!stats)
                return nullptr;
            Main()->MDIActivate(stats);
            Flush();
            Main()->SendCommand(Cmd::DecisionPoints);
            Flush();
        } else if (name == QLatin1String("FireSummary")) {
            m_watch.OnNext("CFireQuerySheet", [](QDialog* d) { d->accept(); });
            SendFromProject(Cmd::FiresSummaryWorkingSet);
        } else if (name == QLatin1String("WindRose")) {
            m_watch.OnNext("CWindRoseDialog", [](QDialog* d) { d->accept(); });
            SendFromProject(Cmd::Winds);
        } else if (name == QLatin1String("PocketCard")) {
            m_watch.OnNext("CPocketCardDialog", [](QDialog* d) { d->accept(); });
            SendFromProject(Cmd::PocketCard);
        } else if (name == QLatin1String("EventLocatorDoc")) {
            // The defaults are loaded before accepting, so the dialog is confirmed with its fields
            // filled.
            m_watch.OnNext("CEventLocatorDialog", [](QDialog* d) {
                static_cast<CEventLocatorDialog*>(d)->OnLoadDefaults();
                d->accept();
            });
            SendFromProject(Cmd::EventLocator);
        } else if (name == QLatin1String("Term")) {
            // Weather > Term > Working Set, New, a day for each year, Save and Run.
            m_watch.OnNext("CTermsDialog", [](QDialog* d) { static_cast<CTermsDialog*>(d)->OnNew(); });
            // Both answers are registered before the command, because the second dialog comes up
            // while OnNew of the first is still running.
            m_watch.OnNext("CTermDatesDialog", [](QDialog* d) {
                auto* dates = static_cast<CTermDatesDialog*>(d);
                dates->OnApply();
                dates->m_pName->setText(QStringLiteral("Curing"));
                // The rows are counted after OnApply. Dates repeat in threes: rows 0, 1 and 2 get
                // 07/01, 07/02 and 07/03 and row 3 gets 07/01 again, the three days for which
                // MakeFixture wrote weather.
                for (long row = 0; row < dates->m_grid->GetNumberRows(); ++row)
                    dates->m_grid->QuickSetText(1, row, QStringLiteral("07/0%1").arg(row % 3 + 1));
                dates->OnSaveAndRun();
            });
            SendFromProject(Cmd::TermWorkingSet);
        } else if (name == QLatin1String("TextFile") || name == QLatin1String("GraphView")) {
            // Weather > Climatology: a statistics table and graph of the
            // first two variables, then Run.
            // A fresh window over nothing ticked: the choices are stored at Run.
            if (ChildFrame* old = WindowOf(QStringLiteral("ClimSet"))) {
                old->DestroyWindow();
                Flush();
            }
            // The ticks of an earlier Run are stored in the file, and ToggleCell flips a box
            // rather than setting it. Without this reset, opening GraphView after TextFile would
            // switch the same boxes off again.
            Execute(m_path, QStringLiteral("UPDATE vtlClimateOptions SET [Stats Table] = 0, [Stats Graph] = 0"));
            ChildFrame* options = OpenWindow(QStringLiteral("ClimSet"));
            auto* view = options ? qobject_cast<CClimateView*>(options->GetActiveView()) : nullptr;
            if (!view)
                return nullptr;
            // Four cells are toggled: rows 0 and 1 in each of columns 1 and 2. Run then works from
            // these choices, and the lookup at the end picks the table or the graph.
            for (int col : {1, 2})
                for (long row : {0L, 1L})
                    ToggleCell(view, col, row);
            view->RunButton()->click();
        } else if (name == QLatin1String("MergedView")) {
            // A graph window's Options > Merge: its averages.
            ChildFrame* graph = WindowOf(QStringLiteral("GraphView"));
            // An open graph window is reused; otherwise one is made through the whole climatology
            // path above. If that fails, null goes back to the caller, which reports it.
            if (!graph)
                graph = OpenWindow(QStringLiteral("GraphView"));
            if (!graph)
                return nullptr;
            Main()->MDIActivate(graph);
            m_watch.OnNext("CMergeDialog", [](QDialog* d) {
                auto* merge = static_cast<CMergeDialog*>(d);
                // Only entries whose whole text is "Average" are selected, not those that merely
                // contain the word.
                const QList<QListWidgetItem*> average =
                    merge->m_pData->findItems(QStringLiteral("Average"), Qt::MatchExactly);
                for (QListWidgetItem* item : average)
                    item->setSelected(true);
                merge->OnOK();
            });
            Main()->SendCommand(32883);
        } else if (name == QLatin1String("BatchOutputView")) {
            // Batch > Interactive with the first station ticked.
            m_watch.OnNext("CQuickBatchDialog", [](QDialog* d) {
                auto* pick = static_cast<CQuickBatchDialog*>(d);
                // An empty grid has no item at 0, 0 to tick, so the dialog is then accepted as it
                // stands.
                if (pick->m_pGrid->rowCount() > 0)
                    pick->m_pGrid->item(0, 0)->setCheckState(Qt::Checked);
                pick->accept();
            });
            SendFromProject(Cmd::BatchInteractive);
        } else if (name == QLatin1String("DiurnalView")) {
            m_watch.OnNext("CDiurnalDialog", [](QDialog* d) {
                FieldPicker* picker = static_cast<CDiurnalDialog*>(d)->m_pPicker;
                // The first field offered is made current and selected before Add, so that one
                // field is chosen when the dialog is accepted.
                picker->m_available->setCurrentRow(0);
                picker->m_available->item(0)->setSelected(true);
                picker->Add();
                d->accept();
            });
            SendFromProject(Cmd::DiurnalGraphs);
        } else {
            // WalkEveryWindow takes its names from the templates, so a new window type with a menu
            // fails here until it gets a branch of its own.
            ADD_FAILURE() << "the walk does not know how the user opens window " << name.toStdString();
            return nullptr;
        }
        Flush();
        // The result is whatever window of that name now exists, null if none. It is left active,
        // because the callers go on to send commands that depend on the active window.
        ChildFrame* frame = WindowOf(name);
        if (frame) {
            Main()->MDIActivate(frame);
            Flush();
        }
        return frame;
    }

    // The space bar on a check box cell, as the user toggles it.
    static void ToggleCell(CClimateView* view, int col, long row)
    {
        // The cell is made current first, as the key goes to the grid and not to a cell. sendEvent
        // delivers the press directly, so the box has been handled when this returns.
        view->Grid()->GotoCell(col, row);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(view->Grid(), &press);
    }

    // What the user does before a command that shows nothing in the state
    // the walk leaves: File > Save after an edit of the form, Arrange Icons
    // after a window's icon was dragged away.
    void Prepare(const QString& window, int id, ChildFrame* frame)
    {
        if (window == QLatin1String("Vantr") && id == StdCmd::FileSave) {
            if (auto* view = qobject_cast<CVantrelView*>(frame->GetActiveView()))
            {
                // end(false) moves the cursor to the end without selecting, so the typing is added
                // to the description and doesn't replace it. The edit gives Save something to
                // store.
                view->m_pDescription->end(false);
                QTest::keyClicks(view->m_pDescription, QStringLiteral(" edited"));
            }
        } else if (id == 57649) {
            // The window must be an icon before it is moved: 40 pixels right and 40 up from its
            // place, which gives the command an icon to bring back.
            frame->showMinimized();
            Flush();
            frame->move(frame->x() + 40, frame->y() - 40);
        }
        Flush();
    }

    Seen Look()
    {
        // Pending work is let through first, so that a late repaint or a queued window is counted
        // to the command that caused it and not to the next one.
        Flush();
        Seen s;
        s.dialogs = m_watch.m_shown.size();
        s.boxes = m_boxes.size();
        s.fileDialogs = m_requests.size();
        s.printDialogs = m_printDialogs;
        s.colorDialogs = m_colorDialogs;
        // Each window becomes one line of title, state, position and size, for example "Fires 0 10
        // 20 400x300". Moving, resizing, minimising or renaming a window therefore changes the
        // list, as does opening or closing one.
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            s.windows << QStringLiteral("%1 %2 %3 %4")
                             .arg(w->windowTitle())
                             .arg(int(w->windowState()))
                             .arg(w->geometry().x())
                             .arg(w->geometry().y()) +
                             QStringLiteral(" %1x%2").arg(w->width()).arg(w->height());
        ChildFrame* active = Main()->MDIGetActive();
        s.activeWindow = active ? active->windowTitle() : QString();
        for (QAction* a : Main()->findChildren<QAction*>())
            if (a->isCheckable())
                s.checks << QStringLiteral("%1=%2").arg(a->text()).arg(a->isChecked());
        // Size and time in milliseconds are both noted, so a file rewritten at the same length can
        // still show. The list is sorted because the directory iterator promises no order.
        QDirIterator it(m_tmp.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            s.files << QStringLiteral("%1 %2 %3")
                           .arg(f.filePath())
                           .arg(f.size())
                           .arg(f.lastModified().toMSecsSinceEpoch());
        }
        s.files.sort();
        // The names of the formats are joined in with the text, so that copying something without
        // text, such as a picture, can also show.
        if (const QMimeData* m = QGuiApplication::clipboard()->mimeData())
            s.clipboard = m->formats().join(QLatin1Char(',')) + m->text();
        if (active) {
            // A SHA-1 digest stands for the pixels, which keeps each look small while still
            // telling two drawings apart. With no active window the field stays empty.
            const QImage image = active->grab().toImage();
            s.image = QCryptographicHash::hash(
                QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes())),
                QCryptographicHash::Sha1);
        }
        for (const auto& t : m_app->GetDocTemplates())
            for (Document* doc : t->GetDocuments())
                s.titles << doc->GetTitle();
        return s;
    }

    // The class of the target that runs the command in the active window.
    QString HandlerOf(int id)
    {
        // Goes through the active view, its document, the frame, the main window and the
        // application in that order, and the first that lists the id counts as the handler. The
        // order matters: a view that handles a command itself comes before the application's
        // general version.
        std::vector<const CmdTarget*> route;
        if (ChildFrame* frame = Main()->MDIGetActive()) {
            if (View* view = frame->GetActiveView()) {
                route.push_back(view);
                route.push_back(view->GetDocument());
            }
            route.push_back(frame);
        }
        route.push_back(Main());
        route.push_back(m_app.get());
        for (const CmdTarget* t : route) {
            if (!t)
                continue;
            const std::vector<int> ids = t->GetCommandIds();
            // typeid on the dereferenced pointer gives the class of the actual object. The
            // spelling depends on the compiler, but it is used only as a key. A command no target
            // lists gets an empty name.
            if (std::find(ids.begin(), ids.end(), id) != ids.end())
                return QString::fromLatin1(typeid(*t).name());
        }
        return QString();
    }

    struct Item
    {
        // The id is read from the action's data. The action is held by QPointer, which turns null
        // if a window that owned it is closed during the walk.
        int id;
        QString text;
        QPointer<QAction> action;
    };

    // The commands of the menu bar, the main toolbar and the active window's
    // toolbars as they stand now.
    std::vector<Item> ShownItems()
    {
        std::vector<Item> items;
        // An id is listed once, under the first place it is found. Menus are walked before the
        // toolbars, so a command that has both keeps its menu path as its text.
        std::set<int> ids;
        const auto add = [&](QAction* a, const QString& path) {
            const int id = a->data().toInt();
            // Left out are separators, actions without an id, whose data reads as 0, and the
            // recent files, whose entries depend on what was opened before.
            if (a->isSeparator() || id == 0 || (id >= WinApp::kIdFileMruFirst && id <= WinApp::kIdFileMruLast))
                return;
            if (ids.insert(id).second)
                items.push_back({id, path + QString(a->text()).remove(QLatin1Char('&')), a});
        };
        // A std::function, since the lambda calls itself for submenus. Paths are built on the way
        // down with the ampersands removed: "&File" holding "&Save" gives "File > Save".
        std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& path) {
            // A menu fills its items as it shows.
            emit menu->aboutToShow();
            for (QAction* a : menu->actions()) {
                if (a->menu())
                    walk(a->menu(), path + QString(a->text()).remove(QLatin1Char('&')) + QStringLiteral(" > "));
                else
                    add(a, path);
            }
        };
        for (QAction* a : Main()->menuBar()->actions())
            if (a->menu())
                walk(a->menu(), QString(a->text()).remove(QLatin1Char('&')) + QStringLiteral(" > "));
        for (QAction* a : Main()->GetToolBar()->actions())
            add(a, QStringLiteral("toolbar: "));
        if (ChildFrame* frame = Main()->MDIGetActive())
            for (QToolBar* bar : frame->findChildren<QToolBar*>())
                for (QAction* a : bar->actions())
                    add(a, QStringLiteral("window toolbar: "));
        return items;
    }

    // Walks the commands of the window of this template: each shown command
    // is asked its state; each enabled one is sent once per handler and must
    // show something.
    void WalkWindow(const QString& name)
    {
        // The counts are taken before opening, so a failure lists only the messages and dialogs
        // that came up during this attempt, which usually tell why the window did not open.
        const size_t boxes = m_boxes.size();
        const size_t dialogs = m_watch.m_shown.size();
        ChildFrame* frame = OpenWindow(name);
        if (!frame) {
            QStringList said;
            for (size_t i = boxes; i < m_boxes.size(); ++i)
                said << m_boxes[i].text;
            for (size_t i = dialogs; i < m_watch.m_shown.size(); ++i)
                said << m_watch.m_shown[i];
            ADD_FAILURE() << "window " << name.toStdString() << " did not open the way the user opens it; shown: "
                          << said.join(QStringLiteral(" | ")).toStdString();
            return;
        }
        const QString where = QStringLiteral("window %1 (\"%2\")").arg(name, frame->windowTitle());
        CollectHandled(frame, where);
        // The list is taken once, before any command is sent, because the commands themselves may
        // change the menus or close the window.
        std::vector<Item> items = ShownItems();
        for (const Item& item : items) {
            m_seenIn[item.id].insert(where);
            m_text[item.id] = item.text;
        }
        for (const Item& item : items) {
            // The command before may have closed the window, so it is looked up for each item and
            // opened again if needed. If that fails the walk of this window stops, as the
            // remaining commands would go somewhere else.
            QPointer<ChildFrame> current = WindowOf(name);
            if (!current)
                current = OpenWindow(name);
            if (!current) {
                ADD_FAILURE() << "window " << name.toStdString() << " did not open again";
                return;
            }
            Main()->MDIActivate(current);
            Flush();
            // The state is asked only after the window is active, since the answer depends on the
            // route through it. Disabled commands are not sent, but they stay in m_seenIn.
            if (!Main()->QueryCommand(item.id).m_bEnabled)
                continue;
            m_enabledIn[item.id].insert(where);
            if (kNotSent.count(item.id))
                continue;
            const QString handler = HandlerOf(item.id);
            // The pair is recorded before sending. A command run by the main window is thus sent
            // from the first window where it is enabled and skipped in later ones, while one that
            // two view classes each handle is sent once for each class.
            if (!m_sent.insert({item.id, handler}).second)
                continue;
            Prepare(name, item.id, current);
            // The first look comes after Prepare, so the changes made in preparing are not taken
            // for the command's own effect.
            const Seen before = Look();
            Main()->SendCommand(item.id);
            const Seen after = Look();
            const QString what = after.DifferenceFrom(before);
            // The list of silent commands is checked both ways: a command not on it must show
            // something, and one on it that starts to show something fails too, so the list can't
            // go stale.
            const bool silent = kKnownSilent.count({name, item.id}) > 0;
            if (what.isEmpty() && !silent)
                ADD_FAILURE() << "command " << item.id << " \"" << item.text.toStdString() << "\" in "
                              << where.toStdString()
                              << " showed nothing: expected a window or dialog, a written file or a changed "
                                 "view, check mark or title";
            if (!what.isEmpty() && silent)
                ADD_FAILURE() << "command " << item.id << " shows " << what.toStdString()
                              << " now; take it off the known list";
        }
        WalkContextMenus(name);
    }

    // The walk of each window type that has a menu, and of the NFDRS 2016
    // inputs viewer.
    void WalkEveryWindow()
    {
        for (const auto& t : m_app->GetDocTemplates()) {
            // Templates without a menu are passed over; the NFDRS 2016 viewer is let in by name.
            if (!t->HasMenu() && t->GetDocName() != QLatin1String("NFDRS2016WxView"))
                continue;
            WalkWindow(t->GetDocName());
            Flush();
        }
    }

    // The widgets of the active window that have a menu of their own, and
    // its views, whose frame may give them one.
    static std::vector<QWidget*> MenuOwners(ChildFrame* frame)
    {
        // The order of this list matters: WalkContextMenus remembers an owner by its position and
        // finds it again in a new list, so the same kind of window has to give its widgets in the
        // same order.
        std::vector<QWidget*> owners;
        for (QWidget* w : frame->findChildren<QWidget*>())
            if (w->isVisible() && (w->contextMenuPolicy() == Qt::CustomContextMenu || qobject_cast<View*>(w)))
                owners.push_back(w);
        return owners;
    }

    static bool InOrder(const QAbstractItemModel* model, int col, bool descending)
    {
        // Looks for one neighbouring pair in the wrong order among the first 50 rows. Equal
        // neighbours are fine, so 3, 3, 5 is in order ascending and 5, 3, 3 descending; fewer than
        // two rows are in order either way.
        const QPartialOrdering wrong = descending ? QPartialOrdering::Less : QPartialOrdering::Greater;
        for (int row = 1; row < std::min(model->rowCount(), 50); ++row)
            if (QVariant::compare(model->data(model->index(row - 1, col)), model->data(model->index(row, col))) ==
                wrong)
                return false;
        return true;
    }

    // A column whose first rows are out of the order a sort item gives, so
    // that choosing it shows.
    static int VaryingColumn(QHeaderView* header, bool descending)
    {
        // A column qualifies if it is visible, holds at least two different texts and is not yet
        // in the wanted order. One reading 1, 2, 3 is passed over for an ascending sort but taken
        // for a descending one. If none qualifies, or there is no model, the section shown first
        // is used.
        const QAbstractItemModel* model = header->model();
        for (int col = 0; model && col < model->columnCount(); ++col) {
            std::set<QString> values;
            for (int row = 0; row < std::min(model->rowCount(), 50); ++row)
                values.insert(model->data(model->index(row, col)).toString());
            if (values.size() > 1 && !header->isSectionHidden(col) && !InOrder(model, col, descending))
                return col;
        }
        return header->logicalIndex(0);
    }

    // The n-th row of a list, or of a tree opened whole, top to bottom.
    static QModelIndex NthRow(QAbstractItemView* items, int n)
    {
        QAbstractItemModel* model = items->model();
        auto* tree = qobject_cast<QTreeView*>(items);
        if (!tree)
            return model->index(n, 0);
        // The tree is opened whole so that every row has a place on screen terms to click. Rows
        // count parents before their children: with A holding A1 and A2, followed by B, row 3 is
        // B. Collecting stops once row n is in, and an invalid index means there are fewer rows.
        tree->expandAll();
        std::vector<QModelIndex> rows;
        std::function<void(const QModelIndex&)> add = [&](const QModelIndex& parent) {
            for (int r = 0; r < model->rowCount(parent) && int(rows.size()) <= n; ++r) {
                const QModelIndex child = model->index(r, 0, parent);
                rows.push_back(child);
                add(child);
            }
        };
        add(QModelIndex());
        return n < int(rows.size()) ? rows[n] : QModelIndex();
    }

    // Sends a context menu event to the widget as a right click does: on
    // the row given, in a table in a column that sorting changes.
    void OpenContextMenu(QWidget* w, bool descending = false, int row = 0)
    {
        // In a scroll area the viewport receives the mouse, so the event goes there. Without rows
        // to aim at, the click lands a quarter of the way in from the left and top.
        QWidget* target = w;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
            target = area->viewport();
        QPoint pos(target->width() / 4, target->height() / 4);
        // A QHeaderView is an item view too, so it is kept out here and handled by its own branch
        // below, which clicks 5 pixels into the chosen section and ignores the row.
        if (auto* items = qobject_cast<QAbstractItemView*>(w);
            items && !qobject_cast<QHeaderView*>(w) && items->model() && items->model()->rowCount() > 0) {
            QModelIndex at = NthRow(items, row);
            if (auto* table = qobject_cast<QTableView*>(w))
                at = at.siblingAtColumn(VaryingColumn(table->horizontalHeader(), descending));
            if (at.isValid())
                pos = items->visualRect(at).center();
        }
        if (auto* header = qobject_cast<QHeaderView*>(w))
            pos = QPoint(header->sectionViewportPosition(VaryingColumn(header, descending)) + 5, header->height() / 2);
        // The event carries the point both in the widget's and in screen coordinates, as a handler
        // may use the first to find the row and the second to place the menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
        QApplication::sendEvent(target, &event);
        Flush();
    }

    // Each item of each context menu of the window, chosen as the user
    // chooses it, must show something.
    void WalkContextMenus(const QString& name)
    {
        ChildFrame* frame = WindowOf(name);
        if (!frame)
            return;
        const QString where = QStringLiteral("window %1 (\"%2\")").arg(name, frame->windowTitle());
        const std::vector<QWidget*> owners = MenuOwners(frame);
        for (size_t o = 0; o < owners.size(); ++o) {
            QPointer<QWidget> owner = owners[o];
            const QString ownerName = QString::fromLatin1(owner->metaObject()->className());
            // The first row of a tree that has a menu.
            int row = 0;
            const bool tree = qobject_cast<QTreeView*>(owner) != nullptr;
            // The first pass answers with -1, which is no item's position, just to learn the
            // menu's texts. Only a tree is tried further, row by row up to row 30, because its
            // upper rows may have no menu; the row where the loop ends is used again for each item
            // below.
            for (;; ++row) {
                m_watch.AnswerMenu(-1);
                OpenContextMenu(owner, false, row);
                if (m_watch.m_menuSeen || !tree || row >= 30 || !owner)
                    break;
            }
            // A copy, because every menu opened below reports through m_watch again.
            const std::vector<QString> texts = m_watch.m_menuTexts;
            for (size_t i = 0; i < texts.size(); ++i) {
                ChildFrame* current = WindowOf(name) ? WindowOf(name) : OpenWindow(name);
                if (!current)
                    return;
                Main()->MDIActivate(current);
                // The owners are listed anew for each item, since the one before may have closed
                // the window or rebuilt its widgets. If position o is no longer there, the rest of
                // this menu is left.
                const std::vector<QWidget*> now = MenuOwners(current);
                if (o >= now.size())
                    break;
                const Seen before = Look();
                m_watch.AnswerMenu(int(i));
                // An item with "Descending" in its text is opened on a column not yet in that
                // order, so that the sort changes the view. Other items get a column that is out
                // of ascending order.
                OpenContextMenu(now[o], texts[i].contains(QStringLiteral("Descending")), row);
                const Seen after = Look();
                ++m_contextItems;
                if (after.DifferenceFrom(before).isEmpty())
                    ADD_FAILURE() << "context menu item \"" << texts[i].toStdString() << "\" of "
                                  << ownerName.toStdString() << " in " << where.toStdString()
                                  << " showed nothing: expected a dialog, a file or a changed view";
            }
        }
    }

    // The commands the application, the main window and a window (its
    // frame, views and documents) run, with where.
    void CollectHandled(ChildFrame* frame, const QString& where)
    {
        // Null targets are skipped, as a view may have no document. Two views sharing a document
        // add the same pairs twice, which the set absorbs.
        const auto add = [&](const CmdTarget* t) {
            if (t)
                for (int id : t->GetCommandIds())
                    m_handled.insert({id, where});
        };
        add(m_app.get());
        add(Main());
        if (frame) {
            add(frame);
            // Takes in each view found inside the frame, not just the active one, so commands of
            // the other panes of a divided window are recorded too.
            for (View* view : frame->findChildren<View*>()) {
                add(view);
                add(view->GetDocument());
            }
        }
    }

    // Before any project: the state of the commands shown.
    void WalkNoProject()
    {
        // Has to run before a project is opened, or the states would be filed under the wrong
        // heading. Commands are only asked for their state here; none is sent.
        const QString where = QStringLiteral("no project");
        for (const Item& item : ShownItems()) {
            m_seenIn[item.id].insert(where);
            m_text[item.id] = item.text;
            if (Main()->QueryCommand(item.id).m_bEnabled)
                m_enabledIn[item.id].insert(where);
        }
    }

    // Gives the id and its text for messages, such as 12 "File > Save". An id that was never shown
    // gets an empty text, and the lookup adds that empty entry to m_text.
    std::string Name(int id) { return std::to_string(id) + " \"" + m_text[id].toStdString() + "\""; }

    // Set by OpenWithCustomAgency only; MakeFixture just returns its path, so a test that calls it
    // directly must store the result here before EnsureProject can reopen the project.
    QString m_path;
    DialogWatch m_watch;
    int m_printDialogs = 0;
    int m_colorDialogs = 0;
    int m_contextItems = 0;
    PrintDialogHook m_previousPrint;
    ColorDialogHook m_previousColor;
    // Pairs of a command id and the place whose targets list it, whether or not a menu or toolbar
    // shows it.
    std::set<std::pair<int, QString>> m_handled;
    // Pairs of a command id and its handler's class name, which keep WalkWindow from sending the
    // same command to the same handler twice.
    std::set<std::pair<int, QString>> m_sent;
    std::map<int, QString> m_text;
    // For each id, the places where it was shown; m_enabledIn holds those where it was also
    // enabled. An id found here but not there was disabled wherever the walk met it.
    std::map<int, std::set<QString>> m_seenIn;
    std::map<int, std::set<QString>> m_enabledIn;
};
