/*
 * Drives the three forecast dialogs through their own widgets and checks what reaches the grids,
 * the stored options, the state files and the dialog result. A ForecastProject supplies the
 * database, the working set and the compiled station state that the projections window opens on.
 * Message boxes are recorded by a hook instead of shown. A modal dialog is answered by a callback
 * queued before the click that opens it, because that click does not return until the dialog is
 * closed.
 */
#include "forecast_fixture.h"

#include "climatology/CForecastDays.h"
#include "climatology/ui/CForcastGraphsDialog.h"
#include "climatology/ui/CForecastDialog.h"
#include "climatology/ui/CForecastGrids.h"
#include "climatology/ui/CForecastOptionsDialog.h"
#include "database/CVTLfxVarsSet.h"
#include "platform/ui/MessageBox.h"
#include "shell/ui/CColorButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

using climtest::ForecastProject;

namespace {

// Message boxes recorded, not shown.
class Boxes
{
public:
    Boxes()
    {
        // The hook holds this object's address, so the destructor must put the previous hook back.
        // Each box is answered with 1 at once, and the caller goes on without waiting.
        m_previous = SetMessageBoxHook([this](const QString& text, MsgButtons, MsgIcon) {
            texts.push_back(text);
            return 1;
        });
    }
    ~Boxes() { SetMessageBoxHook(m_previous); }
    std::vector<QString> texts;

private:
    MessageBoxHook m_previous;
};

// Runs fn on the next modal dialog of type T once it shows.
template <class T, class Fn> void OnNextModal(Fn fn)
{
    // The timer is queued here and fires in the dialog's own event loop, so call this before the
    // click that opens it. Unless fn closes the dialog, that click does not return. A failed
    // ASSERT leaves only the lambda, and fn is not run then.
    QTimer::singleShot(0, [fn] {
        auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        fn(*dlg);
    });
}

class ForecastDialogTest : public ::testing::Test
{
protected:
    // The projections window of a station or SIG as the command opens it.
    CForecastDialog* Open(const QString& sigStation)
    {
        // The fixture remembers only the latest window, so a test that opens several must delete
        // each before the next.
        m_closed = 0;
        auto* dlg = new CForecastDialog(nullptr, p.ws.get(), p.Compile(sigStation), [this] { ++m_closed; });
        m_dialog = dlg;
        return dlg;
    }

    void TearDown() override
    {
        // The window was given the project's working set and a callback into this fixture, so it
        // has to go before the members do. If it has already deleted itself, the pointer is null
        // and the delete does nothing.
        delete m_dialog.data();
    }

    double Cell(GridCtrl* grid, int col, long row) const
    {
        GridCell cell;
        grid->GetCell(col, row, cell);
        return cell.GetNumber();
    }

    DateTime RowDate(GridCtrl* grid, long row) const
    {
        GridCell cell;
        grid->GetCell(0, row, cell);
        return cell.date;
    }

    ForecastProject p;
    Boxes boxes;
    QPointer<CForecastDialog> m_dialog;
    int m_closed = 0;
};

} // namespace

TEST_F(ForecastDialogTest, DaysAreDatedFromTheStartDateAndFilledFromThePreviousDay)
{
    CForecastDialog* dlg = Open(QStringLiteral("ST1"));
    EXPECT_EQ(dlg->m_pStartDate->date(), QDate(2002, 7, 1)); // the day after the last data
    EXPECT_FALSE(dlg->m_pReports->isEnabled());

    dlg->m_pAddDay->click();
    ASSERT_EQ(dlg->m_pWxGrid->GetNumberRows(), 1);
    EXPECT_EQ(RowDate(dlg->m_pWxGrid, 0), DateTime(2002, 7, 1, 14, 0, 0));
    EXPECT_EQ(Cell(dlg->m_pWxGrid, 1, 0), 95); // June 30's temperature
    EXPECT_EQ(Cell(dlg->m_pWxGrid, 13, 0), 3);

    // A day is dated from the start date plus its row: row 1 with August 10 gives August 11,
    // whatever date the first row was given.
    dlg->m_pStartDate->setDate(QDate(2003, 8, 10));
    dlg->m_pAddDay->click();
    EXPECT_EQ(RowDate(dlg->m_pWxGrid, 1), DateTime(2003, 8, 11, 14, 0, 0));
    EXPECT_EQ(dlg->m_pWxGrid->QuickGetText(0, 1),
              QLocale().toString(QDate(2003, 8, 11), QLocale::ShortFormat));

    // An edit, typed as text, goes forward into the next day.
    GridCell typed;
    dlg->m_pWxGrid->GetCell(1, 1, typed);
    typed.text = QStringLiteral("71");
    // Without the number flag the cell offers only its text, so the next day has to read 71 out of
    // that. Column 2 was not edited and carries its 103 on.
    typed.hasNumber = false;
    dlg->m_pWxGrid->SetCell(1, 1, typed);
    dlg->m_pAddDay->click();
    EXPECT_EQ(Cell(dlg->m_pWxGrid, 1, 2), 71);
    EXPECT_EQ(Cell(dlg->m_pWxGrid, 2, 2), 103);
}

