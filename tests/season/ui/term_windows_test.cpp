/*
 * Drives the term dialogs and the term window through an open project and then asks the project
 * file what was really stored. Terms come from the list, from rows inserted before the project
 * opens, or from an event report, and go on to the dates dialog, whose save and run lead to the
 * report and graph window. Modal dialogs block the call that opens them, so what is to be done in
 * them, like the answers for file dialogs and questions, has to be queued before that call.
 * Changes made in one step are often the starting point of the next, so the order within a test
 * matters.
 */
#include "shell/ShellFixture.h"

#include "database/CTermsSet.h"
#include "output/ui/CRichTermDoc.h"
#include "output/ui/CRichView.h"
#include "platform/ui/ChildFrame.h"
#include "season/CTermAnalysis.h"
#include "season/ui/CAddToTermDialog.h"
#include "season/ui/CTermDatesDialog.h"
#include "season/ui/CTermFrame.h"
#include "season/ui/CTermGraph.h"
#include "season/ui/CTermProbabilitiesDialog.h"
#include "season/ui/CTermsDialog.h"
#include "season/ui/TermWindows.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CVantrelView.h"
#include "shell/ui/CommandIds.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <string>

#include <functional>

namespace {

// A project with station ST1 as the working set, 2001 to 2003.
class TermWindowsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        InstallTermWindows();
        Start();
        m_path = MakeProject(QStringLiteral("t.vtdb"));
        Database db;
        db.Open(m_path);
        db.ExecuteSQL(QStringLiteral("INSERT INTO WxStation (StationID, Name, NFDRSFM, Use88, SlopeCls, ClimateCls, "
                                     "LatDegrees, GreenJulian, FreezeJulian, StartKBDI, AvgPrecip, Start1000, "
                                     "RegSchedObs) VALUES ('ST1', 'Pine Ridge', 'G', 0, 1, 2, 45, "
                                     "'2000-04-15 00:00:00', '2000-10-15 00:00:00', 100, 20, 20, 13)"));
        // The working set lists stations with weather.
        db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, Temp, RH, WS) "
                                     "VALUES ('ST1', '2001-06-01 13:00:00', 'O', 13, 1, 60, 30, 5), "
                                     "('ST1', '2003-06-01 13:00:00', 'O', 13, 1, 60, 30, 5)"));
        // These years return as the start and end year of a new term made from the working set,
        // which gives its grid one row for each of 2001, 2002 and 2003.
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = 'ST1', StartYear = 2001, "
                                     "EndYear = 2003, StartMonth = 'January', StartDay = 1, EndMonth = 'December', "
                                     "EndDay = 31"));
        db.ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 0"));
    }
    void TearDown() override
    {
        // Tests leave modeless dialogs open that they made with new or through a command. They are
        // closed here while the shell and the project's database still stand.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->close();
        Flush();
        ShellTest::TearDown();
    }

    // Null when the project didn't open or its first view is of another type, so callers assert on
    // the result. The check inside can't be an ASSERT, which returns no value and so fits void
    // functions alone.
    CVantrelView* OpenProject()
    {
        auto* doc = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(m_path));
        EXPECT_NE(doc, nullptr);
        Flush();
        return doc ? qobject_cast<CVantrelView*>(doc->GetFirstView()) : nullptr;
    }
    // The document's own connection, as the dialogs get it in use. The view must belong to a
    // project document, since neither the cast nor the document is checked here.
    Database* ProjectDb(CVantrelView* view)
    {
        return qobject_cast<CProjectDoc*>(view->GetDocument())->GetDatabase();
    }

    // Acts on the modal dialog D once it shows, then makes sure it ends.
    template <class D> static void WhenShown(std::function<void(D*)> act)
    {
        // Call this before the code that opens the dialog: the zero timer fires once an event loop
        // runs, which is the modal dialog's own. It looks a single time, so if no visible D is
        // there at that moment, act is not run at all. The first match ends the search because act
        // may have changed the widgets, and a dialog still open after act is rejected so that the
        // blocked call returns.
        QTimer::singleShot(0, [act] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) {
                    act(d);
                    if (d->isVisible())
                        d->done(QDialog::Rejected);
                    return;
                }
            }
        });
    }
    // Hidden dialogs are passed over, so one that was closed but not yet deleted counts as gone.
    // That lets the tests use a null result as proof of closing.
    template <class D> static D* Find()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<D*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }

    // Weather > Term > Working Set, with New in the list.
    CTermDatesDialog* NewTermFromTheList(QString* title = nullptr)
    {
        // Keeping the caller's title pointer in the lambda is sound because the lambda runs inside
        // SendCommand below, before this method returns. OnNew is called while the list is still
        // modal; the dates dialog is looked for after the command has ended and the queued events
        // have run.
        WhenShown<CTermsDialog>([title](CTermsDialog* d) {
            if (title)
                *title = d->windowTitle();
            d->OnNew();
        });
        EXPECT_TRUE(Main()->QueryCommand(Cmd::TermWorkingSet).m_bEnabled);
        EXPECT_TRUE(Main()->SendCommand(Cmd::TermWorkingSet));
        Flush();
        return Find<CTermDatesDialog>();
    }

    // The grid takes the column first, then the row: column 0 is the year, 1 the day as month/day,
    // 2 the comment. Leaving out the comment clears the one already in the row.
    static void SetDay(CTermDatesDialog* d, long row, const char* day, const char* comment = "")
    {
        d->m_grid->QuickSetText(1, row, QString::fromLatin1(day));
        d->m_grid->QuickSetText(2, row, QString::fromLatin1(comment));
    }

    // Asks by the file's path and not through the document's connection, so a test sees what the
    // dialogs wrote to the project file.
    QVariant Value(const QString& sql) { return Query(m_path, sql); }

    QString m_path;
};

} // namespace

