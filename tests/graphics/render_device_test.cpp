// Render device: initiation and its log lines, display-mode test, scenes on the back buffer and on
// render targets, clipping, the view transform, snapshots in every format, copying the screen into
// a render target, and the reset path (settings changed after initiation, a lost device).
#include "graphics_fixture.h"

#include "platform/image_codec.h"

#include <cmath>
#include <cstdio>

namespace orb::test {
namespace {

using RenderDeviceTest = GraphicsTest;

// Fills the area the quad covers and reports the bounding box of pixels of `color`.
struct Box {
    // Drives the render device through the Graph_* calls on the fixture's 160x120 back buffer and
    // reads results back as pixels, viewports, texels, files and log text. BoxOf reduces a frame
    // to the bounding box of one colour, so clipping, transform, resize and reset tests compare a
    // single Box. Scenes go either to the back buffer or to a render target; the tests check that
    // target scenes present nothing, that locks read and write target contents, that clipping
    // persists across frames until a new target or a reset, and that the transform ends with its
    // scene. Snapshot, screen-copy, depth and full-screen mode tests use the same fixture, except
    // the last test, which creates its own engines.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool operator==(const Box& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
std::ostream& operator<<(std::ostream& os, const Box& b)
{
    return os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}
// Scans the back buffer row by row, where index i is x = i % width, y = i / width; with width 160,
// i = 330 is (10, 2). The start values 1 << 30 and -1 let the first match set all four edges, and
// a colour never found leaves them, which equals no real box.
Box BoxOf(uint32_t rgb)
{
    Box box;
    const std::vector<uint32_t> pixels = GraphicsTest::BackBuffer();
    const int width = CRenderDevice::Instance().Width();
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Alpha is masked off, so only the red, green and blue bytes must match.
        if ((pixels[i] & 0xFFFFFF) == rgb) {
            const int x = int(i % size_t(width)), y = int(i / size_t(width));
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

TEST_F(RenderDeviceTest, InitiationWritesItsLogLines)
{
    const std::string log = Log();
    EXPECT_NE(log.find("视频设备:"), std::string::npos);
    EXPECT_NE(log.find("最大纹理尺寸:"), std::string::npos);
    EXPECT_NE(log.find("显示模式:160x120x32(窗口)"), std::string::npos);
    EXPECT_NE(log.find("初始化视频设备成功."), std::string::npos);
    EXPECT_GE(System_GetState(ORB_MAX_TEXTURE_SIZE), 2048);
    EXPECT_EQ(System_GetState(ORB_PIXEL_SHADER), int(PS_2_A));
}

// The second clear is carried out before both queued quads instead of covering the red one, so
// red, green and the blue background all remain.
TEST_F(RenderDeviceTest, ClearBetweenQueuedQuadsComesFirst)
{
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF000000);
    Graph_RenderQuad(0, 0, 10, 10, 0xFFFF0000);
    Graph_Clear(0xFF0000FF);
    Graph_RenderQuad(20, 0, 30, 10, 0xFF00FF00);
    Graph_EndScene();
    EXPECT_EQ(Rgb(Pixel(5, 5)), 0xFF0000u);
    EXPECT_EQ(Rgb(Pixel(25, 5)), 0x00FF00u);
    EXPECT_EQ(Rgb(Pixel(50, 50)), 0x0000FFu);
}

TEST_F(RenderDeviceTest, RenderTargetScenesAndTheReturnToTheBackBuffer)
{
    orbTexture* plain = Texture_Create(8, 8);
    orbTexture* target = Texture_CreateRenderTarget(16, 8, false, true);
    ASSERT_TRUE(plain && target);
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF404040);
    Graph_EndScene();
    // A texture made without Texture_CreateRenderTarget cannot start a scene, and the device stays
    // on the back buffer.
    EXPECT_FALSE(Graph_BeginScene(plain)) << "an ordinary texture is refused";
    EXPECT_EQ(Device().Target(), nullptr);

    ASSERT_TRUE(Graph_BeginScene(target));
    EXPECT_EQ(Device().Target(), target);
    Graph_Clear(0xFF0000FF);
    // Quad x 0..8 fills texel columns 0..7 of the 16x8 target, so texel (7,7) is red and (8,7), at
    // index 7*16+8, keeps the blue clear.
    Graph_RenderQuad(0, 0, 8, 8, 0xFFFF0000);  // projection of the 16x8 target
    Graph_EndScene();
    EXPECT_EQ(Rgb(Pixel(0, 0)), 0x404040u) << "the texture scene presents nothing";

    unsigned* texels = target->Lock(true);
    ASSERT_NE(texels, nullptr);
    EXPECT_EQ(texels[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(texels[7 * 16 + 7] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(texels[7 * 16 + 8] & 0xFFFFFF, 0x0000FFu);
    target->Unlock();
    // The 1x1 locked area is texel (15,7); once drawn at (40,30) below it shows at pixel (55,37).
    unsigned* area = target->Lock(false, 15, 7, 1, 1);  // a written area goes back into the target
    ASSERT_NE(area, nullptr);
    area[0] = 0xFFFFFFFF;
    target->Unlock();

    ASSERT_TRUE(Graph_BeginScene());
    EXPECT_EQ(Device().Target(), nullptr);
    Device().Batch().RenderQuad(TexturedQuad(target, 40, 30), nullptr);
    Graph_RenderQuad(150, 110, 160, 120, 0xFF00FF00);  // screen projection is back
    Graph_EndScene();
    EXPECT_EQ(Rgb(Pixel(40, 30)), 0xFF0000u);
    // Pixel (48,37) is texel (8,7) of the target, the blue half.
    EXPECT_EQ(Rgb(Pixel(48, 37)), 0x0000FFu);
    EXPECT_EQ(Rgb(Pixel(55, 37)), 0xFFFFFFu);
    EXPECT_EQ(Rgb(Pixel(159, 119)), 0x00FF00u);
    plain->Release();
    target->Release();
}

// Releasing the target mid-scene drops it from the device; the clipping and EndScene that follow
// go to the back buffer, and the next scene draws at full screen, reaching pixel (159,119).
TEST_F(RenderDeviceTest, ReleasingTheCurrentTargetFallsBackToTheBackBuffer)
{
    orbTexture* target = Texture_CreateRenderTarget(16, 16);
    ASSERT_TRUE(Graph_BeginScene(target));
    Graph_RenderQuad(0, 0, 4, 4, 0xFFFFFFFF);
    target->Release();
    EXPECT_EQ(Device().Target(), nullptr);
    Graph_SetClipping(2, 2, 4, 4);
    Graph_EndScene();
    ASSERT_TRUE(Graph_BeginScene());
    Graph_SetClipping();
    Graph_Clear(0xFF000000);
    Graph_RenderQuad(150, 110, 160, 120, 0xFFFFFFFF);
    Graph_EndScene();
    EXPECT_EQ(Rgb(Pixel(159, 119)), 0xFFFFFFu);
}

TEST_F(RenderDeviceTest, ClippingCutsPersistsAcrossFramesAndResetsWithTheTarget)
{
    ASSERT_TRUE(Graph_BeginScene());
    // Clamped on the left and top only: -10 + 100 gives a right and bottom edge of 90, so the
    // viewport is 0,0 to 90x90 and the filled box ends at pixel 89.
    Graph_SetClipping(-10, -10, 100, 100);
    int x, y, w, h;
    Device().Gpu().GetViewport(&x, &y, &w, &h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 90, 90}));
    Graph_Clear(0xFF000000);
    Graph_RenderQuad(0, 0, 160, 120, 0xFFFFFFFF);
    Graph_EndScene();
    EXPECT_EQ(BoxOf(0xFFFFFF), (Box{0, 0, 89, 89}));

    ASSERT_TRUE(Graph_BeginScene());  // next frame: the clipping is still in force
    Graph_Clear(0xFF000000);
    Graph_RenderQuad(85, 85, 95, 95, 0xFFFFFFFF);  // screen coordinates keep their meaning
    Graph_EndScene();
    EXPECT_EQ(BoxOf(0xFFFFFF), (Box{85, 85, 89, 89}));

    ASSERT_TRUE(Graph_BeginScene());
    Graph_SetClipping();
    Graph_Clear(0xFF000000);              // a clear covers the viewport only
    // 150..200 by 100..150 is cut to the screen, 150..159 by 100..119, which is the box expected
    // at 332.
    Graph_SetClipping(150, 100, 50, 50);  // clamped to the screen
    Graph_RenderQuad(0, 0, 160, 120, 0xFFFFFFFF);
    Graph_EndScene();
    EXPECT_EQ(BoxOf(0xFFFFFF), (Box{150, 100, 159, 119}));

    orbTexture* target = Texture_CreateRenderTarget(32, 32);
    ASSERT_TRUE(Graph_BeginScene(target));
    Device().Gpu().GetViewport(&x, &y, &w, &h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 32, 32})) << "a new target resets it";
    Graph_EndScene();
    ASSERT_TRUE(Graph_BeginScene());
    // A zero-sized clip covers the whole screen, as the full 0..159 by 0..119 box shows.
    Graph_SetClipping(0, 0, 0, 0);
    Graph_Clear(0xFF000000);
    Graph_RenderQuad(0, 0, 160, 120, 0xFFFFFFFF);
    Graph_EndScene();
    EXPECT_EQ(BoxOf(0xFFFFFF), (Box{0, 0, 159, 119}));
    target->Release();
}

TEST_F(RenderDeviceTest, ViewTransformScalesRotatesAndMovesAboutItsCentre)
{
    struct Case {
        float x, y, dx, dy, rot, hscale, vscale;
        float qx1, qy1, qx2, qy2;  // quad drawn
        Box expected;
    };
    const float halfPi = 1.5707963f;
    const Case cases[] = {
        {50, 50, 10, 5, 0, 2, 2, 50, 50, 55, 55, Box{60, 55, 69, 64}},      // scaled about (50, 50), moved
        {50, 50, 0, 0, halfPi, 1, 1, 54, 50, 55, 51, Box{50, 45, 50, 45}},  // (4..5, 0..1) -> (0..1, -5..-4)
        {50, 50, 30, 30, 1.0f, 3, 0, 10, 10, 12, 12, Box{10, 10, 11, 11}},  // vscale 0: identity
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Graph_BeginScene());
        Graph_Clear(0xFF000000);
        // Order of arguments: centre x, y, move dx, dy, rotation in radians, horizontal and
        // vertical scale.
        Graph_SetTransform(c.x, c.y, c.dx, c.dy, c.rot, c.hscale, c.vscale);
        Graph_RenderQuad(c.qx1, c.qy1, c.qx2, c.qy2, 0xFFFFFFFF);
        Graph_EndScene();
        EXPECT_EQ(BoxOf(0xFFFFFF), c.expected) << "rot " << c.rot << " scale " << c.hscale;
    }
    ASSERT_TRUE(Graph_BeginScene());  // a new scene starts without transform
    Graph_Clear(0xFF000000);
    Graph_RenderQuad(10, 10, 12, 12, 0xFFFFFFFF);
    Graph_EndScene();
    EXPECT_EQ(BoxOf(0xFFFFFF), (Box{10, 10, 11, 11}));
}

// The parameter pairs an image format with the largest per-channel difference allowed on reading
// it back; JPEG, being lossy, gets 6 and the others must match exactly.
class SnapshotTest : public GraphicsTest, public testing::WithParamInterface<std::pair<ORB_IMAGE_FORMAT, int>> {};

TEST_P(SnapshotTest, SavesTheBackBufferEvenDuringATextureScene)
{
    const std::string file = ::testing::TempDir() + "orbanix_snapshot_" + std::to_string(int(GetParam().first));
    // Removed first, so the decode cannot read a file left by an earlier run.
    std::remove(file.c_str());
    orbTexture* target = Texture_CreateRenderTarget(16, 16);
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF203040);
    Graph_RenderQuad(10, 10, 60, 40, 0xFFF0E0D0);
    Graph_EndScene();
    ASSERT_TRUE(Graph_BeginScene(target));
    Graph_Clear(0xFFFF0000);
    // Taken while the red target scene is current, yet the file must show the back-buffer frame
    // from the previous scene.
    Graph_Snapshot(file.c_str(), GetParam().first);
    Graph_EndScene();

