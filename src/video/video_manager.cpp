// Video player lifecycle; no movie can be opened yet.
#include "video/video_manager.h"

namespace orb {

orbVideoManager& orbVideoManager::Instance()
{
    static orbVideoManager manager;
    return manager;
}

void orbVideoManager::Reset()
{
}

void orbVideoManager::Release()
{
}

}  // namespace orb
