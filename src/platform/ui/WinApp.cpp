/*
 * Keeps the application's document templates and recent-file list, and opens files through them. A
 * path goes first to a document already open on it, else to a template chosen by extension.
 * Recent-file commands arrive by id, become list indexes and take the same opening path. The list
 * stays off until LoadStdProfileSettings sets its size, and SetRegistryKey has to come before
 * that, since the key names the settings store.
 */
#include "platform/ui/WinApp.h"

#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MainFrame.h"

#include <QFileInfo>
#include <QSettings>

namespace {

WinApp* g_pApp = nullptr;

QString RecentKey(int index)
{
    return QStringLiteral("Recent File List/File%1").arg(index + 1);
}

bool SamePath(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

// Each id captures its own index, so 57618 opens entry 2, the third most recent. The index is
// checked when the command runs, as the list changes later.
WinApp::WinApp()
{
    g_pApp = this;
    for (int id = kIdFileMruFirst; id <= kIdFileMruLast; ++id)
        OnCommand(id, [this, id] { OpenRecentFile(id - kIdFileMruFirst); });
}

WinApp::~WinApp()
{
    // Another instance may have registered itself since; its pointer must survive this one's end.
    if (g_pApp == this)
        g_pApp = nullptr;
}

WinApp* WinApp::Get()
{
    return g_pApp;
}

void WinApp::AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate)
{
    m_templates.push_back(std::move(docTemplate));
}

DocTemplate* WinApp::FindTemplate(const QString& name) const
{
    for (const auto& t : m_templates)
        if (t->GetDocName() == name)
            return t.get();
    return nullptr;
}

Document* WinApp::OpenDocumentFile(const QString& path)
{
    for (Document* doc : GetOpenDocuments()) {
        if (!doc->GetPathName().isEmpty() && SamePath(doc->GetPathName(), path)) {
            const QList<ChildFrame*> frames = doc->GetFrames();
            if (m_pMainWnd && !frames.isEmpty())
                m_pMainWnd->MDIActivate(frames.first());
            return doc;
        }
    }
    if (m_templates.empty())
        return nullptr;
    // suffix() has no dot but the template's extension does, so "plan.TXT" is compared as ".TXT"
    // and matches ".txt". The first match in registration order wins.
    const QString suffix = QFileInfo(path).suffix();
    DocTemplate* chosen = m_templates.front().get();
    for (const auto& t : m_templates) {
        const QString ext = t->GetDocString(DocTemplate::filterExt);
        if (!ext.isEmpty() && !suffix.isEmpty() &&
            ext.compare(QLatin1Char('.') + suffix, Qt::CaseInsensitive) == 0) {
            chosen = t.get();
            break;
        }
    }
    return chosen->OpenDocumentFile(path);
}

void WinApp::CloseAllDocuments()
{
    // The loop runs over a list built for this call, so documents leaving their templates do not
    // disturb it.
    for (Document* doc : GetOpenDocuments())
        doc->OnCloseDocument();
}

QList<Document*> WinApp::GetOpenDocuments() const
{
    QList<Document*> docs;
    for (const auto& t : m_templates)
        docs += t->GetDocuments();
    return docs;
}

void WinApp::SetRegistryKey(const QString& key)
{
    m_strRegistryKey = key;
}

void WinApp::LoadStdProfileSettings(int nMaxMRU)
{
    m_nMaxMRU = nMaxMRU;
    m_recentFiles.clear();
    QSettings settings(m_strRegistryKey, QStringLiteral("Vantrel"));
    // Empty slots are skipped and the list closes up: with only File1 and File3 stored, they
    // become entries 0 and 1.
    for (int i = 0; i < nMaxMRU; ++i) {
        const QString path = settings.value(RecentKey(i)).toString();
        if (!path.isEmpty())
            m_recentFiles.append(path);
    }
}

void WinApp::SaveStdProfileSettings() const
{
    if (m_nMaxMRU <= 0)
        return;
    QSettings settings(m_strRegistryKey, QStringLiteral("Vantrel"));
    for (int i = 0; i < m_nMaxMRU; ++i) {
        // Slots past the list's end are removed, or entries dropped since the last save would come
        // back at the next load.
        if (i < m_recentFiles.size())
            settings.setValue(RecentKey(i), m_recentFiles[i]);
        else
            settings.remove(RecentKey(i));
    }
}

void WinApp::AddToRecentFileListRaw(const QString& path)
{
    if (m_nMaxMRU <= 0 || path.isEmpty())
        return;
    // Runs backwards so that a removal does not shift entries still to be checked. With room for
    // four, adding C to A, B, C, D gives C, A, B, D.
    for (int i = m_recentFiles.size() - 1; i >= 0; --i)
        if (SamePath(m_recentFiles[i], path))
            m_recentFiles.removeAt(i);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > m_nMaxMRU)
        m_recentFiles.removeLast();
}

void WinApp::AddToRecentFileList(const QString& path)
{
    // A hook that accepts a path must store it with AddToRecentFileListRaw; calling this method
    // again would recurse without end.
    if (m_fnAddToRecentFileList)
        m_fnAddToRecentFileList(path);
    else
        AddToRecentFileListRaw(path);
}

void WinApp::OpenRecentFile(int index)
{
    if (index < 0 || index >= m_recentFiles.size())
        return;
    // Copied, and removed by value, because the list may be reordered while the file opens.
    const QString path = m_recentFiles[index];
    if (!OpenDocumentFile(path))
        m_recentFiles.removeAll(path);
}

bool WinApp::OnCmdMsg(int nID, CmdUI* pCmdUI)
{
    // With a pCmdUI the menu asks only for the entry's state: three stored files enable 57616 to
    // 57618 and disable the rest.
    if (pCmdUI && nID >= kIdFileMruFirst && nID <= kIdFileMruLast) {
        pCmdUI->Enable(nID - kIdFileMruFirst < m_recentFiles.size());
        return true;
    }
    return HandleOwn(nID, pCmdUI);
}