    const std::string bytes = ReadFileBytes(file);
    image::Image saved;
    ASSERT_TRUE(image::DecodeImage(bytes.data(), bytes.size(), false, &saved));
    ASSERT_EQ(saved.width, kScreenWidth);
    ASSERT_EQ(saved.height, kScreenHeight);
    const int tolerance = GetParam().second;
    // Compares red, green and blue separately and ignores the top byte.
    auto near = [&](uint32_t got, uint32_t want) {
        for (int shift = 0; shift < 24; shift += 8) {
            if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance) return false;
        }
        return true;
    };
    EXPECT_TRUE(near(saved.pixels[0], 0x203040)) << std::hex << saved.pixels[0];
    // Index 20 * width + 30 is pixel (30,20), inside the quad 10..60 by 10..40.
    EXPECT_TRUE(near(saved.pixels[20 * kScreenWidth + 30], 0xF0E0D0))
        << std::hex << saved.pixels[20 * kScreenWidth + 30];
    EXPECT_TRUE(near(saved.pixels[(kScreenHeight - 1) * kScreenWidth + kScreenWidth - 1], 0x203040));
    target->Release();
    std::remove(file.c_str());
}

INSTANTIATE_TEST_SUITE_P(Formats, SnapshotTest,
                         testing::Values(std::make_pair(ORB_IMAGE_JPG, 6), std::make_pair(ORB_IMAGE_PNG, 0),
                                         std::make_pair(ORB_IMAGE_BMP, 0), std::make_pair(ORB_IMAGE_TGA, 0)));

