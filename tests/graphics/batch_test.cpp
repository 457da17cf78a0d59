// Batch renderer: flush rules counted in draw calls, and what lands on the screen: exact colours of
// filled quads, lines, texel-exact textured quads, the three blend formulas, batches of caller
// vertices.
#include "graphics_fixture.h"

namespace orb::test {
namespace {

// Counts come from the device's stats, so each measured scene must start from reset counters.
class BatchTest : public GraphicsTest {
protected:
    // Runs `draw` inside one back-buffer scene and returns the draw calls that reached the GPU.
    template <typename Draw>
    uint64_t DrawCallsOf(Draw draw)
    {
        EXPECT_TRUE(Graph_BeginScene());
        // Resetting after BeginScene leaves out whatever the scene start itself issues. The figure
        // is read from LastFrameStats after EndScene, whose flush sends the still-batched
        // primitives.
        Device().ResetStats();
        draw();
        Graph_EndScene();
        return Device().LastFrameStats().drawCalls;
    }
};

TEST_F(BatchTest, FlushRulesGiveTheExpectedDrawCalls)
{
    orbTexture* a = PatternTexture(8, 8);
    orbTexture* b = PatternTexture(8, 8);
    ASSERT_TRUE(a && b);
    // 4800 vertices are four per quad for the 1200-quad run. The same array feeds the 3-line and
    // 7-triangle runs, which need only 6 and 21 of them.
    std::vector<orbVertex> vertices(1200 * 4, orbVertex{1, 1, 0.5f, 0xFFFFFFFF, 0, 0});

    EXPECT_EQ(DrawCallsOf([&] {
                  for (int i = 0; i < 501; ++i) Device().Batch().RenderQuad(TexturedQuad(a, 0, 0), nullptr);
              }),
              2u)
        << "501 quads with one texture: 500 + 1";
    // Texture changes: multi_texture_test.cpp.
    EXPECT_EQ(DrawCallsOf([&] {
                  for (int i = 0; i < 1000; ++i) Graph_RenderLine(0, 0, 10, 10);
              }),
              1u)
        << "1000 lines fill one draw";
    // Worked count: 1 draw for the quad, 1 for the first 1000 lines and 1 for the 1001st line,
    // giving 3.
    EXPECT_EQ(DrawCallsOf([&] {
                  Graph_RenderQuad(0, 0, 4, 4, 0xFFFFFFFF);
                  for (int i = 0; i < 1001; ++i) Graph_RenderLine(0, 0, 10, 10);
              }),
              3u)
        << "a line after quads flushes them; the 1001st line starts another draw";
    EXPECT_EQ(DrawCallsOf([&] { Graph_RenderBatch(PRIM_QUADS, vertices.data(), 1200); }), 3u)
        << "1200 caller quads: 500 + 500 + 200";
    EXPECT_EQ(DrawCallsOf([&] { Graph_RenderBatch(PRIM_LINES, vertices.data(), 3); }), 1u);
    EXPECT_EQ(DrawCallsOf([&] { Graph_RenderBatch(PRIM_TRIANGLES, vertices.data(), 7); }), 1u);
    // This still reads the frame of the triangle run just above: 7 triangles are 7 primitives.
    EXPECT_EQ(Device().LastFrameStats().primitives, 7u);
    EXPECT_EQ(DrawCallsOf([&] {
                  Graph_RenderBatch(PRIM_QUADS, nullptr, 10);
                  Graph_RenderBatch(PRIM_QUADS, vertices.data(), 0);
                  Graph_RenderBatch(PRIM_TYPE(5), vertices.data(), 2);
              }),
              0u)
        << "null vertices, no primitives and unknown kinds draw nothing";
    EXPECT_EQ(DrawCallsOf([&] {
                  Graph_RenderQuad(0, 0, 4, 4, 0xFFFFFFFF);
                  Graph_Clear(0xFF000000);
                  Graph_RenderQuad(0, 0, 4, 4, 0xFFFFFFFF);
              }),
              1u)
        << "a clear does not flush";
    a->Release();
    b->Release();
}

TEST_F(BatchTest, PrimitivesAndStateChangesAreCounted)
{
    orbTexture* texture = PatternTexture(8, 8);
    ASSERT_TRUE(Graph_BeginScene());
    Graph_RenderQuad(0, 0, 4, 4, 0xFFFFFFFF);  // forces the depth-write blend change from 0
    // Flushing and then resetting keeps the first quad's draw and its state changes out of the
    // counts checked below.
    Device().Flush();
    Device().ResetStats();
    // Both quads share texture and blend, so they join one draw: 2 quads of 2 triangles make 4
    // primitives.
    Device().Batch().RenderQuad(TexturedQuad(texture, 0, 0, 0xFFFFFFFF, BLEND_ALPHA_ADD | BLEND_COLOR_ADD), nullptr);
    Device().Batch().RenderQuad(TexturedQuad(texture, 0, 0, 0xFFFFFFFF, BLEND_ALPHA_ADD | BLEND_COLOR_ADD), nullptr);
    Device().Flush();
    const gpu::DrawStats stats = Device().Stats();
    EXPECT_EQ(stats.drawCalls, 1u);
    EXPECT_EQ(stats.primitives, 4u);  // two triangles per quad
    EXPECT_EQ(stats.stateChanges, 4u) << "texture, additive blend, colour add, depth write off";
    Graph_EndScene();
    texture->Release();
}

TEST_F(BatchTest, FilledQuadsAndLinesLandOnExactPixels)
{
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF102030);
    // The quad spans x 10 to 29 and y 20 to 24: the right and bottom coordinates are exclusive, as
    // the edge checks below show.
    Graph_RenderQuad(10, 20, 30, 25, 0xFFC08040);
    // y = 60.5 runs through pixel centres, so the line lights row 60 alone, x 0 to 49.
    Graph_RenderLine(0.0f, 60.5f, 50.0f, 60.5f, 0xFF00FF00);
    Graph_EndScene();
    const std::vector<uint32_t> pixels = BackBuffer();
    auto at = [&](int x, int y) { return Rgb(pixels[size_t(y) * kScreenWidth + x]); };
    EXPECT_EQ(at(10, 20), 0xC08040u);
    EXPECT_EQ(at(29, 24), 0xC08040u);
    EXPECT_EQ(at(9, 20), 0x102030u) << "left edge is exact";
    EXPECT_EQ(at(30, 24), 0x102030u) << "right edge is exact";
    EXPECT_EQ(at(10, 19), 0x102030u) << "top edge is exact";
    EXPECT_EQ(at(10, 25), 0x102030u) << "bottom edge is exact";
    for (int x = 0; x < 50; ++x) {
        EXPECT_EQ(at(x, 60), 0x00FF00u) << "line pixel " << x;
    }
    EXPECT_EQ(at(25, 59), 0x102030u);
    EXPECT_EQ(at(25, 61), 0x102030u);
}

TEST_F(BatchTest, TexturedQuadIsTexelExactAtOneToOne)
{
    orbTexture* texture = PatternTexture(13, 7);  // not a power of two
    ASSERT_TRUE(texture);
    for (bool filter : {false, true}) {
        ASSERT_TRUE(Graph_BeginScene());
        Graph_Clear(0xFF000000);
        // The 13 x 7 texture lands at (21, 33), and the loops compare every texel with the pixel
        // it should cover.
        orbQuad quad = TexturedQuad(texture, 21, 33);
        quad.filter = filter;  // at 1:1 even linear filtering samples texel centres
        Device().Batch().RenderQuad(quad, nullptr);
        Graph_EndScene();
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 13; ++x) {
                ASSERT_EQ(Rgb(Pixel(21 + x, 33 + y)), Rgb(Texel(x, y))) << x << "," << y << " filter " << filter;
            }
        }
    }
    texture->Release();
}

