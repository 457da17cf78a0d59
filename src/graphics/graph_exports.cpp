// The Graph_ exports: thin entry points over the render device and its batch.
#include "core/export_guard.h"
#include "graphics/render_device.h"

#include <cstring>

namespace orb {

// Each Graph_ entry point hands its arguments to the single render device through GuardExport
// under the export's own name; calls made before the device is initiated do nothing, since the
// device methods test IsInitiated first.
void Graph_Clear(unsigned color)
{
    GuardExport("Graph_Clear", [&] { CRenderDevice::Instance().Clear(color); });
}

bool Graph_BeginScene(orbTexture* target)
{
    // Returns BeginScene's result: false before initiation, for a texture that is not a render
    // target or has no GPU texture, or when binding it fails.
    return GuardExport("Graph_BeginScene", [&]() -> bool { return CRenderDevice::Instance().BeginScene(target); });
}

void Graph_EndScene()
{
    GuardExport("Graph_EndScene", [&] { CRenderDevice::Instance().EndScene(); });
}

void Graph_RenderLine(float x1, float y1, float x2, float y2, unsigned color, float z)
{
    GuardExport("Graph_RenderLine", [&] { CRenderDevice::Instance().Batch().RenderLine(x1, y1, x2, y2, color, z); });
}

void Graph_RenderQuad(float x1, float y1, float x2, float y2, unsigned color, float z)
{
    // Despite the name, this draws an untextured filled rectangle through the batch, not an
    // orbQuad.
    GuardExport("Graph_RenderQuad",
                [&] { CRenderDevice::Instance().Batch().RenderFilledRect(x1, y1, x2, y2, color, z); });
}

void Graph_RenderBatch(PRIM_TYPE type, orbVertex* vertices, int count, orbTexture* tex, BLEND_MODE blend, bool filter,
                       orbShader* shader)
{
    GuardExport("Graph_RenderBatch", [&] {
        CRenderDevice::Instance().Batch().RenderBatch(type, vertices, count, tex, blend, filter, shader);
    });
}

void Graph_SetClipping(int x, int y, int w, int h)
{
    GuardExport("Graph_SetClipping", [&] { CRenderDevice::Instance().SetClipping(x, y, w, h); });
}

void Graph_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale)
{
    GuardExport("Graph_SetTransform",
                [&] { CRenderDevice::Instance().SetTransform(x, y, dx, dy, rot, hscale, vscale); });
}

void Graph_Snapshot(const char* file, ORB_IMAGE_FORMAT format)
{
    // Read as a number: a value outside the enumeration is not a valid value of its type.
    int number = 0;
    static_assert(sizeof number == sizeof format, "the format is an int-sized enumeration");
    // Copying the bytes gives a plain int, so Snapshot can refuse any number past the last format,
    // negative ones included.
    std::memcpy(&number, &format, sizeof number);
    GuardExport("Graph_Snapshot", [&] { CRenderDevice::Instance().Snapshot(file, number); });
}

void Graph_GetRenderTarget(orbTexture* tex)
{
    GuardExport("Graph_GetRenderTarget", [&] { CRenderDevice::Instance().CopyBackBufferTo(tex); });
}

IRender2D* Graph_InitRender3D(IRender3D* renderer)
{
    // Called outside GuardExport. It only stores the renderer, so it has to come before Initiate
    // for the 24-bit depth buffer and the renderer's device objects to be set up there.
    return CRenderDevice::Instance().InitRender3D(renderer);
}

}  // namespace orb
