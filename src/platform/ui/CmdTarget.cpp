/*
 * Looks a command id up in the target's own two maps, either to run its handler or to fill in its
 * state.
 */
#include "platform/ui/CmdTarget.h"

bool CmdTarget::OnCmdMsg(int nID, CmdUI* pCmdUI)
{
    return HandleOwn(nID, pCmdUI);
}

bool CmdTarget::HandleOwn(int nID, CmdUI* pCmdUI)
{
    if (pCmdUI) {
        const auto update = m_updates.find(nID);
        if (update != m_updates.end()) {
            // CmdUI starts out disabled, so an update handler that only sets a check mark leaves
            // the command enabled.
            pCmdUI->Enable(true);
            update->second(*pCmdUI);
            return true;
        }
        if (m_commands.count(nID)) {
            pCmdUI->Enable(true);
            return true;
        }
        return false;
    }
    const auto command = m_commands.find(nID);
    if (command == m_commands.end())
        return false;
    // A copy: the handler may replace or remove its own entry.
    const Handler handler = command->second;
    handler();
    return true;
}
