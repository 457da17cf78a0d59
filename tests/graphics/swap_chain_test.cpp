// Swap chains: scenes drawn into a second window of the game, kept apart from the device's own back
// buffer, presented whole or in part, surviving resets, inert once their window or the engine is gone.
#include "graphics_fixture.h"

#include <orbanix/shader.h>

#include "graphics/swap_chain_imp.h"

namespace orb::test {
namespace {

constexpr int kWindowWidth = 100, kWindowHeight = 80;

class SwapChainTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        window_ = SDL_CreateWindow("second", 0, 0, kWindowWidth, kWindowHeight, SDL_WINDOW_OPENGL);
        ASSERT_TRUE(window_) << SDL_GetError();
        Device().Gpu().CapturePresents(true);
    }
    void TearDown() override
    {
        if (window_) SDL_DestroyWindow(window_);
        GraphicsTest::TearDown();
    }
    static uint32_t SwapPixel(orbSwapChain* swapChain, int x, int y)
    {
        uint32_t pixel = 0;
        Device().Gpu().ReadPixels(static_cast<orbSwapChainImp*>(swapChain)->BackBuffer(), x, y, 1, 1, &pixel, 1);
        return Rgb(pixel);
    }
    static uint32_t WindowPixel(int x, int y)
    {
        uint32_t pixel = 0;
        EXPECT_TRUE(Device().Gpu().ReadPresentedPixels(x, y, &pixel));
        return Rgb(pixel);
    }
    /// A blue swap-chain scene with a red 10x10 square at (10, 10).
    static void DrawScene(orbSwapChain* swapChain)
    {
        ASSERT_TRUE(swapChain->BeginScene(0xFF0000FF));
        Graph_RenderQuad(10, 10, 20, 20, 0xFFFF0000);
    }

    SDL_Window* window_ = nullptr;
};

TEST_F(SwapChainTest, CreationNeedsAnOpenGlWindow)
{
    SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, 50, 50, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(SwapChain_Create(plain, 10, 10));
    EXPECT_FALSE(SwapChain_Create(nullptr, 10, 10));
    SDL_DestroyWindow(plain);
    EXPECT_TRUE(boxes_.Boxes().empty()) << "refusals are silent";

    orbSwapChain* screenSized = SwapChain_Create(window_, 0, 0);
    ASSERT_TRUE(screenSized);
    EXPECT_EQ(static_cast<orbSwapChainImp*>(screenSized)->Width(), kScreenWidth);
    EXPECT_EQ(static_cast<orbSwapChainImp*>(screenSized)->Height(), kScreenHeight);
    EXPECT_EQ(screenSized->refCount, 1);
    screenSized->Release();
}

TEST_F(SwapChainTest, SceneIsClearedDrawnAndPresentedIntoTheWindow)
{
    orbSwapChain* swapChain = SwapChain_Create(window_, 64, 48);
    ASSERT_TRUE(swapChain);
    DrawScene(swapChain);
    swapChain->Present(0, 0, 0, 0);
    EXPECT_EQ(SwapPixel(swapChain, 2, 2), 0x0000FFu);
    EXPECT_EQ(SwapPixel(swapChain, 15, 15), 0xFF0000u) << "drawn at the swap chain's own pixel size";
    EXPECT_EQ(WindowPixel(2, 2), 0x0000FFu);
    EXPECT_EQ(WindowPixel(15, 15), 0xFF0000u);
    EXPECT_EQ(WindowPixel(63, 47), 0x0000FFu);
    EXPECT_EQ(WindowPixel(70, 50), 0x000000u) << "outside the presented rectangle";

    // A sub-rectangle (5, 5) of the swap chain's top left shown at (40, 30).
    DrawScene(swapChain);
    swapChain->Present(40, 30, 15, 15);
    EXPECT_EQ(WindowPixel(41, 31), 0x0000FFu);
    EXPECT_EQ(WindowPixel(52, 42), 0xFF0000u);
    EXPECT_EQ(WindowPixel(56, 46), 0x000000u);
    EXPECT_EQ(WindowPixel(15, 15), 0x000000u);

    // A source rectangle larger than the back buffer is cut to it.
    DrawScene(swapChain);
    swapChain->Present(0, 0, 1000, 1000);
    EXPECT_EQ(WindowPixel(15, 15), 0xFF0000u);
    EXPECT_EQ(WindowPixel(70, 50), 0x000000u);
    swapChain->Release();
}