// The whole way of a new term: list, dates, save and run, report, graph, and back to the dates.
// Each stage uses what the one before left open or stored.
TEST_F(TermWindowsTest, NewTermDatesAndRunOpenATermWindow)
{
    CVantrelView* view = OpenProject();
    ASSERT_TRUE(view);
    QString title;
    CTermDatesDialog* dates = NewTermFromTheList(&title);
    // The text after the check is evaluated just when it fails, that is when there is a box, so
    // front() is not called on an empty vector.
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.toStdString();
    EXPECT_EQ(title, QStringLiteral("Terms for Station ST1"));
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->windowTitle(), QStringLiteral("Edit Term Data for Station ST1"));
    EXPECT_EQ(dates->m_pStartYear->value(), 2001);
    EXPECT_EQ(dates->m_pEndYear->value(), 2003);
    // The field shows month and day alone; the 1985 is the year a date edit has to carry and says
    // nothing of the term's years.
    EXPECT_EQ(dates->m_pStartDay->date(), QDate(1985, 1, 1));
    // The key probabilities are in the file as soon as the new term's dialog is open, before
    // anything is saved.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM vtlTermPercentiles WHERE TermID = 1")).toInt(), 5);

    // Apply turns the year range into rows, 2001 to 2003, so it has to come before the days are
    // set.
    dates->OnApply();
    ASSERT_EQ(dates->m_grid->GetNumberRows(), 3);
    EXPECT_EQ(dates->m_grid->QuickGetText(0, 2), QStringLiteral("2003"));
    dates->m_pName->setText(QStringLiteral("Curing"));
    dates->m_pStartDay->setDate(QDate(1985, 4, 1));
    SetDay(dates, 0, "05/10", "dry spring");
    SetDay(dates, 1, "06/02");
    SetDay(dates, 2, "05/25");
    dates->OnSaveAndRun();
    Flush();
    EXPECT_FALSE(Find<CTermDatesDialog>());
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.toStdString();

    auto* frame = qobject_cast<CTermFrame*>(Main()->MDIGetActive());
    ASSERT_TRUE(frame);
    auto* doc = qobject_cast<CRichTermDoc*>(frame->GetActiveDocument());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("ST1 - Pine Ridge - Term Report"));
    const QString report = frame->GetReportView()->GetText();
    EXPECT_TRUE(report.startsWith(QStringLiteral("Vantrel Term Report\n\nStation: ST1 - Pine Ridge\nTerm Name: Curing\n")));
    // From April 1 to May 10 are 39 days: 30 to May 1 and 9 more. They are counted within 2001,
    // though the start day was set with the year 1985, and the typed 05/10 is printed without its
    // leading zero.
    EXPECT_TRUE(report.contains(QStringLiteral("2001    5/10      39    dry spring")));
    EXPECT_TRUE(report.contains(QStringLiteral("Key Probabilities\n")));
    auto* term = static_cast<const CTermAnalysis*>(doc->m_pTerm.get());
    ASSERT_TRUE(term);
    // The graph points at the very object the document holds, not at a copy, so report and graph
    // can't differ and the term has to live as long as the graph draws it.
    EXPECT_EQ(frame->GetGraphView()->m_plot.m_pTerm, term);
    EXPECT_GT(Value(QStringLiteral("SELECT Coeff3 FROM vtlTerm WHERE TermID = 1")).toDouble(), 0.5);
    // The run writes its fit back to the term's row: the stored coefficient is the alpha of the
    // analysis behind the window.
    EXPECT_NEAR(Value(QStringLiteral("SELECT Coeff1 FROM vtlTerm WHERE TermID = 1")).toDouble(), term->m_dAlpha, 1e-9);

    // The graph is the splitter's scrolled pane.
    EXPECT_NE(frame->GetGraphView()->GetScroller(), nullptr);
    // The graph reads out under the pointer.
    frame->GetGraphView()->resize(600, 400);
    // Position 0 lies left of the plot, where the reading holds at the first day: the start day,
    // April 1, with a probability of 0.00.
    frame->GetGraphView()->ReadOutAt(0);
    EXPECT_EQ(frame->PaneText(2), QStringLiteral("April 01"));
    EXPECT_EQ(frame->PaneText(4), QStringLiteral("0.00"));

    // Save > Graph writes 640 x 480 whatever the window's size.
    const QString image = Path("graph.png");
    // The view was just resized to 600 x 400, so an image of 640 x 480 can't have taken its size
    // from the window.
    m_fileAnswers.push_back(image);
    EXPECT_TRUE(Main()->SendCommand(32827));
    EXPECT_EQ(QImage(image).size(), QSize(640, 480));

    // The Term menu is there.
    for (int id : {32958, 32956, 32959, 32992})
        EXPECT_TRUE(Main()->QueryCommand(id).m_bEnabled) << id;

    // Term > Edit Term opens the term's dates and closes the report, whose
    // temporary file goes with it.
    const QString temp = doc->m_strTempFile;
    // The name was copied out of the document beforehand, because the document goes with its
    // window and can't be asked once the command has run.
    EXPECT_TRUE(QFile::exists(temp));
    EXPECT_TRUE(Main()->SendCommand(32956));
    Flush();
    EXPECT_TRUE(Find<CTermDatesDialog>());
    // Passes when no window is active as well as when one of another kind is, since the project's
    // own view may come to the front.
    EXPECT_FALSE(Main()->MDIGetActive() && qobject_cast<CTermFrame*>(Main()->MDIGetActive()));
    EXPECT_FALSE(QFile::exists(temp));
}

