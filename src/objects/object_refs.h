// Shared by the 2D objects: owned references (HoldRef, DropRef, CRef) and the device check every
// creator makes first.
#pragma once

#include <orbanix/shader.h>

#include "core/object_ref.h"

namespace orb {

/// True once System_Initiate has succeeded (creators of device objects refuse before).
bool EngineInitiated();

}  // namespace orb
