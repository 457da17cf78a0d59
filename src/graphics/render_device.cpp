// The render device (see render_device.h).
// Sections: lifetime, settings, display mode and window, projection and default states, scenes,
// transforms and clipping, snapshots, 3D hand-over, reset.
#include "graphics/render_device.h"

#include "core/engine_status.h"
#include "core/log.h"
#include "graphics/render2d.h"
#include "graphics/swap_chain_imp.h"
#include "graphics/texture_imp.h"
#include "platform/clock.h"
#include "platform/image_codec.h"
#include "platform/message_box.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace orb {

namespace {

// The result code reported when no device can be created (the "not available" device error).
constexpr int kDeviceNotAvailable = -2005530518;

PIXEL_SHADER_VERSION ShaderLevel(const gpu::AdapterCaps& caps)
{
    // Major and minor are packed into nibbles: version 1.4 is 0x14 and 2.0 is 0x20.
    const int version = caps.pixelShaderMajor * 16 + caps.pixelShaderMinor;
    const int steps[] = {0x11, 0x12, 0x13, 0x14, 0x20};
    int level = 0;
    // The level counts the steps reached: version 1.3 passes 0x11, 0x12 and 0x13, which gives
    // level 3.
    while (level < 5 && version >= steps[level]) {
        ++level;
    }
    // At level 5 (2.0 or above), the 0x10 bit of ps20Caps selects one of the two 2.x levels, and
    // the 0x1 bit picks PS_2_A over PS_2_B.
    if (level == 5 && (caps.ps20Caps & 0x10)) {
        return (caps.ps20Caps & 0x1) ? PS_2_A : PS_2_B;
    }
    return PIXEL_SHADER_VERSION(level);
}

// A GL error is an engine fault: it goes into the game's log, where a report can show it.
void LogGlError(const char* message)
{
    CLog::Instance().Write(diag::GlError, message);
}

}  // namespace

// ---- Lifetime ----
CRenderDevice& CRenderDevice::Instance()
{
    // A function-local static, built on first use: one device for the whole process.
    static CRenderDevice device;
    return device;
}

// The batch keeps a reference to settings_.linearFilter, so later changes to that setting reach
// every quad without another call.
CRenderDevice::CRenderDevice() : gpu_(gpu::CreateGpuDevice()), batch_(*this, settings_.linearFilter) {}
CRenderDevice::~CRenderDevice() = default;

bool CRenderDevice::Create()
{
    // Create restores default settings, so any width, size or mode set before it is lost.
    settings_ = Settings();
    resetPending_ = windowChanged_ = false;
    hwnd_ = nullptr;
    target_ = nullptr;
    swapTarget_ = nullptr;
    targetKind_ = TargetKind::BackBuffer;
    view_ = projection_ = CMatrix::Identity();
    // The batch is detached before gpu_ is replaced, so it holds no pointer to the old device
    // object.
    batch_.Attach(nullptr);
    // Any earlier device was destroyed by Engine_Release: a new one, of the provider chosen now.
    gpu_ = gpu::CreateGpuDevice();
    // When the adapter probe fails, the message box is shown and psLevel_ is left as it was.
    if (!gpu::ProbeAdapter(&caps_)) {
        platform::ShowMessageBox(DiagText(diag::GraphicsInterfaceFailed), DiagText(diag::ErrorCaption));
        return false;
    }
    psLevel_ = ShaderLevel(caps_);
    return true;
}

gpu::PresentSettings CRenderDevice::MakePresentSettings() const
{
    gpu::PresentSettings settings;
    settings.width = settings_.width;
    settings.height = settings_.height;
    settings.windowed = settings_.windowed;
    settings.vsync = settings_.vsync;
    // A 3D renderer always gets a 24-bit depth buffer; otherwise the z-buffer setting chooses 16
    // bits or none.
    settings.depthBits = renderer3D_ ? 24 : settings_.zbuffer ? 16 : 0;
    return settings;
}

