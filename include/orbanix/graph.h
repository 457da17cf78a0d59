/// @file
/// Drawing: the vertex and quad records every 2D object is drawn from, blend modes, primitive kinds,
/// the Graph_ calls (scenes, clearing, lines, quads, vertex batches, clipping, view transform,
/// screenshots, copying the screen into a render target) and the hand-over to a game's 3D renderer.
#ifndef ORBANIX_GRAPH_H
#define ORBANIX_GRAPH_H

#include <orbanix/export.h>
#include <orbanix/wintypes.h>

namespace orb {

class orbTexture;
class orbShader;

/// One corner as the device receives it (24 bytes, this exact layout).
struct orbVertex {
    /// @{
    float x, y;  ///< screen position in pixels, origin top left, y down
    /// @}
    float z;       ///< depth, 0 near to 1 far (used only with the depth buffer)
    unsigned col;  ///< colour 0xAARRGGBB, multiplied with (or added to) the texture colour
    /// @{
    float tx, ty;  ///< texture coordinates, 0 to 1 across the texture surface
    /// @}
};
static_assert(sizeof(orbVertex) == 24, "orbVertex is handed to the device unchanged");

/// A textured rectangle: triangles (v[0], v[1], v[2]) and (v[2], v[3], v[0]).
struct orbQuad {
    orbVertex v[4];   ///< the corners in drawing order (sprites: top left, top right, bottom right, bottom left)
    orbTexture* tex;  ///< texture or null; not referenced by the record
    int blend;        ///< BLEND_MODE bits
    bool filter;      ///< linear filtering for this quad (else point sampling)
};

/// Blend-mode bits of a quad or batch.
enum BLEND_MODE {
    BLEND_DEFAULT = 0,      ///< texture x colour, alpha blending, no depth writing
    BLEND_COLOR_ADD = 1,    ///< texture + colour instead of texture x colour
    BLEND_ALPHA_ADD = 2,    ///< additive blending (destination factor one)
    BLEND_DEPTH_WRITE = 4,  ///< depth writing on
};

/// Kinds of primitives of Graph_RenderBatch: lines, triangles or quads; each value is the number of
/// vertices per primitive.
enum PRIM_TYPE { PRIM_LINES = 2, PRIM_TRIANGLES = 3, PRIM_QUADS = 4 };

/// File formats of Graph_Snapshot: JPEG, PNG, BMP and TGA.
enum ORB_IMAGE_FORMAT { ORB_IMAGE_JPG = 0, ORB_IMAGE_PNG = 1, ORB_IMAGE_BMP = 2, ORB_IMAGE_TGA = 3 };

/// Pixel shader versions a device runs (ORB_PIXEL_SHADER): none, 1.1 to 1.4, 2.0, 2.a and 2.b.
enum PIXEL_SHADER_VERSION { PS_NONE = 0, PS_1_1, PS_1_2, PS_1_3, PS_1_4, PS_2_0, PS_2_A, PS_2_B };

/// What the engine hands a 3D renderer: the window, the GPU device object, the GL context.
class IRender2D {
public:
    virtual ~IRender2D() {}
    /// The engine window.
    virtual HWND GetWindow() = 0;
    /// The engine's GPU device object (opaque).
    virtual void* GetDirect3D() = 0;
    /// The GL context the engine draws with (an SDL_GLContext).
    virtual void* GetDevice() = 0;
    /// Draws what the engine has queued and hands the GL state to the 3D renderer until the next
    /// engine draw, scene begin or state change.
    virtual void Begin3D() = 0;
};

/// Implemented by a game that draws 3D with the engine's device. The engine calls, in order:
/// ConfirmDevice and OneTimeInit before the device exists; CreateDeviceObjects, InitDeviceObjects(0)
/// and RestoreDeviceObjects(0) after; BeginScene/EndScene around every scene; InvalidateDeviceObjects
/// when the device is lost and OnReset after a reset.
class IRender3D {
public:
    virtual ~IRender3D() {}
    /// Once, before the device exists (after ConfirmDevice). The result is ignored.
    virtual int OneTimeInit() = 0;
    /// After the device is created, with 0. The result is ignored.
    virtual int InitDeviceObjects(int reserved) = 0;
    /// First call, before the device exists. The result is ignored.
    virtual int ConfirmDevice() = 0;
    /// After InitDeviceObjects, with 0. The result is ignored.
    virtual int RestoreDeviceObjects(int reserved) = 0;
    /// At the start of every engine scene.
    virtual void BeginScene() = 0;
    /// At the end of every engine scene.
    virtual void EndScene() = 0;
    /// First call after the device is created. The result is ignored.
    virtual int CreateDeviceObjects() = 0;
    /// The device is lost: release what it held.
    virtual void InvalidateDeviceObjects() = 0;
    /// The device was reset to a back buffer of width x height pixels.
    virtual void OnReset(int width, int height) = 0;
};

/// Clears the current target (and the depth buffer with ORB_ZBUFFER); queued drawing is not flushed.
ORB_API void Graph_Clear(unsigned color);
/// Begins a scene on the back buffer (null) or on a render-target texture; false when refused.
ORB_API bool Graph_BeginScene(orbTexture* target = nullptr);
/// Draws what is queued, ends the scene and presents a back-buffer scene.
ORB_API void Graph_EndScene();
/// Queues one line.
ORB_API void Graph_RenderLine(float x1, float y1, float x2, float y2, unsigned color = 0xFFFFFFFF, float z = 0.5f);
/// Queues a filled rectangle from (x1, y1) to (x2, y2).
ORB_API void Graph_RenderQuad(float x1, float y1, float x2, float y2, unsigned color = 0xFFFFFFFF, float z = 0.5f);
/// Draws `count` caller-owned primitives at once (count is primitives, not vertices).
ORB_API void Graph_RenderBatch(PRIM_TYPE type, orbVertex* vertices, int count, orbTexture* tex = nullptr,
                               BLEND_MODE blend = BLEND_DEFAULT, bool filter = false, orbShader* shader = nullptr);
/// Restricts drawing to a rectangle of the current target; width 0 restores the whole target.
ORB_API void Graph_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0);
/// View transform: scale and rotate about (x, y), then move by (dx, dy); vscale 0 resets it.
ORB_API void Graph_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0, float hscale = 0,
                                float vscale = 0);
/// Saves the back buffer to `file` (failures are silent).
ORB_API void Graph_Snapshot(const char* file, ORB_IMAGE_FORMAT format = ORB_IMAGE_JPG);
/// Copies the back buffer's top-left picture-sized area into a render-target texture.
ORB_API void Graph_GetRenderTarget(orbTexture* tex);
/// Attaches a 3D renderer (before System_Initiate); returns the engine's side of the hand-over.
ORB_API IRender2D* Graph_InitRender3D(IRender3D* renderer);

}  // namespace orb

/// @file
/// Ownership: vertex arrays passed to Graph_RenderBatch stay the caller's; textures are not
/// referenced by quads or batches and must outlive the frame that draws them. IRender2D belongs to
/// the engine. Sketch:
/// @code
///     orb::Graph_BeginScene();
///     orb::Graph_Clear(0xFF000000);
///     orb::Graph_RenderQuad(10, 10, 110, 60, 0xFFFF0000);
///     orb::Graph_RenderLine(0, 0, 640, 480);
///     orb::Graph_EndScene();
/// @endcode

#endif
