// Quads from many textures in one draw: the units a device offers the batch, the draws a texture
// change costs with and without multi-texture batching, quads that go on with a texture after a
// flush from outside the batch, and a scene of 20 textures, both filters, every blend mode, lines,
// filled rectangles, a pixel shader and a render target that must come out pixel for pixel the same
// either way, through either vertex ring.
#include "graphics_fixture.h"

#include <orbanix/shader.h>

#include <cmath>
#include <functional>
#include <set>

#include "platform/gpu_device.h"

namespace orb::test {
namespace {

// A texture of its own size and colours, with transparent holes, so that a quad drawn with the
// wrong texture, filter or unit shows.
orbTexture* NumberedTexture(int n)
{
    const int width = 4 + n % 7 * 3, height = 5 + n % 5 * 4;
    orbTexture* texture = Texture_Create(width, height);
    if (!texture) return nullptr;
    unsigned* pixels = texture->Lock(false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned alpha = (x + y + n) % 5 == 0 ? 0x00 : (x * y) % 3 == 0 ? 0x80 : 0xFF;
            pixels[y * texture->GetWidth(false) + x] = alpha << 24 | unsigned(n * 12 + x * 9) % 256 << 16 |
                                                       unsigned(y * 23 + n * 5) % 256 << 8 | (n * 37) % 256;
        }
    }
    texture->Unlock();
    return texture;
}

class MultiTextureTest : public GraphicsTest {
protected:
    void TearDown() override
    {
        for (orbTexture* texture : textures_) {
            if (texture) texture->Release();
        }
        GraphicsTest::TearDown();
    }
    void MakeTextures(int count)
    {
        for (int i = 0; i < count; ++i) {
            textures_.push_back(NumberedTexture(i));
            ASSERT_TRUE(textures_.back());
        }
    }
    static uint64_t DrawCallsOf(const std::function<void()>& draw)
    {
        EXPECT_TRUE(Graph_BeginScene());
        Device().ResetStats();
        draw();
        Device().Flush();
        const uint64_t draws = Device().Stats().drawCalls;
        Graph_EndScene();
        return draws;
    }
    std::vector<orbTexture*> textures_;
};

// kCycling: quads cycling through the textures fill a draw (500 quads) when every texture has a unit,
// otherwise each draw takes one quad per unit.
constexpr uint64_t kCycling = 0;

struct DrawCountCase {
    const char* name;
    int quads, textures;
    bool alternateFilter, alternateBlend, withShader;
    uint64_t multiDraws, singleDraws;

