/*
 * Opens term report windows and the dialogs around them, and connects both to the program's menus.
 * OpenTermWindow hands a finished CTermAnalysis to a CRichTermDoc, which keeps it as an untyped
 * pointer along with the database, working set and parent widget. The handlers set by
 * InstallTermWindows later get all they need from that document: TermOf restores the term's type
 * and DialogParent finds the window to open over. New, edit and copy all end in the same modeless
 * dates dialog.
 */
#include "season/ui/TermWindows.h"

#include "database/CSIGStationSet.h"
#include "output/ui/CRichTermDoc.h"
#include "platform/db/DbException.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "season/CTermAnalysis.h"
#include "season/TermStorage.h"
#include "season/ui/CAddToTermDialog.h"
#include "season/ui/CTermDatesDialog.h"
#include "season/ui/CTermGraph.h"
#include "season/ui/CTermsDialog.h"
#include "season/ui/TermFileDialogs.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/MainViewHooks.h"
#include "stations/ui/CSelStationDialogs.h"
#include "shell/ui/StdMenus.h"

#include <QFile>

using Menu::Item;
using Menu::Popup;

namespace {

MenuLayout TermMenu()
{
    const MenuItem sep = MenuItem::Separator();
    return {
        Popup("&File", {Item(StdCmd::FileClose, "&Close"),
                        Popup("&Save", {Menu::SaveAsItem(StdCmd::FileSaveAs, "&Report"), Menu::SaveItem(32827, "&Graph")}),
                        sep,
                        Popup("&Print", {Menu::PrintItem(32869, "&Report\tCtrl+P"), Menu::PrintItem(32825, "&Graph")}),
                        Item(StdCmd::FilePrintSetup, "P&rint Setup..."),
                        sep,
                        Item(StdCmd::AppExit, "E&xit")}),
        Popup("&Term", {Item(32958, "&New Term"), Item(32956, "&Edit Term"), Item(32959, "&Copy Term"),
                        Item(32992, "E&xport Term")}),
        StdWindowMenu(),
        StdHelpMenu(),
    };
}

// The term window's menu; the main frame exists only after start-up, so it
// is given the menu when a term window opens.
void EnsureTermMenu()
{
    if (CMainFrame* frame = CMainFrame::Get())
        frame->SetMenu(376, TermMenu());
}

// The cast is unchecked because m_pTerm is a shared_ptr<void>. It holds only as long as a
// CTermAnalysis is what gets stored there, as OpenTermWindow does. Null before a term is set,
// which the handlers test.
const CTermAnalysis* TermOf(const CRichTermDoc& doc)
{
    return static_cast<const CTermAnalysis*>(doc.m_pTerm.get());
}

// Null when there is no owner or it is not a widget; dialogs are then given no parent.
QWidget* DialogParent(const CRichTermDoc& doc)
{
    return qobject_cast<QWidget*>(doc.m_pTermOwner.data());
}

} // namespace

// The station set is opened in ID order and stays alive on the stack for as long as the dialog
// uses it. Database errors are not caught here, so callers need their own handler, as the new term
// command has.
QString ChooseTermSigStation(QWidget* parent, Database* db)
{
    if (!db)
        return QString();
    CSIGStationSet stations(db);
    stations.m_strSort = QStringLiteral("[StationID]");
    stations.Open();
    CSelSIGStationDialog dialog(parent, &stations);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.m_strSelection;
}

void OpenTermDatesDialog(QWidget* parent, long termId, Database* db, CVantrelSet* workingSet, bool newTerm)
{
    // Allocated on the heap because show() returns at once; a dialog on the stack would vanish
    // with this call.
    auto* dialog = new CTermDatesDialog(parent, termId, db, workingSet);
    dialog->m_bNewTerm = newTerm;
    dialog->show();
}

