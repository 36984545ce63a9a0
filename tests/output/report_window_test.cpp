/*
 * Opens reports in text windows and follows their temporary files through editing, saving,
 * printing and closing. ReportWindowTest covers plain reports opened by OpenTextReport;
 * TermReportTest reuses its helpers for documents opened through the "Term" template, which treat
 * the file differently after a save. RichCtrlViewTest works on the bare view without a document.
 * The recurring question is who owns the temporary file: m_bDeleteTempFile on the document decides
 * whether closing removes it. File names are queued in m_fileAnswers before a command runs, and
 * messages are counted in m_boxes.
 */
#include "shell/ShellFixture.h"
#include "support/file_size_limit.h"

#include "output/TextReport.h"
#include "output/ui/CRichCtrlView.h"
#include "output/ui/CRichDoc.h"
#include "output/ui/CRichTermDoc.h"
#include "output/ui/CRichView.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/PrintDialog.h"
#include "shell/ui/CProjectDoc.h"
#include "support/folder_entries.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPointer>
#include <QPrinter>

namespace {

class ReportWindowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        // Stands in for the print dialog. An empty m_pdf answers like a cancelled dialog, any
        // other value sends the pages to that file; the count goes up in both cases. The earlier
        // hook is kept for TearDown.
        m_previousPrint = SetPrintDialogHook([this](QPrinter& printer) {
            ++m_printDialogs;
            if (m_pdf.isEmpty())
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_pdf);
            return true;
        });
    }

    void TearDown() override
    {
        // The lambda holds this fixture's address, so it must be taken out before the fixture is
        // destroyed. The report opener is cleared last, so that none is left for the next test.
        SetPrintDialogHook(m_previousPrint);
        ShellTest::TearDown();
        SetTextReportOpener({});
    }

    // A temporary report file opened the way report writers open it.
    CRichDoc* OpenReport(const QByteArray& text, const QString& name = QStringLiteral("VTL00000.txt"))
    {
        m_report = Path(name);
        WriteFile(m_report, text);
        // The last argument hands the file over to the window; it arrives in the document as
        // m_bDeleteTempFile.
        if (!OpenTextReport(m_report, QStringLiteral("Daily Listing"), true))
            return nullptr;
        // The new report is found as the active window's document, so this has to run before any
        // other window is activated.
        return qobject_cast<CRichDoc*>(Main()->MDIGetActive()->GetActiveDocument());
    }

    static CRichView* ViewOf(Document* doc)
    {
        return qobject_cast<CRichView*>(doc->GetFirstView());
    }

    void SaveAs(Document* doc, const QString& path)
    {
        // The answer is queued first because the command asks for the file name while it runs. A
        // failed ASSERT below leaves only this helper, not the test that called it.
        m_fileAnswers.push_back(path);
        Main()->MDIActivate(doc->GetFrames().value(0));
        ASSERT_TRUE(Main()->SendCommand(57604));
    }

    static void Close(Document* doc)
    {
        // The document may be gone after the flush, so callers look only at files and flags of
        // their own afterwards.
        doc->GetFrames().value(0)->close();
        Flush();
    }

    QString m_report;
    QString m_pdf;
    int m_printDialogs = 0;
    PrintDialogHook m_previousPrint;
};

TEST_F(ReportWindowTest, ReportOpensInATextWindowWithItsTitle)
{
    // The line of 300 characters must come back whole, with no break added, which goes with the
    // NoWrap check below.
    CRichDoc* doc = OpenReport("Daily listing\n" + QByteArray(300, 'x') + "\n");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetDocTemplate()->GetDocName(), QStringLiteral("TextFile"));
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("Daily Listing"));
    EXPECT_TRUE(doc->m_bDeleteTempFile);
    EXPECT_EQ(doc->m_strTempFile, m_report);
    CRichView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetText(), QStringLiteral("Daily listing\n") + QString(300, QLatin1Char('x')) +
                                   QLatin1Char('\n'));
    QPlainTextEdit* edit = view->GetEditCtrl();
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(edit->font().pointSize(), 8);
    EXPECT_EQ(edit->font().styleHint(), QFont::TypeWriter);
    EXPECT_EQ(Main()->GetShownMenu(), 130);
}

