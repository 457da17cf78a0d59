// Lifetime tracking of GUI controls during event dispatch.
#include "gui/gui_lifetime.h"

#include <algorithm>

namespace orb {

CGuiLifetime& CGuiLifetime::Instance()
{
    // Never destroyed: controls owned by static objects of a game may die after any static of ours.
    static CGuiLifetime* instance = new CGuiLifetime();
    return *instance;
}

void CGuiLifetime::NoteDestroyed(const orbGuiControl* ctrl)
{
    ++structure_;
    if (depth_ > 0) destroyed_.push_back(ctrl);
}

bool CGuiLifetime::IsDestroyed(const orbGuiControl* ctrl) const
{
    if (destroyed_.empty()) return false;
    return std::find(destroyed_.begin(), destroyed_.end(), ctrl) != destroyed_.end();
}

void CGuiLifetime::LeaveScope()
{
    if (--depth_ == 0) destroyed_.clear();
}

std::vector<orbGuiControl*>& CGuiLifetime::SnapshotBuffer(int level)
{
    if (level < 0) level = 0;
    while (buffers_.size() <= static_cast<size_t>(level)) buffers_.emplace_back();
    return buffers_[level];
}

}  // namespace orb
