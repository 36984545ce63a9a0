/*
 * Exercises the custom init rows of vtlInit at three levels: the plain functions that create rows
 * and check cells, the grid dialog that edits them in place, and the create and edit dialogs with
 * their text boxes. The tests start from an Inits project, add rows with Row and compare both the
 * message given and what the table then holds. The grid's messages are queued, so events must be
 * processed between a commit and the check of its message. Typed numbers depend on the default
 * locale, which LocaleScope sets for one case at a time.
 */
#include "climatology/clim_fixture.h"
#include "support/shown_texts.h"

#include "database/CCustomInitSet.h"
#include "stations/CustomInits.h"
#include "stations/ui/CCustomInitsDialog.h"
#include "stations/ui/CustomInitDialogs.h"
#include "season/ui/typed_value_scopes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStringList>

using climtest::Project;

namespace {

// Switches Qt's default locale for one case and restores it on leaving the block, so that a failed
// case can't pass its locale on to the next.
struct LocaleScope
{
    explicit LocaleScope(const char* name) { QLocale::setDefault(QLocale(QLatin1String(name))); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }
    // Built before the constructor body changes the default, and so holds the locale to go back
    // to.
    QLocale m_saved;
};

// A project with station 100001 and a working set for 2000 to 2010. It adds no vtlInit rows
// itself; a test adds those it needs with Row.
struct Inits : Project
{
    Inits()
    {
        Station(QStringLiteral("100001"), QStringLiteral("Ridge"));
        WorkingSet(QStringLiteral("100001"), 2000, 2010, "January", 1, "December", 31, "1");
    }
    // Writes one init row with fixed values that the tests rely on later: a refused entry must
    // leave KBDI at 100, Start1000 at 20, FFMC at 85, DMC at 6 and DC at 15. The two dates stay in
    // 2000 whatever the year given. Rows are disabled unless the caller says otherwise.
    void Row(const QString& station, int year, int enabled = 0)
    {
        Insert("vtlInit", {{"SIG_Station", station},
                           {"Year", year},
                           {"GreenJulian", QStringLiteral("2000-04-01 00:00:00")},
                           {"StartKBDI", 100},
                           {"Start1000", 20.0},
                           {"FFMC", 85.0},
                           {"DMC", 6.0},
                           {"DC", 15.0},
                           {"Enabled", enabled},
                           {"StartUpDay", QStringLiteral("2000-03-01 00:00:00")}});
    }
    QVariant Value(const QString& sql) { return db()->QueryValue(sql, {}); }
};

} // namespace

TEST(CustomInitCreate, RangeRefusalsWriteNothing)
{
    struct Case
    {
        int from, to;
        // The order of the checks shows in the cases: 2021 to 2021 breaks both limits but is
        // answered for the starting year. In the last case only 2002, the middle of the range, is
        // taken, and the whole range is refused.
        const char* message;
    } cases[] = {
        {1959, 2001, "Invalid starting year entered. (Year must be between 1960 and 2020.)"},
        {2021, 2021, "Invalid starting year entered. (Year must be between 1960 and 2020.)"},
        {2001, 2021, "Invalid ending year entered. (Year must be between 1960 and 2020.)"},
        {2003, 2001, "Invalid years. (End year cannot be earlier than start year.)"},
        {2001, 2003, "A custom init for year 2002 already exists. Please enter a different year range."},
    };
    Inits p;
    p.Row(QStringLiteral("100001"), 2002);
    const CustomInitValues v = CustomInitStartValues(p.db(), QStringLiteral("100001"));
    for (const Case& c : cases)
        EXPECT_EQ(CreateCustomInits(p.db(), QStringLiteral("100001"), c.from, c.to, 2020, v),
                  QString::fromLatin1(c.message));
    // Still the one row made above: the range 2001 to 2003 must not leave a 2001 behind, although
    // that year comes before the one in conflict.
    EXPECT_EQ(p.Value(QStringLiteral("SELECT COUNT(*) FROM vtlInit")).toInt(), 1);

    // Another station's 2002 is no obstacle; the rows start disabled.
    EXPECT_EQ(CreateCustomInits(p.db(), QStringLiteral("100002"), 2001, 2003, 2020, v), QString());
    EXPECT_EQ(p.Value(QStringLiteral("SELECT COUNT(*) FROM vtlInit WHERE SIG_Station = '100002' AND "
                                     "Enabled = 0 AND StartKBDI = 100 AND Start1000 = 20 AND FFMC = 85"))
                  .toInt(),
              3);
}