TEST_F(ReportWindowTest, KeysWithAltAreLeftToTheMenus)
{
    CRichDoc* doc = OpenReport("Fire-Day\n");
    ASSERT_TRUE(doc);
    CRichView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    QPlainTextEdit* edit = view->GetEditCtrl();
    // Six steps to the right put the cursor behind "Fire-D". If the editor took the key as typing,
    // the text would become "Fire-Doay".
    edit->moveCursor(QTextCursor::Start);
    for (int i = 0; i < 6; ++i)
        edit->moveCursor(QTextCursor::Right);
    // Qt offers a key to the focused widget as a ShortcutOverride before it tries shortcuts.
    // Accepting it would claim Alt+O for the editor and keep it from the menu.
    QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_O, Qt::AltModifier, QStringLiteral("o"));
    QApplication::sendEvent(edit, &over);
    EXPECT_FALSE(over.isAccepted());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_O, Qt::AltModifier, QStringLiteral("o"));
    QApplication::sendEvent(edit, &press);
    EXPECT_EQ(view->GetText(), QStringLiteral("Fire-Day\n"));
}

TEST_F(ReportWindowTest, ClosingDeletesTheTemporaryFileOnlyWhenTheWindowOwnsIt)
{
    for (const bool owns : {true, false}) {
        CRichDoc* doc = OpenReport("report\n");
        ASSERT_TRUE(doc);
        // The flag counts at closing time, so changing it after the report was opened still
        // decides: true removes the file, false leaves it.
        doc->m_bDeleteTempFile = owns;
        Close(doc);
        EXPECT_EQ(QFile::exists(m_report), !owns) << owns;
    }
}

TEST_F(ReportWindowTest, SaveAsOverItselfKeepsTheFileWithTheSavedText)
{
    QDir().mkpath(Path("sub"));
    // The link is made before its target exists. A symbolic link only stores the path, and
    // OpenReport writes the file behind it in each round.
    ASSERT_TRUE(QFile::link(Path("VTL00000.txt"), Path("alias.txt")));
    // The same file under other spellings.
    const QString spellings[] = {Path("VTL00000.txt"), Path("sub/../VTL00000.txt"),
                                 m_tmp.path() + QStringLiteral("//VTL00000.txt"),
                                 Path("alias.txt")};
    for (const QString& target : spellings) {
        CRichDoc* doc = OpenReport("old text\n");
        ASSERT_TRUE(doc);
        // The text is changed first so that the file's content tells a real save from a file that
        // was merely left alone.
        ViewOf(doc)->SetText(QStringLiteral("edited text\n"));
        SaveAs(doc, target);
        // The target is the temporary file itself, so deleting that file after the save, or on
        // closing, would destroy the text just saved. Giving up ownership prevents the second, and
        // the path name stays the original spelling.
        EXPECT_FALSE(doc->m_bDeleteTempFile) << target.toStdString();
        EXPECT_EQ(doc->GetPathName(), m_report);
        Close(doc);
        EXPECT_EQ(Bytes(m_report), QByteArray("edited text\n")) << target.toStdString();
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ReportWindowTest, SaveAsElsewhereDeletesTheTemporaryFileAtOnce)
{
    CRichDoc* doc = OpenReport("report text\n");
    ASSERT_TRUE(doc);
    SaveAs(doc, Path("kept.txt"));
    // Checked before Close: the file goes as soon as the copy exists, not when the window is
    // closed.
    EXPECT_FALSE(QFile::exists(m_report));
    EXPECT_FALSE(doc->m_bDeleteTempFile);
    EXPECT_EQ(theApp.m_strLastDir, m_tmp.path());
    Close(doc);
    EXPECT_EQ(Bytes(Path("kept.txt")), QByteArray("report text\n"));
}

TEST_F(ReportWindowTest, FailedSaveAsChangesNothing)
{
    CRichDoc* doc = OpenReport("report text\n");
    ASSERT_TRUE(doc);
    SaveAs(doc, Path("no/such/folder/out.txt"));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.startsWith(QStringLiteral("Error: The report could not be saved")));
    // The window still owns the file after a failed save, so the report stays intact while open
    // and is removed as usual on closing.
    EXPECT_TRUE(doc->m_bDeleteTempFile);
    EXPECT_EQ(Bytes(m_report), QByteArray("report text\n"));
    Close(doc);
    EXPECT_FALSE(QFile::exists(m_report));
}

