// Animations: frame layout across the texture's rows, index wrapping, the eight play modes, timing
// with the discarded first update and carried surplus, and mirroring kept from frame to frame.
#include "objects_fixture.h"

#include <vector>

namespace orb::test {
namespace {

using AnimationTest = ObjectsTest;

// Texture coordinates of the shown frame's top-left corner, in pixels of a 256 x 256 texture.
void ExpectFrameAt(orbAnimation* a, float x, float y, int frame)
{
    // Vertex 0 is the quad's top-left corner; when the sprite is mirrored it carries the right
    // edge of the frame instead.
    const orbVertex& v = ObjectsTest::QuadOf(a->GetSprite()).v[0];
    // Texture coordinates are fractions, so multiplying by 256 assumes the texture is 256 pixels
    // both wide and high.
    EXPECT_FLOAT_EQ(v.tx * 256, x) << "frame " << frame;
    EXPECT_FLOAT_EQ(v.ty * 256, y) << "frame " << frame;
}

TEST_F(AnimationTest, FramesContinueOnRowsBelowFromTheLeftEdge)
{
    orbTexture* tex = Texture_Create(256, 256);
    // Eight frames of 64 × 64 start at x 64 on row 0. Four frames fit across 256, so row 0 holds
    // frames 0–2 at 64, 128 and 192; frame 3 wraps to x 0 on the row below, and frame 7 starts row
    // 2.
    orbAnimation* a = Animation_Create(tex, 8, 10, 64, 64, 64, 0);
    ASSERT_NE(a, nullptr);
    const struct {
        int frame;
        float x, y;
    } cases[] = {{0, 64, 0}, {1, 128, 0}, {2, 192, 0}, {3, 0, 64}, {6, 192, 64}, {7, 0, 128}};
    for (const auto& c : cases) {
        a->SetFrame(c.frame);
        ExpectFrameAt(a, c.x, c.y, c.frame);
    }
    float x, y;
    a->GetTextureRect(&x, &y, nullptr, nullptr);
    EXPECT_FLOAT_EQ(x, 64) << "the sprite keeps the rectangle of frame 0";
    // SetFrame wraps modulo the frame count: -1 gives 7, and 9 gives 1.
    a->SetFrame(-1);
    EXPECT_EQ(a->GetFrame(), 7);
    a->SetFrame(9);
    EXPECT_EQ(a->GetFrame(), 1);
    a->Release();
    EXPECT_EQ(tex->refCount, 1) << "the animation's sprite gave its texture reference back";
    tex->Release();
}

TEST_F(AnimationTest, EveryPlayModeGivesItsSequence)
{
    orbTexture* tex = Texture_Create(256, 64);
    const struct {
        int mode;
        std::vector<int> frames;
        bool stops;
    } cases[] = {
        {0, {0, 1, 2, 3}, true},          {4, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2}, false},
        {1, {3, 2, 1, 0}, true},          {5, {3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1}, false},
        {2, {0, 1, 2, 3, 2, 1, 0}, true}, {6, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}, false},
        {3, {3, 2, 1, 0, 1, 2, 3}, true}, {7, {3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1}, false},
    };
    for (const auto& c : cases) {
        orbAnimation* a = Animation_Create(tex, 4, 10, 64, 64);
        a->SetMode(c.mode);
        a->Play();
        // Without the discard, 5 s at speed 10 would move many frames ahead.
        a->Update(5.0f);  // the first update after Play is discarded
        std::vector<int> seen{a->GetFrame()};
        // At speed 10, each 0.1 s update is one step. The loop stops recording as soon as playing
        // ends, so a one-shot sequence ends on its last frame, and a looping one records 1 + 10
        // frames.
        for (int step = 0; step < 10; ++step) {
            a->Update(0.1f);
            if (!a->IsPlaying()) break;
            seen.push_back(a->GetFrame());
        }
        EXPECT_EQ(seen, c.frames) << "mode " << c.mode;
        EXPECT_EQ(!a->IsPlaying(), c.stops) << "mode " << c.mode;
        a->Release();
    }
    tex->Release();
}

