// Shared fixture of the graphics tests: an initiated engine with a small back buffer under the
// virtual display (windowless on the null GPU device in headless runs, where no pixel is drawn), pixel
// read-back of the back buffer and of render targets, and log access.
#pragma once

#include <orbanix/graph.h>
#include <orbanix/system.h>
#include <orbanix/texture.h>

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/log.h"
#include "graphics/render_device.h"
#include "graphics/texture_imp.h"
#include "support/message_box_recorder.h"

namespace orb::test {

constexpr int kScreenWidth = 160;
constexpr int kScreenHeight = 120;

class GraphicsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        logPath_ = ::testing::TempDir() + "orbanix_graphics_test.log";
        ASSERT_TRUE(Engine_Create(37));
        System_SetState(ORB_LOGFILE, logPath_.c_str());
        System_SetState(ORB_SCREEN_WIDTH, kScreenWidth);
        System_SetState(ORB_SCREEN_HEIGHT, kScreenHeight);
        ConfigureBeforeInitiate();
        ASSERT_TRUE(System_Initiate());
    }
    void TearDown() override { Engine_Release(); }
    virtual void ConfigureBeforeInitiate() {}

public:
    static CRenderDevice& Device() { return CRenderDevice::Instance(); }
    std::string Log() const { return ReadFileBytes(logPath_); }

    /// The whole back buffer, top row first.
    static std::vector<uint32_t> BackBuffer()
    {
        std::vector<uint32_t> pixels(size_t(Device().Width()) * Device().Height());
        Device().Gpu().ReadPixels(nullptr, 0, 0, Device().Width(), Device().Height(), pixels.data(), Device().Width());
        return pixels;
    }
    static uint32_t Pixel(int x, int y)
    {
        uint32_t pixel = 0;
        Device().Gpu().ReadPixels(nullptr, x, y, 1, 1, &pixel, 1);
        return pixel;
    }
    /// The back buffer's pixels have no alpha: compare colours only.
    static uint32_t Rgb(uint32_t pixel) { return pixel & 0x00FFFFFF; }
    /// Pixels in the box (x, y, w, h) whose colour is `rgb` (each channel within `tolerance`).
    static int CountColour(int x, int y, int w, int h, uint32_t rgb, int tolerance = 0)
    {
        int n = 0;
        const auto pixels = BackBuffer();
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) {
                const uint32_t p = pixels[size_t(j) * Device().Width() + i];
                bool near = true;
                for (int shift : {0, 8, 16}) {
                    const int d = int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF);
                    near = near && d <= tolerance && -d <= tolerance;
                }
                n += near;
            }
        }
        return n;
    }
    /// Pixels close to `rgb`: anti-aliased glyphs reach their colour only where they cover a pixel fully.
    static int CountNear(int x, int y, int w, int h, uint32_t rgb) { return CountColour(x, y, w, h, rgb, 90); }

    /// A texture whose texel (x, y) is Texel(x, y).
    static uint32_t Texel(int x, int y) { return 0xFF000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 0x55; }
    static orbTexture* PatternTexture(int width, int height)
    {
        orbTexture* texture = Texture_Create(width, height);
        if (!texture) return nullptr;
        unsigned* pixels = texture->Lock(false);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                pixels[y * texture->GetWidth(false) + x] = Texel(x, y);
            }
        }
        texture->Unlock();
        return texture;
    }
    /// A quad drawing the whole of `texture` 1:1 at (x, y).
    static orbQuad TexturedQuad(orbTexture* texture, float x, float y, unsigned color = 0xFFFFFFFF, int blend = 0)
    {
        const float w = float(texture->GetWidth(true)), h = float(texture->GetHeight(true));
        const float u = w / float(texture->GetWidth(false)), v = h / float(texture->GetHeight(false));
        orbQuad quad{};
        quad.v[0] = {x, y, 0.5f, color, 0, 0};
        quad.v[1] = {x + w, y, 0.5f, color, u, 0};
        quad.v[2] = {x + w, y + h, 0.5f, color, u, v};
        quad.v[3] = {x, y + h, 0.5f, color, 0, v};
        quad.tex = texture;
        quad.blend = blend;
        return quad;
    }

    std::string logPath_;
    MessageBoxRecorder boxes_;
};

}  // namespace orb::test