// A disk with no room, a little or all but the last byte: the old file of
// that name stays byte for byte, nothing is left beside it, and it is said.
TEST_F(ReportWindowTest, SaveAsOnARefusingDiskKeepsTheOldFile)
{
    // The text comes to 10390 bytes: 300 lines of 32 bytes plus 790 digits. The limits below are
    // therefore 0, 3000 and 10389 bytes, the last one stopping the save just one byte short.
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += "07/01/2010  line of the report " + QByteArray::number(i) + "\n";
    CRichDoc* doc = OpenReport(text);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(QDir().mkpath(Path("out")));
    const QString target = Path("out/kept.txt");
    const QByteArray old = "the older report\n";
    for (const rlim_t room : {rlim_t(0), rlim_t(3000), rlim_t(text.size() - 1)}) {
        WriteFile(target, old);
        // Cleared in each round so that the count of one below belongs to this save alone.
        m_boxes.clear();
        {
            // The inner block ends the limit before the checks and before the next round's
            // WriteFile, which has to put the old file back in full.
            FileSizeLimit limit(room);
            SaveAs(doc, target);
        }
        ASSERT_EQ(m_boxes.size(), 1u) << room;
        EXPECT_TRUE(m_boxes[0].text.startsWith(QStringLiteral("Error: The report could not be saved as\n") +
                                               QDir::toNativeSeparators(target)))
            << m_boxes[0].text.toStdString();
        EXPECT_EQ(Bytes(target), old) << room;
        // An unfinished file written under another name would show up here as a second entry.
        EXPECT_EQ(folderentries::EntriesOf(Path("out")), QStringList{QStringLiteral("kept.txt")});
        EXPECT_TRUE(doc->m_bDeleteTempFile);
        EXPECT_EQ(Bytes(m_report), text);
    }
    Close(doc);
}

TEST_F(ReportWindowTest, TemporaryFileAlreadyGoneClosesSilently)
{
    CRichDoc* doc = OpenReport("report text\n");
    ASSERT_TRUE(doc);
    // The save needs only the text held by the window. Finding nothing left to delete is no error,
    // so no message may come from the save or from the close.
    QFile::remove(m_report);
    SaveAs(doc, Path("kept.txt"));
    Close(doc);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(QFile::exists(Path("kept.txt")));
}

TEST_F(ReportWindowTest, UnreadableReportGivesAMessageAndNoWindow)
{
    // Two ways to fail: the first path exists but cannot be read as a file, the second does not
    // exist at all. Each gives one message, hence two in total.
    QDir().mkpath(Path("VTL00009.txt")); // a folder where the file should be
    EXPECT_FALSE(OpenTextReport(Path("VTL00009.txt"), QStringLiteral("Report"), true));
    EXPECT_FALSE(OpenTextReport(Path("VTL00008.txt"), QStringLiteral("Report"), true));
    EXPECT_EQ(m_boxes.size(), 2u);
    EXPECT_TRUE(m_app->GetOpenDocuments().isEmpty());
    EXPECT_EQ(Main()->MDIGetActive(), nullptr);
}

TEST_F(ReportWindowTest, WithoutAWindowSideNothingOpensAndTheFileStays)
{
    SetTextReportOpener({});
    WriteFile(Path("VTL00003.txt"), "text\n");
    // Ownership is offered with true, but no window takes it, so the file must stay for the
    // caller.
    EXPECT_FALSE(OpenTextReport(Path("VTL00003.txt"), QStringLiteral("Report"), true));
    EXPECT_TRUE(QFile::exists(Path("VTL00003.txt")));
    EXPECT_TRUE(m_app->GetOpenDocuments().isEmpty());
}