// Changing the year range keeps a row if its year stays in range and it has a date. Here 1999
// falls out of the range, 2001 is kept whole, and 2002 stays as a year but loses its comment for
// want of a date.
TEST_F(TermWindowsTest, ApplyKeepsDatedRowsOfTheNewYears)
{
    {
        Database db;
        db.Open(m_path);
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTerm (TermID, SIG_Station, Name, StartDate) "
                                     "VALUES (1, 'ST1', 'x', '1985-01-01 00:00:00')"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTermDates (TermID, Year, Date, Comment) VALUES "
                                     "(1, 1999, '1999-10-01 00:00:00', 'old'), (1, 2001, '2001-10-05 00:00:00', 'kept'), "
                                     "(1, 2002, NULL, 'lost')"));
    }
    CVantrelView* view = OpenProject();
    ASSERT_TRUE(view);
    auto* dates = new CTermDatesDialog(Main(), 1, ProjectDb(view), nullptr);
    dates->show();
    // The year fields open at 1985 and 2010 although the stored rows run from 1999 to 2002, and
    // those rows stay in the grid until Apply is used.
    EXPECT_EQ(dates->m_pStartYear->value(), 1985);
    EXPECT_EQ(dates->m_pEndYear->value(), 2010);
    ASSERT_EQ(dates->m_grid->GetNumberRows(), 3);
    dates->m_pStartYear->setValue(2000);
    dates->m_pEndYear->setValue(2002);
    dates->OnApply();
    ASSERT_EQ(dates->m_grid->GetNumberRows(), 3);
    // Rows now run from 2000, so row 1 is 2001 and row 2 is 2002.
    EXPECT_EQ(dates->m_grid->QuickGetText(1, 1), QStringLiteral("10/05"));
    EXPECT_EQ(dates->m_grid->QuickGetText(2, 1), QStringLiteral("kept"));
    EXPECT_EQ(dates->m_grid->QuickGetText(2, 2), QString());
    // Longer than a stored comment may be: of the 200 characters typed, 150 reach the file.
    dates->m_grid->QuickSetText(2, 0, QString(200, QLatin1Char('c')));
    ASSERT_TRUE(dates->OnSave());
    // Saving replaces the term's rows by what the grid shows. The three years are written, dated
    // or not, and 1999 is gone from the file.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM vtlTermDates WHERE TermID = 1")).toInt(), 3);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM vtlTermDates WHERE Year = 1999")).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT length(Comment) FROM vtlTermDates WHERE Year = 2000")).toInt(), 150);

    // End before start: nothing changes.
    dates->m_pEndYear->setValue(1998);
    // With 2000 to 1998 the range is turned down before the grid is touched, so its three rows are
    // still there.
    dates->OnApply();
    EXPECT_EQ(m_boxes.back().text, QStringLiteral("Error! End Year must be greater than Start Year."));
    EXPECT_EQ(dates->m_grid->GetNumberRows(), 3);
}