TEST_F(ForecastDialogTest, CalculateFillsOutputsAndRemoveLastDayTurnsReportsOff)
{
    CForecastDialog* dlg = Open(QStringLiteral("ST1"));
    for (int i = 0; i < 3; ++i)
        dlg->m_pAddDay->click();
    dlg->m_pCalculate->click();
    ASSERT_EQ(dlg->m_pVarGrid->GetNumberRows(), 3);
    EXPECT_GT(Cell(dlg->m_pVarGrid, 2, 0), 0.0); // ERC
    EXPECT_TRUE(dlg->m_pReports->isEnabled());

    dlg->m_pRemoveDay->click();
    EXPECT_EQ(dlg->m_pWxGrid->GetNumberRows(), 2);
    EXPECT_TRUE(dlg->m_pReports->isEnabled());
    dlg->m_pRemoveDay->click();
    EXPECT_EQ(dlg->m_pWxGrid->GetNumberRows(), 1);
    // Reports go off by the removal that leaves one day, not because one day is too few: the next
    // Calculate turns them on again for that single day.
    EXPECT_FALSE(dlg->m_pReports->isEnabled());
    EXPECT_EQ(dlg->m_pVarGrid->GetNumberRows(), 3); // outputs stay until the next Calculate

    // Without the station's state: a message naming it, no rows.
    dlg->m_pCalculate->click();
    EXPECT_TRUE(dlg->m_pReports->isEnabled());
    // The state is taken away while the window is open, so Calculate has to notice it at the
    // click. The old output rows are cleared and not left beside a failed run.
    DeleteForecastStateFiles(p.Folder(), {QStringLiteral("ST1")});
    dlg->m_pCalculate->click();
    EXPECT_EQ(dlg->m_pVarGrid->GetNumberRows(), 0);
    EXPECT_FALSE(dlg->m_pReports->isEnabled());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("ST1")));
}

TEST_F(ForecastDialogTest, SeasonalAndOutputColumnsShowAsChosen)
{
    // Three IDs are stored but only columns 2 and 13 are expected, so not every ID opens a column
    // of its own. A hidden column is told by its width of 0.
    p.db()->ExecuteSQL(QStringLiteral("INSERT INTO vtlFxVars (VarID) VALUES (13), (26), (40)"));
    struct Case
    {
        const char* sigStation;
        bool seasonal;
    };
    // Columns 11 to 13 depend on the station: shown for ST2, hidden for ST1 and for the SIG.
    // Column 10 is shown for all three.
    for (const Case& c : {Case{"ST1", false}, Case{"SIG - Pair", false}, Case{"ST2", true}}) {
        CForecastDialog* dlg = Open(QLatin1String(c.sigStation));
        dlg->show();
        for (int col = 11; col <= 13; ++col)
            EXPECT_EQ(dlg->m_pWxGrid->GetColWidth(col) > 0, c.seasonal) << c.sigStation << " " << col;
        EXPECT_GT(dlg->m_pWxGrid->GetColWidth(10), 0);
        for (int col = 1; col < FxVarCUG::kCols; ++col)
            EXPECT_EQ(dlg->m_pVarGrid->GetColWidth(col) > 0, col == 2 || col == 13) << col;
        delete dlg;
    }
}

