// Render device: the one object that owns the engine window's GPU device, its settings (size, colour
// depth, windowed, vertical sync, depth buffer), the display-mode test, scenes on the back buffer or
// on render-target textures, the projection, clipping and view transforms, device loss and reset,
// the batch renderer, snapshots and the hand-over to a game's 3D renderer.
// Settings changed after initiation are applied by a reset at the next scene.
#pragma once

#include "graphics/batch_renderer.h"
#include "graphics/matrix.h"
#include "platform/gpu_device.h"
#include "platform/window.h"

#include <orbanix/graph.h>
#include <orbanix/wintypes.h>

#include <memory>

namespace orb {

class orbTexture;
class orbSwapChainImp;
class CRender2D;

class CRenderDevice {
public:
    static CRenderDevice& Instance();
    ~CRenderDevice();

    // ---- Lifetime ----
    /// Sets the initial settings and reads the adapter's capabilities. False when there is no GPU
    /// device to be had (after the "no device" message box).
    bool Create();
    /// Creates the device for `hwnd` and gives the window its style and size.
    bool Initiate(HWND hwnd);
    /// Releases the device; the settings stay.
    void Release();
    /// The game's window is about to go (the frame loop ended): the device keeps working on a
    /// hidden window of its own until Release.
    void DetachWindow();

    // ---- Settings (each ignores a value equal to the current one) ----
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBpp(int bpp);
    void SetWindowed(bool windowed);
    void SetVSync(bool vsync);

    /// Depth buffer (ORB_ZBUFFER): applied at once, nothing is scheduled.
    void SetZBuffer(bool zbuffer) { settings_.zbuffer = zbuffer; }
    /// Linear filtering forced for every quad (ORB_LINEAR_FILTER).
    void SetLinearFilter(bool linear) { settings_.linearFilter = linear; }

    int Width() const { return settings_.width; }
    int Height() const { return settings_.height; }
    int Bpp() const { return settings_.bpp; }
    bool IsWindowed() const { return settings_.windowed; }
    bool IsVSync() const { return settings_.vsync; }
    bool IsZBuffer() const { return settings_.zbuffer; }
    bool IsLinearFilter() const { return settings_.linearFilter; }
    bool IsResetPending() const { return resetPending_; }
    bool IsWindowChanged() const { return windowChanged_; }
    bool IsInitiated() const { return gpu_->IsCreated(); }
    HWND Window() const { return hwnd_; }
    int MaxTextureWidth() const { return caps_.maxTextureWidth; }
    int MaxTextureHeight() const { return caps_.maxTextureHeight; }
    /// Test hook: lowers the reported maximum texture size (never raises it) so that tiling and
    /// glyph-page sizes can be exercised at small limits.
    void LimitMaxTextureSize(int size)
    {
        if (size > 0 && size < caps_.maxTextureWidth) caps_.maxTextureWidth = size;
        if (size > 0 && size < caps_.maxTextureHeight) caps_.maxTextureHeight = size;
    }
    int PixelShaderLevel() const { return psLevel_; }

    // ---- Scenes ----
    /// Begins a scene on the back buffer (null) or on a render-target texture.
    bool BeginScene(orbTexture* target = nullptr);
    void EndScene();
    void Clear(unsigned color);
    /// The render-target texture of the current scene, null for the back buffer.
    orbTexture* Target() const { return target_; }
    /// A texture going away stops being the target; drawing goes to the back buffer until the next scene.
    void ForgetTarget(const orbTexture* texture);
    /// Begins a scene on a swap chain's back buffer (the swap chain clears it); false when refused.
    bool BeginSwapChainScene(orbSwapChainImp* swapChain);
    /// Ends a swap-chain scene: draws what is queued; the device's own back buffer is not presented.
    void EndSwapChainScene();
    /// The swap chain of the current scene, null when the scene is on the back buffer or a texture.
    orbSwapChainImp* SwapTarget() const { return swapTarget_; }
    /// A swap chain going away stops being the target, as ForgetTarget.
    void ForgetSwapChain(const orbSwapChainImp* swapChain);

    // ---- Transforms, clipping, snapshots ----
    void SetClipping(int x, int y, int w, int h);
    void SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale);
    /// `format` is an ORB_IMAGE_FORMAT number; others are refused.
    void Snapshot(const char* file, int format);
    void CopyBackBufferTo(orbTexture* texture);

    // ---- Batch ----
    CBatchRenderer& Batch() { return batch_; }
    void Flush() { batch_.Flush(); }

    // ---- 3D hand-over ----
    IRender2D* InitRender3D(IRender3D* renderer);
    void Begin3D();
    void Leave3D();

    // ---- Reset ----
    void Reset();

    // ---- GPU access for textures, statistics for tests and benchmarks ----
    gpu::IGpuDevice& Gpu() { return *gpu_; }
    const gpu::DrawStats& Stats() const { return gpu_->Stats(); }
    void ResetStats() { gpu_->ResetStats(); }
    /// Statistics of the last presented frame.
    const gpu::DrawStats& LastFrameStats() const { return lastFrameStats_; }

private:
    CRenderDevice();
    bool TestDisplayMode();
    bool FallBackToWindowed();
    void ApplyWindowStyle();
    void SetProjection(int width, int height);
    void ApplyDefaultStates();
    void LoadTransforms();
    gpu::PresentSettings MakePresentSettings() const;
    // Whether a settings change must wait for a reset (after initiation of our own window).
    bool ChangesNeedReset() const;

    // What the game sets through the system states, with the defaults Create returns to.
    struct Settings {
        int width = 640;
        int height = 480;
        int bpp = 32;
        bool windowed = true;
        bool vsync = false;
        bool zbuffer = false;
        bool linearFilter = false;
    };
    Settings settings_;
    bool resetPending_ = false;
    bool windowChanged_ = false;
    HWND hwnd_ = nullptr;
    gpu::AdapterCaps caps_;
    int psLevel_ = PS_NONE;
    platform::DisplayFormat displayFormat_ = platform::DisplayFormat::Unknown;
    // Made by the provider chosen when the engine was created (Create); never null.
    std::unique_ptr<gpu::IGpuDevice> gpu_;

    // What the current scene draws into: the device's own back buffer, a render-target texture or a
    // swap chain's back buffer. Neither target is referenced; each forgets itself when it goes.
    enum class TargetKind { BackBuffer, Texture, SwapChain };
    TargetKind targetKind_ = TargetKind::BackBuffer;
    orbTexture* target_ = nullptr;
    orbSwapChainImp* swapTarget_ = nullptr;
    void BeginSceneCommon();
    CMatrix view_ = CMatrix::Identity();
    CMatrix projection_ = CMatrix::Identity();

    CBatchRenderer batch_;
    gpu::DrawStats lastFrameStats_;

    IRender3D* renderer3D_ = nullptr;
    std::unique_ptr<CRender2D> render2D_;
    gpu::GlStateBlock stateBlock2D_, stateBlock3D_;
    bool hasStateBlocks_ = false;
    bool in3D_ = false;
};

}  // namespace orb