bool CRenderDevice::Initiate(HWND hwnd)
{
    CLog& log = CLog::Instance();
    hwnd_ = hwnd;
    log.Write(diag::VideoDevice, caps_.description.c_str());
    log.Write(diag::MaxTextureSize, caps_.maxTextureWidth, caps_.maxTextureHeight);
    // The display mode is checked before any window change or device creation, so a failure here
    // leaves both alone.
    if (!TestDisplayMode()) {
        return false;
    }
    ApplyWindowStyle();
    if (renderer3D_) {
        // The 3D renderer's confirm and one-time steps come before the device exists; its create,
        // init and restore steps come after it.
        renderer3D_->ConfirmDevice();
        renderer3D_->OneTimeInit();
    }
    if (!gpu_->Create(hwnd_, MakePresentSettings())) {
        log.Error(diag::CreateGraphicsDeviceFailed, kDeviceNotAvailable);
        return false;
    }
    // Until this point gpu_ in the batch is null, so the inline quad path is never taken before
    // the device exists.
    batch_.Attach(gpu_.get());
    gpu::AddGlErrorObserver(LogGlError);
    if (renderer3D_) {
        // State blocks count as available only with a 3D renderer, and Begin3D refuses to run
        // without them.
        hasStateBlocks_ = true;
        renderer3D_->CreateDeviceObjects();
        renderer3D_->InitDeviceObjects(0);
        renderer3D_->RestoreDeviceObjects(0);
    }
    view_ = CMatrix::Identity();
    SetProjection(settings_.width, settings_.height);
    // The projection set just above reaches the device through ApplyDefaultStates.
    ApplyDefaultStates();
    log.Write(diag::VideoDeviceReady);
    return true;
}

void CRenderDevice::Release()
{
    // The batch stops drawing through the device before it is destroyed.
    batch_.Attach(nullptr);
    gpu_->Destroy();
    // Both the 3D renderer and the CRender2D are dropped, so a game has to call InitRender3D again
    // before the next Initiate.
    render2D_.reset();
    renderer3D_ = nullptr;
    hasStateBlocks_ = in3D_ = false;
    stateBlock2D_ = stateBlock3D_ = gpu::GlStateBlock();
    target_ = nullptr;
    swapTarget_ = nullptr;
    targetKind_ = TargetKind::BackBuffer;
    resetPending_ = windowChanged_ = false;
    hwnd_ = nullptr;
}

void CRenderDevice::DetachWindow()
{
    if (!IsInitiated()) return;
    // Queued drawing goes out while the window still exists.
    batch_.Flush();
    gpu_->KeepContextWithoutWindow();
    hwnd_ = nullptr;
}

// ---- Settings ----
bool CRenderDevice::ChangesNeedReset() const
{
    // After initiation every change of mode waits for a reset; before it, the setting is only
    // stored for Initiate.
    return IsInitiated();
}

void CRenderDevice::SetWidth(int width)
{
    if (width <= 0 || width == settings_.width) return;
    settings_.width = width;
    // Zero or negative sizes are ignored; on a hosted engine the size is stored but no reset or
    // restyle is scheduled.
    if (ChangesNeedReset() && !IsEngineHosted()) windowChanged_ = resetPending_ = true;
}

void CRenderDevice::SetHeight(int height)
{
    if (height <= 0 || height == settings_.height) return;
    settings_.height = height;
    if (ChangesNeedReset() && !IsEngineHosted()) windowChanged_ = resetPending_ = true;
}

void CRenderDevice::SetBpp(int bpp)
{
    // Only 16 and 32 are accepted. The depth only picks the full-screen formats, so the window is
    // not restyled.
    if ((bpp != 16 && bpp != 32) || bpp == settings_.bpp) return;
    settings_.bpp = bpp;
    if (ChangesNeedReset()) resetPending_ = true;
}

void CRenderDevice::SetWindowed(bool windowed)
{
    if (windowed == settings_.windowed) return;
    settings_.windowed = windowed;
    if (ChangesNeedReset()) windowChanged_ = resetPending_ = true;
}

void CRenderDevice::SetVSync(bool vsync)
{
    if (vsync == settings_.vsync) return;
    settings_.vsync = vsync;
    // The reset happens at the next scene begin, in BeginSceneCommon.
    if (ChangesNeedReset()) resetPending_ = true;
}

