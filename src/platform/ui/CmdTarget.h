#pragma once

#include <QString>

#include <functional>
#include <map>
#include <vector>

// State of one command asked for before its menu item or button shows.
class CmdUI
{
public:
    explicit CmdUI(int nID) : m_nID(nID) {}

    void Enable(bool bOn = true) { m_bEnabled = bOn; }
    // 0 unchecked, 1 checked.
    void SetCheck(int nCheck = 1) { m_nCheck = nCheck; }
    void SetText(const QString& text) { m_strText = text; }
    // Disables the command and says why, in words the user can act on; the
    // text becomes the item's tool tip and status tip while it is grey.
    void Disable(const QString& reason)
    {
        m_bEnabled = false;
        m_strReason = reason;
    }
    // Enables the command when bOn, else disables it for the reason.
    void EnableOr(bool bOn, const QString& reason)
    {
        if (bOn)
            Enable(true);
        else
            Disable(reason);
    }

    int m_nID;
    bool m_bEnabled = false;
    int m_nCheck = -1; // -1: not a check item
    QString m_strText; // empty: unchanged
    QString m_strReason; // why it is grey; empty: no reason given
};

// Something that handles commands by id: the active view, its document, its
// frame, the main frame and the application, asked in this order.
class CmdTarget
{
public:
    virtual ~CmdTarget() = default;

    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CmdUI&)>;

    void OnCommand(int nID, Handler handler) { m_commands[nID] = std::move(handler); }
    void OnUpdate(int nID, UpdateHandler handler) { m_updates[nID] = std::move(handler); }

    // With pCmdUI null runs the command; otherwise fills in its state. True
    // when this target (or one it routes to) handles nID. A command with a
    // handler and no update handler is enabled.
    virtual bool OnCmdMsg(int nID, CmdUI* pCmdUI);

    // The ids this target runs itself, ascending.
    std::vector<int> GetCommandIds() const
    {
        std::vector<int> ids;
        for (const auto& entry : m_commands)
            ids.push_back(entry.first);
        return ids;
    }

protected:
    // This target's own entries only.
    bool HandleOwn(int nID, CmdUI* pCmdUI);

private:
    std::map<int, Handler> m_commands;
    std::map<int, UpdateHandler> m_updates;
};