// The texel colour fills the texture, the vertex colour goes on the quad and the background is the
// clear colour. Expected is compared as RGB only.
struct BlendCase {
    const char* name;
    int blend;
    uint32_t texel, vertex, background;
    uint32_t expected;
};

// dst' = src x srcAlpha + dst x (1 - srcAlpha) (alpha blend) or dst + src x srcAlpha (additive);
// src = texel x vertex (modulate) or texel + vertex (colour add); alpha always texel x vertex.
class BlendTest : public BatchTest, public testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, MatchesTheBlendFormula)
{
    const BlendCase& c = GetParam();
    orbTexture* texture = Texture_Create(4, 4);
    texture->FillColor(c.texel);
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(c.background);
    Device().Batch().RenderQuad(TexturedQuad(texture, 8, 8, c.vertex, c.blend), nullptr);
    Graph_EndScene();
    // (9, 9) lies inside the 4 x 4 quad drawn at (8, 8).
    const uint32_t got = Rgb(Pixel(9, 9));
    // The tolerance of 1 per channel absorbs rounding. For example, 0.5 x 0x80 + 0.5 x 0xFF =
    // 0xBF.8, which may come out as 0xBF or 0xC0.
    for (int shift = 0; shift < 24; shift += 8) {
        EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.expected >> shift) & 0xFF), 1)
            << c.name << std::hex << " got 0x" << got << " want 0x" << c.expected;
    }
    texture->Release();
}