// The search goes down from the last year given and passes over years taken by any station: 2020
// belongs to 100009 and 2019 to 100001, so 2018 is the answer. The gap ends the search, and the
// 2017 row plays no part.
TEST(CustomInitCreate, StartYearIsTheLatestFreeYearOfAnyStation)
{
    Inits p;
    p.Row(QStringLiteral("100009"), 2020);
    p.Row(QStringLiteral("100001"), 2019);
    p.Row(QStringLiteral("100001"), 2017);
    EXPECT_EQ(CustomInitStartYear(p.db(), 2020), 2018);
    p.Row(QStringLiteral("100001"), 1960);
    p.Row(QStringLiteral("100001"), 1961);
    // With 1961 as the last year, both 1961 and 1960 are taken. The search stops at 1960 and
    // returns it although it isn't free, so a caller can't take the result as proof of a free
    // year.
    EXPECT_EQ(CustomInitStartYear(p.db(), 1961), 1960);
}

TEST(CustomInitCells, TheNumberReadWithinTheColumnsRange)
{
    struct Case
    {
        // The grid column, which picks the limits and the name in the message. Both limits belong
        // to the range: 101 passes for FFMC, while 101.99 is refused and not cut down to 101.
        int col;
        double value;
        const char* message;
    } cases[] = {
        {2, 800, ""},
        {2, 900, "Error: KBDI must be between 0 and 800"},
        {3, 101, "Error: Start FM 1000 must be between 0 and 100"},
        {6, 101, ""},
        {6, 101.99, "Error: FFMC must be between 0 and 101"},
        {6, -0.5, "Error: FFMC must be between 0 and 101"},
        {7, 2001, "Error: DMC must be between 0 and 2000"},
        {8, 2000, ""},
        {8, 2000.5, "Error: DC must be between 0 and 2000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckCustomInitCell(c.col, c.value), QString::fromLatin1(c.message))
            << c.col << " " << c.value;
}

TEST(CustomInitsDialog, TheGridRefusesOutOfRangeValuesAndWritesDatesInALeapYear)
{
    Inits p;
    p.Row(QStringLiteral("100001"), 2005);
    CCustomInitSet set(p.db());
    set.m_strSort = QStringLiteral("[Year]");
    CCustomInitsDialog dlg(nullptr, &set, p.ws.get(), QStringLiteral("Custom Inits for Station: 100001"));
    dlg.OnInitDialog();
    dlg.show();
    CustomInitsCUG* grid = dlg.Grid();
    ASSERT_EQ(dlg.Source()->rowCount(), 1);
    EXPECT_EQ(dlg.Source()->index(0, 0).data().toString(), QStringLiteral("2005"));
    EXPECT_EQ(dlg.Source()->index(0, 1).data().toString(), QStringLiteral("4/1"));

    const QModelIndex kbdi = dlg.Source()->index(0, 2);
    grid->setCurrentIndex(kbdi);
    grid->edit(kbdi);
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("900"));
    // Return sent to the editor ends the edit the way a user would, through the grid's own commit;
    // the same event object serves again for the second edit.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents(); // the commit after Enter is queued
    // Two rounds are needed because the first runs the queued commit, which in turn queues the
    // message.
    QApplication::processEvents(); // and the refusal after it
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("Error: KBDI must be between 0 and 800"));
    EXPECT_EQ(p.Value(QStringLiteral("SELECT StartKBDI FROM vtlInit")).toInt(), 100);
    // The refused edit is over; the cell shows what is stored.
    EXPECT_EQ(kbdi.data().toString(), QStringLiteral("100"));
    grid->edit(kbdi);
    // Asks for the editor of this very cell. A findChild here could pick up the line edit of the
    // refused edit if that one is still waiting to be deleted.
    editor = qobject_cast<QLineEdit*>(grid->indexWidget(kbdi));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("750"));
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents(); // the commit after Enter is queued
    EXPECT_EQ(p.Value(QStringLiteral("SELECT StartKBDI FROM vtlInit")).toInt(), 750);

    // A refusal through the delegate's commit path writes nothing either.
    QLineEdit loose;
    loose.setText(QStringLiteral("102"));
    // Hands the delegate an editor that was never opened in the grid, which tests the commit
    // without focus or key handling. The value is refused at once, but the message appears only
    // after events are processed.
    grid->itemDelegate()->setModelData(&loose, dlg.Source(), dlg.Source()->index(0, 6));
    EXPECT_EQ(p.Value(QStringLiteral("SELECT FFMC FROM vtlInit")).toDouble(), 85.0);
    QApplication::processEvents();
    ASSERT_EQ(p.prompt.m_shown.size(), 2u);
    EXPECT_EQ(p.prompt.m_shown[1].text, QStringLiteral("Error: FFMC must be between 0 and 101"));

    QDateEdit date;
    date.setDate(QDate(2000, 2, 29));
    // The row is for 2005, which has no 29 February. The date is stored in 2000, a leap year, so
    // that the day can be kept, and the cell shows just month and day.
    grid->itemDelegate()->setModelData(&date, dlg.Source(), dlg.Source()->index(0, 1));
    EXPECT_EQ(p.Value(QStringLiteral("SELECT GreenJulian FROM vtlInit")).toString(),
              QStringLiteral("2000-02-29 00:00:00"));
    EXPECT_EQ(dlg.Source()->index(0, 1).data().toString(), QStringLiteral("2/29"));
    dlg.reject();
}

