/*
 * Drives the fire list that opens from the pocket card dialog, with real menu commands and mouse
 * clicks on a project built in SetUp. Both dialogs are modal and block their caller, so each
 * action is queued first and runs inside the dialog's own event loop: WithCard queues work on the
 * card, and within it Find queues work on the list. The tests check the grid of the card, the
 * message boxes collected in m_boxes and, after the card is accepted, the saved row in the project
 * file.
 */
#include "shell/ShellFixture.h"

#include "season/PocketCardStore.h"
#include "season/ui/CPocketCardDialog.h"
#include "season/ui/PocketCardWindows.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CommandIds.h"
#include "shell/ui/MainViewHooks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Acts on the modal dialog D once it shows, then makes sure it ends; *ran
// tells whether it showed at all.
template <class D> void ActOnModal(std::function<void(D&)> act, bool* ran)
{
    // Must be called before the dialog is opened: the timer waits in the queue and fires once the
    // modal loop runs. If the active modal widget is not a D, it returns before touching ran,
    // which points to a local of the caller.
    QTimer::singleShot(0, [act, ran] {
        auto* dlg = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        *ran = true;
        act(*dlg);
        // A dialog still open after act would keep its modal loop, and with it the test, from
        // ending.
        if (dlg->isVisible())
            dlg->reject();
    });
}

// One row for the Fires table. The discovery date carries no time; SetUp adds midnight to it.
struct FireRow
{
    const char* name;
    const char* discovery;
    double acres;
    int unit;
};

