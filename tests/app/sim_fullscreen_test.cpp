// Simulated full screen on Linux: the engine window covers the desktop (SDL's full-screen-desktop
// flag) without a display-mode change, the back buffer keeps its size, mouse positions come back in
// back-buffer pixels; real full screen, a game's own window and a window not yet made are left alone.
#include "app/app_fixture.h"

#include <orbanix/input.h>

#include "platform/window.h"

namespace orb::test {
namespace {

struct WindowFacts {
    Uint32 flags = 0;
    int width = 0, height = 0;
    int modeWidth = 0, modeHeight = 0;
    int bufferWidth = 0, bufferHeight = 0;
    float mouseX = -1, mouseY = -1;
};

WindowFacts Observe()
{
    WindowFacts facts;
    SDL_Window* window = System_GetState(ORB_HWND);
    facts.flags = SDL_GetWindowFlags(window);
    SDL_GetWindowSize(window, &facts.width, &facts.height);
    SDL_DisplayMode mode{};
    SDL_GetCurrentDisplayMode(0, &mode);
    facts.modeWidth = mode.w;
    facts.modeHeight = mode.h;
    facts.bufferWidth = CRenderDevice::Instance().Width();
    facts.bufferHeight = CRenderDevice::Instance().Height();
    facts.mouseX = Input_GetMousePosX();
    facts.mouseY = Input_GetMousePosY();
    return facts;
}

TEST_F(AppTest, SimulatedFullScreenCoversTheDesktopAndMapsTheMouse)
{
    ScriptedApp app;
    app.recordFrames = false;
    WindowFacts full, windowed;
    bool flagWhileFull = false;
    std::vector<int> warpedTo, readBack;
    app.steps = {
        {1,
         [&] {
             app.SwitchSimFullScreen(true);
             flagWhileFull = app.IsSimFullScreen();
         }},
        // The middle of the 1280x1024 desktop is the middle of the 640x480 picture (bars above and below).
        {4, [] { PushMotion(640, 512); }},
        {7,
         [&] {
             full = Observe();
             Input_SetMousePos(160, 120);  // the pointer goes to the middle of that picture pixel
         }},
        {10,
         [&] {
             // Where the window system put the pointer, in window points (SDL follows the real pointer,
             // not pushed events).
             int x = -1, y = -1;
             SDL_GetMouseState(&x, &y);
             warpedTo = {x, y};
             readBack = {int(Input_GetMousePosX()), int(Input_GetMousePosY())};
         }},
        {11, [&] { app.SwitchSimFullScreen(false); }},
        {14, [] { PushMotion(100, 50); }},
        {17, [&] { windowed = Observe(); }},
    };
    app.lastFrame = 17;
    app.Start();

    EXPECT_TRUE(flagWhileFull);
    EXPECT_EQ(full.flags & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
    EXPECT_EQ(full.width, 1280);
    EXPECT_EQ(full.height, 1024);
    EXPECT_EQ(full.modeWidth, 1280) << "no display-mode change";
    EXPECT_EQ(full.modeHeight, 1024);
    EXPECT_EQ(full.bufferWidth, 640);
    EXPECT_EQ(full.bufferHeight, 480);
    EXPECT_EQ(full.mouseX, 320);
    EXPECT_EQ(full.mouseY, 240);
    EXPECT_EQ(warpedTo, (std::vector<int>{321, 273}));
    EXPECT_EQ(readBack, (std::vector<int>{160, 120}));

    EXPECT_EQ(windowed.flags & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(windowed.width, 640);
    EXPECT_EQ(windowed.height, 480);
    EXPECT_EQ(windowed.mouseX, 100);
    EXPECT_EQ(windowed.mouseY, 50);
    EXPECT_FALSE(app.IsSimFullScreen());
}

TEST_F(AppTest, SimulatedFullScreenViewportKeepsTheAspect)
{
    // Where the picture goes in a window of another shape: centred, as large as fits.
    struct Case {
        int windowWidth, windowHeight, bufferWidth, bufferHeight;
        int x, y, width, height;
    };
    const Case cases[] = {
        {640, 480, 640, 480, 0, 0, 640, 480},        // same size: the whole window
        {1280, 1024, 640, 480, 0, 32, 1280, 960},    // wider picture: bars above and below
        {1920, 1080, 800, 600, 240, 0, 1440, 1080},  // narrower picture: bars left and right
    };
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 10, 10, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SDL_SetWindowSize(window, c.windowWidth, c.windowHeight);
        int x, y, w, h;
        platform::GetBackBufferViewport(window, c.bufferWidth, c.bufferHeight, &x, &y, &w, &h);
        EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{c.x, c.y, c.width, c.height}))
            << c.windowWidth << "x" << c.windowHeight << " showing " << c.bufferWidth << "x" << c.bufferHeight;
    }
    SDL_DestroyWindow(window);
}

TEST_F(AppTest, SimulatedFullScreenLeavesOtherWindowsAlone)
{
    struct Case {
        const char* name;
        std::function<bool()> config;
        int switchAtFrame;  // -1: switched in OnConfig, before the window exists
    };
    SDL_Window* own = nullptr;
    const Case cases[] = {
        {"real full screen",
         [] {
             System_SetState(ORB_FULLSCREEN, true);
             System_SetState(ORB_SCREEN_WIDTH, 1280);
             System_SetState(ORB_SCREEN_HEIGHT, 1024);
             return true;
         },
         1},
        {"a window the game handed in",
         [&own] {
             own = SDL_CreateWindow("own", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
             System_SetState(ORB_HWND, own);
             return true;
         },
         1},
        {"before the window exists", nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedApp app;
        app.recordFrames = false;
        Uint32 flags = 0;
        app.config = [&] {
            if (c.switchAtFrame < 0) app.SwitchSimFullScreen(true);
            return c.config ? c.config() : true;
        };
        app.steps = {{1,
                      [&] {
                          if (c.switchAtFrame == 1) app.SwitchSimFullScreen(true);
                      }},
                     {3, [&] { flags = SDL_GetWindowFlags(System_GetState(ORB_HWND)); }}};
        app.lastFrame = 3;
        app.Start();
        EXPECT_FALSE(app.IsSimFullScreen());
        EXPECT_NE(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
    }
}

}  // namespace
}  // namespace orb::test