// A typed number is read the one way in the user's locale; the range is
// checked on the number read, and a refusal is said once the edit is over,
// nothing stored.
TEST(CustomInitsDialog, TypedNumbersAreReadOnceAndCheckedAsRead)
{
    struct Case
    {
        const char* locale;
        int col;
        const char* text;
        const char* field;
        // For a refused text this is the value Row wrote, such as 15 for DC; for a taken one it is
        // the number as read, so "1.500,5" under de_DE gives 1500.5.
        double stored; // the field afterwards
        // A text that can't be read as one number is refused before any range check and named by
        // its database field, as with StartKBDI. A number that was read but lies outside is named
        // by the column's label: "1.5e2" is read as 150 and is over the 101 of FFMC.
        const char* message; // empty when taken
    } cases[] = {
        {"en_US", 8, "2,100.5", "DC", 15, "Error: DC must be between 0 and 2000"},
        {"en_US", 7, "9,999.5", "DMC", 6, "Error: DMC must be between 0 and 2000"},
        {"en_US", 7, "1,999.5", "DMC", 1999.5, ""},
        {"de_DE", 8, "2.100,5", "DC", 15, "Error: DC must be between 0 and 2000"},
        {"de_DE", 8, "1.500,5", "DC", 1500.5, ""},
        {"de_DE", 6, "12,25", "FFMC", 12.25, ""},
        {"C", 6, "101.99", "FFMC", 85, "Error: FFMC must be between 0 and 101"},
        {"C", 6, "1.5e2", "FFMC", 85, "Error: FFMC must be between 0 and 101"},
        {"C", 6, "101", "FFMC", 101, ""},
        {"C", 6, "12,25", "FFMC", 12.25, ""},
        {"C", 6, "abc", "FFMC", 85, "Error: FFMC: \"abc\" is not a number."},
        {"en_US", 2, "1,500", "StartKBDI", 100,
         "Error: StartKBDI: \"1,500\" may be 1500 or 1.500: type one of them."},
        {"C", 3, "20.5", "Start1000", 20, "Error: Start1000: \"20.5\" is not a whole number."},
    };
    for (const Case& c : cases) {
        LocaleScope locale(c.locale);
        // A new project for each case, so the stored values start from those of Row and the list
        // of shown messages starts empty.
        Inits p;
        p.Row(QStringLiteral("100001"), 2005);
        CCustomInitSet set(p.db());
        CCustomInitsDialog dlg(nullptr, &set, p.ws.get(), QString());
        dlg.OnInitDialog();
        QLineEdit typed;
        typed.setText(QString::fromLatin1(c.text));
        dlg.Grid()->itemDelegate()->setModelData(&typed, dlg.Source(), dlg.Source()->index(0, c.col));
        // Nothing is said inside the edit's commit.
        EXPECT_TRUE(p.prompt.m_shown.empty()) << c.locale << " " << c.text;
        // Delivers the queued refusal; before this the prompt must still be empty, as checked
        // above.
        QApplication::processEvents();
        EXPECT_EQ(ShownTexts(p.prompt).join(QLatin1Char('|')).toStdString(), c.message)
            << c.locale << " " << c.text;
        EXPECT_DOUBLE_EQ(p.Value(QStringLiteral("SELECT [%1] FROM vtlInit").arg(QLatin1String(c.field))).toDouble(),
                         c.stored)
            << c.locale << " " << c.text;
        dlg.reject();
    }
}

