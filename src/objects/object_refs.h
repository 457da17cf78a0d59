// Reference helpers shared by the 2D objects: take and drop references to textures and pixel shaders
// that may be null, and the device check every creator makes first.
#pragma once

#include <orbanix/refcounter.h>
#include <orbanix/shader.h>

namespace orb {

inline void AddRefIf(orbRefCounter* object)
{
    if (object) object->AddRef();
}
inline void ReleaseIf(orbRefCounter* object)
{
    if (object) object->Release();
}

// Sprites and meshes hold a reference to their pixel shader.
inline void ShaderAddRef(orbShader* shader)
{
    AddRefIf(shader);
}
inline void ShaderRelease(orbShader* shader)
{
    ReleaseIf(shader);
}

/// True once System_Initiate has succeeded (creators of device objects refuse before).
bool EngineInitiated();

}  // namespace orb