TEST_F(RenderDeviceTest, SnapshotWithAFormatOutsideTheFourWritesNothing)
{
    // Values just past the four formats, a negative one and a large one, all passed through the
    // enum cast.
    for (int format : {4, 7, -1, 1 << 20}) {
        const std::string file = ::testing::TempDir() + "orbanix_snapshot_bad_" + std::to_string(format);
        std::remove(file.c_str());
        Graph_Snapshot(file.c_str(), static_cast<ORB_IMAGE_FORMAT>(format));
        EXPECT_EQ(std::fopen(file.c_str(), "rb"), nullptr) << "format " << format;
    }
}

// The window goes when the loop ends, the device only at Engine_Release: in between, targets,
// locks, new textures and the back buffer keep their pictures.
bool ClearTargetThenBackBuffer(orbTexture* target)
{
    // The result of BeginScene is not checked here; the test checks the texels the clear left.
    Graph_BeginScene(target);
    Graph_Clear(0xFF336699);
    Graph_EndScene();
    Graph_BeginScene();
    Graph_Clear(0xFF112233);
    Graph_EndScene();
    return true;
}
// A global, because the frame function set through ORB_FRAMEFUNC takes no arguments.
orbTexture* gLoopTarget = nullptr;
// Always returns true; the test expects System_Start to come back after the loop.
bool ClearLoopTargetFrame()
{
    return ClearTargetThenBackBuffer(gLoopTarget);
}

