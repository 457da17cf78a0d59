// Render device settings, window style and scene entry points. The graphics device itself is not
// created here yet: scenes succeed and draw nothing.
#include "graphics/render_device.h"

#include "core/engine.h"
#include "platform/window.h"

namespace orb {

CRenderDevice& CRenderDevice::Instance()
{
    static CRenderDevice device;
    return device;
}

bool CRenderDevice::Create()
{
    width_ = 640;
    height_ = 480;
    bpp_ = 32;
    windowed_ = true;
    vsync_ = false;
    zbuffer = false;
    linearFilter = false;
    resetPending_ = false;
    windowChanged_ = false;
    initiated_ = false;
    hwnd_ = nullptr;
    maxTextureWidth_ = 4096;
    maxTextureHeight_ = 4096;
    psLevel_ = PS_LEVEL_2_0;
    return true;
}

bool CRenderDevice::Initiate(HWND hwnd)
{
    hwnd_ = hwnd;
    ApplyWindowStyle();
    initiated_ = true;
    return true;
}

void CRenderDevice::Release()
{
    initiated_ = false;
    resetPending_ = false;
    windowChanged_ = false;
    hwnd_ = nullptr;
}

void CRenderDevice::ApplyWindowStyle()
{
    if (CEngine::Instance().IsHosted()) return;
    if (windowed_) {
        platform::ApplyWindowedStyle(hwnd_, width_, height_);
    } else {
        platform::ApplyFullscreenStyle(hwnd_, width_, height_);
    }
}

bool CRenderDevice::ChangesNeedReset() const
{
    return initiated_;
}

void CRenderDevice::SetWidth(int width)
{
    if (width <= 0 || width == width_) return;
    width_ = width;
    if (ChangesNeedReset() && !CEngine::Instance().IsHosted()) windowChanged_ = resetPending_ = true;
}

void CRenderDevice::SetHeight(int height)
{
    if (height <= 0 || height == height_) return;
    height_ = height;
    if (ChangesNeedReset() && !CEngine::Instance().IsHosted()) windowChanged_ = resetPending_ = true;
}

void CRenderDevice::SetBpp(int bpp)
{
    if ((bpp != 16 && bpp != 32) || bpp == bpp_) return;
    bpp_ = bpp;
    if (ChangesNeedReset()) resetPending_ = true;
}

void CRenderDevice::SetWindowed(bool windowed)
{
    if (windowed == windowed_) return;
    windowed_ = windowed;
    if (ChangesNeedReset()) windowChanged_ = resetPending_ = true;
}

void CRenderDevice::SetVSync(bool vsync)
{
    if (vsync == vsync_) return;
    vsync_ = vsync;
    if (ChangesNeedReset()) resetPending_ = true;
}

bool CRenderDevice::BeginScene()
{
    if (resetPending_) {
        if (windowChanged_) ApplyWindowStyle();
        resetPending_ = windowChanged_ = false;
    }
    return initiated_;
}

void CRenderDevice::EndScene()
{
}

void CRenderDevice::Clear(unsigned color)
{
    (void)color;
}

}  // namespace orb
