// Render device: the one object that owns the engine window's graphics device, its settings (size,
// colour depth, windowed, vertical sync, depth buffer) and scenes. Settings changed after initiation
// are applied by a reset at the next scene.
#pragma once

#include <orbanix/wintypes.h>

namespace orb {

/// Highest pixel shader version a device runs (ORB_PIXEL_SHADER).
enum PixelShaderLevel { PS_LEVEL_NONE = 0, PS_LEVEL_1_1, PS_LEVEL_1_2, PS_LEVEL_1_3, PS_LEVEL_1_4,
                        PS_LEVEL_2_0, PS_LEVEL_2_A, PS_LEVEL_2_B };

class CRenderDevice {
public:
    static CRenderDevice& Instance();

    /// Sets the initial settings and reads the device capabilities. False when no device exists.
    bool Create();
    /// Creates the device for `hwnd` and gives the window its style and size.
    bool Initiate(HWND hwnd);
    /// Releases the device; the settings stay.
    void Release();

    // --- settings (each ignores a value equal to the current one) ---
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBpp(int bpp);
    void SetWindowed(bool windowed);
    void SetVSync(bool vsync);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Bpp() const { return bpp_; }
    bool IsWindowed() const { return windowed_; }
    bool IsVSync() const { return vsync_; }
    bool IsResetPending() const { return resetPending_; }
    bool IsWindowChanged() const { return windowChanged_; }
    bool IsInitiated() const { return initiated_; }
    HWND Window() const { return hwnd_; }
    int MaxTextureWidth() const { return maxTextureWidth_; }
    int MaxTextureHeight() const { return maxTextureHeight_; }
    int PixelShaderLevel() const { return psLevel_; }

    /// Depth buffer (ORB_ZBUFFER): written directly, nothing is scheduled.
    bool zbuffer = false;
    /// Force linear filtering for every quad (ORB_LINEAR_FILTER).
    bool linearFilter = false;

    // --- scenes ---
    bool BeginScene();
    void EndScene();
    void Clear(unsigned color);

private:
    CRenderDevice() = default;
    void ApplyWindowStyle();
    // Whether a settings change must wait for a reset (after initiation of our own window).
    bool ChangesNeedReset() const;

    int width_ = 640;
    int height_ = 480;
    int bpp_ = 32;
    bool windowed_ = true;
    bool vsync_ = false;
    bool resetPending_ = false;
    bool windowChanged_ = false;
    bool initiated_ = false;
    HWND hwnd_ = nullptr;
    int maxTextureWidth_ = 0;
    int maxTextureHeight_ = 0;
    int psLevel_ = PS_LEVEL_NONE;
};

}  // namespace orb