// A new project chooses no output column; the window says where to choose
// them, and stops saying it once some are chosen.
TEST_F(ForecastDialogTest, ANewProjectSaysWhereToChooseTheOutputColumns)
{
    CForecastOptions stored;
    stored.Load(p.db());
    ASSERT_TRUE(stored.m_outputVarIDs.empty());
    CForecastDialog* dlg = Open(QStringLiteral("ST1"));
    dlg->show();
    QLabel* note = dlg->m_pNoOutputs;
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QLatin1String("Options >>>")));
    for (int col = 1; col < FxVarCUG::kCols; ++col)
        EXPECT_EQ(dlg->m_pVarGrid->GetColWidth(col), 0) << col;

    OnNextModal<CForecastOptionsDialog>([](CForecastOptionsDialog& o) {
        for (int i = 0; i < o.m_pOutputs->count(); ++i) {
            // The list item carries the variable ID in its user data. 13 opens column 2 and 14
            // opens column 3.
            const int var = o.m_pOutputs->item(i)->data(Qt::UserRole).toInt();
            o.m_pOutputs->item(i)->setSelected(var == 13 || var == 14);
        }
        o.accept();
    });
    dlg->m_pOptions->click();
    EXPECT_FALSE(note->isVisible());
    EXPECT_GT(dlg->m_pVarGrid->GetColWidth(2), 0);
    EXPECT_GT(dlg->m_pVarGrid->GetColWidth(3), 0);

    // Choosing none again brings the note back.
    OnNextModal<CForecastOptionsDialog>([](CForecastOptionsDialog& o) {
        o.m_pOutputs->clearSelection();
        o.accept();
    });
    dlg->m_pOptions->click();
    EXPECT_TRUE(note->isVisible());
}

TEST_F(ForecastDialogTest, OptionsOkSavesAndShowsTheChosenColumns)
{
    CForecastDialog* dlg = Open(QStringLiteral("ST1"));
    OnNextModal<CForecastOptionsDialog>([](CForecastOptionsDialog& o) {
        EXPECT_EQ(o.m_pTempPct->value(), 90); // the stored 90 read as 0.9
        o.m_pAddType[1]->click();
        for (int i = 0; i < o.m_pOutputs->count(); ++i)
            o.m_pOutputs->item(i)->setSelected(o.m_pOutputs->item(i)->data(Qt::UserRole).toInt() == 14);
        o.accept();
    });
    dlg->m_pOptions->click();
    // OK has to reach both the open window's options and the database, so the record is loaded
    // afresh. The percent goes back as a fraction, 90 as 0.9.
    EXPECT_EQ(dlg->m_options.AddType, 1);
    EXPECT_GT(dlg->m_pVarGrid->GetColWidth(3), 0);
    CForecastOptions stored;
    stored.Load(p.db());
    EXPECT_EQ(stored.AddType, 1);
    EXPECT_DOUBLE_EQ(stored.TempPct, 0.9);
    EXPECT_EQ(stored.m_outputVarIDs, std::vector<int>{14});

    // Blank days are dated only.
    dlg->m_pAddDay->click();
    EXPECT_TRUE(dlg->m_pWxGrid->QuickGetText(1, 0).isEmpty());
}

TEST_F(ForecastDialogTest, CloseDeletesOnlyItsStateFilesAndGoesOnce)
{
    p.Compile(QStringLiteral("ST2"));
    CForecastDialog* dlg = Open(QStringLiteral("ST1"));
    ASSERT_TRUE(QFile::exists(p.StatePath(QStringLiteral("ST1"))));
    dlg->show();
    dlg->m_pClose->click();
    dlg->close(); // a second close changes nothing
    EXPECT_EQ(m_closed, 1);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(QFile::exists(p.StatePath(QStringLiteral("ST1"))));
    EXPECT_TRUE(QFile::exists(p.StatePath(QStringLiteral("ST2"))));
    // A deferred delete is only a posted event, and no event loop runs here to deliver it; sending
    // it by hand lets the window go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_dialog.isNull());
}