TEST_F(ReportWindowTest, PrintGoesThroughThePrintDialogToAPdf)
{
    QByteArray text;
    // 150 lines do not fit on one page, and the 250 dashes make each line long as well, so the
    // report has to run over at least two pages.
    for (int i = 0; i < 150; ++i)
        text += "line " + QByteArray::number(i) + ' ' + QByteArray(250, '-') + '\n';
    CRichDoc* doc = OpenReport(text);
    ASSERT_TRUE(doc);
    m_pdf = Path("report.pdf");
    ASSERT_TRUE(Main()->SendCommand(57607));
    EXPECT_EQ(m_printDialogs, 1);
    const QByteArray pdf = Bytes(m_pdf);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The line end in the pattern keeps the PDF's "/Type /Pages" node from being counted as a
    // page.
    EXPECT_GE(pdf.count("/Type /Page\n"), 2);

    // Cancelling the dialog prints nothing.
    QFile::remove(m_pdf);
    // An empty path makes the hook answer false. The file of the first print was removed
    // beforehand, so finding one now would mean that the cancelled dialog had printed.
    m_pdf.clear();
    Main()->SendCommand(57607);
    EXPECT_EQ(m_printDialogs, 2);
    EXPECT_FALSE(QFile::exists(Path("report.pdf")));
}

TEST_F(ReportWindowTest, FileCloseClosesTheReport)
{
    CRichDoc* doc = OpenReport("report\n");
    ASSERT_TRUE(doc);
    // The command acts on the active window, which is the report just opened. Closing this way
    // must remove the owned file just as closing the frame does.
    ASSERT_TRUE(Main()->SendCommand(57602));
    Flush();
    EXPECT_TRUE(m_app->GetOpenDocuments().isEmpty());
    EXPECT_FALSE(QFile::exists(m_report));
}

// Term reports.
class TermReportTest : public ReportWindowTest
{
protected:
    void TearDown() override
    {
        // The handlers are static and may refer to local variables of the test that installed
        // them, so they go before anything else is torn down.
        CRichTermDoc::SetTermMenuHandlers({});
        ReportWindowTest::TearDown();
    }

    CRichTermDoc* OpenTerm(Database* db = nullptr)
    {
        m_report = Path("VTL00004.txt");
        WriteFile(m_report, "term report\n");
        DocTemplate* t = m_app->FindTemplate(QStringLiteral("Term"));
        // The template only opens the file. Ownership, connection, term ID and title are filled in
        // here by hand, after opening, and db may be null for a report tied to no project.
        auto* doc = qobject_cast<CRichTermDoc*>(t->OpenDocumentFile(m_report));
        if (doc) {
            doc->m_bDeleteTempFile = true;
            doc->m_pDatabase = db;
            doc->m_nTermID = 7;
            doc->SetTitle(QStringLiteral("Fall - Term Report"));
        }
        return doc;
    }
};

TEST_F(TermReportTest, SavedElsewhereKeepsItsTemporaryFileAfterClosing)
{
    CRichTermDoc* doc = OpenTerm();
    ASSERT_TRUE(doc);
    SaveAs(doc, Path("term.txt"));
    // A plain report deletes its temporary file at this point; a term report keeps it and only
    // gives up ownership, so both files outlive the window.
    EXPECT_TRUE(QFile::exists(m_report));
    EXPECT_FALSE(doc->m_bDeleteTempFile);
    Close(doc);
    EXPECT_TRUE(QFile::exists(m_report));
    EXPECT_TRUE(QFile::exists(Path("term.txt")));
}

TEST_F(TermReportTest, UnsavedIsDeletedAndTheTermObjectFreed)
{
    CRichTermDoc* doc = OpenTerm();
    ASSERT_TRUE(doc);
    bool freed = false;
    // The document holds the only reference, so the deleter runs when the document lets go of it.
    // The flag is declared outside and must outlive the document.
    doc->m_pTerm = std::shared_ptr<void>(new int(7), [&freed](void* p) {
        delete static_cast<int*>(p);
        freed = true;
    });
    Close(doc);
    EXPECT_FALSE(QFile::exists(m_report));
    EXPECT_TRUE(freed);
}

