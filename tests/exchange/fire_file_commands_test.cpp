/*
 * Presses the import dialog's buttons as a user would and checks the completion text, the prompts,
 * the stored rows and the log. File choices come from m_files, while the modal dialogs that open
 * during a run are answered by a timer-driven script. The script has to be filled and started
 * before the click, because the click doesn't return until those dialogs are closed. The tests
 * cover wrong agencies, refused and missing files, a cancelled run and the counts given for each
 * file.
 */
#include "shell/CVantrelApp.h"
#include "import_dialog_fixture.h"

#include "database/CVantrelDoc.h"
#include "database/common/TempReportFile.h"
#include "exchange/GenericImportFormat.h"
#include "exchange/ui/CGenericFireImportDialog.h"
#include "exchange/ui/CImportDialog.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/FileDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <functional>

namespace {

using importtest::Click;

// Acts on the modal dialogs that show up, one action each, in order.
class ModalScript : public QObject
{
public:
    void Then(std::function<void(QWidget*)> act) { m_acts.push_back(std::move(act)); }
    // A modal dialog runs its own event loop, and the timer keeps firing inside it. That is how
    // the script gets its turn while the test itself is blocked in the click.
    void Start()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            // One dialog stays active over many ticks, so the last one handled is skipped and gets
            // a single action. The QPointer turns null when that dialog is destroyed, so a new one
            // at the same address isn't taken for it.
            if (!w || w == m_last.data() || m_acts.empty())
                return;
            m_last = w;
            // The action leaves the queue before it runs: if it opens another dialog, the timer
            // fires again inside the call and must find the next action at the front.
            auto act = std::move(m_acts.front());
            m_acts.pop_front();
            act(w);
        });
        m_timer.start();
    }
    // True once as many dialogs have appeared as actions were queued. A dialog that never came up
    // leaves its action behind and fails the test.
    bool Done() const { return m_acts.empty(); }

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
    std::deque<std::function<void(QWidget*)>> m_acts;
};

class FireFileCommands : public importtest::ImportDialogDb
{
protected:
    void SetUp() override
    {
        ImportDb::SetUp();
        Exec(QStringLiteral("DELETE FROM Fires"));
        Exec(QStringLiteral("DELETE FROM FireRegions WHERE AgencyID IN (1, 5)"));
        // One region for each of the two agencies, with the number that the test files carry: 03
        // begins the RAW record 0345001, and the FWS code 41580 belongs to 40000.
        Exec(QStringLiteral("INSERT INTO FireRegions VALUES (3, 1, '03 Southern'), (40, 5, '40000 Refuges')"));
        OpenProject();
    }
    // Runs OnInitDialog by hand because the dialog is never shown, and the agency list must be
    // filled before the search. A name not in the list gives index -1, which clears the selection.
    void Choose(CImportDialog& dlg, const char* agency)
    {
        dlg.OnInitDialog();
        dlg.m_wndAgency->setCurrentIndex(dlg.m_wndAgency->findText(QLatin1String(agency)));
    }
    // The completion text; the dialog is left with Escape, which keeps the
    // log for LogText.
    void ThenDone()
    {
        // The text is copied before reject, since the label doesn't outlive its dialog.
        m_script.Then([this](QWidget* w) {
            m_shown = w->findChild<QLabel*>(QStringLiteral("1320"))->text();
            static_cast<QDialog*>(w)->reject();
        });
    }
    QString LogText()
    {
        // Expects exactly one log in the folder. With none, value(0) gives an empty name instead
        // of reading past the list.
        const QStringList logs = QDir(m_dir.path()).entryList({QStringLiteral("VTL*")});
        EXPECT_EQ(logs.size(), 1);
        QFile log(m_dir.filePath(logs.value(0)));
        log.open(QIODevice::ReadOnly);
        return QString::fromUtf8(log.readAll());
    }

    ModalScript m_script;
    QString m_shown;
};

// The fifth column, FIRESUBTYPE, is what the fire type dialog selects by: 11 in
// "41580~x~Marsh~F-1~11~2~...".
const char kFwsHeader[] = "ORGCODE~UNITIDENTIFIER~FIRENAME~FIRENUM~FIRESUBTYPE~IGNITIONCAUSE~DISCOVERYDATETIME~"
                          "LATITUDE~LONGITUDE~TOTALACRES\n";

