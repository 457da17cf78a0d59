// Lifetime tracking of GUI controls during event dispatch. Handlers may delete any control (themselves,
// siblings, their window, the root); walks and the manager's routing open a scope, and every control
// destroyed while a scope is open is remembered until the outermost scope closes, so the code that
// called out can tell whether a pointer it still holds is gone. A structure counter tells a walk that
// nothing changed, which is the common case and costs no look-up.
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_set>
#include <vector>

namespace orb {

class orbGuiControl;

class CGuiLifetime {
public:
    static CGuiLifetime& Instance();

    /// Any link change or destruction bumps the counter.
    std::uint64_t Structure() const { return structure_; }
    void NoteChanged() { ++structure_; }
    /// Called by the control destructor.
    void NoteDestroyed(const orbGuiControl* ctrl);
    /// True when `ctrl` was destroyed inside the open scope (an address reused since counts as gone).
    bool IsDestroyed(const orbGuiControl* ctrl) const;

    void EnterScope() { ++depth_; }
    void LeaveScope();

    /// Reusable buffers for child snapshots, one per nesting level of walks.
    std::vector<orbGuiControl*>& SnapshotBuffer(int level);
    int Depth() const { return depth_; }

private:
    CGuiLifetime() = default;

    std::uint64_t structure_ = 0;
    int depth_ = 0;
    // A hash set: deleting a window with N children asks about each child once, so a list searched
    // per question would make the teardown quadratic.
    std::unordered_set<const orbGuiControl*> destroyed_;
    std::deque<std::vector<orbGuiControl*>> buffers_;  // a deque keeps outer buffers in place
};

/// RAII scope around any code that calls into controls and uses pointers afterwards.
class CGuiScope {
public:
    CGuiScope() { CGuiLifetime::Instance().EnterScope(); }
    ~CGuiScope() { CGuiLifetime::Instance().LeaveScope(); }
    CGuiScope(const CGuiScope&) = delete;
    CGuiScope& operator=(const CGuiScope&) = delete;
};

/// True when `ctrl` is non-null and not destroyed in the open scope.
inline bool GuiAlive(const orbGuiControl* ctrl)
{
    return ctrl && !CGuiLifetime::Instance().IsDestroyed(ctrl);
}

}  // namespace orb