TEST_F(TermWindowsTest, BadDaysAndNoDatesAreTold)
{
    {
        Database db;
        db.Open(m_path);
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTerm (TermID, SIG_Station, Name, StartDate) "
                                     "VALUES (1, 'ST1', 'x', '1985-01-01 00:00:00')"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTermDates (TermID, Year) VALUES (1, 2003), (1, 2004)"));
    }
    CVantrelView* view = OpenProject();
    ASSERT_TRUE(view);
    auto* dates = new CTermDatesDialog(Main(), 1, ProjectDb(view), nullptr);
    dates->show();
    dates->m_pName->setText(QStringLiteral("renamed"));
    // Both stored years are without a date, so the run is refused. The new name is in the file all
    // the same, because saving comes before the check for dates.
    dates->OnSaveAndRun();
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes.back().text, QStringLiteral("Error! At least one date needed to run Term module."));
    // Save ran first.
    EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM vtlTerm WHERE TermID = 1")).toString(), QStringLiteral("renamed"));

    // Messages are compared by their beginnings. The last day looks like QString's own place
    // markers: put into a message by one arg() call and followed by another, it would be altered
    // by the second.
    const struct
    {
        const char* day;
        const char* message;
    } cases[] = {{"02/29", "Error! 2003 has no day 02/29."},
                 {"9/x", "Error! The day \"9/x\" of 2003"},
                 // Typed text is shown as typed.
                 {"%1/%2", "Error! The day \"%1/%2\" of 2003 is not"}};
    for (const auto& c : cases) {
        SetDay(dates, 0, c.day);
        // A new name goes along with each bad day. The file still has "renamed" afterwards, which
        // shows that the days are checked before any part of the term is written.
        dates->m_pName->setText(QStringLiteral("again"));
        EXPECT_FALSE(dates->OnSave());
        EXPECT_TRUE(m_boxes.back().text.startsWith(QLatin1String(c.message))) << m_boxes.back().text.toStdString();
        EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM vtlTerm WHERE TermID = 1")).toString(),
                  QStringLiteral("renamed"));
    }
    // The leap year's row takes the day.
    SetDay(dates, 0, "");
    // Row 1 is 2004, a leap year, so the day refused for 2003 is good here and is stored with its
    // row's year. Row 0 was emptied first, as its bad day would stop the save.
    SetDay(dates, 1, "02/29");
    EXPECT_TRUE(dates->OnSave());
    EXPECT_EQ(Value(QStringLiteral("SELECT Date FROM vtlTermDates WHERE Year = 2004")).toString(),
              QStringLiteral("2004-02-29 00:00:00"));
}