// The second argument of NextCell asks for the step backwards. Column 4 is passed over both ways,
// and column 8 leads on to column 0 of the next row and back, which is why two rows are needed.
TEST(CustomInitsDialog, TabSkipsTheSpacerColumn)
{
    Inits p;
    p.Row(QStringLiteral("100001"), 2005);
    p.Row(QStringLiteral("100001"), 2006);
    CCustomInitSet set(p.db());
    CCustomInitsDialog dlg(nullptr, &set, p.ws.get(), QString());
    dlg.OnInitDialog();
    const auto* m = dlg.Source();
    const CustomInitsCUG* g = dlg.Grid();
    EXPECT_EQ(g->NextCell(m->index(0, 3), false), m->index(0, 5));
    EXPECT_EQ(g->NextCell(m->index(0, 5), true), m->index(0, 3));
    EXPECT_EQ(g->NextCell(m->index(0, 8), false), m->index(1, 0));
    EXPECT_EQ(g->NextCell(m->index(1, 0), true), m->index(0, 8));
    dlg.reject();
}

TEST(CustomInitsDialog, EveryWayOutAppliesTheEnableBox)
{
    for (int way = 0; way < 3; ++way) {
        Inits p;
        p.Row(QStringLiteral("100001"), 2001, 1);
        // The same year for another station, to show that the box acts on the dialog's own station
        // only.
        p.Row(QStringLiteral("100009"), 2001, 0);
        CCustomInitSet set(p.db());
        {
            CCustomInitsDialog dlg(nullptr, &set, p.ws.get(), QString());
            dlg.OnInitDialog();
            // QDialog turns a close into a reject only while it is visible, so the title bar case
            // depends on the dialog being shown.
            dlg.show();
            // The box opens checked, as the station's one row is enabled. It is never clicked
            // here, so the change counted below comes from the closing alone.
            ASSERT_TRUE(dlg.EnableBox()->isChecked());
            // Rows made in this session start disabled.
            CreateCustomInits(p.db(), QStringLiteral("100001"), 2002, 2003, 2020,
                              CustomInitStartValues(p.db(), QStringLiteral("100001")));
            if (way == 0)
                dlg.accept(); // Close
            else if (way == 1)
                dlg.reject(); // Esc
            else
                dlg.close(); // title bar
        }
        // The 2001 row was enabled from the start, and 2002 and 2003 were made disabled while the
        // dialog was open; closing must bring all three to enabled. The dialog has been destroyed
        // by now, so nothing is left to be written later.
        EXPECT_EQ(p.Value(QStringLiteral("SELECT COUNT(*) FROM vtlInit WHERE SIG_Station = '100001' "
                                         "AND Enabled = 1"))
                      .toInt(),
                  3)
            << way;
        EXPECT_EQ(p.Value(QStringLiteral("SELECT Enabled FROM vtlInit WHERE SIG_Station = '100009'")).toInt(), 0);
    }
}

TEST(CustomInitsDialog, UncheckingDisablesAllAndAnEmptyGridHasNothingToEdit)
{
    Inits p;
    p.Row(QStringLiteral("100001"), 2001, 1);
    p.Row(QStringLiteral("100001"), 2002, 1);
    CCustomInitSet set(p.db());
    CCustomInitsDialog dlg(nullptr, &set, p.ws.get(), QString());
    dlg.OnInitDialog();
    // The box starts checked because both rows are enabled, so one click clears it. The rows are
    // counted with the dialog still open: the click writes them without waiting for the close.
    dlg.EnableBox()->click();
    EXPECT_EQ(p.Value(QStringLiteral("SELECT COUNT(*) FROM vtlInit WHERE Enabled = 0")).toInt(), 2);

    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM vtlInit"));
    // The rows were deleted directly in the database, which the grid's source doesn't notice by
    // itself. After the requery it holds no row, and both commands must answer with a message
    // instead of acting on a row that is gone.
    dlg.Source()->Requery();
    dlg.OnEdit();
    dlg.OnDelete();
    ASSERT_EQ(p.prompt.m_shown.size(), 2u);
    EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("Please select a Custom Init to edit."));
    EXPECT_EQ(p.prompt.m_shown[1].text, QStringLiteral("Please select a Custom Init to delete."));
    dlg.reject();
}

