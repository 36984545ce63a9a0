// Imports while another program holds the project's write lock: the
// closing message says so plainly and nothing of the files is stored.

#include "import_dialog_fixture.h"

#include "exchange/GenericWxImport.h"
#include "exchange/ui/CFW21ImportDlg.h"
#include "exchange/ui/CImportDialog.h"
#include "exchange/ui/ImportRoad.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <functional>

using importtest::Fw13Line;
using importtest::OnNextModal;

namespace {

// The complete message when the very first file meets the lock. When a later file does, the normal
// summary is shown with that file's name added.
const std::string kBusy = "The project is in use by another program; nothing was changed.";

const QByteArray kNasfHeader = "Local Incident ID,Fire Date,Incident Name,Fire Discovery Time,Containment Date,"
                               "Containment Time,Fire Reporting Agency Unit ID,District,Latitude,Longitude,"
                               "Cause Code,Total Acres Burned,State,State FIPS,County,County FIPS\n";

// Works with two connections to one project: m_doc's database runs the import under test, while
// m_db plays the other program and holds the write lock.
class ImportBusy : public importtest::ImportDialogDb
{
protected:
    // Supplies the reference rows and the saved weather layout while the project is still free,
    // because these are writes too and would fail once HoldProject has run.
    void SetUp() override
    {
        ImportDialogDb::SetUp();
        Exec(QStringLiteral("INSERT INTO FireRegions VALUES (160, 6, 'ZZ Zedland')"));
        Exec(QStringLiteral("INSERT INTO FireUnits VALUES (600, 160, '63 Jefferson')"));
        Exec(QStringLiteral("INSERT INTO refState (State, StateName) VALUES ('ZZ', 'Zedland')"));
        Exec(QStringLiteral("INSERT INTO WxStation (StationID, Name, TimeZoneOffset, MX_Humid_V, MX_Humid_W, "
                            "MX_Humid_X, MX_Humid_Y, MX_Humid_Z) VALUES ('200002', 'Beta', -7, 0, 0, 0, 0, 0)"));
        GenericLayout layout;
        layout.fields = {kWxStationID, kWxObsDate, kWxObsTime};
        SaveGenericWxLayout(*m_doc.m_pDatabase, layout);
    }
    // Releases a lock that a test may still hold before the base class takes the project down.
    void TearDown() override
    {
        if (m_db.InTransaction())
            m_db.Rollback();
        ImportDialogDb::TearDown();
    }
    // The other program (m_db) starts a write and keeps it; this one does
    // not wait for it.
    void HoldProject()
    {
        // The lock is released only after the command has returned, so waiting for it could never
        // succeed; a timeout of 0 makes SQLite report busy at once.
        sqlite3_busy_timeout(m_doc.m_pDatabase->Handle(), 0);
        m_db.BeginTrans();
    }
    // Runs command and returns the text of the "Import Complete" dialog it
    // ends with (a generic picker dialog on the way is told to import).
    QString Shown(const std::function<void()>& command)
    {
        QString shown;
        // Handles one modal dialog per call and arms itself again until it meets the one with
        // label 1320. The timer's copies refer to the locals shown and act, so command has to end
        // in that dialog; after it nothing is armed and the locals may go.
        std::function<void(QWidget*)> act = [&](QWidget* w) {
            if (auto* label = w->findChild<QLabel*>(QStringLiteral("1320"))) {
                shown = label->text();
                static_cast<QDialog*>(w)->reject(); // keeps the log
                return;
            }
            // The generic dialog's Import; the progress dialog is waited out.
            if (auto* import = w->findChild<QPushButton*>(QStringLiteral("1495")))
                import->click();
            OnNextModal(act);
        };
        OnNextModal(act);
        command();
        return shown;
    }
    // Gives an empty string unless exactly one log exists, so it suits tests that run a single
    // import.
    QString LogText()
    {
        const QStringList logs = QDir(m_dir.path()).entryList({QStringLiteral("VTL*")});
        if (logs.size() != 1)
            return QString();
        QFile f(m_dir.filePath(logs[0]));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    std::string Stored()
    {
        // Three counts joined by bars. The fires are limited to agency 6, the one that owns the
        // region added in SetUp.
        return Query(QStringLiteral("SELECT (SELECT COUNT(*) FROM WXObs) || '|' || (SELECT COUNT(*) FROM Fires "
                                    "WHERE AgencyID = 6) || '|' || (SELECT COUNT(*) FROM WxStation)"));
    }
};

TEST_F(ImportBusy, EveryImportSaysTheProjectIsBusyAndStoresNothing)
{
    const QString fw13 = WriteLines("a.fw13", {Fw13Line("111111", "2020070113"), Fw13Line("111111", "2020070213")});
    // Station and date take 12 characters and 52 blanks fill the rest of the record, so it holds
    // no readings.
    const QByteArray fwxLine = "111111200701" + QByteArray(52, ' ') + "\n";
    const QString fwx = WriteFile("a.fwx", fwxLine + fwxLine);
    const QString nasf =
        WriteFile("a.csv", kNasfHeader + "A1,7/15/2005,Ridge,0930,,,u,d,44,-120,2,1.5,ZZ,41,Jefferson,63\n");
    const QString generic = WriteFile("g.csv", "123456,7/15/2005,13\n");
    struct Case
    {
        const char* name;
        QString file;
        std::function<void(CImportDialog&)> run;
    };
    // Each command has its own way of opening and writing, so each is run against the same lock
    // and must end with the same message.
    const Case cases[] = {
        {"FW13", fw13, [](CImportDialog& d) { d.OnFw13Files(); }},
        {"FWX", fwx, [](CImportDialog& d) { d.OnImportFwx(); }},
        {"NASF", nasf, [](CImportDialog& d) { d.OnNasfFiles(); }},
        {"generic weather", generic, [](CImportDialog& d) { d.OnGenericWeather(); }},
    };
    const std::string before = Stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_files = c.file;
        // Answers the overwrite question for a command that asks it, as the FW13 import does.
        m_prompt.Answer(IDNO);
        CImportDialog dlg(nullptr, &m_doc);
        HoldProject();
        const QString shown = Shown([&] { c.run(dlg); });
        // Must come before the next round: HoldProject begins a transaction on m_db each time, and
        // SQLite does not nest them.
        m_db.Rollback();
        EXPECT_EQ(shown.toStdString(), kBusy);
        // The import window has to be usable again after a refused run, not left disabled.
        EXPECT_TRUE(dlg.isEnabled());
        EXPECT_EQ(Stored(), before);
    }
}

TEST_F(ImportBusy, LaterFileNamesWhatWasLeftOut)
{
    // The first file cannot be opened (an error before any write); the
    // second finds the project busy; the third is never read.
    const QString missing = m_dir.filePath(QStringLiteral("missing.raw"));
    const QString busy = WriteFile("b.raw", "anything\n");
    const QString after = WriteFile("c.raw", "anything\n");
    // The file dialog's answer is one string with a line break between paths, and the import takes
    // the files in that order.
    m_files = missing + QLatin1Char('\n') + busy + QLatin1Char('\n') + after;
    CImportDialog dlg(nullptr, &m_doc);
    dlg.OnInitDialog();
    dlg.m_wndAgency->setCurrentIndex(dlg.m_wndAgency->findText(QStringLiteral("ZOLT"))); // the RAW agency
    HoldProject();
    const QString shown = Shown([&] { dlg.OnImportRaw(); });
    m_db.Rollback();
    // The two errors are the missing file and the busy one. As the busy file is not the first, the
    // summary stays and the message names it without its folder.
    EXPECT_EQ(shown.toStdString(), "Import Complete.\n2 errors were encountered.\nNothing was imported.\n"
                                   "The project is in use by another program: b.raw and the files after it "
                                   "were not imported.");
    const QString log = LogText();
    // The log gives the full path, unlike the message box.
    EXPECT_TRUE(log.contains(QStringLiteral("File %1 was not imported.\n").arg(busy)));
    EXPECT_FALSE(log.contains(after));
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM Fires WHERE AgencyID = 6")), "0");
}

TEST_F(ImportBusy, Fw21SaysTheProjectIsBusy)
{
    CFW21ImportDlg dlg(nullptr, &m_doc);
    dlg.OnInitDialog();
    dlg.m_wndStation->setCurrentIndex(0);
    // One complete, valid record, so that the lock is what keeps it from being stored.
    dlg.SetFile(WriteFile("a.fw21", "DateTime,Temperature(F),RelativeHumidity(%),Precipitation(in),WindSpeed(mph),"
                                    "WindAzimuth(degrees),SolarRadiation(W/m2),SnowFlag\n"
                                    "2023-07-01T13:00:00Z,70,30,0,5,90,100,0\n"));
    m_prompt.Answer(IDNO);
    HoldProject();
    const QString shown = Shown([&] { dlg.OnImport(); });
    m_db.Rollback();
    EXPECT_EQ(shown.toStdString(), kBusy);
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM WXObs")), "0");
}

TEST(ImportRunMessage, BusyFirstFileOrLaterOrNone)
{
    // Checks the choice of message without a dialog or database. The second argument is the path
    // that met the lock, and an empty string means none did.
    const QStringList paths = {QStringLiteral("/d/a.fw13"), QStringLiteral("/d/b.fw13")};
    const QString summary = QStringLiteral("Import Complete.");
    EXPECT_EQ(RunOutcomeMessage(paths, QString(), summary), summary);
    // With the first file busy there is nothing to sum up, so the summary is dropped altogether.
    EXPECT_EQ(RunOutcomeMessage(paths, paths[0], summary).toStdString(), kBusy);
    EXPECT_EQ(RunOutcomeMessage(paths, paths[1], summary).toStdString(),
              "Import Complete.\nThe project is in use by another program: b.fw13 and the files after it were "
              "not imported.");
}

} // namespace