bool OpenTermWindow(const QString& reportPath, std::unique_ptr<CTermAnalysis> term, Database* db,
                    CVantrelSet* workingSet, QWidget* parent)
{
    // Done before the document is opened, so the main frame already has the menu when the window
    // appears.
    EnsureTermMenu();
    WinApp* app = WinApp::Get();
    DocTemplate* tmpl = app ? app->FindTemplate(QStringLiteral("Term")) : nullptr;
    auto* doc = tmpl ? qobject_cast<CRichTermDoc*>(tmpl->OpenDocumentFile(reportPath)) : nullptr;
    if (!doc) {
        // With no document to look after the report file, it is deleted here; the term is
        // destroyed with the unique_ptr parameter.
        QFile::remove(reportPath);
        return false;
    }
    const QString title = term->m_strTitle;
    doc->m_nTermID = term->m_nTermID;
    CTermAnalysis* raw = term.release();
    // The deleter restores the type that shared_ptr<void> has lost. If creating the shared_ptr
    // throws, it still runs the deleter, so the released term does not leak.
    doc->m_pTerm = std::shared_ptr<void>(raw, [](void* p) { DeleteTermObject(static_cast<CTermAnalysis*>(p)); });
    // The graph views get a plain pointer and do not own the term; it is valid only while the
    // document holds m_pTerm.
    for (View* view : doc->GetViews())
        if (auto* graph = qobject_cast<CTermGraph*>(view))
            graph->SetTerm(raw);
    doc->m_bDeleteTempFile = true;
    doc->m_pDatabase = db;
    doc->m_pWorkingSet = workingSet;
    doc->m_pTermOwner = parent;
    doc->SetTitle(QStringLiteral("%1 - Term Report").arg(title));
    return true;
}

void OpenAddToTermDialog(QWidget* parent, const TermEventSource& source)
{
    auto* dialog = new CAddToTermDialog(parent, source);
    dialog->show();
}

void InstallTermWindows()
{
    GetMainViewHooks().runTermsDialog = [](QWidget* parent, CTermsSet* terms, const QString& key, int mode,
                                           CVantrelSet* workingSet) {
        try {
            CTermsDialog dialog(parent, terms, key, mode == 1, workingSet);
            dialog.exec();
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    };

    CRichTermDoc::TermMenuHandlers handlers;
    handlers.newTerm = [](CRichTermDoc& doc) {
        if (!doc.m_pDatabase)
            return;
        try {
            // The station is chosen before CreateTerm, so cancelling adds no record to the
            // database.
            const QString sigStation = ChooseTermSigStation(DialogParent(doc), doc.m_pDatabase);
            if (sigStation.isEmpty())
                return;
            const long id = CreateTerm(*doc.m_pDatabase, sigStation);
            OpenTermDatesDialog(DialogParent(doc), id, doc.m_pDatabase, doc.m_pWorkingSet);
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    };
    handlers.editTerm = [](CRichTermDoc& doc) {
        if (doc.m_pDatabase && TermOf(doc))
            OpenTermDatesDialog(DialogParent(doc), TermOf(doc)->m_nTermID, doc.m_pDatabase, nullptr);
    };
    handlers.copyTerm = [](CRichTermDoc& doc) {
        if (!doc.m_pDatabase || !TermOf(doc))
            return;
        try {
            // The copy is made first and the dialog opens on its new ID, so the edits go to the
            // copy and not to the term in the window.
            const long id = CopyTerm(*doc.m_pDatabase, TermOf(doc)->m_nTermID);
            OpenTermDatesDialog(DialogParent(doc), id, doc.m_pDatabase, nullptr);
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    };
    handlers.exportTerm = [](CRichTermDoc& doc) {
        // Constructing the object performs the whole export, so its results are not read here. A
        // null database needs no test, as the constructor returns on it.
        if (TermOf(doc))
            CTermExportDialog exporter(DialogParent(doc), doc.m_pDatabase, TermOf(doc)->m_nTermID);
    };
    CRichTermDoc::SetTermMenuHandlers(std::move(handlers));
}
