// Application framework: the life cycle around the game's steps (registration, configuration and
// initiation failures, Exit, a second Start), copies, and the framework keys driven by synthetic key
// events (F11 frame rate, F12 screenshot).
#include "app/app_fixture.h"

#include <orbanix/font.h>
#include <orbanix/input.h>

#include <fstream>
#include <memory>

#include "engine/engine.h"
#include "platform/image_codec.h"

namespace orb::test {
namespace {

using Events = std::vector<std::string>;

// --- life cycle ---------------------------------------------------------------------------------

TEST_F(AppTest, LifeCycleFollowsTheStepsAnswers)
{
    struct Case {
        const char* name;
        std::function<void(ScriptedApp&)> prepare;
        Events expected;
        bool engineLeftCreated;
    };
    const Case cases[] = {
        {"two frames, then Exit",
         [](ScriptedApp& app) { app.lastFrame = 1; },
         {"config", "initiate", "update", "prerender", "render", "update", "prerender", "render", "release"},
         false},
        {"Exit inside OnUpdate lets that frame render",
         [](ScriptedApp& app) { app.steps[0] = [&app] { app.Exit(); }; },
         {"config", "initiate", "update", "prerender", "render", "release"},
         false},
        {"OnConfig false returns at once and leaves the engine created",
         [](ScriptedApp& app) { app.config = [] { return false; }; },
         {"config"},
         true},
        {"OnInitiate false skips the loop",
         [](ScriptedApp& app) { app.initiate = [] { return false; }; },
         {"config", "initiate", "release"},
         false},
        {"failed initiation still releases",
         [](ScriptedApp& app) {
             app.config = [] {
                 // Real full screen at a size the display does not offer: the device test fails.
                 System_SetState(ORB_FULLSCREEN, true);
                 System_SetState(ORB_SCREEN_WIDTH, 321);
                 return true;
             };
         },
         {"config", "release"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedApp app;
        c.prepare(app);
        app.Start();
        EXPECT_EQ(app.events, c.expected);
        EXPECT_EQ(CEngine::Instance().IsCreated(), c.engineLeftCreated);
        EXPECT_EQ(app.font, nullptr);
        Engine_Release();
    }
}

TEST_F(AppTest, SecondInstanceIsWarnedAndItsStartDoesNothing)
{
    ScriptedApp first;
    EXPECT_TRUE(boxes_.Boxes().empty());
    ScriptedApp second;
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].first, "orbApplication被重复实例化！");
    EXPECT_EQ(boxes_.Boxes()[0].second, "警告！");
    second.Start();
    EXPECT_TRUE(second.events.empty());
    EXPECT_FALSE(CEngine::Instance().IsCreated());

    first.lastFrame = 0;
    first.Start();
    EXPECT_EQ(first.events.front(), "config");
    EXPECT_EQ(first.events.back(), "release");
}

TEST_F(AppTest, DestroyedApplicationMakesRoomForTheNext)
{
    // The frame function reaches the registered application: a destroyed one must not stay registered.
    {
        ScriptedApp gone;
    }
    ScriptedApp next;
    EXPECT_TRUE(boxes_.Boxes().empty());
    next.lastFrame = 0;
    next.Start();
    EXPECT_EQ(next.events, (Events{"config", "initiate", "update", "prerender", "render", "release"}));
}

TEST_F(AppTest, StartAgainAfterExitRunsItsFrames)
{
    ScriptedApp app;
    app.steps[0] = [&app] { app.Exit(); };
    app.Start();
    ASSERT_TRUE(app.IsExit());
    app.events.clear();
    app.frame = 0;
    app.steps.clear();
    app.lastFrame = 2;
    app.Start();
    EXPECT_EQ(std::count(app.events.begin(), app.events.end(), "update"), 3) << ::testing::PrintToString(app.events);
}

TEST_F(AppTest, CopyHoldsItsOwnFontReference)
{
    ScriptedApp app;
    std::unique_ptr<ScriptedApp> copy;
    app.steps[0] = [&] {
        app.showFps = true;
        copy = std::make_unique<ScriptedApp>(app);
        app.Exit();
    };
    app.Start();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->showFps);
    ASSERT_NE(copy->font, nullptr);
    // Start gave its reference back; the copy's own one keeps the font alive.
    EXPECT_EQ(copy->font->refCount, 1);
    ScriptedApp assigned = *copy;  // another instance: warned, not registered
    assigned = *copy;              // the same font again: one reference, still
    EXPECT_EQ(copy->font->refCount, 2);
}

// --- keys ---------------------------------------------------------------------------------------

TEST_F(AppTest, F11TogglesTheFrameRateText)
{
    ScriptedApp app;
    app.recordFrames = false;
    std::vector<int> textPixels;
    auto look = [&] { textPixels.push_back(CountOtherThan(BackBufferRgb(), 0, 0, 64, 16, 0)); };
    app.steps = {{2, look},
                 {3, [] { PushKey(SDL_SCANCODE_F11); }},
                 {7, look},
                 {8, [] { PushKey(SDL_SCANCODE_F11); }},
                 {12, look}};
    app.lastFrame = 12;
    app.Start();
    ASSERT_EQ(textPixels.size(), 3u);
    EXPECT_EQ(textPixels[0], 0);
    EXPECT_GT(textPixels[1], 20) << "FPS text drawn at the top left";
    EXPECT_EQ(textPixels[2], 0);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(AppTest, F12WritesTheBackBufferOnlyWhenEnabled)
{
    ScriptedApp app;
    app.recordFrames = false;
    app.render = [&app] {
        // A picture that changes per frame, so each snapshot shows the frame it was taken in.
        Graph_RenderQuad(10, 10, 100, 80, 0xFF20A040);
        Graph_RenderQuad(float(app.frame), 200, float(app.frame) + 50, 260, 0xFFE0C000);
    };
    bool fileBeforeEnabling = true;
    std::vector<uint32_t> shown[2];
    std::string files[2];
    app.steps = {
        {1, [] { PushKey(SDL_SCANCODE_F12); }},
        {5, [&] { fileBeforeEnabling = !ReadFile("snapshot.png").empty(); }},
        {6,
         [&] {
             app.EnableSnapshot(true);
             PushKey(SDL_SCANCODE_F12);
         }},
        // The key is seen two frames after the push; the frame after that shows its back buffer.
        {9,
         [&] {
             shown[0] = BackBufferRgb();
             files[0] = ReadFile("snapshot.png");
         }},
        {20, [] { PushKey(SDL_SCANCODE_F12); }},
        {23,
         [&] {
             shown[1] = BackBufferRgb();
             files[1] = ReadFile("snapshot.png");
         }},
    };
    app.lastFrame = 23;
    app.Start();
    EXPECT_FALSE(fileBeforeEnabling);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        image::Image decoded;
        ASSERT_TRUE(image::DecodeImage(files[i].data(), files[i].size(), false, &decoded));
        ASSERT_EQ(decoded.width, 640);
        ASSERT_EQ(decoded.height, 480);
        for (uint32_t& p : decoded.pixels) p &= 0x00FFFFFF;
        EXPECT_TRUE(decoded.pixels == shown[i]) << "the file holds the back buffer of the frame it was taken in";
    }
    EXPECT_FALSE(shown[0] == shown[1]);
}

}  // namespace
}  // namespace orb::test