// ---- Display mode and window ----
bool CRenderDevice::TestDisplayMode()
{
    CLog& log = CLog::Instance();
    if (settings_.windowed) {
        platform::DisplayMode desktop;
        // Windowed mode only needs the desktop format; the requested size is not checked against
        // the desktop.
        if (platform::GetDesktopMode(&desktop)) {
            displayFormat_ = desktop.format;
            log.Write(diag::DisplayModeWindowed, settings_.width, settings_.height, settings_.bpp);
            return true;
        }
        log.Error(diag::DisplayModeWindowedFailed, settings_.width, settings_.height, settings_.bpp);
        return false;
    }
    using platform::DisplayFormat;
    // For 32 bits, A8R8G8B8 is tried before X8R8G8B8. The first format whose mode list has the
    // exact width and height wins.
    const std::vector<DisplayFormat> candidates =
        settings_.bpp == 32
            ? std::vector<DisplayFormat>{DisplayFormat::A8R8G8B8, DisplayFormat::X8R8G8B8}
            : std::vector<DisplayFormat>{DisplayFormat::A1R5G5B5, DisplayFormat::X1R5G5B5, DisplayFormat::R5G6B5};
    for (DisplayFormat format : candidates) {
        for (const platform::DisplayMode& mode : platform::ListModes(format)) {
            if (mode.width == settings_.width && mode.height == settings_.height) {
                displayFormat_ = format;
                log.Write(diag::DisplayModeFullScreen, settings_.width, settings_.height, settings_.bpp);
                return true;
            }
        }
    }
    log.Error(diag::DisplayModeFullScreenFailed, settings_.width, settings_.height, settings_.bpp);
    return false;
}

void CRenderDevice::ApplyWindowStyle()
{
    // A hosted engine leaves the window's style and size alone.
    if (IsEngineHosted()) return;
    if (settings_.windowed) {
        platform::ApplyWindowedStyle(hwnd_, settings_.width, settings_.height);
    } else {
        platform::ApplyFullscreenStyle(hwnd_, settings_.width, settings_.height);
    }
}

// ---- Projection and default states ----
// A point at screen pixel (x, y) lands on window position (x - 0.5, y - 0.5): texels meet pixels.
void CRenderDevice::SetProjection(int width, int height)
{
    // y is flipped so it grows downward from the top. For 800x600, point (0, 0) becomes (-0.5,
    // 600.5), half a pixel beyond the top-left corner of the 0..800, 0..600 box.
    projection_ = CMatrix::Scaling(1, -1, 1) * CMatrix::Translation(-0.5f, float(height) + 0.5f, 0) *
                  CMatrix::OrthoOffCenter(0, float(width), 0, float(height), 0, 1);
}

void CRenderDevice::LoadTransforms()
{
    gpu_->SetTransform(view_.m, projection_.m);
}

void CRenderDevice::ApplyDefaultStates()
{
    // Leaving 3D first restores the 2D state block; the defaults then go on top, and are not
    // overwritten by it afterwards.
    Leave3D();
    batch_.ApplyDefaultStates();
    LoadTransforms();
    target_ = nullptr;
}

// ---- Scenes ----
// Every scene begin: a pending reset first, the previous target's queued drawing, depth test.
void CRenderDevice::BeginSceneCommon()
{
    // A lost device or a changed mode is dealt with before anything is drawn.
    if (gpu_->TestCooperativeLevel() != gpu::CooperativeLevel::Ok || resetPending_) {
        Reset();
    }
    Leave3D();
    // Queued primitives belong to the previous target and must be drawn before the target changes.
    batch_.Flush();
    gpu_->SetDepthTest(settings_.zbuffer);
}