    uint64_t MultiDraws(int units) const
    {
        if (multiDraws != kCycling) return multiDraws;
        const int perDraw = textures <= units ? 500 : units;
        return uint64_t((quads + perDraw - 1) / perDraw);
    }
};

class DrawCountTest : public MultiTextureTest, public testing::WithParamInterface<DrawCountCase> {};

TEST_P(DrawCountTest, TextureChangesCostDrawsOnlyWithoutMultiTexture)
{
    const DrawCountCase& c = GetParam();
    MakeTextures(c.textures);
    orbShader* shader = c.withShader ? Shader_Create(
                                           "sampler2D s; float4 main(float2 uv : TEXCOORD0) : COLOR "
                                           "{ return tex2D(s, uv); }",
                                           "main", PS_2_0)
                                     : nullptr;
    ASSERT_TRUE(shader || !c.withShader) << Log();
    const int units = Device().Gpu().BatchUnits();
    for (bool multi : {true, false}) {
        Device().Batch().SetMultiTexture(multi);
        const uint64_t draws = DrawCallsOf([&] {
            for (int i = 0; i < c.quads; ++i) {
                orbQuad quad = TexturedQuad(textures_[size_t(i % c.textures)], float(i % 150), float(i % 110));
                quad.filter = c.alternateFilter && i % 2;
                quad.blend = c.alternateBlend && i % 2 ? BLEND_ALPHA_ADD : BLEND_DEFAULT;
                Device().Batch().RenderQuad(quad, shader);
            }
        });
        EXPECT_EQ(draws, multi ? c.MultiDraws(units) : c.singleDraws)
            << (multi ? "multi-texture" : "one texture per draw") << ", " << units << " units";
    }
    if (shader) shader->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawCountTest,
    testing::Values(
        // 500 quads fill a draw, whatever their textures
        DrawCountCase{"sprites_cycling_8_textures", 10000, 8, false, false, false, kCycling, 10000},
        DrawCountCase{"one_texture", 1001, 1, false, false, false, 3, 3},
        DrawCountCase{"two_textures_alternating", 10, 2, false, false, false, 1, 10},
        // one texture with both filters takes two units, each with its own sampler
        DrawCountCase{"filter_alternating", 10, 1, true, false, false, 1, 10},
        // with 16 units the 17th texture starts a new draw; 32 units take it
        DrawCountCase{"seventeen_textures", 17, 17, false, false, false, kCycling, 17},
        // cycling through more textures than units: a draw per unit count of quads,
        // not per quad
        DrawCountCase{"sprites_cycling_17_textures", 1700, 17, false, false, false, kCycling, 1700},
        DrawCountCase{"sprites_cycling_33_textures", 1700, 33, false, false, false, kCycling, 1700},
        DrawCountCase{"sprites_cycling_64_textures", 1700, 64, false, false, false, kCycling, 1700},
        DrawCountCase{"blend_alternating", 10, 1, false, true, false, 10, 10},
        // a pixel shader samples the quad's texture on unit 0: one texture per draw
        DrawCountCase{"pixel_shader", 10, 2, false, false, true, 10, 10}),
    [](const testing::TestParamInfo<DrawCountCase>& info) { return std::string(info.param.name); });

// The multi-texture programs sample a power of two of units: a device with 24 units gets 16, not a
// program of 32 samplers it cannot link.
TEST(BatchUnitsTest, AreThePowerOfTwoTheDeviceHasUpTo32)
{
    const struct {
        int fragmentUnits, batchUnits;
    } cases[] = {{0, 1}, {1, 1}, {8, 8}, {16, 16}, {24, 16}, {32, 32}, {80, 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(gpu::BatchUnitsFor(c.fragmentUnits), c.batchUnits) << c.fragmentUnits << " units";
    }
}

// A draw that something outside the batch ends (a transform, a clip, a texture upload) leaves its
// textures bound; quads that follow with the last quad's texture must still be drawn with it.
TEST_F(MultiTextureTest, QuadsAfterAnOutsideFlushKeepTheirTexture)
{
    MakeTextures(2);
    const struct {
        const char* what;
        std::function<void()> flush;
    } cases[] = {
        {"transform", [] { Graph_SetTransform(); }},
        {"clipping", [] { Graph_SetClipping(); }},
        {"upload to the queued texture",
         [&] {
             textures_[1]->Lock(false);
             textures_[1]->Unlock();
         }},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> pictures[2];
        for (bool multi : {false, true}) {
            Device().Batch().SetMultiTexture(multi);
            ASSERT_TRUE(Graph_BeginScene());
            Graph_Clear(0xFF000000);
            orbQuad blank = TexturedQuad(textures_[0], 0, 0);
            blank.tex = nullptr;  // opaque white on unit 0
            Device().Batch().RenderQuad(blank, nullptr);
            Device().Batch().RenderQuad(TexturedQuad(textures_[0], 40, 10), nullptr);
            Device().Batch().RenderQuad(TexturedQuad(textures_[1], 10, 40), nullptr);
            c.flush();
            Device().Batch().RenderQuad(TexturedQuad(textures_[1], 40, 40), nullptr);
            Device().Batch().RenderQuad(TexturedQuad(textures_[1], 70, 40), nullptr);
            Graph_EndScene();
            pictures[multi] = BackBuffer();
        }
        EXPECT_TRUE(pictures[0] == pictures[1]) << c.what;
    }
}

// ---- The same pixels either way ----
const char* const kTwoSamplers = R"(
sampler2D base : register(s0);
sampler2D extra : register(s1);
float4 main(float2 uv : TEXCOORD0, float4 color : COLOR0) : COLOR
{
    float4 a = tex2D(base, uv), b = tex2D(extra, uv * 0.5);
    return float4(a.r, b.g, (a.b + b.b) * 0.5, a.a) * color;
}
)";

class SceneTest : public MultiTextureTest, public testing::WithParamInterface<gpu::StreamRing> {
protected:
    void ConfigureBeforeInitiate() override { gpu::SetStreamRing(GetParam()); }
    void TearDown() override
    {
        if (shader_) shader_->Release();
        if (target_) target_->Release();
        MultiTextureTest::TearDown();
        gpu::SetStreamRing(gpu::kDefaultStreamRing);
    }