TEST_F(AnimationTest, OneStepPerUpdateWithSurplusCarriedOver)
{
    orbTexture* tex = Texture_Create(512, 64);
    orbAnimation* a = Animation_Create(tex, 8, 10, 64, 64);
    a->Play();
    a->Update(0.5f);
    EXPECT_EQ(a->GetFrame(), 0);
    // 0.5 s is worth five steps, but only one is taken and the remaining 0.4 s is kept.
    a->Update(0.5f);
    EXPECT_EQ(a->GetFrame(), 1) << "a long update still takes one step";
    // The carried surplus pays for one step per update, even when no time passes.
    for (int expected : {2, 3, 4}) {
        a->Update(0.0f);
        EXPECT_EQ(a->GetFrame(), expected);
    }
    // While stopped, time passes without moving the frame.
    a->Stop();
    a->Update(1.0f);
    EXPECT_EQ(a->GetFrame(), 4);
    a->Resume();
    a->Update(0.1f);
    EXPECT_EQ(a->GetFrame(), 5) << "Resume keeps the frame and does not discard the next update";
    a->Release();
    tex->Release();
}

TEST_F(AnimationTest, ModeChangesAndEmptyAnimations)
{
    orbTexture* tex = Texture_Create(256, 64);
    orbAnimation* a = Animation_Create(tex, 4, 10, 64, 64);
    a->SetMode(ORB_ANIM_REVERSE);
    EXPECT_EQ(a->GetFrame(), 3) << "the last frame shows at once";
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FLOAT_EQ(a->GetSpeed(), 10);

    // With zero frames, SetFrame has no count to wrap by and leaves the frame at 0.
    orbAnimation* empty = Animation_Create(tex, 0, 10, 64, 64);
    empty->SetFrame(2);
    EXPECT_EQ(empty->GetFrame(), 0);
    empty->Release();

    // A 300-pixel frame is wider than the 256-pixel texture, so no further frame fits on any row.
    // Frame 2 is accepted as the frame number but shows the same quad.
    orbAnimation* wide = Animation_Create(tex, 3, 10, 300, 64);
    const orbQuad shown = QuadOf(wide->GetSprite());
    wide->SetFrame(2);
    EXPECT_EQ(wide->GetFrame(), 2) << "frames wider than the picture have no further rows";
    EXPECT_TRUE(SameQuad(shown, QuadOf(wide->GetSprite())));
    wide->Release();
    a->Release();
    tex->Release();
}

TEST_F(AnimationTest, MirroringSurvivesFrameChangesAndClones)
{
    orbTexture* tex = Texture_Create(256, 256);
    orbAnimation* a = Animation_Create(tex, 4, 10, 64, 64);
    a->SetHotSpot(10, 0);
    // Mirrored on x, frame 1 covers 64..128 and vertex 0 now reads 128.
    a->SetFlip(true, false, true);
    a->SetFrame(1);
    ExpectFrameAt(a, 128, 0, 1);  // mirrored: vertex 0 shows the right edge
    float hx;
    a->GetHotSpot(&hx, nullptr);
    EXPECT_FLOAT_EQ(hx, 10) << "SetFrame leaves the hot spot alone";

    a->SetMode(ORB_ANIM_PINGPONG);
    a->Play();
    // The clone keeps the frame count, mode and flip but not the playing state or the frame. It
    // shows frame 0 mirrored, so vertex 0 reads 64, the right edge of frame 0 at 0..64.
    orbAnimation* copy = a->Clone();
    EXPECT_EQ(copy->GetFrameNum(), 4);
    EXPECT_EQ(copy->GetMode(), ORB_ANIM_PINGPONG);
    EXPECT_FALSE(copy->IsPlaying()) << "a copy starts stopped";
    bool fx = false;
    copy->GetFlip(&fx, nullptr);
    EXPECT_TRUE(fx);
    ExpectFrameAt(copy, 64, 0, 0);
    // The count of 3 is the test's own reference plus one for each animation's sprite.
    EXPECT_EQ(tex->refCount, 3);
    copy->Release();
    a->Release();
    tex->Release();
}

}  // namespace
}  // namespace orb::test
