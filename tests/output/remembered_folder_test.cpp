/*
 * Runs ten ways of saving a file and checks what a refused and then a successful save do to one
 * shared value, theApp.m_strLastDir. The fixture builds and opens a small project; a table of
 * SaveCase entries pairs a file extension with a lambda that performs the save. The loop queues
 * one path in m_fileAnswers, runs the lambda, then looks at m_boxes, the disk and m_strLastDir.
 * SaveBatchReport serves the one case that builds a climtest project of its own and hands its
 * messages back as boxes.
 */
#include "shell/ShellFixture.h"
#include "climatology/clim_fixture.h"

#include "batch/ui/CBatchOutputFrame.h"
#include "batch/ui/CQuickBatch.h"
#include "output/ui/CRichCtrlView.h"

#include "database/CWxSet.h"
#include "exchange/ui/CFW21ExportDlg.h"
#include "exchange/ui/CWxExportDialog.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "output/TextReport.h"
#include "output/ui/CGraphSaveDialog.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "season/ui/TermFileDialogs.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CRichDialog.h"

#include <QComboBox>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabBar>

#include <functional>
#include <numeric>

namespace {

// A project with a station, one weather row of it and a term of it.
class RememberedFolderTest : public ShellTest
{
protected:
    // The rows are written to the file before OpenDocumentFile, so the document finds them when it
    // loads. The observation and the term both name station 200002, which is inserted first.
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        const QString path = MakeProject(QStringLiteral("project.vtdb"));
        Execute(path, QStringLiteral("INSERT INTO WxStation (StationID, Name, TimeZoneOffset, MX_Humid_V, "
                                     "MX_Humid_W, MX_Humid_X, MX_Humid_Y, MX_Humid_Z) VALUES "
                                     "('200002', 'Beta', -7, 0, 0, 0, 0, 0)"));
        Execute(path, QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, Temp, RH) VALUES "
                                     "('200002', '2023-06-15 13:00:00', 70, 20)"));
        // TermID 1 is the number that the term export case passes to CTermExportDialog, so the two
        // must stay equal.
        Execute(path, QStringLiteral("INSERT INTO vtlTerm (TermID, SIG_Station, Name, StartDate, Coeff1, Coeff2) "
                                     "VALUES (1, '200002', 'Green', '1985-03-01 00:00:00', 2.5, 0.5)"));
        ASSERT_TRUE(m_app->OpenDocumentFile(path));
        Flush();
        m_boxes.clear();
    }
    void TearDown() override
    {
        // Windows are closed while the main window still exists, before the base class tears the
        // shell down. subWindowList returns its list by value, so closing a window does not
        // disturb the loop.
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            w->close();
        Flush();
        ShellTest::TearDown();
        // An empty opener replaces the current one, so that a later test in the same process does
        // not inherit it.
        SetTextReportOpener({});
    }

    // The project open now (Save As opens another).
    Database* ProjectDb() const
    {
        // Gives null when the template is missing, has no open document, or its first document is
        // not a CProjectDoc. The lookup is repeated on each call, so callers get the database of
        // the project open at that moment.
        DocTemplate* t = WinApp::Get()->FindTemplate(QStringLiteral("Vantr"));
        auto* doc = t && !t->GetDocuments().isEmpty() ? qobject_cast<CProjectDoc*>(t->GetDocuments().first()) : nullptr;
        return doc ? doc->GetDatabase() : nullptr;
    }

    // Opens a window of the named template and makes it the active one.
    void OpenEmptyWindow(const QString& name)
    {
        DocTemplate* t = WinApp::Get()->FindTemplate(name);
        ASSERT_TRUE(t);
        // The empty path asks the template for a document without a file behind it.
        ASSERT_TRUE(t->OpenDocumentFile(QString()));
        Flush();
    }
};

// The batch output window of a compiled quick batch of four Julys; its
// Save As of the text report shown. What it says is counted as shown.
void SaveBatchReport(std::vector<ShownBox>& boxes)
{
    climtest::Project p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    {
        // Four years of 20 days make 80 rows, written in one transaction. The commit comes before
        // the working set is edited and the batch compiled, so both work on stored rows.
        Transaction t(*p.db());
        for (int y = 2001; y <= 2004; ++y)
            for (int d = 1; d <= 20; ++d)
                p.Daily(QStringLiteral("ST1"), y, 7, d, 60 + d, 30 - d, 5 + d % 4, d % 5 == 0 ? 0.2 : 0.0);
        t.Commit();
    }
    p.ws->Edit();
    // The period runs to July 31 although rows exist only for July 1 to 20; the last eleven days
    // have no weather.
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2004, "July", 1, "July", 31, "1");
    p.ws->Update();
    // Order matters from here on: the batch is set up and compiled first, then the frame is built
    // on it, the tree filled, and the tab chosen before ReportView is asked for its view.
    auto doc = std::make_unique<CQuickBatch>();
    doc->Setup(p.db(), p.ws.get(), {QStringLiteral("ST1")});
    ASSERT_TRUE(doc->Data()->CompileData(nullptr));
    auto frame = std::make_unique<CBatchOutputFrame>();
    ASSERT_TRUE(frame->OnCreateClient(doc.get(), nullptr));
    frame->TreeView()->OnInitialUpdate();
    frame->TabView()->Tabs()->setCurrentIndex(0); // a text report
    auto* text = qobject_cast<CRichCtrlView*>(frame->ReportView());
    ASSERT_TRUE(text);
    // The report must have content before it is saved, because the caller later expects the saved
    // file to be larger than zero bytes.
    ASSERT_GT(QFileInfo(text->m_strFile).size(), 0);
    frame->OnFileSave();
    // This project collects messages in its own prompt, not in the fixture's m_boxes. They are
    // copied over with a fixed button and icon, as the caller only counts them.
    for (const auto& shown : p.prompt.m_shown)
        boxes.push_back({shown.text, MsgButtons::Ok, MsgIcon::None});
    frame.reset();
}