// Worked examples: for additive, 0x20 + 0.5 x (0x80, 0x40, 0xFF) = (0x60, 0x40, 0x9F.8 ≈ 0xA0).
// For colour add, (0x80 + 0x10, 0x40 + 0xC0, 0xF0 + 0x20) = (0x90, 0x100, 0x110), which saturates
// to (0x90, 0xFF, 0xFF).
INSTANTIATE_TEST_SUITE_P(Formulas, BlendTest,
                         testing::Values(
                             // modulate: (0x80,0x40,0xFF) x (1, 0.5, 0.25) = (0x80,0x20,0x40), opaque
                             BlendCase{"modulate opaque", BLEND_DEFAULT, 0xFF8040FF, 0xFFFF8040, 0xFF000000, 0x802040},
                             // half alpha over white: 0.5 x (0x80,0x40,0xFF) + 0.5 x 0xFF
                             BlendCase{"alpha blend", BLEND_DEFAULT, 0xFF8040FF, 0x80FFFFFF, 0xFFFFFFFF, 0xBF9FFF},
                             // additive: background + src x 0.5
                             BlendCase{"additive", BLEND_ALPHA_ADD, 0xFF8040FF, 0x80FFFFFF, 0xFF202020, 0x6040A0},
                             // colour add: texel + vertex (saturating), opaque
                             BlendCase{"colour add", BLEND_COLOR_ADD, 0xFF8040F0, 0xFF10C020, 0xFF000000, 0x90FFFF},
                             // alpha 0 is discarded by the alpha test even with additive blending
                             BlendCase{"alpha test", BLEND_ALPHA_ADD | BLEND_COLOR_ADD, 0x00FFFFFF, 0x00FFFFFF,
                                       0xFF123456, 0x123456}),
                         [](const testing::TestParamInfo<BlendCase>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "modulate opaque" becomes "modulate_opaque".
                             std::string name = info.param.name;
                             for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// With the state on, a quad asking for point filtering is drawn linear and so matches the
// following linear quad, giving one draw. Graph_RenderBatch instead keeps the filter flag it is
// given.
TEST_F(BatchTest, LinearFilterStateForcesFilteringOfQuadsButNotOfBatches)
{
    orbTexture* texture = PatternTexture(8, 8);
    System_SetState(ORB_LINEAR_FILTER, true);
    ASSERT_TRUE(Graph_BeginScene());
    Device().ResetStats();
    orbQuad quad = TexturedQuad(texture, 0, 0);
    Device().Batch().RenderQuad(quad, nullptr);
    quad.filter = true;
    Device().Batch().RenderQuad(quad, nullptr);  // same filter after forcing: same draw
    Device().Flush();
    EXPECT_EQ(Device().Stats().drawCalls, 1u);
    Graph_RenderBatch(PRIM_QUADS, quad.v, 1, texture, BLEND_DEFAULT, false);  // its own flag: point
    // Taken after the point-filtered batch, this makes the rise below come only from the quad
    // switching back to linear.
    const uint64_t before = Device().Stats().stateChanges;
    Device().Batch().RenderQuad(quad, nullptr);  // back to linear
    EXPECT_GT(Device().Stats().stateChanges, before);
    Graph_EndScene();
    texture->Release();
}

}  // namespace
}  // namespace orb::test
