// Swap chains: creation, scenes and presents through the render device, the device-loss pair and the
// SwapChain_Create export.
#include "graphics/swap_chain_imp.h"

#include "core/engine_status.h"
#include "core/export_guard.h"
#include "graphics/render_device.h"

#include <algorithm>
#include <vector>

namespace orb {

namespace {

gpu::IGpuDevice& Gpu()
{
    return CRenderDevice::Instance().Gpu();
}

std::vector<orbSwapChainImp*>& SwapChains()
{
    // Holds every live swap chain: each is added once its back buffer exists and removed in the
    // destructor. Device loss and reset walk this list.
    static std::vector<orbSwapChainImp*> list;
    return list;
}

}  // namespace

orbSwapChainImp* orbSwapChainImp::Create(HWND hwnd, int width, int height)
{
    // Windows the GPU device cannot present into are refused before any texture is made.
    if (!gpu::CanPresentInto(hwnd)) {
        return nullptr;
    }
    auto* swapChain = new orbSwapChainImp;
    swapChain->hwnd_ = hwnd;
    // The window id is kept alongside the handle; IsUsable checks both against the live window
    // before any present.
    swapChain->windowId_ = gpu::WindowId(hwnd);
    swapChain->width_ = width;
    swapChain->height_ = height;
    // Both rectangles start as the full back buffer, stored as left, top, right, bottom.
    const int rect[4] = {0, 0, width, height};
    std::copy(rect, rect + 4, swapChain->destRect_);
    std::copy(rect, rect + 4, swapChain->srcRect_);
    // If the back buffer cannot be made, the new object is released before it is listed, so the
    // list never holds a swap chain that failed at creation.
    if (!swapChain->CreateBackBuffer()) {
        swapChain->Release();
        return nullptr;
    }
    SwapChains().push_back(swapChain);
    return swapChain;
}

bool orbSwapChainImp::CreateBackBuffer()
{
    backBuffer_ = Gpu().CreateTexture(width_, height_, gpu::PixelFormat::Xrgb8, true, true);
    if (backBuffer_) {
        // The back buffer starts filled with opaque black, alpha FF.
        Gpu().FillRenderTarget(backBuffer_.get(), 0xFF000000);
    }
    return backBuffer_ != nullptr;
}

orbSwapChainImp::~orbSwapChainImp()
{
    auto& list = SwapChains();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    CRenderDevice::Instance().ForgetSwapChain(this);
    if (backBuffer_) {
        Gpu().DestroyTexture(backBuffer_.get());
    }
}

bool orbSwapChainImp::IsUsable() const
{
    // A swap chain is usable only with a back buffer that has a framebuffer and belongs to the
    // current device, and with its window still alive. After a failed reset the back buffer is
    // null and Present does nothing.
    return backBuffer_ && backBuffer_->framebuffer && Gpu().OwnsTexture(backBuffer_.get()) &&
           gpu::WindowAlive(hwnd_, windowId_);
}

bool orbSwapChainImp::BeginScene(uint32_t color)
{
    return GuardExport("orbSwapChain::BeginScene", [&] {
        CRenderDevice& device = CRenderDevice::Instance();
        if (!device.BeginSwapChainScene(this)) {
            return false;
        }
        device.Clear(color);
        return true;
    });
}

void orbSwapChainImp::Present(int x, int y, int w, int h)
{
    GuardExport("orbSwapChain::Present", [&] {
        CRenderDevice& device = CRenderDevice::Instance();
        // Presenting the current scene ends it first, so what the batch queued is drawn into the
        // back buffer before that buffer is copied.
        if (device.SwapTarget() == this) {
            device.EndSwapChainScene();
        }
        if (!IsUsable()) {
            return;
        }
        // The source never reaches beyond the back buffer: a larger rectangle is cut to it.
        if (w > 0 && h > 0) {
            w = std::min(w, width_);
            h = std::min(h, height_);
        } else {
            x = y = 0;
            w = width_;
            h = height_;
        }
        const int dest[4] = {x, y, x + w, y + h}, src[4] = {0, 0, w, h};
        std::copy(dest, dest + 4, destRect_);
        std::copy(src, src + 4, srcRect_);
        Gpu().PresentTextureInto(backBuffer_.get(), hwnd_, 0, 0, w, h, x, y);
    });
}

// ---- Device loss ----
void orbSwapChainImp::OnDeviceLost()
{
    // Back buffers are destroyed and nulled on loss, which leaves each swap chain inert until
    // OnDeviceReset makes them again.
    for (orbSwapChainImp* swapChain : SwapChains()) {
        if (swapChain->backBuffer_) {
            Gpu().DestroyTexture(swapChain->backBuffer_.get());
            swapChain->backBuffer_.reset();
        }
    }
}

void orbSwapChainImp::OnDeviceReset()
{
    for (orbSwapChainImp* swapChain : SwapChains()) {
        swapChain->CreateBackBuffer();  // a failure leaves the swap chain inert
    }
}

// ---- Export ----
orbSwapChain* SwapChain_Create(HWND hwnd, int w, int h)
{
    return GuardExport("SwapChain_Create", [&]() -> orbSwapChain* {
        if (!IsEngineInitiated()) {
            return nullptr;
        }
        const CRenderDevice& device = CRenderDevice::Instance();
        // A width or height below 1 takes the device's current size.
        return orbSwapChainImp::Create(hwnd, w < 1 ? device.Width() : w, h < 1 ? device.Height() : h);
    });
}

}  // namespace orb
