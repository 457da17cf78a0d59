// orbSwapChainImp: an extra presentation target. Its back buffer is a render target of the device
// (with depth when ORB_ZBUFFER is on) that scenes draw into and Present shows in the game's window.
// The swap chain remembers its window's SDL id: once that window is gone (or the engine released),
// the swap chain is inert. Every live swap chain is listed in creation order for device resets.
#pragma once

#include "platform/gpu_device.h"

#include <orbanix/shader.h>

#include <memory>

namespace orb {

class orbSwapChainImp final : public orbSwapChain {
public:
    /// Null when the window cannot take the device's drawing or the back buffer cannot be made.
    static orbSwapChainImp* Create(HWND hwnd, int width, int height);
    ~orbSwapChainImp() override;

    bool BeginScene(uint32_t color) override;
    void Present(int x, int y, int w, int h) override;

    gpu::Texture* BackBuffer() const { return backBuffer_.get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// False once the window is gone or the device that made the back buffer is.
    bool IsUsable() const;

    /// Device loss: every swap chain releases its back buffer; after the reset it gets a new one.
    static void OnDeviceLost();
    static void OnDeviceReset();

private:
    orbSwapChainImp() = default;
    bool CreateBackBuffer();

    std::unique_ptr<gpu::Texture> backBuffer_;
    HWND hwnd_ = nullptr;
    unsigned windowId_ = 0;
    int width_ = 0, height_ = 0;
    // The rectangles of the last Present (left, top, right, bottom).
    int destRect_[4] = {}, srcRect_[4] = {};
};

}  // namespace orb