TEST_F(RenderDeviceTest, GpuObjectsWorkBetweenTheEndOfTheLoopAndEngineRelease)
{
    gLoopTarget = Texture_CreateRenderTarget(8, 8, false, true);
    ASSERT_NE(gLoopTarget, nullptr);
    System_SetState(ORB_FRAMEFUNC, ClearLoopTargetFrame);
    ASSERT_TRUE(System_Start());
    // After the loop the window is gone, while the next lines still lock the target, create a
    // texture and present a scene.
    EXPECT_EQ(System_GetState(ORB_HWND), nullptr);

    unsigned* pixels = gLoopTarget->Lock(true);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0] & 0x00FFFFFF, 0x336699u);
    // Index 63 is the last texel of the 8x8 target.
    EXPECT_EQ(pixels[63] & 0x00FFFFFF, 0x336699u);
    gLoopTarget->Unlock();
    EXPECT_EQ(Rgb(Pixel(5, 5)), 0x112233u);

    orbTexture* fresh = PatternTexture(4, 4);
    ASSERT_NE(fresh, nullptr);
    unsigned* texels = fresh->Lock(true);
    ASSERT_NE(texels, nullptr);
    // Row-major: index width + 2 is texel (2,1) of the pattern.
    EXPECT_EQ(texels[fresh->GetWidth(false) + 2], Texel(2, 1));
    fresh->Unlock();
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF445566);
    Graph_EndScene();
    EXPECT_EQ(Rgb(Pixel(0, 0)), 0x445566u);
    fresh->Release();
    gLoopTarget->Release();
    gLoopTarget = nullptr;
}