bool CRenderDevice::BeginScene(orbTexture* target)
{
    if (!IsInitiated()) {
        return false;
    }
    BeginSceneCommon();
    if (!target) {
        // The window may have changed size since the last frame: the back buffer goes where it is
        // cheapest to show (straight in the window when the window shows it 1:1).
        gpu_->PlaceBackBuffer();
        // Staying on the back buffer keeps the current projection, so clipping set in an earlier
        // frame still applies.
        if (targetKind_ != TargetKind::BackBuffer) {
            gpu_->SetRenderTargetBackBuffer();
            targetKind_ = TargetKind::BackBuffer;
            target_ = nullptr;
            swapTarget_ = nullptr;
            SetProjection(settings_.width, settings_.height);
        }
    } else {
        auto* texture = static_cast<orbTextureImp*>(target);
        // An unusable texture is refused only after the flush and any reset have already happened.
        if (!texture->IsRenderTarget() || !texture->GpuTexture()) {
            return false;
        }
        targetKind_ = TargetKind::Texture;
        swapTarget_ = nullptr;
        // A depth buffer is bound only when the z-buffer setting is on and the texture has one.
        if (!gpu_->SetRenderTarget(texture->GpuTexture(), settings_.zbuffer && texture->HasDepth())) {
            CLog::Instance().Error(diag::SetRenderTargetFailed);
            return false;
        }
        target_ = target;
        SetProjection(texture->GetWidth(false), texture->GetHeight(false));
    }
    // Every scene starts with the identity view, dropping any Graph_SetTransform from before.
    view_ = CMatrix::Identity();
    LoadTransforms();
    if (renderer3D_) {
        renderer3D_->BeginScene();
    }
    return true;
}

// Drawing keeps the screen's pixel coordinates: the projection is the swap chain's own size, so a
// swap chain of another size than the screen shows pixels 1:1 rather than stretched.
bool CRenderDevice::BeginSwapChainScene(orbSwapChainImp* swapChain)
{
    if (!IsInitiated() || !swapChain) {
        return false;
    }
    BeginSceneCommon();
    // Usability is checked after the common begin, so a pending reset has already been done.
    if (!swapChain->IsUsable()) {
        return false;
    }
    // The render target is bound again only for a new swap chain; the projection is rebuilt on
    // every begin.
    if (swapTarget_ != swapChain) {
        if (!gpu_->SetRenderTarget(swapChain->BackBuffer(), settings_.zbuffer)) {
            return false;
        }
        targetKind_ = TargetKind::SwapChain;
        swapTarget_ = swapChain;
        target_ = nullptr;
    }
    SetProjection(swapChain->Width(), swapChain->Height());
    view_ = CMatrix::Identity();
    LoadTransforms();
    if (renderer3D_) {
        renderer3D_->BeginScene();
    }
    return true;
}

void CRenderDevice::EndSwapChainScene()
{
    if (!IsInitiated()) {
        return;
    }
    // Unlike EndScene, nothing is presented and no frame statistics are taken here.
    batch_.Flush();
    if (renderer3D_) {
        renderer3D_->EndScene();
    }
}

void CRenderDevice::EndScene()
{
    if (!IsInitiated()) {
        return;
    }
    batch_.Flush();
    if (renderer3D_) {
        renderer3D_->EndScene();
    }
    if (targetKind_ == TargetKind::BackBuffer) {
        // Only back-buffer scenes present. The statistics of that frame are kept and the counters
        // cleared.
        gpu_->Present();
        lastFrameStats_ = gpu_->Stats();
        gpu_->ResetStats();
    }
}

void CRenderDevice::ForgetSwapChain(const orbSwapChainImp* swapChain)
{
    // Only the swap chain being drawn to matters: drawing goes back to the back buffer with the
    // screen projection.
    if (swapChain && swapChain == swapTarget_) {
        batch_.Flush();
        gpu_->SetRenderTargetBackBuffer();
        targetKind_ = TargetKind::BackBuffer;
        swapTarget_ = nullptr;
        SetProjection(settings_.width, settings_.height);
        LoadTransforms();
    }
}

void CRenderDevice::ForgetTarget(const orbTexture* texture)
{
    if (texture && texture == target_) {
        batch_.Flush();
        target_ = nullptr;  // the GPU layer has already fallen back to the back buffer
    }
}

void CRenderDevice::Clear(unsigned color)
{
    if (IsInitiated()) {
        // Depth is cleared too when the z-buffer setting is on.
        gpu_->Clear(color, settings_.zbuffer);
    }
}

