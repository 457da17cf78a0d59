// The demo's 2D-object corner (sprites, animation, particles, mesh, text): made after System_Initiate,
// drawn inside each scene, released before Engine_Release.
#pragma once

void ObjectsScene_Create();
void ObjectsScene_Render(float t, float dt);
void ObjectsScene_Release();
