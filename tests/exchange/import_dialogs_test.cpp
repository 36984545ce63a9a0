/*
 * Drives the import dialogs the way a user would and checks what they show, store and leave on
 * disk. A modal dialog blocks its caller, so a test first queues an action with OnNextModal and
 * then starts the dialog; the action notes the message and closes the box, which lets the test go
 * on. Small dialogs are tested alone, while the import commands run in a fixture with an open
 * project, file names taken from m_files and scripted answers. Controls are looked up by number,
 * as object names.
 */
#include "shell/CVantrelApp.h"
#include "import_dialog_fixture.h"

#include "database/CVantrelDoc.h"
#include "database/common/TempReportFile.h"
#include "exchange/ui/CFireFilterDialog.h"
#include "exchange/ui/CImportDialog.h"
#include "stations/ui/CImportDoneDialog.h"
#include "exchange/ui/CImportWRCCDialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/feedback/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

using importtest::Click;
using importtest::Fw13Line;
using importtest::OnNextModal;

namespace {

} // namespace

// Both ways out are tried on the same path. The file is created anew in each round, because the
// log must exist before the dialog closes for its removal or survival to mean anything.
TEST(ImportDoneDialog, CloseDeletesLogEscapeKeepsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VTL00000.txt"));
    for (bool bClose : {false, true}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        CImportDoneDialog dlg;
        dlg.m_strText = QStringLiteral("Import Complete.");
        dlg.m_strLogPath = path;
        // Queued before exec, which does not return until the dialog is closed. Capturing by
        // reference is fine because the action runs while exec is still on the stack.
        OnNextModal([&](QWidget* w) {
            EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("1320"))->text().toStdString(), "Import Complete.");
            if (bClose)
                Click(w, 1);
            else
                static_cast<QDialog*>(w)->reject();
        });
        dlg.exec();
        EXPECT_EQ(QFile::exists(path), !bClose);
    }
}

TEST(ImportDoneDialog, ViewLogWithoutPathDoesNothing)
{
    CImportDoneDialog dlg;
    dlg.OnViewLog(); // no dialog: would block otherwise
    // With no log path there is no file to remove, and closing must still end the dialog as
    // accepted.
    dlg.OnClose();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(ImportWrccDialog, Answers)
{
    struct Case
    {
        int button;
        bool bSecond;
        int result, answer;
    };
    // Button 1 confirms and button 2 cancels. The last row picks the second option and then
    // cancels: the answer must stay 0, so the choice is taken over only on confirmation.
    const Case cases[] = {{1, false, QDialog::Accepted, 0},
                          {1, true, QDialog::Accepted, 1},
                          {2, true, QDialog::Rejected, 0}};
    for (const Case& c : cases) {
        CImportWRCCDialog dlg(QStringLiteral("q"), QStringLiteral("Import data to '123456'"),
                              QStringLiteral("Import data to 'AB'"));
        // The first option is preselected, which is why the case without bSecond can confirm
        // straight away and get answer 0.
        EXPECT_TRUE(dlg.findChild<QRadioButton*>(QStringLiteral("1606"))->isChecked());
        OnNextModal([&](QWidget* w) {
            if (c.bSecond)
                w->findChild<QRadioButton*>(QStringLiteral("1607"))->setChecked(true);
            Click(w, c.button);
        });
        EXPECT_EQ(dlg.exec(), c.result);
        EXPECT_EQ(dlg.m_nAnswer, c.answer);
    }
}

namespace {

class ImportDialogTest : public importtest::ImportDialogDb
{
};

} // namespace

TEST_F(ImportDialogTest, AgencyChoiceEnablesOneFireImport)
{
    // Clearing the table makes the list predictable: the two rows inserted next plus "DOI
    // Agencies" and "ZOLT", which the dialog offers without a row, give the four entries expected
    // below.
    m_doc.m_pDatabase->ExecuteSQL(QStringLiteral("DELETE FROM FireAgency"));
    m_doc.m_pDatabase->ExecuteSQL(QStringLiteral("INSERT INTO FireAgency VALUES (12, 'GACC', 0), (9, 'Custom', 0)"));
    CImportDialog dlg(nullptr, &m_doc);
    dlg.OnInitDialog();
    // Taken from the GACC row, whose ID was set to 12 above.
    EXPECT_EQ(dlg.m_nInformsAgencyID, 12);
    QComboBox* list = dlg.m_wndAgency;
    EXPECT_EQ(list->currentIndex(), -1);
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->itemText(0).toStdString(), "Custom"); // sorted
    // One digit per fire import button, in the order of the ID list, so a single comparison shows
    // both that the right button is on and that the other four are off.
    auto enabled = [&] {
        std::string out;
        for (int id : {1175, 1621, 1180, 1181, 1622})
            out += dlg.Button(id)->isEnabled() ? '1' : '0';
        return out;
    };
    // No agency is chosen at first, so none of the fire imports may be started.
    EXPECT_EQ(enabled(), "00000");
    const struct
    {
        const char* name;
        const char* buttons;
    } cases[] = {{"DOI Agencies", "00100"}, {"ZOLT", "10000"}, {"GACC", "00001"}, {"Custom", "00010"}};
    // findText gives -1 for a missing name, which would clear the choice and leave "00000", so a
    // match also proves that the name is in the list.
    for (const auto& c : cases) {
        list->setCurrentIndex(list->findText(QLatin1String(c.name)));
        EXPECT_EQ(enabled(), c.buttons) << c.name;
    }
}