// Station ST1 as the working set, June 1 to 14 of 2001 to 2003, its fires
// those of unit 7. Three fires of unit 7 fall in the window; one of unit 7
// falls outside it and one inside it belongs to unit 9.
class FireSelectTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        InstallPocketCardWindows();
        Start();
        m_path = MakeProject(QStringLiteral("f.vtdb"));
        Database db;
        db.Open(m_path);
        Transaction t(db);
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO WxStation (StationID, Name, NFDRSFM, Use88, SlopeCls, ClimateCls, LatDegrees, "
            "GreenJulian, FreezeJulian, StartKBDI, AvgPrecip, Start1000, RegSchedObs) VALUES "
            "('ST1', 'Alpha', 'G', 0, 1, 2, 45, '2000-04-15 00:00:00', '2000-10-15 00:00:00', 100, 20, 20, 13)"));
        for (int y = 2001; y <= 2003; ++y)
            db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, Temp, RH, "
                                         "WS) VALUES ('ST1', ?, 'O', 13, 1, 60, 30, 5)"),
                          {QString::asprintf("%d-06-01 13:00:00", y)});
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = 'ST1', StartYear = 2001, "
                                     "EndYear = 2003, StartMonth = 'June', StartDay = 1, EndMonth = 'June', "
                                     "EndDay = 14, PeriodLength = '7'"));
        db.ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 0"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlFireAssociations ([SIG/Station], AgencyID, RegionID, UnitID) "
                                     "VALUES ('ST1', 1, 1, 7)"));
        // The order of entry differs from the order by date, by acres and by name, so a list that
        // was not sorted shows up in each check. Late and Other are large enough to come right
        // after Creek by acres if they slipped through the filters.
        const FireRow fires[] = {{"Ridge", "2002-06-05", 120, 7},
                                 {"Alder", "2001-06-10", 40, 7},
                                 {"Creek", "2003-06-02", 1234567, 7},
                                 {"Late", "2002-08-01", 9000, 7},
                                 {"Other", "2002-06-06", 7000, 9}};
        for (const FireRow& f : fires)
            db.ExecuteSQL(QStringLiteral("INSERT INTO Fires (FireName, Discovery, TotalAcres, AgencyID, RegionID, "
                                         "UnitID) VALUES (?, ?, ?, 1, 1, ?)"),
                          {QString::fromLatin1(f.name), QString::fromLatin1(f.discovery) + QStringLiteral(" 00:00:00"),
                           f.acres, f.unit});
        // Committed before the document is opened, because another connection does not see rows of
        // an open transaction.
        t.Commit();
        ASSERT_NE(qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(m_path)), nullptr);
        Flush();
        // Drops boxes raised while opening, so that a test counts only its own.
        m_boxes.clear();
    }

    void TearDown() override
    {
        // The hooks outlive the test, so they are emptied before the shell is taken down.
        GetMainViewHooks().runPocketCardDialog = nullptr;
        GetMainViewHooks().showPocketCard = nullptr;
        ShellTest::TearDown();
    }

    // Opens the pocket card dialog from the menu and acts on it.
    void WithCard(std::function<void(CPocketCardDialog&)> act)
    {
        bool ran = false;
        ActOnModal<CPocketCardDialog>(std::move(act), &ran);
        // Returns only after the card has closed, so act has run by then and callers can check the
        // saved data straight away.
        Main()->SendCommand(Cmd::PocketCard);
        Flush();
        EXPECT_TRUE(ran) << "the pocket card dialog did not open";
    }

    // Clicks Find on a row of the card's fire grid and acts on "Select a
    // Fire" when it shows; false when it did not.
    static bool Find(CPocketCardDialog& card, int row, std::function<void(CFireSelDialog&)> act)
    {
        bool ran = false;
        ActOnModal<CFireSelDialog>(std::move(act), &ran);
        auto* find = qobject_cast<QPushButton*>(card.m_pFires->cellWidget(row, 2));
        EXPECT_NE(find, nullptr);
        // EXPECT does not stop the function, and ASSERT cannot be used where a value is returned,
        // so a missing button is guarded against here.
        if (find)
            QTest::mouseClick(find, Qt::LeftButton);
        return ran;
    }

    // The list as the user reads it: number, date, acres, name per row.
    static std::string Rows(const CFireSelDialog& dlg)
    {
        QStringList rows;
        const QTableWidget* grid = dlg.Grid();
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            // A cell without an item reads as empty text, which keeps four fields in each row.
            for (int c = 0; c < 4; ++c)
                cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QStringLiteral(" / ")).toStdString();
    }

    static void ClickRow(CFireSelDialog& dlg, int row, int column)
    {
        QTableWidget* grid = dlg.Grid();
        // A table receives the clicks on its cells through the viewport, and visualItemRect gives
        // its rectangle in the viewport's coordinates.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, column)).center());
    }

    static void ClickSort(CFireSelDialog& dlg, const char* id)
    {
        // The object names are control numbers: 1315 sorts by name, 1316 by date and 1317 by
        // acres, largest first.
        auto* radio = dlg.findChild<QRadioButton*>(QString::fromLatin1(id));
        ASSERT_NE(radio, nullptr) << id;
        // Aims near the left edge, at the button's indicator; the middle of a widget stretched
        // wider than its text might not react.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }

    static QString Cell(const CPocketCardDialog& card, int row, int column)
    {
        return card.m_pFires->item(row, column)->text();
    }

    QString Value(const QString& sql) const { return Query(m_path, sql).toString(); }

    QString m_path;
};

} // namespace