TEST_F(FireFileCommands, FwsButtonChecksTheAgencyFirst)
{
    CImportDialog dlg(nullptr, &m_doc);
    dlg.OnInitDialog();
    QPushButton* button = dlg.Button(1178);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("FWS Short Files"));
    EXPECT_TRUE(button->isEnabled());
    // The button stays enabled and the agency is checked on the click. Without an agency, and then
    // with the wrong one, a message appears and no file dialog is requested.
    button->click();
    Choose(dlg, "ZOLT");
    EXPECT_TRUE(button->isEnabled());
    button->click();
    ASSERT_EQ(m_prompt.m_shown.size(), 2u);
    EXPECT_EQ(m_prompt.m_shown[0].text.toStdString(), "An Agency must be selected in order to import fire data.");
    EXPECT_EQ(m_prompt.m_shown[1].text.toStdString(), "Error. Make sure FWS is the selected agency.");
    EXPECT_TRUE(m_requests.empty());
}

TEST_F(FireFileCommands, FwsFilesEachAskForFireTypes)
{
    // Type 11 is accepted from file a, so F-1 lands and F-2, type 12, is rejected. File b has a
    // bad header and adds one error, but the run goes on to c. The type dialog comes up for b too,
    // before its header is refused.
    const QString a = WriteFile("a.txt", QByteArray(kFwsHeader) + "41580~x~Marsh~F-1~11~2~7/15/2005 14:30~45~-120~1\n"
                                                                   "41580~x~Bog~F-2~12~2~7/16/2005 14:30~45~-120~1\n");
    const QString b = WriteFile("b.txt", "orgcode~wrong\n");
    const QString c = WriteFile("c.txt", QByteArray(kFwsHeader) + "41580~x~Fen~F-3~12~2~7/17/2005 14:30~45~-120~1\n");
    m_files = a + QLatin1Char('\n') + b + QLatin1Char('\n') + c;
    CImportDialog dlg(nullptr, &m_doc);
    Choose(dlg, "DOI Agencies");
    m_script.Then([](QWidget* w) { Click(w, 1); });        // a: type 11 only
    m_script.Then([](QWidget* w) { Click(w, 1); });        // b
    m_script.Then([](QWidget* w) {                          // c: type 12 too
        w->findChild<QCheckBox*>(QStringLiteral("1022"))->setChecked(true);
        Click(w, 1);
    });
    ThenDone();
    m_script.Start();
    dlg.Button(1178)->click();
    EXPECT_TRUE(m_script.Done());
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].strDefExt.toStdString(), "txt");
    // 1 + 0 + 1 gives the total of 2. F-1 and F-3 share the code 41580, so they need one new unit
    // between them.
    EXPECT_EQ(m_shown.toStdString(), "Import Complete.\n1 errors were encountered.\nRecords imported: 2\n"
                                     "   a.txt: 1\n   b.txt: 0\n   c.txt: 1\n1 new Fire Units were created.");
    ASSERT_EQ(m_prompt.m_shown.size(), 1u);
    EXPECT_EQ(m_prompt.m_shown[0].text.toStdString(), "Error. Incorrect Header for FWS Short format.");
    // Ordering by rowid shows the order of insertion, which follows the order of the chosen files.
    EXPECT_EQ(Query(QStringLiteral("SELECT FireNumber FROM Fires ORDER BY rowid")), "F-1;F-3");
    const QString log = LogText();
    EXPECT_TRUE(log.startsWith(QStringLiteral("Vantrel FWS Short File Fire Data Import Log\nStarted: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("\tRejected 1 records for unselected record type.\n")));
    EXPECT_TRUE(log.endsWith(QStringLiteral("1 errors were encountered.")));
    EXPECT_TRUE(dlg.isEnabled());
}

TEST_F(FireFileCommands, CancelledFwsFilterEndsTheRun)
{
    const QString a = WriteFile("a.txt", QByteArray(kFwsHeader) + "41580~x~Marsh~F-1~11~2~7/15/2005 14:30~45~-120~1\n");
    // The same file twice: the first pass is accepted and the second cancelled at its type dialog.
    // The one fire already imported stays, so a cancel doesn't undo earlier files.
    m_files = a + QLatin1Char('\n') + a;
    CImportDialog dlg(nullptr, &m_doc);
    Choose(dlg, "DOI Agencies");
    m_script.Then([](QWidget* w) { Click(w, 1); });
    m_script.Then([](QWidget* w) { Click(w, 2); });
    ThenDone();
    m_script.Start();
    dlg.OnImportFwsShort();
    EXPECT_EQ(m_shown.toStdString(), "Import cancelled. Some data may have been imported.\n"
                                     "Please check the log file for complete information.");
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires")), "1");
    EXPECT_TRUE(LogText().endsWith(QStringLiteral("\n****** Import Cancelled by user. **********\n")));
}

TEST_F(FireFileCommands, RawFilesEndInTheCompletionDialog)
{
    // A record is 262 characters at fixed positions: the identifying fields fill the first 10, and
    // the discovery time starts at 143, here 4 July 1999 10:30. Both replacements keep the length,
    // so later positions don't shift.
    std::string record(262, ' ');
    record.replace(0, 10, "0345001  2").replace(143, 12, "199907041030");
    // Split into lines of 80, 80, 80 and 22 characters.
    const std::string card = record.substr(0, 80) + "\n" + record.substr(80, 80) + "\n" + record.substr(160, 80) +
                             "\n" + record.substr(240) + "\n";
    const QString a = WriteFile("a.raw", QByteArray::fromStdString(card));
    // The first file doesn't exist. It counts as one error with 0 records, and the second is still
    // imported.
    m_files = m_dir.filePath(QStringLiteral("gone.raw")) + QLatin1Char('\n') + a;
    CImportDialog dlg(nullptr, &m_doc);
    Choose(dlg, "ZOLT");
    EXPECT_TRUE(dlg.Button(1175)->isEnabled());
    ThenDone();
    m_script.Start();
    dlg.Button(1175)->click();
    EXPECT_EQ(m_requests.at(0).strDefExt.toStdString(), "raw");
    EXPECT_EQ(m_shown.toStdString(), "Import Complete.\n1 errors were encountered.\nRecords imported: 1\n"
                                     "   gone.raw: 0\n   a.raw: 1\n1 new Fire Units were created.");
    // Built from the discovery date and ids, with agency 1 and region 3 near the front and the
    // record's own 001 at the end.
    EXPECT_EQ(Query(QStringLiteral("SELECT FireNumber FROM Fires")), "19990704-1-3-1203-0-001");
    EXPECT_TRUE(LogText().startsWith(QStringLiteral("Vantrel RAW Fire Data Import Log\nStarted: ")));
}

TEST_F(FireFileCommands, InformsRefusedFirstFileStillCompletes)
{
    // The header lacks FORID, so the first file is refused. That ends this run: the log never
    // mentions b, yet the completion dialog still appears.
    const QString a = WriteFile("a.csv", "UniqueFireIdentifier,GACC\nx,NRCC\n");
    const QString b = WriteFile("b.csv", "irrelevant\n");
    m_files = a + QLatin1Char('\n') + b;
    CImportDialog dlg(nullptr, &m_doc);
    Choose(dlg, "GACC");
    EXPECT_TRUE(dlg.Button(1622)->isEnabled());
    ThenDone();
    m_script.Start();
    dlg.Button(1622)->click();
    EXPECT_EQ(m_shown.toStdString(), "Import Complete.\n1 errors were encountered.\nNothing was imported.");
    const QString log = LogText();
    EXPECT_TRUE(log.startsWith(QStringLiteral("Vantrel InFORMS Import Log\nStarted: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error, field FORID not found in header\n")));
    EXPECT_FALSE(log.contains(b));
}

// Each fire and generic import's completion box gives the run's total and
// each file's count: a.* holds two records, b.* one.
TEST_F(FireFileCommands, CompletionGivesTotalAndEachFilesCount)
{
    Database* db = m_doc.m_pDatabase.get();
    GenericLayout wx;
    // The layouts give the column order of the generic files below: 123456,7/15/2005,13 is
    // station, date and hour, and G1,7/15/2005,2,1 is number, date, acres and cause.
    wx.fields = {kWxStationID, kWxObsDate, kWxObsTime};
    SaveGenericWxLayout(*db, wx);
    GenericLayout fire;
    fire.fields = {kFireNumber, kFireDiscoveryDate, kFireTotalAcres, kFireCause};
    db->ExecuteSQL(QStringLiteral("INSERT INTO FireAgency VALUES (9, 'Custom', 0)"));
    db->ExecuteSQL(QStringLiteral("INSERT INTO FireRegions VALUES (90, 9, '90 Own')"));
    SaveGenericFireLayout(*db, 9, fire);

    // The three records differ only in their number; the date and the rest are the same, so the
    // number alone keeps the fires apart.
    auto raw = [](const char* number) {
        std::string record(262, ' ');
        record.replace(0, 10, std::string("0345") + number + "  2").replace(143, 12, "199907041030");
        return record.substr(0, 80) + "\n" + record.substr(80, 80) + "\n" + record.substr(160, 80) + "\n" +
               record.substr(240) + "\n";
    };
    const std::string informsHeader =
        "UniqueFireIdentifier,FireDiscoveryDateTime,ContainmentDateTime,ControlDateTime,IncidentName,IncidentSize,"
        "Latitude,Longitude,FORID,RelatedIrwinIDs,Fire Cause,GACC,POOProtectingUnit,Status,IncidentTypeCategory,"
        "Fire Cause General\n";
    auto informs = [](const char* id) {
        return std::string("2019-MTMTS-") + id + ",7/15/2019 2:30:00 PM,2019-07-16,,Elk,12.5,46.5,-114.25,F-" + id +
               ",{ABC},Human,NRCC,MTMTS,Certified,WF,Arson\n";
    };
    const auto accept = [](QWidget* w) { Click(w, 1); };
    const auto importWx = [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("1495"))->click(); };
    const auto importFire = [](QWidget* w) {
        auto* dlg = static_cast<CGenericFireImportDialog*>(w);
        // A click toggles the box, so it is pressed only when unticked; otherwise a dialog that
        // opens with it ticked would lose the setting.
        if (!dlg->m_wndUseRegion->isChecked())
            dlg->m_wndUseRegion->click();
        dlg->m_wndRegion->setCurrentIndex(0);
        dlg->ImportButton()->click();
    };
    struct Case
    {
        const char* name;
        const char* agency;
        int button;
        const char* ext;
        std::string a, b;
        std::function<void(QWidget*)> perFile; // the dialog each file shows, if any
    };
    const Case cases[] = {
        {"RAW", "ZOLT", 1175, "raw", raw("001") + raw("002"), raw("003"), {}},
        {"FWS", "DOI Agencies", 1178, "txt",
         std::string(kFwsHeader) + "41580~x~Marsh~F-1~11~2~7/15/2005 14:30~45~-120~1\n"
                                   "41580~x~Bog~F-2~11~2~7/16/2005 14:30~45~-120~1\n",
         std::string(kFwsHeader) + "41580~x~Fen~F-3~11~2~7/17/2005 14:30~45~-120~1\n", accept},
        {"InFORMS", "GACC", 1622, "csv", informsHeader + informs("1") + informs("2"), informsHeader + informs("3"), {}},
        {"generic fire", "Custom", 1181, "csv", "G1,7/15/2005,2,1\nG2,7/16/2005,2,1\n", "G3,7/17/2005,2,1\n",
         importFire},
        {"generic weather", "ZOLT", 1179, "csv", "123456,7/15/2005,13\n123456,7/16/2005,13\n",
         "123456,7/17/2005,13\n", importWx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString a = WriteFile((std::string("a.") + c.ext).c_str(), QByteArray::fromStdString(c.a));
        const QString b = WriteFile((std::string("b.") + c.ext).c_str(), QByteArray::fromStdString(c.b));
        m_files = a + QLatin1Char('\n') + b;
        m_shown.clear();
        CImportDialog dlg(nullptr, &m_doc);
        Choose(dlg, c.agency);
        // A new script for each case, so that no action or remembered dialog carries over from the
        // one before. The per-file action is queued twice because there are two files.
        ModalScript script;
        if (c.perFile) {
            script.Then(c.perFile);
            script.Then(c.perFile);
        }
        script.Then([this](QWidget* w) {
            m_shown = w->findChild<QLabel*>(QStringLiteral("1320"))->text();
            Click(w, 1); // removes the log
        });
        script.Start();
        ASSERT_TRUE(dlg.Button(c.button)->isEnabled());
        dlg.Button(c.button)->click();
        EXPECT_TRUE(script.Done());
        // Checked as a part of the text, since the lines before and after it may differ between
        // the formats. For RAW, %1 becomes raw in both file names.
        EXPECT_TRUE(m_shown.contains(
            QStringLiteral("\nRecords imported: 3\n   a.%1: 2\n   b.%1: 1").arg(QLatin1String(c.ext))))
            << m_shown.toStdString();
    }
}

} // namespace
