/*
 * Drives the pocket card from its menu command to the opened card window, against a real project
 * database, and checks what is shown and what is stored. The fixture writes a station and its
 * weather straight into the project file, then opens that file in the application. Each test
 * queues a callback with RunCard before the command is sent; the callback fills in and closes the
 * dialog from inside its modal loop. Afterwards Value reads the stored settings back with SQL and
 * Cards finds the windows that were opened.
 */
#include "shell/ShellFixture.h"

#include "climatology/CClimAnalysis.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "season/PocketCardStore.h"
#include "season/ui/CPocketCardDialog.h"
#include "season/ui/PocketCardWindows.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CommandIds.h"
#include "shell/ui/MainViewHooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace {

// Queues fn for the next modal dialog. A modal dialog blocks its caller, so this has to be called
// before the code that opens the dialog; ran must outlive the timer, because the callback writes
// through it.
template <class T> void OnNextModal(std::function<void(T&)> fn, bool* ran)
{
    // A zero timer fires once an event loop runs, which here is the dialog's own. If the active
    // modal widget is then not a T, fn is skipped and ran stays false, which the callers assert
    // on.
    QTimer::singleShot(0, [fn, ran] {
        auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        *ran = true;
        fn(*dlg);
        // A dialog that fn leaves open, as after a refused OK or an ASSERT that returned early, is
        // cancelled here; otherwise its modal loop would never end and the test would hang.
        if (dlg->isVisible())
            dlg->reject();
    });
}

// A project with one station and three Junes of weather (temperatures 61 to
// 74), run saving off; the working set is the station.
class PocketCardSequenceTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        InstallPocketCardWindows();
        Start();
        m_path = MakeProject(QStringLiteral("p.vtdb"));
        Database db;
        db.Open(m_path);
        Transaction t(db);
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO WxStation (StationID, Name, NFDRSFM, Use88, SlopeCls, ClimateCls, LatDegrees, "
            "GreenJulian, FreezeJulian, StartKBDI, AvgPrecip, Start1000, RegSchedObs) VALUES "
            "('ST1', 'Alpha', 'G', 0, 1, 2, 45, '2000-04-15 00:00:00', '2000-10-15 00:00:00', 100, 20, 20, 13)"));
        // Fourteen days in each of three years give 42 observations. Temp is 60 + d, so June 4 has
        // 64 in every year; the first test relies on both numbers.
        for (int y = 2001; y <= 2003; ++y)
            for (int d = 1; d <= 14; ++d)
                db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, "
                                             "Temp, RH, WS, WDir, TmpMax, TmpMin, RHMax, RHMin, PPTAMT, PPTDUR) "
                                             "VALUES ('ST1', ?, 'O', 13, 1, ?, 30, 5, 4, ?, ?, 60, 25, 0, 0)"),
                              {QString::asprintf("%d-06-%02d 13:00:00", y, d), 60 + d, 68 + d, 45 + d});
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = 'ST1', StartYear = 2001, "
                                     "EndYear = 2003, StartMonth = 'June', StartDay = 1, EndMonth = 'June', "
                                     "EndDay = 14, PeriodLength = '7'"));
        db.ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 0, VarSortOrder = 0"));
        t.Commit();
        // Set in the application as well as in the vtlOpts row above, so both hold 0 before the
        // document opens.
        theApp.m_nVarSortOrder = 0;
        ASSERT_NE(qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(m_path)), nullptr);
        Flush();
        // Boxes raised while the project opened are dropped, so that a test can count its own from
        // zero.
        m_boxes.clear();
    }

    // The hooks are global and would outlast the fixture, so they are emptied before the base
    // class tears the shell down.
    void TearDown() override
    {
        GetMainViewHooks().runPocketCardDialog = nullptr;
        GetMainViewHooks().showPocketCard = nullptr;
        ShellTest::TearDown();
    }

    QString Value(const QString& sql) const { return Query(m_path, sql).toString(); }

    // Subwindows that are no ChildFrame, or have no document template, are passed over; the
    // template's name tells a card from the other windows.
    std::vector<ChildFrame*> Cards() const
    {
        std::vector<ChildFrame*> cards;
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList()) {
            auto* frame = qobject_cast<ChildFrame*>(w);
            if (frame && frame->GetDocTemplate() && frame->GetDocTemplate()->GetDocName() == QStringLiteral("PocketCard"))
                cards.push_back(frame);
        }
        return cards;
    }

    // Returns whether the dialog really came up and fn ran. Without that result, expectations
    // inside fn could be skipped and the test would still pass.
    bool RunCard(std::function<void(CPocketCardDialog&)> fn)
    {
        EXPECT_TRUE(Main()->QueryCommand(Cmd::PocketCard).m_bEnabled);
        bool ran = false;
        OnNextModal<CPocketCardDialog>(std::move(fn), &ran);
        Main()->SendCommand(Cmd::PocketCard);
        Flush();
        return ran;
    }

    // The dialog starts on Burning Index; the entry whose data is 0 is temperature, the variable
    // whose values the fixture sets day by day.
    static void ChooseTemperature(CPocketCardDialog& dlg) { dlg.m_pIndex->setCurrentIndex(dlg.m_pIndex->findData(0)); }

    QString m_path;
};

} // namespace

