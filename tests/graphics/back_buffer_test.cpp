// Where the back buffer lives: straight in the window's framebuffer while the window shows it 1:1,
// off-screen when the window is another size or gone. Whatever the place, snapshots and read-backs
// give what the window shows, drawing lands on the same pixels, and the last frame survives a move.
#include "graphics_fixture.h"

#include "platform/image_codec.h"

#include <cstdio>

namespace orb::test {
namespace {

using BackBufferTest = GraphicsTest;

// Resizes the engine window and lets one frame pass, so that GL draws into the new size.
void ResizeWindow(int width, int height)
{
    SDL_SetWindowSize(CRenderDevice::Instance().Window(), width, height);
    SDL_PumpEvents();
    ASSERT_TRUE(Graph_BeginScene());
    Graph_EndScene();
}

// A scene that shows a mirrored or shifted picture at once: a texture drawn 1:1, a clipped clear,
// lines in both directions, a turned quad, a copy of the screen drawn back in a corner.
void DrawScene(orbTexture* pattern, orbTexture* copy)
{
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF102030);
    orbQuad quad = GraphicsTest::TexturedQuad(pattern, 3, 5);
    CRenderDevice::Instance().Batch().RenderQuad(quad, nullptr);
    Graph_SetClipping(100, 10, 30, 20);
    Graph_Clear(0xFFFFFF00);
    Graph_RenderLine(90, 15, 140, 25, 0xFF00FFFF, 0.5f);
    Graph_SetClipping(0, 0, 0, 0);
    Graph_RenderLine(20, 110, 20, 60, 0xFFFF00FF, 0.5f);
    Graph_RenderLine(30, 60, 30, 110, 0xFFFFFFFF, 0.5f);
    Graph_SetTransform(80, 80, 0, 0, 0.3f, 1, 1);
    Graph_RenderQuad(70, 70, 90, 90, 0xC0FF8000);
    Graph_SetTransform(0, 0, 0, 0, 0, 0, 0);
    Graph_GetRenderTarget(copy);
    orbQuad corner = GraphicsTest::TexturedQuad(copy, 120, 80);
    CRenderDevice::Instance().Batch().RenderQuad(corner, nullptr);
    Graph_EndScene();
}

std::vector<uint32_t> SnapshotPixels(const std::string& file)
{
    std::remove(file.c_str());
    Graph_Snapshot(file.c_str(), ORB_IMAGE_BMP);
    const std::string bytes = ReadFileBytes(file);
    std::remove(file.c_str());
    image::Image saved;
    if (!image::DecodeImage(bytes.data(), bytes.size(), false, &saved)) return {};
    return saved.pixels;
}

// The window's size and where the back buffer shows in it: `scale` times its size at (left, top).
struct WindowCase {
    const char* name;
    int windowWidth, windowHeight;
    int scale, left, top;
};

class SnapshotMatchesWindowTest : public GraphicsTest, public testing::WithParamInterface<WindowCase> {};

TEST_P(SnapshotMatchesWindowTest, BeforeAndAfterThePresent)
{
    const WindowCase& window = GetParam();
    const int scale = window.scale;
    ResizeWindow(window.windowWidth, window.windowHeight);
    EXPECT_EQ(Device().Gpu().IsBackBufferInWindow(), window.windowWidth == kScreenWidth);
    orbTexture* pattern = PatternTexture(16, 16);
    orbTexture* copy = Texture_CreateRenderTarget(32, 32);
    ASSERT_TRUE(pattern && copy);
    Device().Gpu().CaptureWindowPresents(true);
    DrawScene(pattern, copy);
    const std::string file = ::testing::TempDir() + "orbanix_back_buffer.bmp";
    const std::vector<uint32_t> after = SnapshotPixels(file);
    ASSERT_EQ(after.size(), size_t(kScreenWidth) * kScreenHeight);

    // Every back-buffer pixel shows as a scale x scale block of the window; bars around are black.
    int mismatches = 0;
    for (int y = 0; y < window.windowHeight && mismatches < 5; ++y) {
        for (int x = 0; x < window.windowWidth && mismatches < 5; ++x) {
            uint32_t shown = 0;
            ASSERT_TRUE(Device().Gpu().ReadPresentedPixels(x, y, &shown)) << x << "," << y;
            const int bx = (x - window.left) / scale, by = (y - window.top) / scale;
            const bool inside = x >= window.left && y >= window.top && bx < kScreenWidth && by < kScreenHeight;
            const uint32_t saved = inside ? after[size_t(by) * kScreenWidth + size_t(bx)] : 0;
            if (Rgb(shown) != Rgb(saved)) {
                ++mismatches;
                ADD_FAILURE() << "window (" << x << "," << y << ") shows " << std::hex << Rgb(shown)
                              << ", the snapshot has " << Rgb(saved);
            }
        }
    }
    // A snapshot taken in the next scene before anything is drawn still has the presented frame.
    ASSERT_TRUE(Graph_BeginScene());
    EXPECT_EQ(SnapshotPixels(file), after);
    Graph_EndScene();
    copy->Release();
    pattern->Release();
}

INSTANTIATE_TEST_SUITE_P(Windows, SnapshotMatchesWindowTest,
                         testing::Values(WindowCase{"same_size", kScreenWidth, kScreenHeight, 1, 0, 0},
                                         WindowCase{"twice_as_large", 2 * kScreenWidth, 2 * kScreenHeight, 2, 0, 0},
                                         WindowCase{"wider_with_bars", 2 * kScreenWidth + 81, 2 * kScreenHeight, 2, 40,
                                                    0}),
                         [](const testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

TEST_F(BackBufferTest, DrawsTheSamePixelsInTheWindowAndOffScreen)
{
    orbTexture* pattern = PatternTexture(16, 16);
    orbTexture* copy = Texture_CreateRenderTarget(32, 32);
    ASSERT_TRUE(pattern && copy);
    ASSERT_TRUE(Device().Gpu().IsBackBufferInWindow());
    DrawScene(pattern, copy);
    const std::vector<uint32_t> inWindow = BackBuffer();

    Device().Gpu().AllowBackBufferInWindow(false);
    EXPECT_FALSE(Device().Gpu().IsBackBufferInWindow());
    EXPECT_EQ(BackBuffer(), inWindow) << "the move off-screen keeps the picture";
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF000000);
    Graph_EndScene();
    DrawScene(pattern, copy);
    const std::vector<uint32_t> offScreen = BackBuffer();
    for (size_t i = 0; i < inWindow.size(); ++i) {
        ASSERT_EQ(Rgb(offScreen[i]), Rgb(inWindow[i]))
            << "pixel (" << i % kScreenWidth << "," << i / kScreenWidth << ")";
    }

    Device().Gpu().AllowBackBufferInWindow(true);
    EXPECT_TRUE(Device().Gpu().IsBackBufferInWindow());
    EXPECT_EQ(BackBuffer(), offScreen) << "the move into the window keeps the picture";
    copy->Release();
    pattern->Release();
}

// What moves the back buffer out of the window: the loop ending (the context goes to a hidden 1x1
// keeper window) or the window growing.
struct MoveCase {
    const char* name;
    void (*move)();
};

class BackBufferMoveTest : public GraphicsTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(BackBufferMoveTest, KeepsTheLastFrameAndDrawingGoesOn)
{
    ASSERT_TRUE(Device().Gpu().IsBackBufferInWindow());
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF000000);
    Graph_RenderQuad(10, 20, 40, 30, 0xFF80FF40);
    Graph_EndScene();
    const std::vector<uint32_t> shown = BackBuffer();
    GetParam().move();
    ASSERT_TRUE(Graph_BeginScene());
    EXPECT_FALSE(Device().Gpu().IsBackBufferInWindow());
    EXPECT_EQ(BackBuffer(), shown);
    Graph_RenderQuad(0, 0, 5, 5, 0xFFFFFFFF);
    Graph_EndScene();
    EXPECT_EQ(Rgb(Pixel(2, 2)), 0xFFFFFFu);
    EXPECT_EQ(Rgb(Pixel(20, 25)), 0x80FF40u);
}

INSTANTIATE_TEST_SUITE_P(Moves, BackBufferMoveTest,
                         testing::Values(MoveCase{"loop_ended", [] { CRenderDevice::Instance().DetachWindow(); }},
                                         MoveCase{"window_grew",
                                                  [] {
                                                      SDL_SetWindowSize(CRenderDevice::Instance().Window(),
                                                                        kScreenWidth + 40, kScreenHeight);
                                                      SDL_PumpEvents();
                                                  }}),
                         [](const testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orb::test
