// Registry of live resource managers in creation order; the frame loop asks each of them to collect
// its overdue resources once per frame, before the game's frame function.
#pragma once

#include <vector>

namespace orb {

/// Something that frees overdue cached resources once per frame.
class IGarbageCollected {
public:
    virtual ~IGarbageCollected() = default;
    virtual void GarbageCollect() = 0;
};

class CResManagerRegistry {
public:
    static CResManagerRegistry& Instance();

    /// Adds a manager at the end (managers register when made and leave when deleted).
    void Add(IGarbageCollected* manager);
    void Remove(IGarbageCollected* manager);
    /// Runs every live manager's collection in creation order.
    void CollectAll();

private:
    CResManagerRegistry() = default;
    std::vector<IGarbageCollected*> managers_;
};

}  // namespace orb
