#pragma once
// Command routing: a command id reaches the first target of a chain (view, document, child frame,
// main frame, application) that has a handler for it. The update pass asks the same chain how each
// command shows: the first target with an update handler decides; a target with only a handler
// enables it; a command nobody handles is disabled.

#include <functional>
#include <map>

namespace mfc {

class CCmdUI {
public:
    explicit CCmdUI(int id) : m_nID(id) {}
    void Enable(bool on = true) { enabled = on; }
    void SetCheck(int check = 1) { checked = check != 0; }

    int m_nID;
    bool enabled = false;
    bool checked = false;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // True when this target handled the command.
    virtual bool OnCmdMsg(int id);
    // True when this target decided how the command shows.
    virtual bool OnUpdateCmdUI(CCmdUI& ui);

protected:
    void OnCommand(int id, std::function<void()> handler) { handlers_[id] = std::move(handler); }
    void OnUpdateCommand(int id, std::function<void(CCmdUI&)> update) { updates_[id] = std::move(update); }

private:
    std::map<int, std::function<void()>> handlers_;
    std::map<int, std::function<void(CCmdUI&)>> updates_;
};

} // namespace mfc
