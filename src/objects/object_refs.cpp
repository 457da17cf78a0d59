// The device check shared by the creators of the 2D objects.
#include "objects/object_refs.h"

#include "core/engine_status.h"

namespace orb {

bool EngineInitiated()
{
    return IsEngineInitiated();
}

}  // namespace orb