TEST_F(RenderDeviceTest, GetRenderTargetCopiesThePictureAreaOfTheScreen)
{
    orbTexture* target = Texture_CreateRenderTarget(20, 10, false, true);
    orbTexture* plain = Texture_Create(20, 10);
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF00FF00);
    Graph_RenderQuad(0, 0, 5, 5, 0xFFFF0000);
    Device().Flush();
    // Only what is drawn before the copy reaches it: the flush at 481 put the red quad into the
    // back buffer, this blue one waits in the batch.
    Graph_RenderQuad(5, 0, 10, 5, 0xFF0000FF);  // still queued: not in the copy
    Graph_GetRenderTarget(target);
    Graph_GetRenderTarget(plain);  // not a render target: nothing happens
    Graph_GetRenderTarget(nullptr);
    Graph_EndScene();
    unsigned* texels = target->Lock(true);
    ASSERT_NE(texels, nullptr);
    // The copy starts at the screen's top left: texel 0 is red, texel 6 lies past the red 0..5 and
    // shows the green clear rather than the queued blue, and the last texel (19,9) is green.
    EXPECT_EQ(texels[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(texels[6] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(texels[9 * 20 + 19] & 0xFFFFFF, 0x00FF00u);
    target->Unlock();
    target->Release();
    plain->Release();
}

TEST_F(RenderDeviceTest, SettingChangesAfterInitiationResetOnceAtTheNextScene)
{
    orbTexture* keeps = Texture_CreateRenderTarget(8, 8, false, true);
    orbTexture* loses = Texture_CreateRenderTarget(8, 8, false, false);
    ASSERT_TRUE(Graph_BeginScene(keeps));
    Graph_Clear(0xFF123456);
    Graph_EndScene();
    // Created with a last argument of false, this target has no system-memory copy, so locking it
    // gives nullptr.
    EXPECT_EQ(loses->Lock(true), nullptr) << "no lock without a system-memory copy";

    System_SetState(ORB_VSYNC, true);
    EXPECT_TRUE(Device().IsResetPending());
    // The reset runs at this first BeginScene after the vsync change; the second scene must not
    // reset again, which the log search at 515 checks.
    ASSERT_TRUE(Graph_BeginScene());
    Graph_EndScene();
    ASSERT_TRUE(Graph_BeginScene());
    Graph_EndScene();
    const std::string log = Log();
    const size_t first = log.find("重置视频设备成功.");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("重置视频设备成功.", first + 1), std::string::npos) << "exactly one reset";
    EXPECT_FALSE(Device().IsResetPending());

    unsigned* texels = keeps->Lock(true);
    ASSERT_NE(texels, nullptr);
    EXPECT_EQ(texels[0] & 0xFFFFFF, 0x123456u) << "a lockable target keeps its picture through the reset";
    keeps->Unlock();
    keeps->Release();
    loses->Release();
}

TEST_F(RenderDeviceTest, AResetEndsClippingWithViewportAndProjectionTogether)
{
    ASSERT_TRUE(Graph_BeginScene());
    Graph_SetClipping(40, 40, 20, 20);
    Graph_EndScene();
    System_SetState(ORB_VSYNC, true);
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF000000);
    Graph_RenderQuad(100, 100, 110, 110, 0xFFFFFFFF);
    Graph_EndScene();
    // The quad lies outside the old 40..60 clip yet covers exactly 100..109, so the reset restored
    // the full viewport and a projection that matches it.
    EXPECT_EQ(BoxOf(0xFFFFFF), (Box{100, 100, 109, 109}));
}

TEST_F(RenderDeviceTest, LostDeviceIsResetAtTheNextSceneAndDrawingGoesOn)
{
    orbTexture* texture = PatternTexture(4, 4);
    Device().Gpu().MarkLost();
    ASSERT_TRUE(Graph_BeginScene());
    // BeginScene has already reset the device that MarkLost flagged.
    EXPECT_EQ(Device().Gpu().TestCooperativeLevel(), gpu::CooperativeLevel::Ok);
    Graph_Clear(0xFF000000);
    Device().Batch().RenderQuad(TexturedQuad(texture, 2, 2), nullptr);
    Graph_EndScene();
    // The pattern drawn at (2,2) puts texel (1,2) at pixel (3,4).
    EXPECT_EQ(Rgb(Pixel(3, 4)), Rgb(Texel(1, 2))) << "ordinary textures survive the loss";
    EXPECT_NE(Log().find("重置视频设备成功."), std::string::npos);
    texture->Release();
}

