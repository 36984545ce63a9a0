#pragma once

#include "platform/ui/CmdTarget.h"
#include "platform/ui/StdCommandIds.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class DocTemplate;
class Document;
class MainFrame;

// The framework side of the application: document templates in
// registration order, the main window, the open documents and the
// recent-file list kept in the settings under the registry key. One exists
// at a time; the program makes it in main() and tests make their own.
class WinApp : public CmdTarget
{
public:
    WinApp();
    ~WinApp() override;
    WinApp(const WinApp&) = delete;
    WinApp& operator=(const WinApp&) = delete;

    // The one instance, or null.
    static WinApp* Get();

    void AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
    const std::vector<std::unique_ptr<DocTemplate>>& GetDocTemplates() const { return m_templates; }
    // The first template whose document name equals name (case-sensitive).
    DocTemplate* FindTemplate(const QString& name) const;

    // Opens a file: a document already open on it is brought to the front;
    // otherwise the template whose extension matches opens it (the first
    // template when none does). Null when the open failed.
    Document* OpenDocumentFile(const QString& path);
    // Closes every open document and its windows, without asking.
    void CloseAllDocuments();
    QList<Document*> GetOpenDocuments() const;

    MainFrame* m_pMainWnd = nullptr;

    // Recent-file list.
    void SetRegistryKey(const QString& key);
    void LoadStdProfileSettings(int nMaxMRU);
    void SaveStdProfileSettings() const;
    // Puts path first in the list (once), keeping at most the list's size.
    void AddToRecentFileListRaw(const QString& path);
    // Where documents send their paths; the application may filter them.
    // Without a hook every path goes to the list.
    void AddToRecentFileList(const QString& path);
    std::function<void(const QString&)> m_fnAddToRecentFileList;
    const QStringList& GetRecentFiles() const { return m_recentFiles; }
    int GetMaxRecentFiles() const { return m_nMaxMRU; }
    // Opens entry index (0 = most recent); an entry that fails to open is
    // dropped from the list.
    void OpenRecentFile(int index);

    // Ids of the recent-file menu entries.
    static constexpr int kIdFileMruFirst = StdCmd::FileMruFirst;
    static constexpr int kIdFileMruLast = StdCmd::FileMruLast;

    bool OnCmdMsg(int nID, CmdUI* pCmdUI) override;

private:
    std::vector<std::unique_ptr<DocTemplate>> m_templates;
    QString m_strRegistryKey;
    QStringList m_recentFiles;
    int m_nMaxMRU = 0;
};