struct SaveCase
{
    const char* name;
    const char* ext;
    bool saysDone; // a save that worked says so too
    // Runs twice per case, first refused and then successful, so it has to open whatever it needs
    // afresh and close it again.
    std::function<void()> save; // answers its file dialog with the next file answer
};

// A save that was refused leaves the folder where the next dialog opens as
// it was; a save that worked makes its folder that one.
TEST_F(RememberedFolderTest, OnlyASavedFileMovesWhereTheNextDialogOpens)
{
    const SaveCase cases[] = {
        {"graph image", "png", false,
         [this] {
             SaveGraphImageOfSize(Main(), 40, 30, [](int width, int height) {
                 QImage image(width, height, QImage::Format_RGB32);
                 image.fill(Qt::white);
                 return image;
             });
         }},
        {"report window", "txt", false,
         [this] {
             WriteFile(Path("VTL00000.txt"), "report text\n");
             ASSERT_TRUE(OpenTextReport(Path("VTL00000.txt"), QStringLiteral("Daily Listing"), true));
             ChildFrame* frame = Main()->MDIGetActive();
             ASSERT_TRUE(frame);
             ASSERT_TRUE(Main()->SendCommand(57604));
             frame->close();
             Flush();
         }},
        {"decision point report", "txt", false,
         [this] {
             auto* stats = new CFireStats("ERC", 100, 10, 2, 0, false, 13);
             // Fills the days with 1, 2, 3 and so on, giving the statistics distinct, rising
             // values.
             std::iota(stats->m_pAllDays.begin(), stats->m_pAllDays.end(), 1.0);
             stats->m_strSite = "ST1-Ridge";
             stats->m_strVarShortName = "ERC";
             ASSERT_TRUE(OpenDecisionPoints(stats));
             Flush();
             ChildFrame* frame = Main()->MDIGetActive();
             ASSERT_TRUE(frame);
             ASSERT_TRUE(Main()->SendCommand(32884)); // File > Save > Report
             frame->close();
             Flush();
         }},
        {"diurnal report", "txt", false,
         [this] {
             OpenEmptyWindow(QStringLiteral("DiurnalView"));
             ChildFrame* frame = Main()->MDIGetActive();
             ASSERT_TRUE(frame);
             ASSERT_TRUE(Main()->SendCommand(32889)); // File > Save > Report
             frame->close();
             Flush();
         }},
        {"import error log", "txt", false,
         [this] {
             WriteFile(Path("import.log"), "Bad or Unknown region: WA\n");
             // The dialog is not run modally; its handlers are called directly, with m_strFile set
             // before OnInitDialog.
             CRichDialog log(Main());
             log.m_strFile = Path("import.log");
             log.OnInitDialog();
             log.OnSaveAs();
         }},
        {"FW21 export", "fw21", true,
         [this] {
             CWxSet rs(ProjectDb());
             rs.Open();
             CFW21ExportDlg dlg(Main(), &rs);
             dlg.OnBrowse();
             dlg.m_wndFormat->setCurrentIndex(0);
             dlg.OnOK();
         }},
        {"weather export", "fw13", true,
         [this] {
             CWxSet rs(ProjectDb());
             rs.Open();
             CWxExportDialog dlg(Main(), &rs);
             dlg.m_wndFw13->click();
             dlg.m_wndDaily->click();
             dlg.OnOK();
         }},
        {"batch output", "txt", false, [this] { SaveBatchReport(m_boxes); }},
        {"term export", "trm", true, [this] { CTermExportDialog(Main(), ProjectDb(), 1); }},
        // Last: it leaves another project open.
        {"project Save As", "vtdb", false, [this] { Main()->OnFileSaveAs(); }},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString ext = QString::fromLatin1(c.ext);
        // The chosen name is taken by a folder: the save is refused.
        const QString refused = Path(QStringLiteral("refused/taken.") + ext);
        // A directory cannot be opened for writing as a file, which forces the failure without
        // touching permissions. mkpath also succeeds when the folder is already there, as it is
        // for the later cases that share the txt extension.
        ASSERT_TRUE(QDir().mkpath(refused));
        theApp.m_strLastDir = Path(QStringLiteral("start"));
        m_boxes.clear();
        m_fileAnswers.clear();
        m_fileAnswers.push_back(refused);
        c.save();
        EXPECT_TRUE(m_fileAnswers.empty()); // the save asked for its file
        EXPECT_FALSE(m_boxes.empty());      // the refusal was told
        EXPECT_EQ(theApp.m_strLastDir, Path(QStringLiteral("start")));

        const QString saved = Path(QStringLiteral("saved/out.") + ext);
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("saved"))));
        m_boxes.clear();
        m_fileAnswers.push_back(saved);
        // m_strLastDir still holds "start" from the refused run, so finding "saved" afterwards
        // proves that this save moved it.
        c.save();
        EXPECT_TRUE(m_fileAnswers.empty());
        // The count is exact: a stray warning fails a quiet save, and a second message fails one
        // that reports success.
        EXPECT_EQ(m_boxes.size(), c.saysDone ? 1u : 0u);
        EXPECT_TRUE(QFileInfo(saved).isFile());
        EXPECT_GT(QFileInfo(saved).size(), 0);
        EXPECT_EQ(theApp.m_strLastDir, Path(QStringLiteral("saved")));
        // Several cases write out.txt. Without the removal, a save that wrote nothing would still
        // pass the file checks on the previous case's output.
        QFile::remove(saved);
    }
}

} // namespace