TEST_F(TermWindowsTest, KeyProbabilitiesAreCheckedThenStoredInGridOrder)
{
    {
        Database db;
        db.Open(m_path);
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTerm (TermID, SIG_Station, Name, StartDate) "
                                     "VALUES (1, 'ST1', 'x', '1985-01-01 00:00:00')"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTermPercentiles (TermID, Percentile) VALUES (1, 0.3), (1, 0.1)"));
    }
    CVantrelView* view = OpenProject();
    ASSERT_TRUE(view);
    Database* db = ProjectDb(view);
    // Gives a term's values as one text in the order their rows were written, which is how the
    // test sees the grid's order in the file. The defaults are asked for with the id -1.
    const auto stored = [&](long id) {
        return Value(QStringLiteral("SELECT group_concat(Percentile, ' ') FROM (SELECT Percentile FROM "
                                    "vtlTermPercentiles WHERE TermID = %1 ORDER BY rowid)")
                         .arg(id))
            .toString();
    };
    {
        CTermProbabilitiesDialog dialog(Main(), db, 1);
        // The dialog opens with the values ascending, though 0.3 was stored before 0.1.
        EXPECT_EQ(dialog.Grid()->Texts(), (QStringList{"0.1", "0.3"}));
        const struct
        {
            const char* text;
            const char* message;
        } cases[] = {{"1.5", "Error! Row 3 cannot be greater than 1.00!"},
                     {"-0.1", "Error! Row 3 cannot be less than 0.00!"},
                     {"", "Error! Row 3 cannot be blank!"},
                     {"abc", "Error! Row 3 must be a number from 0.00 to 1.00!"}};
        // The first two values are good, so the message has to name row 3, counted from 1. A
        // refused accept leaves the stored values as they were, even those that the good rows
        // would have replaced.
        for (const auto& c : cases) {
            dialog.Grid()->SetTexts({"0.5", "0.2", QString::fromLatin1(c.text)});
            dialog.accept();
            EXPECT_EQ(m_boxes.back().text, QString::fromLatin1(c.message));
            EXPECT_EQ(stored(1), QStringLiteral("0.3 0.1"));
        }
        dialog.Grid()->SetTexts({"0.5", "0.2", "0.9"});
        // Defaults are stored at once under the id -1. Rejecting the dialog afterwards doesn't
        // take them back, and the term's own values stay 0.3 and 0.1.
        dialog.OnSetAsDefaults();
        EXPECT_EQ(stored(-1), QStringLiteral("0.5 0.2 0.9"));
        dialog.reject();
    }
    EXPECT_EQ(stored(1), QStringLiteral("0.3 0.1"));
    {
        CTermProbabilitiesDialog dialog(Main(), db, 1);
        // The defaults load in stored order, 0.5, 0.2, 0.9. Deleting row 1 takes out 0.2, the
        // appended row 2 gets 0.05, and the descending sort turns 0.5, 0.9, 0.05 into 0.9, 0.5,
        // 0.05, the order accept then stores.
        dialog.OnLoadDefaults();
        dialog.Grid()->GotoCell(0, 1);
        dialog.OnDelete();
        dialog.OnAppend();
        dialog.Grid()->QuickSetText(0, 2, QStringLiteral("0.05"));
        dialog.OnSortDescending();
        EXPECT_EQ(dialog.Grid()->Texts(), (QStringList{"0.9", "0.5", "0.05"}));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(stored(1), QStringLiteral("0.9 0.5 0.05"));
    {
        // Typed values sort by the numbers they read as.
        CTermProbabilitiesDialog dialog(Main(), db, 1);
        // A comma counts as a decimal point. Sorted as text, both comma values would come before
        // "0.25", since a comma precedes a full stop; by number 0.25 comes first, and the texts
        // keep their commas.
        dialog.Grid()->SetTexts({"0,5", "0.25", "0,75"});
        dialog.OnSortAscending();
        EXPECT_EQ(dialog.Grid()->Texts(), (QStringList{"0.25", "0,5", "0,75"}));
        dialog.reject();
    }
}

TEST_F(TermWindowsTest, TheListDeletesCopiesAndImports)
{
    {
        Database db;
        db.Open(m_path);
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTerm (TermID, SIG_Station, Name, StartDate, Comment) "
                                     "VALUES (1, 'ST1', 'Green', '1985-03-01 00:00:00', 'c')"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTermDates (TermID, Year, Date) VALUES (1, 2001, "
                                     "'2001-04-02 00:00:00')"));
    }
    CVantrelView* view = OpenProject();
    ASSERT_TRUE(view);
    Database* db = ProjectDb(view);
    CTermsSet terms(db);
    terms.Open();
    {
        CTermsDialog list(Main(), &terms, QString(), true, nullptr);
        EXPECT_EQ(list.windowTitle(), QStringLiteral("All Terms"));
        ASSERT_EQ(list.Grid()->GetNumberRows(), 1);
        EXPECT_EQ(list.Grid()->QuickGetText(3, 0), QStringLiteral("03/01"));
        // New cancelled in the SIG or station choice adds nothing.
        WhenShown<QDialog>([](QDialog* d) { d->reject(); });
        // The list itself was never shown, so the one visible dialog the queued action can meet is
        // the choice that OnNew opens.
        list.OnNew();
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM vtlTerm")).toInt(), 1);

        // Export, then import the file as a copy for a chosen station.
        list.Grid()->GotoCell(0, 0);
        const QString file = Path("green.trm");
        m_fileAnswers.push_back(file);
        list.OnExport();
        // The term has a single dated year, so one record is counted; the wording stays plural.
        EXPECT_TRUE(m_boxes.back().text.startsWith(QStringLiteral("Term records export Complete!\n1 records")));
        m_fileAnswers.push_back(file);
        WhenShown<QDialog>([](QDialog* d) { d->reject(); });
        list.OnImport(); // station choice cancelled: no term
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM vtlTerm")).toInt(), 1);
        WriteFile(Path("bad.trm"), "\"Term\",\"\",\"Version 6.00\"\n\"N\"\n");
        m_fileAnswers.push_back(Path("bad.trm"));
        list.OnImport();
        EXPECT_TRUE(m_boxes.back().text.startsWith(QStringLiteral("Error: the term file ends before line 3")));
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM vtlTerm")).toInt(), 1);
    }
    {
        CTermsDialog list(Main(), &terms, QStringLiteral("ST1"), false, nullptr);
        list.Grid()->GotoCell(0, 0);
        // The answer to the question has to wait in the queue before OnCopy asks it. The copy gets
        // the next id, 2, keeps the name and opens its dates dialog.
        m_answers.push_back(IDYES);
        list.OnCopy();
        EXPECT_EQ(m_boxes.back().text, QStringLiteral("Copy Term \"Green\"?"));
        EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM vtlTerm WHERE TermID = 2")).toString(), QStringLiteral("Green"));
        EXPECT_TRUE(Find<CTermDatesDialog>());
    }
    {
        CTermsDialog list(Main(), &terms, QStringLiteral("ST1"), false, nullptr);
        ASSERT_EQ(list.Grid()->GetNumberRows(), 2);
        // Row 0 is chosen anew each time, because after the first delete the remaining term has
        // moved up to it. Each delete asks its own question and so takes its own answer.
        for (int i = 0; i < 2; ++i) {
            list.Grid()->GotoCell(0, 0);
            m_answers.push_back(IDYES);
            list.OnDelete();
        }
        EXPECT_EQ(list.Grid()->GetNumberRows(), 0);
        // The dates go with their terms, those of the original as well as any the copy brought
        // along.
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM vtlTermDates")).toInt(), 0);
    }
}