TEST_F(PocketCardSequenceTest, BadFireDateIsRefusedThenTheCardOpens)
{
    ASSERT_TRUE(RunCard([this](CPocketCardDialog& dlg) {
        EXPECT_EQ(dlg.m_pArea->text(), QStringLiteral("(Fire Danger Area)"));
        EXPECT_EQ(dlg.m_pIndex->currentText(), QStringLiteral("Burning Index"));
        EXPECT_EQ(dlg.m_pCP->value(), 90);
        EXPECT_TRUE(dlg.m_pYearToDate->isEnabled());
        ChooseTemperature(dlg);
        dlg.m_pFires->item(0, 0)->setText(QStringLiteral("Ridge"));
        dlg.m_pFires->item(0, 1)->setText(QStringLiteral("the fourth"));
        dlg.accept();
        // ASSERT leaves only this lambda, not the test; OnNextModal then cancels the dialog.
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_TRUE(m_boxes[0].text.contains(QLatin1String("cannot be read")));
        EXPECT_TRUE(dlg.isVisible());
        // The refused OK must not store half an entry: the name was good and only the date was
        // bad, yet both columns are still NULL.
        EXPECT_EQ(Value(QStringLiteral("SELECT Fire1 IS NULL AND Fire1Date IS NULL FROM vtlPocketCard")),
                  QStringLiteral("1"));
        dlg.m_pFires->item(0, 1)->setText(QStringLiteral("2002-06-04"));
        dlg.accept();
        EXPECT_FALSE(dlg.isVisible());
    }));
    // Only the first ten characters are compared, which leaves out the time of day behind the
    // date.
    EXPECT_EQ(Value(QStringLiteral("SELECT substr(Fire1Date, 1, 10) FROM vtlPocketCard")), QStringLiteral("2002-06-04"));
    const std::vector<ChildFrame*> cards = Cards();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->windowTitle(), QStringLiteral("(Fire Danger Area) Pocket Card"));
    auto* view = qobject_cast<CPocketCardView*>(cards[0]->GetActiveView());
    ASSERT_NE(view, nullptr);
    // The card scrolls in its window rather than in a scroll area of its own.
    EXPECT_NE(view->GetScroller(), nullptr);
    ASSERT_NE(view->Analysis(), nullptr);
    ASSERT_TRUE(view->Analysis()->m_pocketCard.m_dFire1Value.has_value());
    // The fire is dated June 4, so its value is that day's temperature, 60 + 4 = 64.
    EXPECT_DOUBLE_EQ(*view->Analysis()->m_pocketCard.m_dFire1Value, 64.0);
    EXPECT_EQ(view->Values().m_nDataYears, 3);
    EXPECT_EQ(view->Values().m_nValueCount, 42);
    EXPECT_EQ(view->RenderToBitmap(800, 600).size(), QSize(800, 600));
}

TEST_F(PocketCardSequenceTest, GraphBackgroundIsWrittenWithTheCardOnly)
{
    // Builds the callback for one visit to the background dialog. The inner lambda copies the
    // bands, as it runs after this call has returned. The boxes are cleared just before OK, so an
    // empty list speaks for this OK alone.
    auto setBands = [this](int ry, int y, int gy, bool bExpectError) {
        return [this, ry, y, gy, bExpectError](CPcBgDiaolg& bg) {
            bg.findChild<QSpinBox*>(QStringLiteral("1313"))->setValue(ry);
            bg.findChild<QSpinBox*>(QStringLiteral("1099"))->setValue(y);
            bg.findChild<QSpinBox*>(QStringLiteral("1100"))->setValue(gy);
            m_boxes.clear();
            bg.accept();
            EXPECT_EQ(bg.isVisible(), bExpectError);
            EXPECT_EQ(m_boxes.empty(), !bExpectError);
        };
    };
    // Cancel after a new background writes nothing.
    ASSERT_TRUE(RunCard([&](CPocketCardDialog& dlg) {
        // A modal dialog inside a modal dialog: the second callback is queued while the card's
        // dialog is open and runs in the loop started by OnGraphBackground.
        bool ran = false;
        OnNextModal<CPcBgDiaolg>(setBands(50, 30, 20, false), &ran);
        dlg.OnGraphBackground();
        EXPECT_TRUE(ran);
        dlg.reject();
    }));
    // 50/30/20 sums to 100 and was taken by the background dialog, but the card was cancelled, so
    // the stored row still holds 70/10/20.
    EXPECT_EQ(Value(QStringLiteral("SELECT pcRyVal || '/' || pcYVal || '/' || pcGyVal FROM vtlPocketCard")),
              QStringLiteral("70/10/20"));
    EXPECT_TRUE(Cards().empty());

    // Bands that do not sum to 100 are refused; OK of the card writes them.
    ASSERT_TRUE(RunCard([&](CPocketCardDialog& dlg) {
        // 60 + 30 + 20 is 110, so this first visit ends in a message and a cancel; the second,
        // with 100, is the one whose bands are stored.
        bool ran = false;
        OnNextModal<CPcBgDiaolg>(setBands(60, 30, 20, true), &ran);
        dlg.OnGraphBackground();
        EXPECT_TRUE(ran);
        OnNextModal<CPcBgDiaolg>(setBands(50, 30, 20, false), &ran);
        dlg.OnGraphBackground();
        ChooseTemperature(dlg);
        dlg.accept();
    }));
    EXPECT_EQ(Value(QStringLiteral("SELECT pcRyVal || '/' || pcYVal || '/' || pcGyVal FROM vtlPocketCard")),
              QStringLiteral("50/30/20"));
    ASSERT_EQ(Cards().size(), 1u);
}

TEST_F(PocketCardSequenceTest, YearToDateWithoutWeatherKeepsTheYears)
{
    ASSERT_TRUE(RunCard([](CPocketCardDialog& dlg) {
        ChooseTemperature(dlg);
        dlg.m_pYearToDate->setChecked(true);
        dlg.accept();
    }));
    // The fixture's weather ends in 2003, so there is none for the current year and the stored
    // range must not be stretched to it.
    EXPECT_EQ(Value(QStringLiteral("SELECT StartYear || '-' || EndYear FROM vtlDescription")),
              QStringLiteral("2001-2003"));
}