// A greyed fire button's tip names the agency that enables it; choosing
// that agency does enable it.
TEST_F(ImportDialogTest, GreyedFireImportsSayWhichAgencyEnablesThem)
{
    // Adds an agency of the user's own, needed to enable button 1181. That button's tip points to
    // Data > Agencies, as no single fixed name would fit.
    m_doc.m_pDatabase->ExecuteSQL(QStringLiteral("INSERT INTO FireAgency VALUES (9, 'Okanogan Rural', 0)"));
    CImportDialog dlg(nullptr, &m_doc);
    dlg.OnInitDialog();
    const struct
    {
        int button;
        const char* agency;  // the choice that enables it
        const char* named;   // what its tip must name
    } cases[] = {{1175, "ZOLT", "\"ZOLT\""},
                 {1621, "NASF", "\"NASF\""},
                 {1180, "DOI Agencies", "\"DOI Agencies\""},
                 {1181, "Okanogan Rural", "Data > Agencies"},
                 {1622, "GACC", "\"GACC\""}};
    // First pass, with nothing chosen: all five buttons are grey and each must already explain
    // itself. The status tip has to be a single line of text, a demand not made of the tooltip.
    for (const auto& c : cases) {
        QPushButton* b = dlg.Button(c.button);
        ASSERT_FALSE(b->isEnabled()) << c.button;
        EXPECT_TRUE(b->toolTip().contains(QLatin1String(c.named))) << b->toolTip().toStdString();
        EXPECT_FALSE(b->statusTip().isEmpty()) << c.button;
        EXPECT_FALSE(b->statusTip().contains(QLatin1Char('\n'))) << c.button;
    }
    // Second pass: choosing an agency turns its button on and the other four off. Buttons enabled
    // in an earlier round are checked again, so a tip must come back when its button is greyed
    // once more.
    for (const auto& c : cases) {
        dlg.m_wndAgency->setCurrentIndex(dlg.m_wndAgency->findText(QLatin1String(c.agency)));
        EXPECT_TRUE(dlg.Button(c.button)->isEnabled()) << c.agency;
        // The others are greyed again and keep telling why.
        for (const auto& other : cases)
            if (other.button != c.button) {
                EXPECT_FALSE(dlg.Button(other.button)->isEnabled());
                EXPECT_TRUE(dlg.Button(other.button)->toolTip().contains(QLatin1String(other.named)));
            }
    }
}

TEST_F(ImportDialogTest, Fw13FilesRunUnderProgressAndOfferLog)
{
    const QString a = WriteLines("a.fw13", {Fw13Line("111111", "2020070113"), Fw13Line("111111", "2020070213")});
    // The record with a blank station is the one error expected below; the other three records are
    // good.
    const QString b = WriteLines("b.fw13", {Fw13Line("222222", "2020070113"), Fw13Line("      ", "2020070113")});
    m_files = a + QLatin1Char('\n') + b;
    m_prompt.Answer(IDNO);
    CImportDialog dlg(nullptr, &m_doc);
    QString shown, logText;
    // Naming child 1320 makes the action wait for the completion box and pass over a progress
    // dialog that may show up before it.
    OnNextModal(
        [&](QWidget* w) {
            shown = w->findChild<QLabel*>(QStringLiteral("1320"))->text();
            Click(w, 1);
        },
        QStringLiteral("1320"));
    dlg.OnFw13Files();
    // Both files come from a single file dialog, not one dialog per file.
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].strDefExt.toStdString(), "fw9");
    // The total of both files, then each file's own count.
    EXPECT_EQ(shown.toStdString(), "Import Complete.\n1 errors were encountered.\nRecords imported: 3\n"
                                   "   a.fw13: 2\n   b.fw13: 1\n"
                                   "Check log file for Hourly Precip calculation notes.");
    EXPECT_EQ(Query(QStringLiteral("SELECT StationID, COUNT(*) FROM WXObs GROUP BY StationID")),
              "111111|2;222222|1");
    EXPECT_TRUE(dlg.isEnabled());
    // "Close" removed the log.
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("VTL*")}).isEmpty());
}