// The create and edit dialogs read their boxes the one way too; OK refuses
// a text that is not one number, or a number outside the box's range, in
// words, and writes nothing.
TEST(CustomInitDialogs, TypedValuesAreReadTheOneWayAndKeptToTheirRanges)
{
    struct Case
    {
        const char* locale;
        // The object name under which findChild looks up the line edit that gets the case's text.
        const char* box;
        const char* text;
        const char* message; // empty when taken
        // The row as StartKBDI/FFMC/DC. When nothing was created, group_concat over no rows gives
        // null, which reads as an empty string here.
        const char* stored;  // the created row's fields
    };
    const Case cases[] = {
        {"C", "1444", "abc", "Start KBDI: \"abc\" is not a number.", ""},
        {"en_US", "1444", "1,500", "Start KBDI: \"1,500\" may be 1500 or 1.500: type one of them.", ""},
        {"C", "1444", "900", "Start KBDI: Please enter an integer between 0 and 800.", ""},
        {"C", "1455", "abc", "FFMC (Can.): \"abc\" is not a number.", ""},
        {"C", "1455", "1.5e2", "FFMC (Can.): Please enter a number between 0 and 101.", ""},
        {"de_DE", "1459", "2.100,5", "DC (Can.): Please enter a number between 0 and 2000.", ""},
        {"en_US", "1446", "2,001", "From year: \"2,001\" may be 2001 or 2.001: type one of them.", ""},
        {"en_US", "1444", "7.0", "", "7/85.0/1500.5"},
        {"de_DE", "1455", "85,5", "", "100/85.5/1500.5"},
        {"de_DE", "1459", "1.500,5", "", "100/85.0/1500.5"},
    };
    for (const Case& c : cases) {
        LocaleScope locale(c.locale);
        Inits p;
        ScopedMessageBoxes boxes;
        CCustomInitSet set(p.db());
        CCustomInitCreateDialog dlg(nullptr, &set, p.ws.get());
        dlg.OnInitDialog();
        // Acceptable entries go in first and the case's text then replaces one of them, so a
        // refusal can only concern that box.
        dlg.m_fromYear->setText(QStringLiteral("2001"));
        dlg.m_toYear->setText(QStringLiteral("2001"));
        dlg.m_kbdi->setText(QStringLiteral("100"));
        dlg.findChild<QLineEdit*>(QStringLiteral("1455"))->setText(QStringLiteral("85"));
        // Four digits before the comma can't be a group, so "1500,5" is read as 1500.5 under en_US
        // as well as de_DE; the taken rows of both locales show it.
        dlg.findChild<QLineEdit*>(QStringLiteral("1459"))->setText(QStringLiteral("1500,5"));
        dlg.findChild<QLineEdit*>(QLatin1String(c.box))->setText(QLatin1String(c.text));
        dlg.accept();
        EXPECT_EQ(boxes.texts.join(QLatin1Char('|')).toStdString(), c.message) << c.locale << " " << c.text;
        EXPECT_EQ(p.Value(QStringLiteral("SELECT group_concat(StartKBDI || '/' || FFMC || '/' || DC) FROM vtlInit"))
                      .toString()
                      .toStdString(),
                  c.stored)
            << c.locale << " " << c.text;
    }

    // The edit dialog alike: nothing is written past a refusal.
    Inits p;
    p.Row(QStringLiteral("100001"), 2005);
    ScopedMessageBoxes boxes;
    CCustomInitSet set(p.db());
    // Opens the set on the 2005 row before the dialog is built, since the dialog edits through
    // this set.
    OpenCustomInitYear(set, QStringLiteral("100001"), 2005);
    CCustomInitEditDialog dlg(nullptr, &set, p.ws.get(), 2005);
    dlg.OnInitDialog();
    dlg.findChild<QLineEdit*>(QStringLiteral("1457"))->setText(QStringLiteral("abc"));
    // 700 is a valid KBDI, entered beside the bad DMC to show that OK stores nothing in part: the
    // row must keep 100 as well as 6.0.
    dlg.m_kbdi->setText(QStringLiteral("700"));
    dlg.accept();
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("DMC (Can.): \"abc\" is not a number.")});
    EXPECT_EQ(p.Value(QStringLiteral("SELECT StartKBDI || '/' || DMC FROM vtlInit")).toString(), QStringLiteral("100/6.0"));
}