    // Quad i: one of the 20 textures (or the render target), turned and scaled so that filtering
    // matters, with its own colour, filter and blend mode.
    orbQuad SceneQuad(int i, float originX, float originY)
    {
        orbTexture* texture = target_ && i % 29 == 5 ? target_ : textures_[size_t((i * 7 + i / 20) % 20)];
        static const int kBlends[] = {BLEND_DEFAULT, BLEND_ALPHA_ADD, BLEND_COLOR_ADD,
                                      BLEND_COLOR_ADD | BLEND_ALPHA_ADD};
        const float w = float(texture->GetWidth(true)), h = float(texture->GetHeight(true));
        const float scale = 0.5f + float(i % 9) * 0.1f, angle = float(i) * 0.37f;
        const float cx = originX + float((i * 37) % 140) + 0.3f, cy = originY + float((i * 53) % 100) + 0.7f;
        const float c = std::cos(angle) * scale * 0.5f, s = std::sin(angle) * scale * 0.5f;
        const float corners[4][2] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        orbQuad quad{};
        const unsigned color = 0x60000000u * unsigned(1 + i % 2) + 0x202020u + unsigned(i * 0x0B1F07) % 0x606060;
        for (int k = 0; k < 4; ++k) {
            quad.v[k] = {cx + corners[k][0] * c - corners[k][1] * s,
                         cy + corners[k][0] * s + corners[k][1] * c,
                         0.5f,
                         color,
                         uv[k][0],
                         uv[k][1]};
        }
        quad.tex = texture;
        quad.filter = i % 3 == 0;
        quad.blend = kBlends[(i / 11) % 4];
        return quad;
    }

    void DrawQuads(int count, float originX, float originY)
    {
        for (int i = 0; i < count; ++i) {
            if (i % 17 == 3) Graph_RenderLine(float(i % 150), 2.5f, float(i % 90) + 40.0f, 117.5f, 0xC0FFA040 + i);
            if (i % 23 == 7)
                Graph_RenderQuad(float(i % 130), float(i % 100), float(i % 130) + 9, float(i % 100) + 6,
                                 0x9020C0F0 + unsigned(i) * 0x010203);
            orbQuad quad = SceneQuad(i, originX, originY);
            Device().Batch().RenderQuad(quad, shader_ && i % 41 == 13 ? shader_ : nullptr);
        }
    }

    // The render target first (it is drawn from in the back-buffer scene), then the screen.
    std::vector<uint32_t> DrawScene(uint64_t* draws)
    {
        Device().ResetStats();
        EXPECT_TRUE(Graph_BeginScene(target_));
        Graph_Clear(0x80203040);
        DrawQuads(60, -20, -10);
        Graph_EndScene();
        EXPECT_TRUE(Graph_BeginScene());
        Graph_Clear(0xFF101820);
        DrawQuads(240, 0, 0);
        Device().Flush();
        *draws = Device().Stats().drawCalls;
        Graph_EndScene();
        return BackBuffer();
    }

    orbShader* shader_ = nullptr;
    orbTexture* target_ = nullptr;
};

TEST_P(SceneTest, MultiTextureDrawsTheSamePixelsAsOneTexturePerDraw)
{
    EXPECT_EQ(Device().Gpu().Ring(),
              GetParam() == gpu::StreamRing::Persistent ? gpu::StreamRing::Persistent : gpu::StreamRing::MappedRanges)
        << "llvmpipe has GL 4.4 buffer storage";
    MakeTextures(20);
    shader_ = Shader_Create(kTwoSamplers, "main", PS_2_0);
    target_ = Texture_CreateRenderTarget(48, 40);
    ASSERT_TRUE(shader_ && target_) << Log();
    ASSERT_TRUE(shader_->SetTexture("extra", textures_[4], true));  // binds unit 1 behind the batch

    uint64_t singleDraws = 0, multiDraws = 0;
    Device().Batch().SetMultiTexture(false);
    const std::vector<uint32_t> single = DrawScene(&singleDraws);
    Device().Batch().SetMultiTexture(true);
    const std::vector<uint32_t> multi = DrawScene(&multiDraws);

    ASSERT_EQ(single.size(), multi.size());
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < single.size(); ++i) {
        if (single[i] != multi[i] && differing++ == 0) first = i;
    }
    EXPECT_EQ(differing, 0u) << "first at (" << first % kScreenWidth << ", " << first / kScreenWidth << "): 0x"
                             << std::hex << single[first] << " vs 0x" << multi[first];
    EXPECT_LT(multiDraws * 3, singleDraws) << "the multi-texture scene shares draws";
    EXPECT_GT(std::set<uint32_t>(single.begin(), single.end()).size(), 1000u) << "the scene has content";
}

INSTANTIATE_TEST_SUITE_P(Rings, SceneTest, testing::Values(gpu::StreamRing::MappedRanges, gpu::StreamRing::Persistent),
                         [](const testing::TestParamInfo<gpu::StreamRing>& info) {
                             return std::string(info.param == gpu::StreamRing::Persistent ? "persistent" : "mapped");
                         });

}  // namespace
}  // namespace orb::test