TEST_F(SwapChainTest, SwapChainAndMainScenesStayApart)
{
    orbSwapChain* swapChain = SwapChain_Create(window_, 64, 48);
    ASSERT_TRUE(swapChain);
    const uint64_t presentedDraws = Device().LastFrameStats().drawCalls;
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF00FF00);
    Graph_RenderQuad(30, 30, 40, 40, 0xFFFFFFFF);  // queued: drawn into the main back buffer
    DrawScene(swapChain);
    Graph_EndScene();  // ends the swap-chain scene; the main window is not presented
    EXPECT_EQ(Device().LastFrameStats().drawCalls, presentedDraws) << "no main present";
    EXPECT_EQ(Rgb(Pixel(35, 35)), 0xFFFFFFu);
    EXPECT_EQ(Rgb(Pixel(15, 15)), 0x00FF00u) << "the swap chain's square is not on the main back buffer";
    EXPECT_EQ(SwapPixel(swapChain, 35, 35), 0x0000FFu) << "nor the main square on the swap chain";
    EXPECT_EQ(SwapPixel(swapChain, 15, 15), 0xFF0000u);

    ASSERT_TRUE(Graph_BeginScene(nullptr));  // back to the device's own back buffer
    Graph_RenderQuad(0, 0, 5, 5, 0xFFFF00FF);
    Graph_EndScene();
    EXPECT_EQ(Rgb(Pixel(2, 2)), 0xFF00FFu);
    EXPECT_EQ(SwapPixel(swapChain, 2, 2), 0x0000FFu);
    EXPECT_GT(Device().LastFrameStats().drawCalls, presentedDraws) << "the main scene presented";

    // Render targets in between: each scene begin flushes the previous target.
    orbTexture* target = Texture_CreateRenderTarget(32, 32, false, true);
    ASSERT_TRUE(target);
    DrawScene(swapChain);
    ASSERT_TRUE(Graph_BeginScene(target));
    Graph_Clear(0xFFFFFF00);
    swapChain->Present();
    EXPECT_EQ(SwapPixel(swapChain, 15, 15), 0xFF0000u);
    unsigned* texels = target->Lock(true);
    ASSERT_TRUE(texels);
    EXPECT_EQ(texels[15 * 32 + 15] & 0xFFFFFF, 0xFFFF00u);
    target->Unlock();
    target->Release();
    swapChain->Release();
    ASSERT_TRUE(Graph_BeginScene());
    Graph_RenderQuad(0, 0, 5, 5, 0xFF00FFFF);
    Graph_EndScene();
    EXPECT_EQ(Rgb(Pixel(2, 2)), 0x00FFFFu);
}

TEST_F(SwapChainTest, SwapChainSurvivesResets)
{
    orbSwapChain* swapChain = SwapChain_Create(window_, 64, 48);
    ASSERT_TRUE(swapChain);
    DrawScene(swapChain);  // the reset comes while the swap chain is the target
    swapChain->Present();
    Device().Gpu().MarkLost();
    DrawScene(swapChain);
    swapChain->Present();
    EXPECT_EQ(SwapPixel(swapChain, 15, 15), 0xFF0000u);
    EXPECT_EQ(WindowPixel(15, 15), 0xFF0000u);

    System_SetState(ORB_SCREEN_WIDTH, kScreenWidth + 8);  // a reset at the next scene
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF000000);
    Graph_EndScene();
    DrawScene(swapChain);
    swapChain->Present();
    EXPECT_EQ(SwapPixel(swapChain, 15, 15), 0xFF0000u);
    swapChain->Release();
}

TEST_F(SwapChainTest, DestroyedWindowMakesTheSwapChainInert)
{
    orbSwapChain* swapChain = SwapChain_Create(window_, 64, 48);
    ASSERT_TRUE(swapChain);
    DrawScene(swapChain);
    SDL_DestroyWindow(window_);
    window_ = SDL_CreateWindow("next", 0, 0, 50, 50, SDL_WINDOW_OPENGL);  // may take the old address
    swapChain->Present(0, 0, 10, 10);
    EXPECT_FALSE(swapChain->BeginScene(0xFF000000));
    swapChain->Present();
    ASSERT_TRUE(Graph_BeginScene());
    Graph_RenderQuad(0, 0, 5, 5, 0xFFFF0000);
    Graph_EndScene();
    EXPECT_EQ(Rgb(Pixel(2, 2)), 0xFF0000u);
    swapChain->Release();
}

TEST_F(SwapChainTest, SwapChainsOutlivingTheEngineAreInert)
{
    orbSwapChain* swapChain = SwapChain_Create(window_, 64, 48);
    ASSERT_TRUE(swapChain);
    DrawScene(swapChain);
    Engine_Release();
    EXPECT_FALSE(swapChain->BeginScene(0xFF000000));
    swapChain->Present();
    EXPECT_FALSE(SwapChain_Create(window_, 10, 10)) << "no engine";
    swapChain->Release();
    ASSERT_TRUE(Engine_Create(37));  // TearDown releases again
}

}  // namespace
}  // namespace orb::test
