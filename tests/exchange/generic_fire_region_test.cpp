/*
 * Tests the note an import of generic fire records adds when one region code, unknown to the
 * agency, has refused the whole file. The fixture rebuilds the agency, its region and its saved
 * layout before each test. One test fills a GenericFireJob by hand and calls
 * ImportGenericFireFile, varying the file and the default region; the other drives CImportDialog
 * through its modal dialogs, so the saved layout and the completion message take part too. Both
 * compare with the same kNote text and then read the log, where the note must stand once beside
 * the lines for single records.
 */
#include "import_dialog_fixture.h"

#include "exchange/GenericFireImport.h"
#include "exchange/GenericImportFormat.h"
#include "exchange/ui/CImportDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

using importtest::OnNextModal;

// Agency 8, "Tallpine District", has one region, "OR Oregon"; its generic
// layout reads region, fire number, discovery date, acres and cause.
class FireRegionNote : public importtest::ImportDialogDb
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the statements below run against the database it sets
        // up.
        ImportDialogDb::SetUp();
        // Fires and regions are emptied as well as the agency's row, so that region 3 is the one
        // region any record here can match.
        Exec(QStringLiteral("DELETE FROM Fires"));
        Exec(QStringLiteral("DELETE FROM FireRegions"));
        Exec(QStringLiteral("DELETE FROM FireAgency WHERE AgencyID = 8"));
        Exec(QStringLiteral("INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (8, 'Tallpine District', 0)"));
        Exec(QStringLiteral("INSERT INTO FireRegions VALUES (3, 8, 'OR Oregon')"));
        GenericLayout layout;
        layout.fields = {kFireRegion, kFireNumber, kFireDiscoveryDate, kFireTotalAcres, kFireCause};
        // The dialog test depends on this saved layout, since it picks no fields itself. The
        // direct test sets job.layout and does not need it.
        SaveGenericFireLayout(*m_doc.m_pDatabase, 8, layout);
    }
};

constexpr char kNote[] = "Every record names the region \"WA\", and agency \"Tallpine District\" has no region of "
                         "that name.\nAdd it under Data > Agencies (choose \"Tallpine District\", then Regions), or "
                         "check \"Region:\" under Optional Default Values and choose a region, then import the "
                         "file again.";

// The note comes only when one code the agency lacks refused every record.
TEST_F(FireRegionNote, OnlyOneMissingRegionRefusingEveryRecordGetsTheNote)
{
    // The first row is the case that earns the note, and each later row breaks one condition: "ID"
    // brings a second code, "OR" finds its region, an empty first field names no code, the empty
    // fire number in "WA,," is a different fault, and the last row supplies a default region.
    const struct
    {
        const char* name;
        const char* file;
        // -1 means no default; 3 is the ID the fixture gave "OR Oregon".
        long defaultRegion;
        bool note;
    } cases[] = {
        {"one missing code", "WA,F1,7/15/2005,2,1\nWA,F2,7/16/2005,3,1\n", -1, true},
        {"two missing codes", "WA,F1,7/15/2005,2,1\nID,F2,7/16/2005,3,1\n", -1, false},
        {"one record placed", "WA,F1,7/15/2005,2,1\nOR,F2,7/16/2005,3,1\n", -1, false},
        {"no code at all", ",F1,7/15/2005,2,1\n,F2,7/16/2005,3,1\n", -1, false},
        {"other faults too", "WA,F1,7/15/2005,2,1\nWA,,7/16/2005,3,1\n", -1, false},
        {"a default region", "WA,F1,7/15/2005,2,1\nWA,F2,7/16/2005,3,1\n", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh job for each case keeps a regionNote set by one case from showing up in the
        // next.
        GenericFireJob job;
        job.pDb = m_doc.m_pDatabase.get();
        job.pLog = m_log;
        job.agencyId = 8;
        job.defaultRegion = c.defaultRegion;
        job.layout.fields = {kFireRegion, kFireNumber, kFireDiscoveryDate, kFireTotalAcres, kFireCause};
        job.path = WriteFile("fires.csv", QByteArray(c.file));
        ImportGenericFireFile(job, m_sink);
        EXPECT_EQ(job.regionNote.toStdString(), c.note ? kNote : "");
    }
    // The log keeps a line per record and says the note once.
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Record Number 1, Bad or Unknown region: WA\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("Record Number 2, Bad or Unknown region: WA\n")));
    // All six cases write to the same log, so a count of one also proves that the five cases
    // without a note kept it out of the log.
    EXPECT_EQ(log.count(QString::fromLatin1(kNote)), 1);
}

// Data > Import > Generic Fire Data for an agency without the file's region:
// the completion message says once what is missing, from which agency, and
// what to do.
TEST_F(FireRegionNote, CompletionMessageNamesTheRegionAndTheAgencyOnce)
{
    m_files = WriteFile("wa.csv", "WA,F1,7/15/2005,2,1\nWA,F2,7/16/2005,3,1\nWA,F3,7/17/2005,4,1\n");
    CImportDialog dlg(nullptr, &m_doc);
    dlg.OnInitDialog();
    // findText gives -1 for a name that is not listed, which the assertion below catches before
    // the command runs without an agency.
    dlg.m_wndAgency->setCurrentIndex(dlg.m_wndAgency->findText(QStringLiteral("Tallpine District")));
    ASSERT_GE(dlg.m_wndAgency->currentIndex(), 0);
    QString shown;
    // Handles both modal dialogs of the command. The layout dialog has no label "1320", so its
    // button is clicked and the handler arms itself again; the next dialog has the label, so its
    // text is kept and it is closed. The function captures itself by reference and must outlive
    // the command.
    std::function<void(QWidget*)> act = [&](QWidget* w) {
        if (auto* label = w->findChild<QLabel*>(QStringLiteral("1320"))) {
            shown = label->text();
            static_cast<QDialog*>(w)->reject();
            return;
        }
        w->findChild<QPushButton*>(QStringLiteral("1496"))->click();
        OnNextModal(act);
    };
    // Must be armed before OnGenericFire, which does not return until its dialogs are closed.
    OnNextModal(act);
    dlg.OnGenericFire();
    // Three refused records give three errors, and the note follows after a blank line.
    EXPECT_EQ(shown.toStdString(), std::string("Import Complete.\n3 errors were encountered.\nNothing was imported."
                                               "\n\n") + kNote);
    const QStringList logs = QDir(m_dir.path()).entryList({QStringLiteral("VTL*")});
    // Exactly one log may exist, or logs[0] below could be the wrong one.
    ASSERT_EQ(logs.size(), 1);
    QFile file(m_dir.filePath(logs[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    for (const char* line : {"Record Number 1, Bad or Unknown region: WA\n",
                             "Record Number 3, Bad or Unknown region: WA\n"})
        EXPECT_TRUE(log.contains(QLatin1String(line))) << line;
    EXPECT_EQ(log.count(QString::fromLatin1(kNote)), 1);
}

} // namespace
