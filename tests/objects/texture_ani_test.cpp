// Texture animation: file names, timer steps (binary-exact fractions), loop and stop, the frames shown
// by pixels, and frames shared through a resource manager.
#include <gtest/gtest.h>

#include <orbanix/resmanager.h>
#include <orbanix/resource.h>
#include <orbanix/textureani.h>

#include <climits>
#include <cmath>
#include <string>

#include "objects/objects_fixture.h"

namespace orb {
namespace {

// Drives orbTextureAni through the fixture's frame and pixel helpers. Each test builds an
// animation from a file prefix, a frame count and a speed, calls Play, then feeds Update with
// deltas and checks the frame index, the playing flag and the colour drawn. Frame n is loaded from
// prefix + n + extension, so the walk fixtures give frame 1 red, frame 2 green and frame 3 blue.
// Frame 0 shows black because nothing has been loaded yet. The last test routes loading through a
// resource manager so a repeated frame reuses one texture.
constexpr unsigned kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kBlack = 0x000000;

class TextureAniTest : public test::ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        // The static initialiser runs Resource_AddPath once per process, so the SetUp of each
        // later test does not add the fixture folder again.
        static const bool pathAdded = [] {
            Resource_AddPath(ORB_FIXTURE_DIR "/resdef");
            return true;
        }();
        (void)pathAdded;
    }
    /// The colour the animation draws at (10, 10) on black.
    static unsigned Shown(orbTextureAni& ani)
    {
        unsigned pixel = 0;
        // The sprite is drawn at (8, 8) so that (10, 10) falls inside it; the pixel is read once
        // Frame has run the render.
        Frame([&] { ani.Render(8, 8); });
        pixel = Rgb(Pixel(10, 10));
        return pixel;
    }
    static int LoadCount(const std::string& log, const char* file)
    {
        int count = 0;
        const std::string line = std::string("载入纹理文件[") + file + "]成功.";
        // Restarting the search one past each hit counts every occurrence of the exact success
        // line for that file, so a file read twice counts 2.
        for (std::string::size_type at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
        return count;
    }
};

TEST_F(TextureAniTest, StepsOneFrameWhenTheTimerRunsOutAndStopsOnTheLast)
{
    for (bool loop : {false, true}) {
        orbTextureAni ani;
        ani.SetImageFile("walk", ".png");
        ani.SetFrameNum(3);
        ani.SetSpeed(8);  // 0.125 s per frame
        ani.SetLoop(loop);
        EXPECT_EQ(Shown(ani), kBlack) << "nothing before the first step";
        ani.Play();
        struct Step {
            float delta;
            int frame;
            bool playing;
            unsigned colour;
        };
        // All deltas are powers of two, so the running timer sums exactly in float: 0.0625 +
        // 0.0625 leaves exactly 0 of the 0.125 s, and only going below zero steps. After a step
        // the timer restarts at a full 0.125 s and drops the overshoot. That is why the 1.0 delta
        // moves one frame, and why the following 0.125 again leaves exactly 0.
        const Step steps[] = {
            {0.0625f, 0, true, kBlack},
            {0.0625f, 0, true, kBlack},  // exactly 0 left: no step yet
            {0.015625f, 1, true, kRed},
            {1.0f, 2, true, kGreen},  // late by far: still one frame
            {0.125f, 2, true, kGreen},
            {0.0078125f, 3, true, kBlue},
            {0.25f, loop ? 1 : 3, loop, loop ? kRed : kBlue},
            {0.25f, loop ? 2 : 3, loop, loop ? kGreen : kBlue},
        };
        for (const Step& step : steps) {
            ani.Update(step.delta);
            EXPECT_EQ(ani.GetFrame(), step.frame) << "loop " << loop << " after " << step.delta;
            EXPECT_EQ(ani.IsPlaying(), step.playing) << "loop " << loop;
            EXPECT_EQ(Shown(ani), step.colour) << "loop " << loop << " frame " << step.frame;
        }
    }
}

TEST_F(TextureAniTest, StopResumeAndFrameEdges)
{
    orbTextureAni ani;
    ani.SetImageFile("walk", ".png");
    ani.SetFrameNum(3);
    ani.SetSpeed(4);
    ani.Play();
    // Speed 4 is 0.25 s per frame, so 0.5 s steps from frame 0 to 1; the Update after Stop changes
    // nothing.
    ani.Update(0.5f);
    ani.Stop();
    ani.Update(0.5f);
    EXPECT_EQ(ani.GetFrame(), 1);
    ani.Resume();
    ani.Update(0.5f);
    EXPECT_EQ(ani.GetFrame(), 2) << "Resume keeps frame and timer";
    EXPECT_EQ(Shown(ani), kGreen);

    ani.SetFrame(INT_MAX);  // past the last frame: the next step ends the animation
    ani.Update(0.5f);
    EXPECT_FALSE(ani.IsPlaying());
    EXPECT_EQ(ani.GetFrame(), INT_MAX);
    ani.SetLoop(true);
    ani.Resume();
    // With loop on, a frame past the end wraps to frame 1 on the next step rather than counting on
    // from INT_MAX.
    ani.Update(0.5f);
    EXPECT_EQ(ani.GetFrame(), 1);

    ani.SetFrameNum(0);  // nothing to show: without loop the first step stops, loading nothing
    ani.SetLoop(false);
    ani.Play();
    boxes_.Clear();
    ani.Update(1);
    EXPECT_FALSE(ani.IsPlaying());
    EXPECT_TRUE(boxes_.Boxes().empty());

    ani.SetSpeed(0);
    EXPECT_EQ(ani.GetSpeed(), 0.0f);
    ani.Play();
    ani.Update(1e30f);
    EXPECT_EQ(ani.GetFrame(), 0) << "speed 0 never steps";
    ani.SetSpeed(2.5f);
    EXPECT_EQ(ani.GetSpeed(), 2.5f);
    orbTextureAni fresh;
    EXPECT_TRUE(std::isinf(fresh.GetSpeed()));
}

TEST_F(TextureAniTest, BuildsFileNamesFromPrefixNumberAndExtension)
{
    orbTextureAni ani;
    ani.SetImageFile("nowhere/walk", ".png");
    ani.SetImageFile(nullptr, ".bmp");  // one null: neither changes
    ani.SetImageFile("x", nullptr);
    ani.SetFrameNum(INT_MAX);
    ani.SetSpeed(1);
    struct Case {
        int frame;
        const char* file;
    };
    // Each case sets the frame and then makes one 2 s step at speed 1. The name uses the frame
    // after the step, so 0 gives walk1 and INT_MAX - 1 gives 2147483647. The missing folder makes
    // every load log a failure.
    const Case cases[] = {{0, "nowhere/walk1.png"},
                          {9, "nowhere/walk10.png"},
                          {-3, "nowhere/walk-2.png"},
                          {INT_MAX - 1, "nowhere/walk2147483647.png"}};
    for (const Case& c : cases) {
        ani.Play();
        ani.SetFrame(c.frame);
        ani.Update(2);
        EXPECT_NE(Log().find(std::string("载入纹理文件[") + c.file + "]失败."), std::string::npos) << c.file;
    }
    EXPECT_EQ(ani.GetSprite()->GetTexture(), nullptr) << "a missing frame leaves the sprite without texture";
}

TEST_F(TextureAniTest, LoaderSharesFramesThroughTheManager)
{
    orbResManager* manager = ResManager_Create();
    {
        orbTextureAni ani;
        ani.SetImageFile("walk", ".png");
        ani.SetTextureLoader(manager);
        ani.SetColorKey(0xFFFF0000);  // not passed to the manager: red stays
        ani.SetFrameNum(2);
        ani.SetSpeed(1);
        ani.SetLoop(true);
        ani.Play();
        // Speed 1 is 1 s per frame, so each Update(2) steps once: frame 1, then 2, then back to 1
        // through the loop.
        ani.Update(2);
        orbTexture* first = ani.GetSprite()->GetTexture();
        EXPECT_EQ(Shown(ani), kRed);
        ani.Update(2);
        ani.Update(2);
        EXPECT_EQ(ani.GetSprite()->GetTexture(), first) << "frame 1 again: the same texture object";
        // The second showing of frame 1 takes the texture the manager already holds, so the
        // success line for walk1.png appears only once.
        EXPECT_EQ(LoadCount(Log(), "walk1.png"), 1) << "read once";
        orbTexture* again = manager->GetTexture("walk1.png");
        EXPECT_EQ(again, first);
        again->Release();
    }
    // The animation goes out of scope at the end of the block, so the manager is released only
    // after the animation is gone.
    manager->Release();
}

}  // namespace
}  // namespace orb