TEST_F(RenderDeviceTest, NewWidthResizesTheBackBufferAndTheProjectionFollows)
{
    System_SetState(ORB_SCREEN_WIDTH, 200);
    EXPECT_TRUE(Device().IsWindowChanged());
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF000000);
    // With a 160-wide projection this quad would land off screen; the box 190..199 shows the
    // projection follows the new 200 width.
    Graph_RenderQuad(190, 110, 200, 120, 0xFFFFFFFF);
    Graph_EndScene();
    EXPECT_EQ(Device().Gpu().BackBufferWidth(), 200);
    EXPECT_EQ(BoxOf(0xFFFFFF), (Box{190, 110, 199, 119}));
    int width = 0, height = 0;
    SDL_GetWindowSize(Device().Window(), &width, &height);
    EXPECT_EQ(width, 200);
}

TEST_F(RenderDeviceTest, FullScreenWithoutAMatchingModeFallsBackToAWindowAtTheReset)
{
    System_SetState(ORB_FULLSCREEN, true);  // the virtual display has no 160x120 mode
    ASSERT_TRUE(Graph_BeginScene());
    Graph_EndScene();
    // The full-screen request is dropped at the reset and the state reads back as windowed.
    EXPECT_FALSE(System_GetState(ORB_FULLSCREEN));
    EXPECT_NE(Log().find("显示模式:160x120x32(全屏)测试失败."), std::string::npos);
    EXPECT_NE(Log().find("重置视频设备成功."), std::string::npos);
}

class DepthBufferTest : public GraphicsTest {
protected:
    // The depth buffer must be requested before initiation.
    void ConfigureBeforeInitiate() override { System_SetState(ORB_ZBUFFER, true); }
};

TEST_F(DepthBufferTest, NearerQuadsWrittenWithDepthHideFartherOnesOnScreenAndInTargets)
{
    orbTexture* target = Texture_CreateRenderTarget(32, 32, true, true);
    ASSERT_NE(target, nullptr);
    // The same two quads are drawn first into the back buffer (nullptr) and then into the target.
    for (orbTexture* scene : {static_cast<orbTexture*>(nullptr), target}) {
        ASSERT_TRUE(Graph_BeginScene(scene));
        Graph_Clear(0xFF000000);                             // also clears depth to 1.0
        Graph_RenderQuad(0, 0, 20, 20, 0xFFFF0000, 0.2f);    // near, written with depth
        Graph_RenderQuad(10, 10, 30, 30, 0xFF00FF00, 0.8f);  // far: hidden where they overlap
        Graph_EndScene();
    }
    // In the 10..20 overlap the near red wins; at (25,25) only the far green covers.
    EXPECT_EQ(Rgb(Pixel(15, 15)), 0xFF0000u);
    EXPECT_EQ(Rgb(Pixel(25, 25)), 0x00FF00u);
    unsigned* texels = target->Lock(true);
    ASSERT_NE(texels, nullptr);
    EXPECT_EQ(texels[15 * 32 + 15] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(texels[25 * 32 + 25] & 0xFFFFFF, 0x00FF00u);
    target->Unlock();
    target->Release();
}

TEST(RenderDeviceFullScreen, ModeTestPicksTheListedFormatOrFails)
{
    // The virtual display lists exactly one mode, its own size, under the X8R8G8B8 format.
    const std::string logPath = ::testing::TempDir() + "orbanix_fullscreen_test.log";
    MessageBoxRecorder boxes;
    // Each pass creates and releases its own engine; only the desktop's own size is a listed mode,
    // so 320x200 must make System_Initiate fail.
    for (bool matching : {false, true}) {
        ASSERT_TRUE(Engine_Create(37));
        platform::DisplayMode desktop;
        ASSERT_TRUE(platform::GetDesktopMode(&desktop));
        System_SetState(ORB_LOGFILE, logPath.c_str());
        System_SetState(ORB_FULLSCREEN, true);
        System_SetState(ORB_SCREEN_WIDTH, matching ? desktop.width : 320);
        System_SetState(ORB_SCREEN_HEIGHT, matching ? desktop.height : 200);
        EXPECT_EQ(System_Initiate(), matching);
        const std::string log = ReadFileBytes(logPath);
        if (matching) {
            EXPECT_NE(log.find("(全屏)"), std::string::npos);
            EXPECT_EQ(log.find("测试失败"), std::string::npos);
        } else {
            EXPECT_NE(log.find("显示模式:320x200x32(全屏)测试失败."), std::string::npos);
        }
        Engine_Release();
    }
}

}  // namespace
}  // namespace orb::test