TEST_F(FireSelectTest, ListsTheAssociatedFiresInEachOrderAndAClickFillsTheRow)
{
    WithCard([this](CPocketCardDialog& card) {
        card.m_pIndex->setCurrentIndex(card.m_pIndex->findData(0));
        // Grid rows count from 0, so row 1 is saved as Fire2 and row 0 as Fire1. The last sort is
        // by name, which makes the third row Ridge.
        EXPECT_TRUE(Find(card, 1, [](CFireSelDialog& dlg) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select a Fire"));
            EXPECT_TRUE(dlg.findChild<QRadioButton*>(QStringLiteral("1316"))->isChecked());
            // The window's fires only, oldest first; acres as a plain number.
            EXPECT_EQ(Rows(dlg), "1|06/10/01|40|Alder / 2|06/05/02|120|Ridge / 3|06/02/03|1234567|Creek");
            ClickSort(dlg, "1317");
            EXPECT_EQ(Rows(dlg), "1|06/02/03|1234567|Creek / 2|06/05/02|120|Ridge / 3|06/10/01|40|Alder");
            ClickSort(dlg, "1315");
            EXPECT_EQ(Rows(dlg), "1|06/10/01|40|Alder / 2|06/02/03|1234567|Creek / 3|06/05/02|120|Ridge");
            // A click anywhere on the third row chooses it and closes the list.
            ClickRow(dlg, 2, 1);
            EXPECT_FALSE(dlg.isVisible());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
        }));
        EXPECT_EQ(Cell(card, 1, 0), QStringLiteral("Ridge"));
        EXPECT_EQ(Cell(card, 1, 1), FormatFireDate(DateTime(2002, 6, 5, 0, 0, 0)));
        EXPECT_TRUE(Cell(card, 0, 0).isEmpty());
        EXPECT_TRUE(m_boxes.empty());
        // Accepting saves the card, which the queries after WithCard rely on; a card left open
        // would be rejected by ActOnModal.
        card.accept();
        EXPECT_FALSE(card.isVisible());
    });
    EXPECT_EQ(Value(QStringLiteral("SELECT Fire2 || ' ' || substr(Fire2Date, 1, 10) FROM vtlPocketCard")),
              QStringLiteral("Ridge 2002-06-05"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Fire1 IS NULL OR Fire1 = '' FROM vtlPocketCard")), QStringLiteral("1"));
}

TEST_F(FireSelectTest, CancelKeepsTheRowAndClearEmptiesIt)
{
    WithCard([](CPocketCardDialog& card) {
        // The list opens in date order, so its first row is Alder. A failed ASSERT leaves only
        // this lambda, and the card is still closed afterwards.
        ASSERT_TRUE(Find(card, 0, [](CFireSelDialog& dlg) { ClickRow(dlg, 0, 3); }));
        ASSERT_EQ(Cell(card, 0, 0), QStringLiteral("Alder"));
        const QString date = Cell(card, 0, 1);
        // The close box of the list changes nothing, whatever sort was chosen.
        EXPECT_TRUE(Find(card, 0, [](CFireSelDialog& dlg) {
            ClickSort(dlg, "1317");
            dlg.close();
        }));
        EXPECT_EQ(Cell(card, 0, 0), QStringLiteral("Alder"));
        EXPECT_EQ(Cell(card, 0, 1), date);
        // Column 3 holds the button that empties the row, next to Find in column 2.
        QTest::mouseClick(qobject_cast<QPushButton*>(card.m_pFires->cellWidget(0, 3)), Qt::LeftButton);
        EXPECT_TRUE(Cell(card, 0, 0).isEmpty());
        EXPECT_TRUE(Cell(card, 0, 1).isEmpty());
    });
}

TEST_F(FireSelectTest, NoAssociationOrNoFireIsToldAndTheRowKeepsItsContents)
{
    struct Case
    {
        const char* sql;
        const char* message;
    };
    // The cases build on each other, as nothing is restored in between. The first leaves Late, a
    // fire of the right unit outside the window, so the message must appear although the unit
    // still has a fire. The second removes the associations, and its different message shows that
    // this is reported as a case of its own.
    const Case cases[] = {
        {"DELETE FROM Fires WHERE UnitID = 7 AND FireName <> 'Late'",
         "Error: No fires found for specified associations.\nCheck your working set data years and annual filter."},
        {"DELETE FROM vtlFireAssociations", "ERROR:No fire associations specified."},
    };
    for (const Case& c : cases) {
        Execute(m_path, QString::fromLatin1(c.sql));
        m_boxes.clear();
        WithCard([&c, this](CPocketCardDialog& card) {
            // Typed in by hand, so the row has contents that a failed search could wrongly wipe.
            card.m_pFires->item(2, 0)->setText(QStringLiteral("Kept"));
            card.m_pFires->item(2, 1)->setText(QStringLiteral("6/3/2002"));
            EXPECT_FALSE(Find(card, 2, [](CFireSelDialog&) {})) << c.sql;
            ASSERT_EQ(m_boxes.size(), 1u) << c.sql;
            EXPECT_EQ(m_boxes[0].text, QString::fromLatin1(c.message));
            EXPECT_EQ(Cell(card, 2, 0), QStringLiteral("Kept"));
            EXPECT_EQ(Cell(card, 2, 1), QStringLiteral("6/3/2002"));
        });
    }
}