TEST_F(TermReportTest, EditTermClosesTheReportAndCopyTermLeavesItOpen)
{
    std::vector<std::pair<int, long>> calls;
    CRichTermDoc::TermMenuHandlers handlers;
    // Each handler notes its command and the term ID it was given, so the final comparison checks
    // both the order and that the right document was passed.
    handlers.editTerm = [&](CRichTermDoc& d) { calls.push_back({32956, d.m_nTermID}); };
    handlers.copyTerm = [&](CRichTermDoc& d) { calls.push_back({32959, d.m_nTermID}); };
    CRichTermDoc::SetTermMenuHandlers(handlers);

    QPointer<CRichTermDoc> doc = OpenTerm();
    ASSERT_TRUE(doc);
    EXPECT_FALSE(Main()->QueryCommand(32958).m_bEnabled); // no handler installed
    // Copying comes first because it leaves the report open. Editing closes it, and a copy command
    // sent after that would find no report to act on.
    ASSERT_TRUE(Main()->SendCommand(32959));
    Flush();
    EXPECT_TRUE(doc);
    ASSERT_TRUE(Main()->SendCommand(32956));
    Flush();
    EXPECT_FALSE(doc);
    EXPECT_EQ(calls, (std::vector<std::pair<int, long>>{{32959, 7}, {32956, 7}}));
}

TEST_F(TermReportTest, ClosingTheProjectClosesItsTermReports)
{
    auto* project = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(MakeProject("p.vtdb")));
    ASSERT_TRUE(project);
    // The project's connection is what ties the term report to the project. The plain report
    // opened below has no such tie and must survive the closing.
    QPointer<CRichTermDoc> term = OpenTerm(project->GetDatabase());
    ASSERT_TRUE(term);
    EXPECT_EQ(term->GetFrames().value(0)->GetProjectDatabase(), project->GetDatabase());
    // A different file name keeps this report apart from the term report's file; m_report now
    // names this one.
    QPointer<CRichDoc> report = OpenReport("report\n", QStringLiteral("VTL00005.txt"));
    project->OnCloseDocument();
    Flush();
    EXPECT_FALSE(term);
    EXPECT_TRUE(report);
}

// The text tab of batch output windows.
class RichCtrlViewTest : public ShellTest
{
};

TEST_F(RichCtrlViewTest, LoadTextFileTwiceShowsBothTexts)
{
    WriteFile(Path("a.txt"), "first\n");
    WriteFile(Path("b.txt"), "second\n");
    {
        // The inner block destroys the view before the file checks. Each load appends its text but
        // replaces m_strFile, so only b.txt is deleted and a.txt stays.
        CRichCtrlView view;
        view.LoadTextFile(Path("a.txt"));
        view.LoadTextFile(Path("b.txt"));
        EXPECT_EQ(view.GetEditCtrl()->toPlainText(), QStringLiteral("first\nsecond\n"));
        EXPECT_EQ(view.m_strFile, Path("b.txt"));
    }
    // The view takes its (last) file with it.
    EXPECT_FALSE(QFile::exists(Path("b.txt")));
    EXPECT_TRUE(QFile::exists(Path("a.txt")));
}

TEST_F(RichCtrlViewTest, MissingFileLeavesTheViewEmptyAndUsable)
{
    WriteFile(Path("kept.txt"), "kept\n");
    CRichCtrlView view;
    view.m_bDeleteFile = false;
    // A failed load must leave the view ready for the next one, which then shows its own text and
    // nothing else.
    view.LoadTextFile(Path("missing.txt"));
    EXPECT_TRUE(view.GetEditCtrl()->toPlainText().isEmpty());
    view.LoadTextFile(Path("kept.txt"));
    EXPECT_EQ(view.GetEditCtrl()->toPlainText(), QStringLiteral("kept\n"));
}

TEST_F(RichCtrlViewTest, PrintsWrappedOnAsManyPagesAsTheTextNeeds)
{
    QByteArray text;
    for (int i = 0; i < 120; ++i)
        text += "rejected record " + QByteArray::number(i) + '\n';
    WriteFile(Path("log.txt"), text);
    CRichCtrlView view;
    view.LoadTextFile(Path("log.txt"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path("log.pdf"));
    // The returned number must agree with the pages counted in the file itself; again the line end
    // in the pattern leaves out the "/Pages" node.
    const int pages = view.PrintTextTo(printer);
    EXPECT_EQ(printer.docName(), QStringLiteral("VTL Import Error Log"));
    EXPECT_GE(pages, 2);
    EXPECT_EQ(Bytes(Path("log.pdf")).count("/Type /Page\n"), pages);
}

} // namespace
