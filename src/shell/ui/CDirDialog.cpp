/*
 * Opens the folder picker and stores the choice; a Cancel leaves m_strPath unchanged.
 */
#include "shell/ui/CDirDialog.h"

#include "platform/ui/FileDialog.h"
#include "shell/CVantrelApp.h"

#include <QFileInfo>

bool CDirDialog::DoBrowse()
{
    // An empty root skips this check, as it sets no starting place.
    if (!m_strRoot.isEmpty() && !QFileInfo(m_strRoot).isDir())
        return false;
    FileDialogRequest request;
    request.bFolder = true;
    request.strTitle = m_strTitle.isEmpty() ? QStringLiteral("Open") : m_strTitle;
    // The initial folder wins over the root when both are set.
    request.strFileName = !m_strInitDir.isEmpty() ? m_strInitDir : m_strRoot;
    // Relative names and an empty one are taken from the project folder.
    request.strFolder = theApp.m_strDataDir;
    const QString path = GetFileName(request);
    if (path.isEmpty())
        return false;
    m_strPath = path;
    m_iImage = 0;
    return true;
}
