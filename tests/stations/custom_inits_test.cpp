#include "climatology/clim_fixture.h"

#include "database/CCustomInitSet.h"
#include "stations/CustomInits.h"
#include "stations/ui/CCustomInitsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

using climtest::Project;

namespace {

struct Inits : Project
{
    Inits()
    {
        Station(QStringLiteral("100001"), QStringLiteral("Ridge"));
        WorkingSet(QStringLiteral("100001"), 2000, 2010, "January", 1, "December", 31, "1");
    }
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
    EXPECT_EQ(p.Value(QStringLiteral("SELECT COUNT(*) FROM vtlInit")).toInt(), 1);

    // Another station's 2002 is no obstacle; the rows start disabled.
    EXPECT_EQ(CreateCustomInits(p.db(), QStringLiteral("100002"), 2001, 2003, 2020, v), QString());
    EXPECT_EQ(p.Value(QStringLiteral("SELECT COUNT(*) FROM vtlInit WHERE SIG_Station = '100002' AND "
                                     "Enabled = 0 AND StartKBDI = 100 AND Start1000 = 20 AND FFMC = 85"))
                  .toInt(),
              3);
}

TEST(CustomInitCreate, StartYearIsTheLatestFreeYearOfAnyStation)
{
    Inits p;
    p.Row(QStringLiteral("100009"), 2020);
    p.Row(QStringLiteral("100001"), 2019);
    p.Row(QStringLiteral("100001"), 2017);
    EXPECT_EQ(CustomInitStartYear(p.db(), 2020), 2018);
    p.Row(QStringLiteral("100001"), 1960);
    p.Row(QStringLiteral("100001"), 1961);
    EXPECT_EQ(CustomInitStartYear(p.db(), 1961), 1960);
}

TEST(CustomInitCells, LeadingWholeNumberWithinTheColumnsRange)
{
    struct Case
    {
        int col;
        const char* text;
        const char* message;
    } cases[] = {
        {2, "800", ""},
        {2, "900", "Error: KBDI must be between 0 and 800"},
        {3, "101", "Error: Start FM 1000 must be between 0 and 100"},
        {6, "101.99", ""},
        {6, "102", "Error: FFMC must be between 0 and 101"},
        {7, "2001", "Error: DMC must be between 0 and 2000"},
        {8, "2000.5", ""},
        {8, "abc", ""}, // no leading digits: 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckCustomInitCell(c.col, QString::fromLatin1(c.text)), QString::fromLatin1(c.message))
            << c.col << " " << c.text;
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
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("Error: KBDI must be between 0 and 800"));
    EXPECT_EQ(p.Value(QStringLiteral("SELECT StartKBDI FROM vtlInit")).toInt(), 100);
    editor->setText(QStringLiteral("750"));
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents(); // the commit after Enter is queued
    EXPECT_EQ(p.Value(QStringLiteral("SELECT StartKBDI FROM vtlInit")).toInt(), 750);

    // A refusal through the delegate's commit path writes nothing either.
    QLineEdit loose;
    loose.setText(QStringLiteral("102"));
    grid->itemDelegate()->setModelData(&loose, dlg.Source(), dlg.Source()->index(0, 6));
    EXPECT_EQ(p.Value(QStringLiteral("SELECT FFMC FROM vtlInit")).toDouble(), 85.0);

    QDateEdit date;
    date.setDate(QDate(2000, 2, 29));
    grid->itemDelegate()->setModelData(&date, dlg.Source(), dlg.Source()->index(0, 1));
    EXPECT_EQ(p.Value(QStringLiteral("SELECT GreenJulian FROM vtlInit")).toString(),
              QStringLiteral("2000-02-29 00:00:00"));
    EXPECT_EQ(dlg.Source()->index(0, 1).data().toString(), QStringLiteral("2/29"));
    dlg.reject();
}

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
        p.Row(QStringLiteral("100009"), 2001, 0);
        CCustomInitSet set(p.db());
        {
            CCustomInitsDialog dlg(nullptr, &set, p.ws.get(), QString());
            dlg.OnInitDialog();
            dlg.show();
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
    dlg.EnableBox()->click();
    EXPECT_EQ(p.Value(QStringLiteral("SELECT COUNT(*) FROM vtlInit WHERE Enabled = 0")).toInt(), 2);

    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM vtlInit"));
    dlg.Source()->Requery();
    dlg.OnEdit();
    dlg.OnDelete();
    ASSERT_EQ(p.prompt.m_shown.size(), 2u);
    EXPECT_EQ(p.prompt.m_shown[0].text, QStringLiteral("Please select a Custom Init to edit."));
    EXPECT_EQ(p.prompt.m_shown[1].text, QStringLiteral("Please select a Custom Init to delete."));
    dlg.reject();
}
