#include "CmdTarget.h"

namespace mfc {

bool CCmdTarget::OnCmdMsg(int id)
{
    const auto handler = handlers_.find(id);
    if (handler == handlers_.end())
        return false;
    // A handler may end this target (Close); it runs from a copy.
    const std::function<void()> run = handler->second;
    run();
    return true;
}

bool CCmdTarget::OnUpdateCmdUI(CCmdUI& ui)
{
    if (const auto update = updates_.find(ui.m_nID); update != updates_.end()) {
        ui.Enable(true);
        update->second(ui);
        return true;
    }
    if (handlers_.count(ui.m_nID)) {
        ui.Enable(true);
        return true;
    }
    return false;
}

} // namespace mfc
