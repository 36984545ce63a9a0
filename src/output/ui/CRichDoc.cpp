/*
 * Ties the temporary report file's life to saving and closing: whichever of the two clears or
 * reads m_bDeleteTempFile first settles whether the file goes.
 */
#include "output/ui/CRichDoc.h"

bool CRichDoc::OnSaveDocument(const QString& path)
{
    if (!WriteText(path))
        return false;
    if (m_bDeleteTempFile) {
        m_bDeleteTempFile = false;
        // Same file under another spelling (links, "..") is the one just saved.
        if (!IsSameFile(path, m_strTempFile))
            DeleteTempFile(m_strTempFile);
    }
    return true;
}

void CRichDoc::OnCloseDocument()
{
    if (IsClosing())
        return;
    // Copied first, so the deletion after the base close does not depend on the members.
    const bool bDelete = m_bDeleteTempFile;
    const QString file = m_strTempFile;
    CRichEditDoc::OnCloseDocument();
    if (bDelete)
        DeleteTempFile(file);
}