// The completion message counts what a file stored: a file whose every
// record is already there imports nothing.
TEST_F(ImportDialogTest, AFileOfRecordsAlreadyThereImportsNothing)
{
    // Pads the FWX records to their full width after the station and date.
    const std::string blanks(52, ' ');
    const struct
    {
        const char* name;
        QByteArray file;
        bool bAsksOverwrite;
        std::function<void(CImportDialog&)> command;
        const char* tail; // after the counts
    } cases[] = {
        {"a.fw13", QByteArray::fromStdString(Fw13Line("111111", "2020070113").Str() + "\r\n" +
                                             Fw13Line("111111", "2020070213").Str() + "\r\n"),
         true, [](CImportDialog& d) { d.OnFw13Files(); }, "\nCheck log file for Hourly Precip calculation notes."},
        {"a.fwx", QByteArray::fromStdString("111111200701" + blanks + "\r\n111111200702" + blanks + "\r\n"), false,
         [](CImportDialog& d) { d.OnImportFwx(); }, ""},
    };
    // The tables are emptied for each case, since the 2 rows left by the one before would spoil
    // both the first count and the row total.
    for (const auto& c : cases) {
        Exec(QStringLiteral("DELETE FROM [WXObs]"));
        Exec(QStringLiteral("DELETE FROM [WxStation]"));
        m_files = WriteFile(c.name, c.file);
        // The same file is imported twice. The first pass stores both records; the second finds
        // them there and must report nothing imported, while the table still holds 2 rows.
        for (const char* counts : {"Records imported: 2", "Nothing was imported."}) {
            // An answer is queued for each pass, because each run of such a command asks again.
            if (c.bAsksOverwrite)
                m_prompt.Answer(IDNO);
            CImportDialog dlg(nullptr, &m_doc);
            QString shown;
            OnNextModal(
                [&](QWidget* w) {
                    shown = w->findChild<QLabel*>(QStringLiteral("1320"))->text();
                    Click(w, 1);
                },
                QStringLiteral("1320"));
            c.command(dlg);
            EXPECT_EQ(shown.toStdString(),
                      std::string("Import Complete.\n0 errors were encountered.\n") + counts + c.tail)
                << c.name;
            EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM WXObs")), "2") << c.name;
        }
    }
}

TEST_F(ImportDialogTest, CancelledOverwriteQuestionStillShowsCompletion)
{
    m_files = WriteLines("a.fw13", {Fw13Line("111111", "2020070113")});
    // Cancels at the overwrite question, before anything is stored. The completion box must still
    // come up, with its own wording in place of the counts.
    m_prompt.Answer(IDCANCEL);
    CImportDialog dlg(nullptr, &m_doc);
    QString shown;
    OnNextModal([&](QWidget* w) {
        shown = w->findChild<QLabel*>(QStringLiteral("1320"))->text();
        static_cast<QDialog*>(w)->reject(); // keeps the log
    });
    dlg.OnFw13Files();
    EXPECT_EQ(shown.toStdString(), "Import cancelled. Nothing was imported.\n"
                                   "Please check the log file for complete information.");
    const QStringList logs = QDir(m_dir.path()).entryList({QStringLiteral("VTL*")});
    // The box was dismissed without its Close button, so the log is still there to be read.
    ASSERT_EQ(logs.size(), 1);
    QFile log(m_dir.filePath(logs[0]));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Even a run cancelled at its question leaves a log with a heading and a closing line.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Vantrel FW9/FW13 Weather File Import Log\nStarted: ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n****** Import Cancelled by user. **********\n")));
}

