/*
 * Connects the Term menu commands of a report document to handlers shared by all such documents,
 * and settles at closing what becomes of the temporary file and the term object.
 */
#include "output/ui/CRichTermDoc.h"

namespace {

CRichTermDoc::TermMenuHandlers g_termMenu;

} // namespace

CRichTermDoc::TermMenuHandlers CRichTermDoc::SetTermMenuHandlers(TermMenuHandlers handlers)
{
    // The swap leaves the earlier handlers in the parameter, so a caller can put them back later.
    std::swap(g_termMenu, handlers);
    return handlers;
}

CRichTermDoc::CRichTermDoc()
{
    // The member pointer is looked up in g_termMenu at each command and menu update, so handlers
    // installed after this document was made still count.
    const auto menu = [this](int id, std::function<void(CRichTermDoc&)> TermMenuHandlers::*which,
                             bool bCloseAfter) {
        OnCommand(id, [this, which, bCloseAfter] {
            if (const auto& handler = g_termMenu.*which) {
                handler(*this);
                if (bCloseAfter)
                    OnCloseDocument();
            }
        });
        OnUpdate(id, [which](CmdUI& ui) { ui.Enable(static_cast<bool>(g_termMenu.*which)); });
    };
    menu(32958, &TermMenuHandlers::newTerm, false);
    menu(32956, &TermMenuHandlers::editTerm, true);
    menu(32959, &TermMenuHandlers::copyTerm, false);
    menu(32992, &TermMenuHandlers::exportTerm, false);
}

bool CRichTermDoc::OnSaveDocument(const QString& path)
{
    if (!WriteText(path))
        return false;
    m_bDeleteTempFile = false;
    return true;
}

void CRichTermDoc::OnCloseDocument()
{
    if (IsClosing())
        return;
    const bool bDelete = m_bDeleteTempFile;
    const QString file = m_strTempFile;
    const QString pathName = GetPathName();
    CRichEditDoc::OnCloseDocument();
    // A save clears the flag, yet the file is still deleted unless the document's path leads to
    // that same file.
    if (bDelete || !IsSameFile(file, pathName))
        DeleteTempFile(file);
    // The term object goes with the document.
    m_pTerm.reset();
}