// ---- Transforms and clipping ----
void CRenderDevice::SetClipping(int x, int y, int w, int h)
{
    if (!IsInitiated()) {
        return;
    }
    const auto* texture = static_cast<orbTextureImp*>(target_);
    // The limits come from the current target: the render texture's GPU size, the swap chain's
    // size or the screen settings.
    const int targetWidth = texture       ? texture->GpuTexture()->width
                            : swapTarget_ ? swapTarget_->Width()
                                          : settings_.width;
    const int targetHeight = texture       ? texture->GpuTexture()->height
                             : swapTarget_ ? swapTarget_->Height()
                                           : settings_.height;
    // A width of 0 selects the whole target, whatever the other arguments are.
    if (w == 0) {
        x = y = 0;
        w = targetWidth;
        h = targetHeight;
    } else {
        // x -20 with w 100 gives x 0 and w 80; on an 800-wide target, x 750 with w 100 gives w 50.
        if (x < 0) {
            w += x;
            x = 0;
        }
        if (y < 0) {
            h += y;
            y = 0;
        }
        if (x + w > targetWidth) w = targetWidth - x;
        if (y + h > targetHeight) h = targetHeight - y;
    }
    // The flush comes before the viewport change, so queued primitives keep the old clipping.
    batch_.Flush();
    if (w <= 0 || h <= 0) {
        gpu_->SetViewport(0, 0, 0, 0);  // a rectangle wholly outside the target lets nothing through
        return;
    }
    gpu_->SetViewport(x, y, w, h);
    // The box covers the viewport in pixel coordinates, with y negated. For x 100, y 50, w 200, h
    // 100, point (100, 50) becomes (99.5, -49.5) in the box 100..300, -150..-50.
    projection_ = CMatrix::Scaling(1, -1, 1) * CMatrix::Translation(-0.5f, 0.5f, 0) *
                  CMatrix::OrthoOffCenter(float(x), float(x + w), -float(y + h), -float(y), 0, 1);
    LoadTransforms();
}

void CRenderDevice::SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale)
{
    // A vscale of 0 resets the view, whatever the other arguments are.
    if (vscale == 0) {
        view_ = CMatrix::Identity();
    } else {
        // Move the pivot (x, y) to the origin, scale, rotate by -rot, then move to pivot plus (dx,
        // dy). With rot 0 and scales 1 this is a plain shift by (dx, dy).
        view_ = CMatrix::Translation(-x, -y, 0) * CMatrix::Scaling(hscale, vscale, 1) * CMatrix::RotationZ(-rot) *
                CMatrix::Translation(x + dx, y + dy, 0);
    }
    if (IsInitiated()) {
        batch_.Flush();
        LoadTransforms();
    }
}

