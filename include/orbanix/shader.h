/// @file
/// Pixel shaders compiled at run time from HLSL source (ps_1_1 … ps_2_b), and swap chains: extra
/// presentation targets drawn with the usual calls and presented into another window of the game.
#ifndef ORBANIX_SHADER_H
#define ORBANIX_SHADER_H

#include <orbanix/export.h>
#include <orbanix/graph.h>
#include <orbanix/refcounter.h>
#include <orbanix/wintypes.h>

#include <cstdint>

namespace orb {

class orbTexture;

/// A pixel shader. Sprites, meshes and Graph_RenderBatch draw with it; its constants and extra
/// textures are set by name and take effect from the next draw. The engine's alpha test still drops
/// pixels whose alpha is below 1/255.
class orbShader : public orbRefCounter {
public:
    /// Binds a texture (null: none) to the sampler constant `name`, with linear (`filter`) or point
    /// filtering; the shader holds a reference to it. False when `name` is not a sampler of the
    /// shader. Sampler 0 is also the drawn quad's own texture: the last one set is used.
    virtual bool SetTexture(const char* name, orbTexture* tex, bool filter = false) = 0;
    /// Sets the first component of a constant. False when the shader has no constant `name`.
    virtual bool SetFloat(const char* name, float value) = 0;
    /// Sets the first `count` floats of a constant (vectors component by component, arrays element
    /// by element, square matrices column by column); floats beyond the constant are ignored. False
    /// when there is no constant `name`, `values` is null or `count` < 1.
    virtual bool SetFloatArray(const char* name, const float* values, int count) = 0;
};

/// An extra presentation target in another SDL window of the game.
class orbSwapChain : public orbRefCounter {
public:
    /// Begins a scene on this swap chain and clears it to `color`; draws go to it until the next
    /// scene begin. False when the swap chain is inert (its window or the engine is gone).
    virtual bool BeginScene(uint32_t color = 0) = 0;
    /// Ends the scene and presents the rectangle (0, 0, w, h) of the swap chain at (x, y) of its
    /// window; w or h below 1 presents the whole swap chain at the window's top left. The engine's
    /// own window is not presented.
    virtual void Present(int x = 0, int y = 0, int w = 0, int h = 0) = 0;
};

/// Compiles `source` with the entry function `function` for `version` (PS_1_1 … PS_2_B). Null on
/// failure (logged with the source, capped at 512 bytes, and the compiler's message), and without
/// a report when an argument is null or the version is out of range.
ORB_API orbShader* Shader_Create(const char* source, const char* function, PIXEL_SHADER_VERSION version = PS_2_0);
/// Compiles the resource file `file` as Shader_Create does; null when it is missing or fails.
ORB_API orbShader* Shader_Load(const char* file, const char* function, PIXEL_SHADER_VERSION version = PS_2_0);
/// A w x h swap chain (below 1: the screen size) presented into `hwnd`, an SDL window the game made
/// with SDL_WINDOW_OPENGL. Null (without a report) for another window or when it cannot be made.
ORB_API orbSwapChain* SwapChain_Create(HWND hwnd, int w = 0, int h = 0);

}  // namespace orb

/// @file
/// Ownership: each creator returns one reference; sprites and meshes hold their own. Shaders and
/// swap chains that outlive Engine_Release are inert: their calls fail and Release frees them.
/// Sketch:
/// @code
///     orb::orbShader* grey = orb::Shader_Create(
///         "sampler2D tex; float4 main(float2 uv : TEXCOORD0) : COLOR {"
///         " float4 c = tex2D(tex, uv); float l = dot(c.rgb, float3(0.299, 0.587, 0.114));"
///         " return float4(l, l, l, c.a); }", "main", orb::PS_2_0);
///     sprite->SetShader(grey);  grey->Release();
/// @endcode

#endif
