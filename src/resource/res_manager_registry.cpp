// Resource manager registry. A manager may delete itself or others from inside a collection, so the
// walk works on a snapshot and skips managers that left meanwhile.
#include "resource/res_manager_registry.h"

#include <algorithm>

namespace orb {

CResManagerRegistry& CResManagerRegistry::Instance()
{
    static CResManagerRegistry registry;
    return registry;
}

void CResManagerRegistry::Add(IGarbageCollected* manager)
{
    if (manager && std::find(managers_.begin(), managers_.end(), manager) == managers_.end()) {
        managers_.push_back(manager);
    }
}

void CResManagerRegistry::Remove(IGarbageCollected* manager)
{
    managers_.erase(std::remove(managers_.begin(), managers_.end(), manager), managers_.end());
}

void CResManagerRegistry::CollectAll()
{
    const std::vector<IGarbageCollected*> snapshot = managers_;
    for (IGarbageCollected* manager : snapshot) {
        if (std::find(managers_.begin(), managers_.end(), manager) != managers_.end()) manager->GarbageCollect();
    }
}

}  // namespace orb