TEST(ForecastOptionsDialog, CancelKeepsTheRecordAndOkStoresFractions)
{
    ForecastProject p;
    CForecastOptions options;
    // Cutting off the fraction would show 28, so the dialog has to round. The unknown line style
    // below falls back to Solid.
    options.TempPct = 0.29; // 28.999... times 100
    options.LineStyle = 7;  // no style has that number
    options.AddType = 2;
    options.m_outputVarIDs = {26};
    {
        CForecastOptionsDialog dlg(nullptr, &options, p.db());
        EXPECT_EQ(dlg.m_pTempPct->value(), 29);
        EXPECT_EQ(dlg.m_pLineStyle->currentText(), QStringLiteral("Solid"));
        EXPECT_TRUE(dlg.m_pTempPct->isEnabled());
        dlg.m_pAddType[0]->click();
        EXPECT_FALSE(dlg.m_pTempPct->isEnabled());
        dlg.m_pRHPct->setValue(10);
        dlg.reject();
    }
    EXPECT_EQ(options.AddType, 2);
    EXPECT_DOUBLE_EQ(options.RHPct, 0.5);

    options.LineStyle = 3;
    CForecastOptionsDialog dlg(nullptr, &options, p.db());
    EXPECT_EQ(dlg.m_pLineStyle->currentText(), QStringLiteral("DashDot"));
    QStringList selected;
    for (QListWidgetItem* item : dlg.m_pOutputs->selectedItems())
        selected << item->text().trimmed();
    EXPECT_EQ(selected, QStringList{QStringLiteral("Fine Fuel Moisture Code")});
    // Option types 1 and 3 only, in the table's order.
    EXPECT_EQ(dlg.m_pOutputs->item(0)->text().trimmed(), QStringLiteral("Spread Component"));
    EXPECT_EQ(dlg.m_pOutputs->item(1)->text().trimmed(), QStringLiteral("Energy Release Component"));
    EXPECT_TRUE(dlg.m_pOutputs->findItems(QStringLiteral("Temperature"), Qt::MatchStartsWith).isEmpty());
    dlg.m_pWindPct->setValue(90);
    dlg.m_pLineColor->SetColor(0x0000FF);
    // The IDs are stored in list order, not in the order of selection: 26 was selected already,
    // yet 13 comes first.
    dlg.m_pOutputs->item(1)->setSelected(true); // ERC, listed before FFMC
    dlg.accept();
    EXPECT_DOUBLE_EQ(options.WindPct, 0.9);
    EXPECT_DOUBLE_EQ(options.TempPct, 0.29);
    EXPECT_EQ(options.LineColor, 0x0000FF);
    EXPECT_EQ(options.LineStyle, 3);
    EXPECT_EQ(options.m_outputVarIDs, (std::vector<int>{13, 26}));
}

TEST(ForcastGraphsDialog, ItemsMoveBetweenTheListsAndOkNeedsAChoice)
{
    Boxes boxes;
    CForcastGraphsDialog dlg(nullptr, {{QStringLiteral("ERC"), 13}, {QStringLiteral("BI"), 14},
                                       {QStringLiteral("FFMC"), 26}});
    auto texts = [](QListWidget* list) {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t << list->item(i)->text();
        return t;
    };
    dlg.OnMoveRight(); // nothing selected: nothing moves
    EXPECT_EQ(dlg.m_pSelected->count(), 0);
    // Moved items go to the end of the other list: FFMC first, then ERC by double click, then BI
    // with the rest. Remove All hands them back in that order, not in the original one.
    dlg.m_pAvailable->item(2)->setSelected(true);
    dlg.OnMoveRight();
    emit dlg.m_pAvailable->itemDoubleClicked(dlg.m_pAvailable->item(0));
    EXPECT_EQ(texts(dlg.m_pSelected), (QStringList{QStringLiteral("FFMC"), QStringLiteral("ERC")}));
    dlg.OnSelectAll();
    EXPECT_EQ(texts(dlg.m_pSelected),
              (QStringList{QStringLiteral("FFMC"), QStringLiteral("ERC"), QStringLiteral("BI")}));
    dlg.OnRemoveAll();
    EXPECT_EQ(texts(dlg.m_pAvailable),
              (QStringList{QStringLiteral("FFMC"), QStringLiteral("ERC"), QStringLiteral("BI")}));

    // With nothing chosen and no report asked for, OK shows the message and does not accept the
    // dialog.
    dlg.accept();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], QStringLiteral("ERROR: At least one graph variable or\nGenerate Report must be selected."));
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    // The available list is now FFMC, ERC, BI. ERC goes over, comes back to the end and goes over
    // again, and FFMC follows by double click.
    dlg.m_pAvailable->item(1)->setSelected(true);
    dlg.OnMoveRight();
    dlg.m_pSelected->item(0)->setSelected(true);
    dlg.OnMoveLeft();
    dlg.m_pAvailable->item(2)->setSelected(true); // ERC is last now
    dlg.OnMoveRight();
    emit dlg.m_pAvailable->itemDoubleClicked(dlg.m_pAvailable->item(0));
    dlg.m_pClose->setChecked(true);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The indexes are the IDs less one, 13 to 12 and 26 to 25, in the order of the chosen list.
    EXPECT_EQ(dlg.m_varIndexes, (std::vector<int>{12, 25}));
    EXPECT_TRUE(dlg.m_bCloseWindow);
    EXPECT_FALSE(dlg.m_bGenerateReport);
}