TEST_F(TermWindowsTest, EventsBecomeANewTermWithItsDatesDialog)
{
    CVantrelView* view = OpenProject();
    ASSERT_TRUE(view);
    const QString report = Path("events.txt");
    // Two events fall in 2001, and a term has one date a year: the earlier, 07/03, is taken. 2002
    // gets 06/30, and 2003, without an event, becomes a row with no day.
    WriteFile(report, "Daily Event Locator\n\nDATE        TEMP\n07/03/2001   81.00\n07/20/2001   90.00\n"
                      "06/30/2002   77.00\n");
    TermEventSource source;
    source.db = ProjectDb(view);
    source.sigStation = QStringLiteral("ST1");
    source.startYear = 2001;
    source.startMonth = 5;
    source.startDay = 1;
    source.endYear = 2003;
    source.reportPath = report;
    OpenAddToTermDialog(Main(), source);
    auto* dialog = Find<CAddToTermDialog>();
    ASSERT_TRUE(dialog);
    // With no term to choose, the list holds a line saying so and adding to an existing term is
    // disabled, which leaves the new term as the way on.
    EXPECT_EQ(dialog->m_pTerms->currentText(), QStringLiteral("No Terms Exist"));
    EXPECT_FALSE(dialog->m_pAddExisting->isEnabled());
    dialog->OnAddToNewTerm();
    Flush();
    EXPECT_FALSE(Find<CAddToTermDialog>());
    auto* dates = Find<CTermDatesDialog>();
    ASSERT_TRUE(dates);
    ASSERT_EQ(dates->m_grid->GetNumberRows(), 3);
    EXPECT_EQ(dates->m_grid->QuickGetText(1, 0), QStringLiteral("07/03"));
    EXPECT_EQ(dates->m_grid->QuickGetText(2, 1), QStringLiteral("Added from Event Locator"));
    EXPECT_EQ(dates->m_grid->QuickGetText(1, 2), QString());
    // The start day comes from the source's month and day and here carries its start year too,
    // unlike the terms made from the list.
    EXPECT_EQ(dates->m_pStartDay->date(), QDate(2001, 5, 1));

    // A file without event lines: a message and nothing stored.
    WriteFile(report, "no events here\n");
    // The same source is used again with new contents in its file. The dialog opens regardless,
    // now with the term added above; the missing events are told when the adding is asked for.
    OpenAddToTermDialog(Main(), source);
    dialog = Find<CAddToTermDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->m_pTerms->count(), 1);
    EXPECT_TRUE(dialog->m_pAddExisting->isEnabled());
    dialog->OnAddToExistingTerm();
    EXPECT_TRUE(m_boxes.back().text.contains(QStringLiteral("no event lines")));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM vtlTerm")).toInt(), 1);
}