// ---- Snapshots ----
void CRenderDevice::Snapshot(const char* file, int format)
{
    // The format is compared as a number: a value outside the enumeration is refused, never used
    // as an index.
    const unsigned formatIndex = static_cast<unsigned>(format);
    // A null file name is refused as well.
    if (!IsInitiated() || !file || formatIndex > unsigned(ORB_IMAGE_TGA)) {
        return;
    }
    batch_.Flush();
    // Always the screen-settings size, read with a pitch of settings_.width pixels.
    std::vector<uint32_t> pixels(size_t(settings_.width) * size_t(settings_.height));
    if (!gpu_->ReadPixels(nullptr, 0, 0, settings_.width, settings_.height, pixels.data(), settings_.width)) {
        return;
    }
    // Indexed by the format number: 0 JPEG, 1 PNG, 2 BMP, 3 TGA.
    static const image::SaveFormat kFormats[] = {image::SaveFormat::Jpeg, image::SaveFormat::Png,
                                                 image::SaveFormat::Bmp, image::SaveFormat::Tga};
    std::vector<uint8_t> bytes;
    if (!image::EncodeImage(kFormats[formatIndex], pixels.data(), settings_.width, settings_.height, settings_.width,
                            &bytes)) {
        return;
    }
    // A file that cannot be opened is skipped without any report.
    if (std::FILE* out = std::fopen(file, "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
}

void CRenderDevice::CopyBackBufferTo(orbTexture* texture)
{
    auto* imp = static_cast<orbTextureImp*>(texture);
    if (!IsInitiated() || !imp || !imp->IsRenderTarget() || !imp->GpuTexture()) {
        return;
    }
    // 3D state is left before the copy.
    Leave3D();
    gpu_->CopyBackBufferTo(imp->GpuTexture(), imp->GetWidth(true), imp->GetHeight(true));
}

// ---- 3D hand-over ----
IRender2D* CRenderDevice::InitRender3D(IRender3D* renderer)
{
    renderer3D_ = renderer;
    // One CRender2D is kept; a later call only replaces the renderer and returns the same object.
    if (!render2D_) {
        render2D_ = std::make_unique<CRender2D>();
    }
    return render2D_.get();
}

void CRenderDevice::Begin3D()
{
    // Needs a 3D renderer, state blocks from Initiate or Reset, an initiated device, and not being
    // in 3D already.
    if (!renderer3D_ || in3D_ || !hasStateBlocks_ || !IsInitiated()) {
        return;
    }
    batch_.Flush();
    // The 2D state is saved and the 3D state applied; Leave3D does the reverse.
    gpu_->CaptureState(&stateBlock2D_);
    gpu_->ApplyState(stateBlock3D_);
    in3D_ = true;
}

void CRenderDevice::Leave3D()
{
    if (!render2D_ || !in3D_) {
        return;
    }
    gpu_->CaptureState(&stateBlock3D_);
    gpu_->ApplyState(stateBlock2D_);
    in3D_ = false;
}

// ---- Reset ----
void CRenderDevice::Reset()
{
    // 3D is left while the state blocks are still valid, before they are dropped below.
    Leave3D();
    targetKind_ = TargetKind::BackBuffer;
    swapTarget_ = nullptr;
    // Textures and swap chains hear of the loss before the reset; they are restored only after the
    // default states are in place.
    orbTextureImp::OnDeviceLost();
    orbSwapChainImp::OnDeviceLost();
    if (renderer3D_) {
        renderer3D_->InvalidateDeviceObjects();
    }
    hasStateBlocks_ = false;
    stateBlock2D_ = stateBlock3D_ = gpu::GlStateBlock();
    // A full-screen mode the display does not have falls back to a window rather than ending the
    // process; only a display whose current mode cannot be read at all ends it.
    if (!TestDisplayMode() && (settings_.windowed || !FallBackToWindowed())) {
        // The process ends here.
        std::exit(1);
    }
    const gpu::PresentSettings settings = MakePresentSettings();
    for (;;) {
        // Retries every 100 ms, pumping window messages, until the device is no longer lost and
        // the reset succeeds, with no limit on tries.
        if (gpu_->TestCooperativeLevel() != gpu::CooperativeLevel::Lost && gpu_->Reset(settings)) {
            if (windowChanged_) {
                // The window is restyled only after the reset succeeds.
                ApplyWindowStyle();
            }
            break;
        }
        platform::PumpWindowMessages(hwnd_);
        platform::SleepMs(100);
    }
    if (renderer3D_) {
        hasStateBlocks_ = true;
        renderer3D_->OnReset(settings_.width, settings_.height);
    }
    // The reset gives the back buffer its whole viewport again, so a clipping projection would no
    // longer match it: the projection follows the viewport.
    SetProjection(settings_.width, settings_.height);
    ApplyDefaultStates();
    orbTextureImp::OnDeviceReset();
    orbSwapChainImp::OnDeviceReset();
    // The flags are cleared last, so a failure above leaves the reset still pending.
    windowChanged_ = resetPending_ = false;
    CLog::Instance().WriteVerbose(diag::DeviceResetDone);
}

bool CRenderDevice::FallBackToWindowed()
{
    // The switch to windowed is kept in the settings and restyles the window after the reset.
    settings_.windowed = true;
    windowChanged_ = true;
    return TestDisplayMode();
}

// ---- CRender2D ----
HWND CRender2D::GetWindow()
{
    return CRenderDevice::Instance().Window();
}
void* CRender2D::GetDirect3D()
{
    // The address of the GPU device object is returned; GetDevice below returns its context.
    return &CRenderDevice::Instance().Gpu();
}
void* CRender2D::GetDevice()
{
    return CRenderDevice::Instance().Gpu().Context();
}
void CRender2D::Begin3D()
{
    CRenderDevice::Instance().Begin3D();
}

}  // namespace orb
