// Lifetime tracking of GUI controls during event dispatch.
#include "gui/gui_lifetime.h"

#include <cstddef>

namespace orb {

namespace {
constexpr std::size_t kKeptBuckets = 1024;
}  // namespace

CGuiLifetime& CGuiLifetime::Instance()
{
    // Never destroyed: controls owned by static objects of a game may die after any static of ours.
    static CGuiLifetime* instance = new CGuiLifetime();
    return *instance;
}

void CGuiLifetime::NoteDestroyed(const orbGuiControl* ctrl)
{
    ++structure_;
    if (depth_ > 0) destroyed_.insert(ctrl);
}

bool CGuiLifetime::IsDestroyed(const orbGuiControl* ctrl) const
{
    if (destroyed_.empty()) return false;
    return destroyed_.count(ctrl) != 0;
}

void CGuiLifetime::LeaveScope()
{
    if (--depth_ != 0 || destroyed_.empty()) return;
    // Clearing costs the set's bucket count: after a large teardown the buckets go too, so the many
    // small scopes of every frame stay cheap.
    if (destroyed_.bucket_count() > kKeptBuckets) {
        destroyed_ = {};
    } else {
        destroyed_.clear();
    }
}

std::vector<orbGuiControl*>& CGuiLifetime::SnapshotBuffer(int level)
{
    if (level < 0) level = 0;
    while (buffers_.size() <= static_cast<size_t>(level)) buffers_.emplace_back();
    return buffers_[level];
}

}  // namespace orb
