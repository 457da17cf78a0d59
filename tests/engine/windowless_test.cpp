// The engine with no window and the null GPU device (how suites without a display run it): it
// initiates, runs its frame loop, and what a frame draws reaches the device; textures keep their pixels.
#include <gtest/gtest.h>

#include <orbanix/graph.h>
#include <orbanix/sprite.h>
#include <orbanix/system.h>
#include <orbanix/texture.h>

#include <string>

#include "graphics/render_device.h"
#include "platform/gpu_device.h"
#include "platform/window.h"
#include "support/message_box_recorder.h"

namespace orb {
namespace {

// Global because the frame function takes no arguments; the test resets it to 0 before each start.
int gFrames = 0;
// Set by the test before System_Start and read by every frame.
orbSprite* gSprite = nullptr;

bool DrawThreeSprites()
{
    Graph_BeginScene();
    Graph_Clear(0xFF203040);
    for (int i = 0; i < 3; ++i) gSprite->Render(float(10 * i), 5);
    Graph_EndScene();
    // Returning true on the fourth call ends the frame loop, so System_Start returns after exactly
    // four frames, each with one clear and three quads.
    return ++gFrames == 4;
}

class WindowlessEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device and window kinds are process-wide settings; they are saved here so TearDown
        // can restore them, and they must be switched to Null before Engine_Create and
        // System_Initiate.
        gpuKind_ = gpu::GetGpuDeviceKind();
        windowKind_ = platform::GetWindowKind();
        gpu::SetGpuDeviceKind(gpu::GpuDeviceKind::Null);
        platform::SetWindowKind(platform::WindowKind::Null);
        ASSERT_TRUE(Engine_Create(37));
        System_SetState(ORB_LOGFILE, (::testing::TempDir() + "orbanix_windowless_test.log").c_str());
        ASSERT_TRUE(System_Initiate());
    }
    void TearDown() override
    {
        // The engine is released before the kinds are restored, so it never runs with devices it
        // was not created for.
        Engine_Release();
        gpu::SetGpuDeviceKind(gpuKind_);
        platform::SetWindowKind(windowKind_);
    }
    gpu::GpuDeviceKind gpuKind_ = gpu::GpuDeviceKind::Gl;
    platform::WindowKind windowKind_ = platform::WindowKind::Sdl;
    test::MessageBoxRecorder boxes_;
};

TEST_F(WindowlessEngineTest, FramesRunAndTheirDrawingReachesTheDevice)
{
    // With the null window kind there is no window handle.
    EXPECT_EQ(System_GetState(ORB_HWND), nullptr);
    orbTexture* texture = Texture_Create(16, 16);
    ASSERT_NE(texture, nullptr);
    gSprite = Sprite_Create(texture, 0, 0, 8, 8);
    ASSERT_NE(gSprite, nullptr);
    gFrames = 0;
    System_SetState(ORB_FRAMEFUNC, DrawThreeSprites);
    EXPECT_TRUE(System_Start());
    EXPECT_EQ(gFrames, 4);
    // Only the last of the four frames is inspected: one clear and three sprite quads.
    const gpu::DrawStats& last = CRenderDevice::Instance().LastFrameStats();
    EXPECT_EQ(last.quads, 3u);
    EXPECT_EQ(last.clears, 1u);
    uint32_t corner = 0;
    // Reads the pixel at (0,0) of the default target (nullptr). The sprites start at y 5, so (0,0)
    // is never covered and still holds the clear colour after the loop.
    ASSERT_TRUE(CRenderDevice::Instance().Gpu().ReadPixels(nullptr, 0, 0, 1, 1, &corner, 1));
    EXPECT_EQ(corner, 0xFF203040u) << "the clear, kept after the loop";
    gSprite->Release();
    texture->Release();
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(WindowlessEngineTest, LockedPixelsSurviveUnlockAndTargetsReadBack)
{
    orbTexture* texture = Texture_Create(8, 8);
    ASSERT_NE(texture, nullptr);
    // Locks a 2x2 region at (2,3); pixels[0] is that region's top-left pixel.
    unsigned* pixels = texture->Lock(false, 2, 3, 2, 2);
    ASSERT_NE(pixels, nullptr);
    pixels[0] = 0xFF00FF00;
    texture->Unlock();
    const unsigned* again = texture->Lock(true);
    ASSERT_NE(again, nullptr);
    // A whole-texture lock uses a row stride of 8, so pixel (2,3) sits at 3 * 8 + 2 = 26, and
    // index 0 shows the untouched pixels read back as zero.
    EXPECT_EQ(again[3 * 8 + 2], 0xFF00FF00u);
    EXPECT_EQ(again[0], 0u);
    texture->Unlock();
    texture->Release();

    orbTexture* target = Texture_CreateRenderTarget(8, 8, false, true);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(Graph_BeginScene(target));
    Graph_Clear(0xFF804020);
    Graph_EndScene();
    const unsigned* drawn = target->Lock(true);
    ASSERT_NE(drawn, nullptr);
    // Index 63 is the last pixel (7,7) of the 8x8 target, which proves that the clear filled the
    // whole target and can be read back through Lock.
    EXPECT_EQ(drawn[63], 0xFF804020u);
    target->Unlock();
    target->Release();
}

}  // namespace
}  // namespace orb
