#pragma once

#include <QString>

// Picks a folder. After a successful DoBrowse m_strPath holds it.
class CDirDialog
{
public:
    virtual ~CDirDialog() = default;

    // True when a folder was chosen. A root that does not exist fails
    // without showing anything.
    bool DoBrowse();

    QString m_strPath;
    QString m_strRoot;    // when set, where browsing starts
    QString m_strInitDir; // when set, the folder selected at first
    QString m_strTitle;   // the prompt; "Open" when empty
    int m_iImage = 0;
};
