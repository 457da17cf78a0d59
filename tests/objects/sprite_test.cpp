// Sprites: creation sizes and texture coordinates, corner placement of every drawing call, hot spot
// and mirroring, texture changes, copies and references, and 1:1 pixels on the screen.
#include "objects_fixture.h"

#include <cmath>

namespace orb::test {
namespace {

using SpriteTest = ObjectsTest;

// This plain test has no fixture. The engine is created but never started, and every creator must
// return null in that state.
TEST(SpriteBeforeInitiation, CreatorsReturnNull)
{
    ASSERT_TRUE(Engine_Create(37));
    EXPECT_EQ(Sprite_Create(nullptr, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(Animation_Create(nullptr, 1, 1, 1, 1), nullptr);
    EXPECT_EQ(Mesh_Create(2, 2), nullptr);
    EXPECT_EQ(Particle_Create(orbParticleInfo{}, nullptr, 4), nullptr);
    EXPECT_EQ(Font_Create("Arial", 16), nullptr);
    EXPECT_EQ(Image_Load("x.png"), nullptr);
    Engine_Release();
}

TEST_F(SpriteTest, CreationTakesPictureSizeAndSurfaceRelativeCoordinates)
{
    // The new texture holds one reference, and the releases at the end bring it back to that
    // single reference.
    orbTexture* tex = Texture_Create(100, 50);
    // A width and height of 0 take the whole picture, 100 by 50.
    orbSprite* whole = Sprite_Create(tex, 0, 0, 0, 0);
    EXPECT_EQ(tex->refCount, 2) << "the sprite references its texture";
    EXPECT_FLOAT_EQ(whole->GetWidth(), 100);
    EXPECT_FLOAT_EQ(whole->GetHeight(), 50);
    ExpectTexCoord(QuadOf(whole).v[0], 0, 0, "top-left");
    ExpectTexCoord(QuadOf(whole).v[2], 100.0f / tex->GetWidth(false), 50.0f / tex->GetHeight(false), "bottom-right");

    orbSprite* part = Sprite_Create(tex, 10, 20, 30, 0);
    // Height 0 takes the picture height, giving the rect (10, 20, 30, 50) on a 100 by 50 surface.
    // So top-right is 40/100 = 0.4 and 20/50 = 0.4, and bottom-left is 10/100 = 0.1 and 70/50 =
    // 1.4.
    ExpectTexCoord(QuadOf(part).v[1], 0.4f, 0.4f, "top-right of (10, 20, 30, 50)");
    ExpectTexCoord(QuadOf(part).v[3], 0.1f, 1.4f, "bottom-left of (10, 20, 30, 50)");

    orbSprite* bare = Sprite_Create(nullptr, 10, 20, 30, 40);
    // Without a texture, the coordinates stay in pixels: (10, 20) to (10 + 30, 20 + 40) = (40,
    // 60).
    ExpectTexCoord(QuadOf(bare).v[0], 10, 20, "without texture, pixels");
    ExpectTexCoord(QuadOf(bare).v[2], 40, 60, "without texture, pixels");
    for (int i = 0; i < 4; ++i) {
        // A new sprite is opaque white at a depth of 0.5 in all four corners.
        EXPECT_EQ(bare->GetColor(i), 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(bare->GetZ(i), 0.5f);
    }
    EXPECT_EQ(bare->GetBlendMode(), BLEND_DEFAULT);
    EXPECT_FALSE(bare->GetTextureFilter());
    whole->Release();
    part->Release();
    bare->Release();
    EXPECT_EQ(tex->refCount, 1);
    tex->Release();
}

TEST_F(SpriteTest, DrawingCallsPlaceTheCorners)
{
    orbSprite* s = Sprite_Create(nullptr, 0, 0, 32, 32);
    s->SetHotSpot(16, 16);
    // A 32-pixel sprite with its hot spot at (16, 16), drawn at (100, 100), spans 100 - 16 = 84 to
    // 100 + 16 = 116.
    Frame([&] { s->Render(100, 100); });
    const orbQuad& q = QuadOf(s);
    ExpectCorner(q.v[0], 84, 84, "Render");
    ExpectCorner(q.v[2], 116, 116, "Render");

    // With hscale 2, the half size is 32, so the sprite spans 68 to 132.
    Frame([&] { s->RenderEx(100, 100, 0, 2, 0); });
    ExpectCorner(q.v[0], 68, 68, "RenderEx vscale 0 takes hscale");
    ExpectCorner(q.v[2], 132, 132, "RenderEx vscale 0 takes hscale");

    Frame([&] { s->RenderEx(0, 0, float(M_PI / 2), 1, 1); });
    EXPECT_NEAR(q.v[0].x, 16, 1e-4) << "corner (-16, -16) turned a quarter clockwise on screen";
    EXPECT_NEAR(q.v[0].y, -16, 1e-4);

    Frame([&] { s->RenderStretch(1, 2, 3, 4); });
    // The two points are used as the opposite corners: v1 (top-right) takes x2 and y1, and v3
    // (bottom-left) takes x1 and y2.
    ExpectCorner(q.v[1], 3, 2, "RenderStretch ignores the hot spot");
    ExpectCorner(q.v[3], 1, 4, "RenderStretch ignores the hot spot");

    Frame([&] { s->Render4V(0, 0, 10, 0, 0, 10, 10, 10); });
    // The points are given row by row, but the quad runs round its corners, so the third and
    // fourth points go to v3 and v2.
    ExpectCorner(q.v[2], 10, 10, "fourth point is bottom-right");
    ExpectCorner(q.v[3], 0, 10, "third point is bottom-left");

    orbRect box = s->GetBoundingBox(100, 100);
    EXPECT_FLOAT_EQ(box.x1, 84);
    EXPECT_FLOAT_EQ(box.y2, 116);
    s->SetHotSpot(0, 0);
    // With the hot spot at 0, x2 is 10 + 32 × 2 = 74. Unlike in RenderEx, vscale 0 gives a height
    // of 0, so y1 and y2 are both 10.
    box = s->GetBoundingBoxEx(10, 10, 0, 2, 0);
    EXPECT_FLOAT_EQ(box.x2, 74);
    EXPECT_FLOAT_EQ(box.y1, 10);
    EXPECT_FLOAT_EQ(box.y2, 10) << "vscale 0 is not replaced in the box";
    s->Release();
}

TEST_F(SpriteTest, CornerColoursAndDepths)
{
    orbSprite* s = Sprite_Create(nullptr, 0, 0, 4, 4);
    // Without a corner index, the colour goes to all four corners; the call after it overrides
    // only corner 2.
    s->SetColor(0x80FFFFFF);
    s->SetColor(0xFF0000FF, 2);
    s->SetZ(0.25f, 3);
    s->SetColor(0x12345678, 7);  // outside the corners: ignored
    EXPECT_EQ(s->GetColor(0), 0x80FFFFFFu);
    EXPECT_EQ(s->GetColor(2), 0xFF0000FFu);
    EXPECT_FLOAT_EQ(s->GetZ(3), 0.25f);
    EXPECT_FLOAT_EQ(s->GetZ(0), 0.5f);
    // A negative index reads back 0.
    EXPECT_EQ(s->GetColor(-3), 0u);
    s->Release();
}

TEST_F(SpriteTest, FlipSwapsCoordinatesAndOptionallyTheHotSpot)
{
    orbSprite* s = Sprite_Create(nullptr, 0, 0, 32, 16);
    const orbQuad& q = QuadOf(s);
    const orbQuad original = q;
    s->SetHotSpot(4, 2);
    // Mirroring on x swaps the texture coordinates of the left and right vertices.
    s->SetFlip(true, false, false);
    ExpectTexCoord(q.v[0], original.v[1].tx, original.v[1].ty, "x flip: vertex 0 takes vertex 1's");
    ExpectTexCoord(q.v[3], original.v[2].tx, original.v[2].ty, "x flip: vertex 3 takes vertex 2's");
    bool fx = false, fy = true;
    s->GetFlip(&fx, &fy);
    EXPECT_TRUE(fx);
    EXPECT_FALSE(fy);
    const orbQuad once = q;
    // SetFlip sets the mirroring state rather than toggling it, so repeating the same call leaves
    // the quad as it was.
    s->SetFlip(true, false, false);
    EXPECT_TRUE(SameQuad(once, q)) << "the same flip twice changes nothing";

    // Mirroring the hot spot happens with the mirroring in force before the call.
    orbSprite* h = Sprite_Create(nullptr, 0, 0, 32, 16);
    h->SetHotSpot(4, 2);
    h->SetFlip(true, true, true);
    float hx, hy;
    h->GetHotSpot(&hx, &hy);
    EXPECT_FLOAT_EQ(hx, 4) << "first call: nothing was mirrored yet";
    h->SetFlip(true, true, true);
    h->GetHotSpot(&hx, &hy);
    EXPECT_FLOAT_EQ(hx, 4) << "undone and done again";
    // Undoing both mirrors the hot spot across the sprite: 32 - 4 = 28 and 16 - 2 = 14.
    h->SetFlip(false, false, false);
    h->GetHotSpot(&hx, &hy);
    EXPECT_FLOAT_EQ(hx, 28) << "undoing the hot-spot mirroring of a mirrored sprite";
    EXPECT_FLOAT_EQ(hy, 14);
    s->Release();
    h->Release();
}

TEST_F(SpriteTest, TextureRectAndTextureChangesKeepMirroring)
{
    orbTexture* tex = Texture_Create(64, 32);
    orbSprite* s = Sprite_Create(tex, 0, 0, 16, 16);
    const orbQuad& q = QuadOf(s);
    s->SetFlip(true, false, false);
    // On the 64 by 32 texture, the mirrored rect puts v0 at its right edge, 32/64 = 0.5, and v1 at
    // its left edge, 16/64 = 0.25.
    s->SetTextureRect(16, 0, 16, 16);
    ExpectTexCoord(q.v[0], 0.5f, 0, "new rectangle, still mirrored");
    ExpectTexCoord(q.v[1], 0.25f, 0, "new rectangle, still mirrored");
    const orbQuad before = q;
    s->SetTextureRect(16, 0, 16, 16);
    EXPECT_TRUE(SameQuad(before, q)) << "the same rectangle does nothing";

    // Dropping the texture gives back the sprite's reference, and the coordinates revert to
    // pixels. Still mirrored, v0 takes x = 16 + 16 = 32 and v2 takes x = 16.
    s->SetTexture(nullptr);
    EXPECT_EQ(tex->refCount, 1);
    ExpectTexCoord(q.v[0], 32, 0, "pixels after dropping the texture, mirroring kept");
    ExpectTexCoord(q.v[2], 16, 16, "pixels after dropping the texture, mirroring kept");
    float w;
    s->GetTextureRect(nullptr, nullptr, &w, nullptr);
    EXPECT_FLOAT_EQ(w, 16) << "the rectangle stays";

    // A new texture resets the rect to the whole 64-pixel picture, so the mirrored v0 lands at tx
    // = 1.
    s->SetTexture(tex);
    EXPECT_FLOAT_EQ(s->GetWidth(), 64) << "a new texture shows its whole picture";
    ExpectTexCoord(q.v[0], 1, 0, "whole picture, mirrored");
    s->Release();
    tex->Release();
}

TEST_F(SpriteTest, SettingTheTextureOnlyTheSpriteHoldsKeepsIt)
{
    orbTexture* tex = Texture_Create(8, 8);
    orbSprite* s = Sprite_Create(tex, 0, 0, 0, 0);
    tex->Release();  // the sprite's reference is the last one
    // Here the sprite holds the texture's last reference. Setting the same texture again must
    // leave it alive, which the reads of its size and reference count below confirm.
    s->SetTexture(s->GetTexture());
    ASSERT_EQ(s->GetTexture(), tex);
    EXPECT_EQ(tex->refCount, 1);
    EXPECT_EQ(tex->GetWidth(true), 8);
    s->Release();
}

TEST_F(SpriteTest, CloneCopiesEverythingAndReferencesTheTexture)
{
    orbTexture* tex = Texture_Create(8, 8);
    orbSprite* s = Sprite_Create(tex, 2, 2, 4, 4);
    s->SetHotSpot(1, 1);
    s->SetFlip(false, true, true);
    s->SetBlendMode(BLEND_ALPHA_ADD);
    s->SetColor(0xFF00FF00, 1);
    // The clone starts with its own single reference and no release handler. It takes its own
    // texture reference: 3 counting the caller's and s's.
    orbSprite* c = s->Clone();
    EXPECT_EQ(c->refCount, 1);
    EXPECT_EQ(c->releaseHandler, nullptr);
    EXPECT_EQ(tex->refCount, 3);
    EXPECT_TRUE(SameQuad(QuadOf(s), QuadOf(c)));
    float hx, hy;
    c->GetHotSpot(&hx, &hy);
    EXPECT_FLOAT_EQ(hy, 1);
    orbSprite* other = Sprite_Create(nullptr, 0, 0, 1, 1);
    // Copy takes one more texture reference, making 4, and the releases below bring the count back
    // to 1.
    other->Copy(c);
    EXPECT_EQ(tex->refCount, 4);
    other->Release();
    c->Release();
    s->Release();
    EXPECT_EQ(tex->refCount, 1);
    tex->Release();
}

TEST_F(SpriteTest, DrawsTexelsOneToOneAndMirrored)
{
    orbTexture* tex = PatternTexture(8, 4);
    orbSprite* s = Sprite_Create(tex, 0, 0, 0, 0);
    // The whole 8 by 4 picture, drawn at (10, 20), must match the texture texel for texel.
    Frame([&] { s->Render(10, 20); });
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(Rgb(Pixel(10 + x, 20 + y)), Rgb(Texel(x, y))) << x << "," << y;
    }
    // x = 18 is the first column past the sprite's 8 pixels.
    EXPECT_EQ(Rgb(Pixel(18, 20)), 0u) << "nothing right of the sprite";
    s->SetFlip(true, true, false);
    Frame([&] { s->Render(10, 20); });
    for (int y = 0; y < 4; ++y) {
        // Mirroring both axes maps screen offset (x, y) to texel (7 - x, 3 - y).
        for (int x = 0; x < 8; ++x) EXPECT_EQ(Rgb(Pixel(10 + x, 20 + y)), Rgb(Texel(7 - x, 3 - y))) << x << "," << y;
    }
    s->Release();
    tex->Release();
}

}  // namespace
}  // namespace orb::test
