// Reference helpers shared by the 2D objects: take and drop references to textures and pixel shaders
// that may be null, and the device check every creator makes first.
#pragma once

#include <orbanix/refcounter.h>

namespace orb {

class orbShader;

inline void AddRefIf(orbRefCounter* object)
{
    if (object) object->AddRef();
}
inline void ReleaseIf(orbRefCounter* object)
{
    if (object) object->Release();
}

// Pixel shaders are only declared so far (no shader objects exist to be counted); this is the one place
// that takes and drops their references once they do.
inline void ShaderAddRef(orbShader*) {}
inline void ShaderRelease(orbShader*) {}

/// True once System_Initiate has succeeded (creators of device objects refuse before).
bool EngineInitiated();

}  // namespace orb