TEST_F(TermWindowsTest, ANewTermClosedWithoutSavingLeavesNothing)
{
    CVantrelView* view = OpenProject();
    ASSERT_TRUE(view);
    CTermDatesDialog* dates = NewTermFromTheList();
    ASSERT_TRUE(dates);
    // The row exists while the dialog is open, before any save, so closing unsaved has to remove
    // it together with its key probabilities.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM vtlTerm")).toInt(), 1);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dates, &esc);
    Flush();
    EXPECT_FALSE(Find<CTermDatesDialog>());
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM vtlTerm")).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM vtlTermPercentiles WHERE TermID = 1")).toInt(), 0);

    // Saved once, it stays.
    dates = NewTermFromTheList();
    ASSERT_TRUE(dates);
    dates->m_pName->setText(QStringLiteral("Kept"));
    ASSERT_TRUE(dates->OnSave());
    // The same way out as Escape above, but after a save the term is no longer a draft and its row
    // must stay.
    dates->reject();
    Flush();
    EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM vtlTerm")).toString(), QStringLiteral("Kept"));
}

TEST_F(TermWindowsTest, EnterInADayCellTakesTheDayBeforeAnythingRuns)
{
    {
        Database db;
        db.Open(m_path);
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTerm (TermID, SIG_Station, Name, StartDate) "
                                     "VALUES (1, 'ST1', 'x', '1985-01-01 00:00:00')"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTermDates (TermID, Year) VALUES (1, 2003), (1, 2004)"));
    }
    CVantrelView* view = OpenProject();
    ASSERT_TRUE(view);
    auto* dates = new CTermDatesDialog(Main(), 1, ProjectDb(view), nullptr);
    dates->show();
    ASSERT_TRUE(dates->m_grid->StartEdit(1, 0));
    auto* picker = qobject_cast<QDateEdit*>(dates->m_grid->indexWidget(dates->m_grid->currentIndex()));
    ASSERT_TRUE(picker);
    picker->setDate(QDate(2003, 5, 10));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // In a dialog, Enter can also press the default button. The key must end with the cell: were a
    // run started before the day was taken, the message about missing dates would show up, and
    // after it the dialog would close.
    QApplication::sendEvent(picker, &enter);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.toStdString();
    EXPECT_EQ(dates->m_grid->QuickGetText(1, 0), QStringLiteral("05/10"));
    Flush();
    // Looked at a second time after the queued events, in case the key's effect on the dialog
    // comes late.
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.toStdString();
    EXPECT_TRUE(Find<CTermDatesDialog>());

    // The season's start day takes digits typed after a click into the month.
    auto* line = dates->m_pStartDay->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    line->setCursorPosition(1);
    // A point 4 pixels into the text, in the coordinates of the date field, which gets the release
    // directly. The events it queues are run before the first digit is sent.
    const QPointF at(line->x() + 4, line->y() + line->height() / 2);
    QMouseEvent release(QEvent::MouseButtonRelease, at, dates->m_pStartDay->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(dates->m_pStartDay, &release);
    QApplication::processEvents();
    // Digit characters have the same values as their Qt key codes, so each can be cast to its key.
    // The first two fill the month and the next two go on into the day, giving April 15.
    for (const char c : std::string("0415")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key(c), Qt::NoModifier, QString(QLatin1Char(c)));
        QApplication::sendEvent(dates->m_pStartDay, &key);
    }
    EXPECT_EQ(dates->m_pStartDay->date().month(), 4);
    EXPECT_EQ(dates->m_pStartDay->date().day(), 15);
}

