/*
 * Runs a saved pocket card through the batch management dialog, once as an image file and once as
 * a window, and checks that both show the same card. SetUp() builds a project with weather and
 * options and opens it; SaveCardRun() then makes the card through its dialog and puts the run into
 * batch 1, which RunFromManagement() selects and starts. The dialogs are modal, so what to do in
 * them is queued before the command that opens them is sent. Button 1478 writes files and button
 * 1474 opens windows.
 */
#include "shell/ShellFixture.h"
#include "climatology/ClimReportFrame.h"

#include "batch/BatchReportOutputs.h"
#include "batch/ui/BatchWindows.h"
#include "database/CRunSave.h"
#include "database/common/TempReportFile.h"
#include "batch/ui/CBatchManageDialog.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "season/ui/CPocketCardDialog.h"
#include "season/ui/PocketCardWindows.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CommandIds.h"
#include "shell/ui/MainViewHooks.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTime>
#include <QTimer>

#include <functional>

namespace {

// Acts on the modal dialog D once it shows, then makes sure it ends.
template <class D> void WhenModal(std::function<void(D&)> act, bool* ran)
{
    // The timer fires inside the event loop of the dialog, because the command that opens it does
    // not return until it closes. So this has to be queued first, and `ran` must outlive that
    // command. It stays false if no dialog of type D is the active one, which is how the caller
    // notices.
    QTimer::singleShot(0, [act, ran] {
        auto* dlg = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        *ran = true;
        act(*dlg);
        // Without this a dialog that the action left open would keep the command from returning
        // and hang the test.
        if (dlg->isVisible())
            dlg->reject();
    });
}

// Station ST1 with three Junes of weather and the temperature chosen for
// statistics, runs saved, auto-saved output as 600 x 400 PNG files in out/.
class PocketCardBatchTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Opening the project points the report files into its folder.
        m_reportFolder = GetTempReportFolder();
        // The window hooks are installed before the shell starts; TearDown() clears them again.
        InstallPocketCardWindows();
        InstallBatchWindows();
        Start();
        m_path = MakeProject(QStringLiteral("c.vtdb"));
        m_out = Path("out");
        QDir().mkpath(m_out);
        Database db;
        db.Open(m_path);
        Transaction t(db);
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO WxStation (StationID, Name, NFDRSFM, Use88, SlopeCls, ClimateCls, LatDegrees, "
            "GreenJulian, FreezeJulian, StartKBDI, AvgPrecip, Start1000, RegSchedObs) VALUES "
            "('ST1', 'Alpha', 'G', 0, 1, 2, 45, '2000-04-15 00:00:00', '2000-10-15 00:00:00', 100, 20, 20, 13)"));
        // Gives 42 observations, 14 days in each of three years. The temperature rises by one a
        // day and one a year, from 61 on June 1, 2001 to 76 on June 14, 2003, so the card has a
        // spread of values to draw.
        for (int y = 2001; y <= 2003; ++y)
            for (int d = 1; d <= 14; ++d)
                db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, "
                                             "Temp, RH, WS, WDir, TmpMax, TmpMin, RHMax, RHMin, PPTAMT, PPTDUR) "
                                             "VALUES ('ST1', ?, 'O', 13, 1, ?, 30, 5, 4, ?, ?, 60, 25, 0, 0)"),
                              {QString::asprintf("%d-06-%02d 13:00:00", y, d), 60 + d + y - 2001, 68 + d, 45 + d});
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = 'ST1', StartYear = 2001, "
                                     "EndYear = 2003, StartMonth = 'June', StartDay = 1, EndMonth = 'June', "
                                     "EndDay = 14, PeriodLength = '7'"));
        db.ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 1, VarSortOrder = 0"));
        db.ExecuteSQL(QStringLiteral("UPDATE vtlBatchOptions SET PromptDesc = 0"));
        // A batch compiles the variables chosen in the climatology options.
        db.ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET [Stats Table] = 1 WHERE VarID = 1"));
        db.ExecuteSQL(QStringLiteral("UPDATE vtlGraphOptions SET AutoSaveWidth = 600, AutoSaveHeight = 400, "
                                     "AutoSaveFileType = 3, AutoSaveLocation = ?"),
                      {m_out + QLatin1Char('/')});
        // Committed before the document is opened, since another connection does not see rows of
        // an open transaction.
        t.Commit();
        // The sort order is also held in the application object, which outlives a test, so it is
        // set to the value just stored.
        theApp.m_nVarSortOrder = 0;
        ASSERT_NE(qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(m_path)), nullptr);
        Flush();
        m_boxes.clear();
    }

    // The hooks, the output registered for report 7 and the description prompt belong to the
    // process, not to the fixture; left in place they would still act in the next test.
    void TearDown() override
    {
        ShellTest::TearDown();
        SetTempReportFolder(m_reportFolder);
        GetMainViewHooks() = MainViewHooks();
        SetBatchReportOutput(7, {});
        SetRunDescriptionPrompt({});
    }

    // Picks the pocket card windows out of the open ones by the name of their template. The result
    // is a list of its own, so a caller can close the windows while looping over it.
    std::vector<ChildFrame*> Cards() const
    {
        std::vector<ChildFrame*> cards;
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList()) {
            auto* frame = qobject_cast<ChildFrame*>(w);
            if (frame && frame->GetDocTemplate() &&
                frame->GetDocTemplate()->GetDocName() == QStringLiteral("PocketCard"))
                cards.push_back(frame);
        }
        return cards;
    }

    // The card of the temperature for area "Basin", saved as a run; its
    // window is closed again. Returns the run's id.
    int SaveCardRun()
    {
        bool ran = false;
        WhenModal<CPocketCardDialog>(
            [](CPocketCardDialog& dlg) {
                // Chooses the entry by its data, 0 for the temperature, so the order of the list
                // does not matter.
                dlg.m_pIndex->setCurrentIndex(dlg.m_pIndex->findData(0));
                dlg.m_pArea->setText(QStringLiteral("Basin"));
                dlg.accept();
            },
            &ran);
        Main()->SendCommand(Cmd::PocketCard);
        Flush();
        EXPECT_TRUE(ran);
        for (ChildFrame* card : Cards())
            card->close();
        // Lets the closing finish, so that a card found later can only come from the batch.
        Flush();
        // The newest card run is the one just saved. With no rows max() is NULL, which reads as 0
        // and fails the check below.
        const int run = Query(m_path, QStringLiteral("SELECT max(runID) FROM vtlRunPocketCard")).toInt();
        EXPECT_GT(run, 0);
        // Batch 1 is the id that RunFromManagement() expects in the first row of the grid.
        Execute(m_path, QStringLiteral("INSERT INTO vtlBatch (batchID, Description) VALUES (1, 'Cards')"));
        Execute(m_path, QStringLiteral("INSERT INTO vtlBatchRuns (batchID, runID) VALUES (1, %1)").arg(run));
        return run;
    }

    // Batch > Manage, the batch's row, then the button.
    void RunFromManagement(const char* buttonId)
    {
        bool ran = false;
        WhenModal<CBatchManageDialog>(
            [buttonId](CBatchManageDialog& dlg) {
                dlg.m_pGrid->GotoCell(0, 0);
                // A failed ASSERT leaves only this function; WhenModal() then closes the dialog,
                // so the test goes on instead of hanging.
                ASSERT_EQ(dlg.SelectedBatch(), 1);
                auto* button = dlg.findChild<QPushButton*>(QString::fromLatin1(buttonId));
                ASSERT_NE(button, nullptr);
                QTest::mouseClick(button, Qt::LeftButton);
            },
            &ran);
        ASSERT_TRUE(Main()->QueryCommand(Cmd::BatchManage).m_bEnabled);
        Main()->SendCommand(Cmd::BatchManage);
        Flush();
        EXPECT_TRUE(ran);
    }

    QString m_path;
    QString m_reportFolder;
    QString m_out;
};