TEST_F(ImportDialogTest, NasfCommandStopsAtBadHeaderAndStillCompletes)
{
    // The region and unit that the records' state ZZ and county code 63 are matched to; their IDs
    // come back in the fire number checked below.
    Exec(QStringLiteral("INSERT INTO FireRegions VALUES (160, 6, 'ZZ Zedland')"));
    Exec(QStringLiteral("INSERT INTO FireUnits VALUES (600, 160, '63 Jefferson')"));
    Exec(QStringLiteral("INSERT INTO refState (State, StateName) VALUES ('ZZ', 'Zedland')"));
    const QByteArray header = "Local Incident ID,Fire Date,Incident Name,Fire Discovery Time,Containment Date,"
                              "Containment Time,Fire Reporting Agency Unit ID,District,Latitude,Longitude,"
                              "Cause Code,Total Acres Burned,State,State FIPS,County,County FIPS\n";
    const QString a = WriteFile("a.csv", header + "A1,7/15/2005,Ridge,0930,,,u,d,44,-120,2,1.5,ZZ,41,Jefferson,63\n");
    // This header has no Local Incident ID column. It sits between two good files to show that
    // what came before is kept and what follows is not started.
    const QString b = WriteFile("b.csv", "Incident Name,County\nx,y\n");
    const QString c = WriteFile("c.csv", header + "C1,7/15/2005,Ridge,0930,,,u,d,44,-120,2,1.5,ZZ,41,Jefferson,63\n");
    m_files = a + QLatin1Char('\n') + b + QLatin1Char('\n') + c;
    CImportDialog dlg(nullptr, &m_doc);
    QString shown;
    OnNextModal(
        [&](QWidget* w) {
            shown = w->findChild<QLabel*>(QStringLiteral("1320"))->text();
            static_cast<QDialog*>(w)->reject(); // keeps the log
        },
        QStringLiteral("1320"));
    dlg.OnNasfFiles();
    // c.csv is never read: the run stops at b.csv's header.
    EXPECT_EQ(shown.toStdString(),
              "Import Complete.\n1 errors were encountered.\nRecords imported: 1\n   a.csv: 1\n   b.csv: 0");
    // The number is built from date, agency 6, region 160, unit 600, 0 for no subunit, and the
    // incident ID A1.
    EXPECT_EQ(Query(QStringLiteral("SELECT FireNumber FROM Fires WHERE AgencyID = 6")), "20050715-6-160-600-0-A1");
    const QStringList logs = QDir(m_dir.path()).entryList({QStringLiteral("VTL*")});
    ASSERT_EQ(logs.size(), 1);
    QFile log(m_dir.filePath(logs[0]));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Vantrel NASF Fire Import Log\nStarted: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Error, field Local Incident ID not found in header\n")));
    // The log may not mention the path of the third file at all.
    EXPECT_FALSE(text.contains(c));
    EXPECT_TRUE(text.endsWith(QStringLiteral("1 errors were encountered.")));
}

TEST(FireFilterDialog, DefaultsSelectAllClearAllAndCancel)
{
    // Lists the codes a filter takes, in table order, each followed by a blank, which explains the
    // blank at the end of the expected strings.
    auto codes = [](const FireTypeFilter& f) {
        std::string s;
        for (int code : kFireTypeCodes)
            if (f.Takes(code))
                s += std::to_string(code) + ' ';
        return s;
    };
    auto box = [](CFireFilterDialog& d, int id) { return d.findChild<QCheckBox*>(QString::number(id)); };
    {
        // These dialogs are never executed: the click runs the handler directly, so no queued
        // action is needed and the result can be read at once. Left untouched, the dialog takes
        // code 11 alone.
        CFireFilterDialog d;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Select Fire Types To Import"));
        EXPECT_TRUE(d.findChild<QPushButton*>(QStringLiteral("1507"))->isDefault());
        EXPECT_EQ(box(d, 1389)->text(), QStringLiteral("25 -Other Land /  Natural Out / Threat to Agency"));
        EXPECT_TRUE(box(d, 1021)->isChecked());
        Click(&d, 1);
        EXPECT_EQ(codes(d.Filter()), "11 ");
    }
    {
        CFireFilterDialog d;
        // Button 1507 checks all the boxes. Two are cleared again by hand, so the filter must
        // follow the boxes as they stand at OK and not the button that was pressed.
        Click(&d, 1507);
        box(d, 1026)->setChecked(false);
        box(d, 1027)->setChecked(false);
        Click(&d, 1);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(codes(d.Filter()), "11 12 13 14 15 16 19 21 22 23 25 26 37 ");
    }
    {
        CFireFilterDialog d;
        // Button 1508 clears all the boxes, the preselected one included. After Cancel the filter
        // is empty: neither the box checked by hand nor the initial code 11 gets into it.
        Click(&d, 1508);
        EXPECT_FALSE(box(d, 1021)->isChecked());
        box(d, 1391)->setChecked(true); // not read back on Cancel
        Click(&d, 2);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(codes(d.Filter()), "");
    }
}

// The text is set as the box shows: the box still grows to hold all of it.
TEST(ImportDoneDialog, TheBoxIsAsTallAsItsText)
{
    // One text has a long line that needs wrapping, the other has several line breaks as well, so
    // both ways of growing taller are covered.
    for (const char* text : {"Import cancelled. Nothing was imported.\nPlease check the log file for complete "
                             "information.",
                             "Import Complete.\n1 errors were encountered.\nRecords imported: 1\nCheck log file "
                             "for Hourly Precip calculation notes."}) {
        CImportDoneDialog dlg(nullptr);
        dlg.m_strText = QString::fromUtf8(text);
        // Shown without exec so that the test keeps control; processing the pending events lets
        // the layout settle before the label is measured.
        dlg.show();
        QApplication::processEvents();
        const QLabel* label = dlg.findChild<QLabel*>(QStringLiteral("1320"));
        // heightForWidth gives the height the wrapped text needs at the label's actual width;
        // anything less would cut off the last lines.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << text;
    }
}
