// The device check shared by the creators of the 2D objects.
#include "objects/object_refs.h"

#include "engine/engine.h"

namespace orb {

bool EngineInitiated()
{
    return CEngine::Instance().IsInitiated();
}

}  // namespace orb