// The Start Day as a user edits it: a click into a part of the date, then
// digits or arrows. The field already has the focus when the click comes.
TEST_F(TermWindowsTest, StartDayTakesTypedMonthAndDayAndStepsWithTheArrows)
{
    {
        Database db;
        db.Open(m_path);
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlTerm (TermID, SIG_Station, Name, StartDate) "
                                     "VALUES (1, 'ST1', 'x', '1985-01-01 00:00:00')"));
    }
    CVantrelView* view = OpenProject();
    ASSERT_TRUE(view);
    auto* dates = new CTermDatesDialog(Main(), 1, ProjectDb(view), nullptr);
    dates->show();
    // The cases need real keyboard focus, which a field can have just in the active window.
    dates->activateWindow();
    Flush();
    QDateEdit* day = dates->m_pStartDay;
    auto* line = day->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    // Where a click at a text position lands.
    const auto at = [line](int position) {
        // Asking for a position moves the cursor there as a side effect, so whoever uses the point
        // must set the cursor elsewhere before clicking.
        line->setCursorPosition(position);
        return line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    };
    struct Case
    {
        const char* name;
        QDate before;
        int clickAt;      // text position clicked; -1 selects the whole text
        const char* typed; // digits and separators
        Qt::Key key;       // else an arrow
        QDate after;
    };
    // The text is MM/dd, so positions 0 and 1 lie in the month and 4 in the day. A typed separator
    // closes a one-digit month, as in 7/15, and a step up from December comes round to January
    // with the day and the year unchanged.
    const Case cases[] = {
        {"month typed", QDate(1985, 1, 1), 1, "07", Qt::Key_unknown, QDate(1985, 7, 1)},
        {"month typed at its start", QDate(1985, 1, 1), 0, "12", Qt::Key_unknown, QDate(1985, 12, 1)},
        {"day typed", QDate(1985, 1, 1), 4, "15", Qt::Key_unknown, QDate(1985, 1, 15)},
        {"month and day over the field", QDate(1985, 1, 1), -1, "07/01", Qt::Key_unknown, QDate(1985, 7, 1)},
        {"one-digit month then the day", QDate(1985, 3, 9), -1, "7/15", Qt::Key_unknown, QDate(1985, 7, 15)},
        {"month up", QDate(1985, 1, 1), 1, "", Qt::Key_Up, QDate(1985, 2, 1)},
        {"month up at December", QDate(1985, 12, 5), 1, "", Qt::Key_Up, QDate(1985, 1, 5)},
        {"day down", QDate(1985, 6, 10), 4, "", Qt::Key_Down, QDate(1985, 6, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        day->setDate(c.before);
        // Focus comes with a first click; the second lands in the part.
        QTest::mouseClick(line, Qt::LeftButton, {}, at(line->text().size()));
        Flush();
        ASSERT_TRUE(day->hasFocus());
        if (c.clickAt < 0) {
            line->selectAll();
        } else {
            const QPoint point = at(c.clickAt);
            // The cursor is put at the end first, so that the click and not the measuring above
            // brings it into the chosen part.
            line->setCursorPosition(line->text().size());
            QTest::mouseClick(line, Qt::LeftButton, {}, point);
        }
        QTest::keyClicks(day, QString::fromLatin1(c.typed));
        if (c.key != Qt::Key_unknown)
            QTest::keyClick(day, c.key);
        // Leaving the field settles what was typed.
        day->interpretText();
        // The full date is compared, year included, and then the shown text, as either could be
        // right while the other is not.
        EXPECT_EQ(day->date().toString(Qt::ISODate).toStdString(), c.after.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(day->text().toStdString(), c.after.toString(QStringLiteral("MM/dd")).toStdString());
    }
}