// Share of the pixels of a band of the image that are not the colour of its
// top left corner.
double Inked(const QImage& image, const QRect& band)
{
    // The corner is taken as background, so a band must start on an unmarked pixel, or the share
    // comes out for the wrong colour.
    const QRgb ground = image.pixel(band.topLeft());
    int inked = 0;
    // bottom() and right() of a QRect are its last pixels, hence <=. A band of 300 x 16 covers
    // rows 0 to 15, 4800 pixels.
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            inked += image.pixel(x, y) != ground;
    return double(inked) / (band.width() * band.height());
}

} // namespace

TEST_F(PocketCardBatchTest, AutoSaveWritesTheCardAsAnImageOfTheChosenSize)
{
    // The card's stamp carries the minute: both runs get the same one.
    const ReportClock clock = SetReportClock([] { return QDateTime(QDate(2026, 6, 1), QTime(12, 0)); });
    // Puts the clock back when the test ends, also when a failed ASSERT leaves it early.
    struct ClockBack
    {
        ReportClock clock;
        ~ClockBack() { SetReportClock(clock); }
    } back{clock};
    const int run = SaveCardRun();
    RunFromManagement("1478");

    const QString file = m_out + QStringLiteral("/Batch1/Run%1/PocketCard.png").arg(run);
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    // The PNG signature shows that the content is PNG and not only the file name.
    EXPECT_TRUE(Bytes(file).startsWith("\x89PNG\r\n\x1a\n"));
    QImageReader reader(file);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    ASSERT_EQ(image.size(), QSize(600, 400));
    // The title line over the graph is written on, and the graphs are drawn.
    EXPECT_GT(Inked(image, QRect(0, 0, 300, 16)), 0.03);
    // The lower band has 108000 pixels, of which more than 43200 must differ from its corner; an
    // empty frame would stay far below that.
    EXPECT_GT(Inked(image, QRect(0, 40, 300, 360)), 0.4);
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes.back().text.toStdString(),
              ("Batch Autosave Run Complete\n1 reports and graphs created.\nOutput saved to: " + m_out +
               "/Batch1")
                  .toStdString());
    // The image is made without leaving a card window open, which the second run relies on when it
    // expects exactly one.
    EXPECT_TRUE(Cards().empty());

    // The file is the card the window of the same run shows.
    RunFromManagement("1474");
    const std::vector<ChildFrame*> cards = Cards();
    ASSERT_EQ(cards.size(), 1u);
    auto* view = qobject_cast<CPocketCardView*>(cards[0]->GetActiveView());
    ASSERT_NE(view, nullptr);
    // Drawn at the size of the file, since another size would give other pixels. Both sides are
    // brought to one pixel format first, so a difference in how they are stored does not count.
    EXPECT_TRUE(view->RenderToBitmap(600, 400).convertToFormat(QImage::Format_RGB32) ==
                image.convertToFormat(QImage::Format_RGB32));
}

TEST_F(PocketCardBatchTest, ClassicRunOpensTheCardWindowOfTheSavedRun)
{
    SaveCardRun();
    // Shows that the window checked below was opened by the batch and is not left from saving the
    // run.
    ASSERT_TRUE(Cards().empty());
    RunFromManagement("1474");
    const std::vector<ChildFrame*> cards = Cards();
    ASSERT_EQ(cards.size(), 1u);
    // The area name typed when the run was saved returns in the title, so it was read back from
    // the saved run.
    EXPECT_EQ(cards[0]->windowTitle(), QStringLiteral("Basin Pocket Card"));
    auto* view = qobject_cast<CPocketCardView*>(cards[0]->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Analysis(), nullptr);
    // One for each year of weather, 2001 to 2003.
    EXPECT_EQ(view->Values().m_nDataYears, 3);
    // Opening windows must not create the folder of an auto-save run.
    EXPECT_FALSE(QDir(m_out + QStringLiteral("/Batch1")).exists());
}
