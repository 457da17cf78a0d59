// Pixel shaders: translated HLSL drawn under the virtual display (exact pixels where the maths is
// exact), the constant table and sampler bindings, the batch's shader rules counted in draw calls,
// and every creation failure with its log line.
#include "graphics_fixture.h"

#include <orbanix/mesh.h>
#include <orbanix/shader.h>
#include <orbanix/sprite.h>

#include "graphics/shader_imp.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace orb::test {
namespace {

// Solid output from constants: r, g, b of the float4 the shader returns.
const char* const kConstants = R"(
float amount;
float4 tint;
float arr[3];
float4 main(float4 c : COLOR0) : COLOR0
{
    return float4(amount, tint.g, arr[1], 1) + float4(0, 0, 0, 0) * c;
}
)";

// Tests pixel shaders end to end: HLSL sources are compiled by Shader_Create or Shader_Load,
// queued with quads straight into the device batch, flushed, and read back pixel by pixel. The
// ShaderTest helpers build solid quads with UVs 0..1 at the corners, draw a 4x4 square and read
// its centre, and compare colours channel by channel within a tolerance. Other tests cover named
// constants and samplers, the references that bindings, sprites and meshes hold, how the batch
// splits draw calls when the shader changes, inputs that would exhaust the compiler, and the log
// line and single message box each creation failure leaves. kGrey samples its texture and returns
// a weighted grey with the texel's alpha.
const char* const kGrey = R"(
sampler2D tex;
float4 main(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(tex, uv);
    float l = dot(c.rgb, float3(0.25, 0.5, 0.25));
    return float4(l, l, l, c.a);
}
)";

const char* const kRed = "float4 main() : COLOR { return float4(1, 0, 0, 1); }";
const char* const kBlue = "float4 main() : COLOR { return float4(0, 0, 1, 1); }";
// The initialiser gives amount 1 until a setter changes it; see the flush test at 1111.
const char* const kAmountRed = "float amount = 1; float4 main() : COLOR { return float4(amount, 0, 0, 1); }";

class ShaderTest : public GraphicsTest {
protected:
    // Corners go clockwise from the top left with UVs (0,0), (1,0), (1,1), (0,1), so a sampler
    // sees the whole texture across the quad; blend 0 is passed unchanged into quad.blend.
    static orbQuad SolidQuad(float x, float y, float w, float h, unsigned color = 0xFFFFFFFF, float z = 0.5f,
                             int blend = 0)
    {
        orbQuad quad{};
        quad.v[0] = {x, y, z, color, 0, 0};
        quad.v[1] = {x + w, y, z, color, 1, 0};
        quad.v[2] = {x + w, y + h, z, color, 1, 1};
        quad.v[3] = {x, y + h, z, color, 0, 1};
        quad.blend = blend;
        return quad;
    }
    // Queues straight into the device batch, so a shader can go with any quad, solid or textured.
    static void Draw(const orbQuad& quad, orbShader* shader) { Device().Batch().RenderQuad(quad, shader); }
    /// Draws `shader` over a 4x4 square at (x, y) and returns the colour at its centre.
    static uint32_t ShadedPixel(orbShader* shader, int x = 10, int y = 10)
    {
        Draw(SolidQuad(float(x), float(y), 4, 4), shader);
        // Flushing makes the pixel readable while the scene is still open.
        Device().Flush();
        return Rgb(Pixel(x + 2, y + 2));
    }
    // Channels are compared on the low 24 bits only; one step of difference absorbs rounding from
    // float colours, such as 0.5 giving 0x7F or 0x80.
    static bool Near(uint32_t a, uint32_t b, int tolerance = 1)
    {
        for (int shift = 0; shift < 24; shift += 8) {
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
        }
        return true;
    }
    // An ASSERT inside this helper only returns from the helper; the calling test goes on.
    static void BeginBlack()
    {
        ASSERT_TRUE(Graph_BeginScene());
        Graph_Clear(0xFF000000);
    }
};

// The lambda fixes Near's default tolerance of 1, since EXPECT_PRED2 needs a callable with exactly
// two arguments.
#define EXPECT_NEAR_RGB(actual, expected) \
    EXPECT_PRED2([](uint32_t a, uint32_t b) { return ShaderTest::Near(a, b); }, actual, expected)

// ---- Pixels ----
TEST_F(ShaderTest, GreyScaleOfATexturedQuad)
{
    orbTexture* texture = PatternTexture(8, 8);
    orbShader* grey = Shader_Create(kGrey, "main", PS_2_0);
    ASSERT_TRUE(texture && grey) << Log();
    BeginBlack();
    Draw(TexturedQuad(texture, 20, 20), grey);
    Device().Flush();
    // Texels at x and y of 0, 3 and 6 are sampled, nine in all.
    for (int y = 0; y < 8; y += 3) {
        for (int x = 0; x < 8; x += 3) {
            const uint32_t t = Texel(x, y);
            // The expected grey uses the shader's weights and rounds by adding 0.5; a texel
            // (200,100,0) gives 50 + 50 + 0 = 100, that is 0x646464.
            const int l = int(((t >> 16 & 0xFF) * 0.25 + (t >> 8 & 0xFF) * 0.5 + (t & 0xFF) * 0.25) + 0.5);
            EXPECT_NEAR_RGB(Rgb(Pixel(20 + x, 20 + y)), uint32_t(l << 16 | l << 8 | l)) << x << "," << y;
        }
    }
    grey->Release();
    texture->Release();
}

// One shader, a table of constant settings and the colour each must give.
TEST_F(ShaderTest, ConstantsReachThePixels)
{
    orbShader* shader = Shader_Create(kConstants, "main", PS_2_0);
    ASSERT_TRUE(shader) << Log();
    struct Case {
        const char* what;
        std::function<bool()> set;
        uint32_t expected;
    };
    const float tint[4] = {0.9f, 0.5f, 0.9f, 0.9f};
    const float arr[3] = {0.9f, 0.25f, 0.9f};
    // Settings add up from case to case: amount 1 gives red 0xFF, tint.g 0.5 gives green 0x80,
    // arr[1] 0.25 gives blue 0x40, and four values written to the scalar amount keep only the
    // first, 0.9, giving red 0xE6.
    const Case cases[] = {
        {"nothing set: zeros", [] { return true; }, 0x000000},
        {"SetFloat", [&] { return shader->SetFloat("amount", 1.0f); }, 0xFF0000},
        {"float4 through SetFloatArray", [&] { return shader->SetFloatArray("tint", tint, 4); }, 0xFF8000},
        {"float array element 1", [&] { return shader->SetFloatArray("arr", arr, 3); }, 0xFF8040},
        {"count beyond the constant is cut", [&] { return shader->SetFloatArray("amount", tint, 4); }, 0xE68040},
    };
    BeginBlack();
    for (const Case& c : cases) {
        EXPECT_TRUE(c.set()) << c.what;
        EXPECT_NEAR_RGB(ShadedPixel(shader), c.expected) << c.what;
    }
    shader->Release();
}

TEST_F(ShaderTest, GlobalInitialisersAreDefaultValues)
{
    orbShader* shader = Shader_Create(R"(
float amount = 0.5;                   // a scalar
float4 tint : register(c2) = {0.25, 1, 0, 1};
static const float unused = 3;
float4 main() : COLOR { return float4(amount, tint.x, tint.y, 1); }
)",
                                      "main", PS_2_0);
    ASSERT_TRUE(shader) << Log();
    BeginBlack();
    // amount 0.5 gives red 0x80, tint.x 0.25 green 0x40 and tint.y 1 blue 0xFF.
    EXPECT_NEAR_RGB(ShadedPixel(shader), 0x8040FFu);
    shader->Release();
}

// HLSL's fmod and % keep the sign of the dividend; GLSL's mod would give 0.75 here.
TEST_F(ShaderTest, FmodOfNegativeNumbersKeepsTheSign)
{
    orbShader* shader = Shader_Create(R"(
float a; float b;
float4 main() : COLOR { return float4(-fmod(a, b), -(a % b), fmod(-a, b), 1); }
)",
                                      "main", PS_2_0);
    ASSERT_TRUE(shader) << Log();
    ASSERT_TRUE(shader->SetFloat("a", -0.25f));
    ASSERT_TRUE(shader->SetFloat("b", 1.0f));
    BeginBlack();
    // With a = -0.25 and b = 1, fmod(a, b) and a % b give -0.25, negated 0.25, and fmod(0.25, 1)
    // is 0.25, so every channel is 0x40.
    EXPECT_NEAR_RGB(ShadedPixel(shader), 0x404040u);
    shader->Release();
}

// A 2x1 texture (black, white) drawn 4 pixels wide through two samplers: linear filtering blends
// neighbours, point filtering takes the nearest texel.
TEST_F(ShaderTest, TwoSamplersPointAndLinear)
{
    orbShader* shader = Shader_Create(R"(
sampler2D smooth : register(s1);
sampler2D sharp : register(s2);
float4 main(float2 uv : TEXCOORD0) : COLOR { return float4(tex2D(smooth, uv).r, tex2D(sharp, uv).r, 0, 1); }
)",
                                      "main", PS_2_0);
    orbTexture* texture = Texture_Create(2, 1);
    ASSERT_TRUE(shader && texture) << Log();
    unsigned* pixels = texture->Lock(false);
    pixels[0] = 0xFF000000;
    pixels[1] = 0xFFFFFFFF;
    texture->Unlock();
    // The last argument picks linear filtering for this sampler and point filtering for the other
    // at 808.
    EXPECT_TRUE(shader->SetTexture("smooth", texture, true));
    EXPECT_TRUE(shader->SetTexture("sharp", texture, false));
    BeginBlack();
    Draw(SolidQuad(10, 10, 4, 4), shader);
    Device().Flush();
    // The texture spans 4 pixels, so the centre of pixel 11 is u = 1.5/4 = 0.375: linear mixes 25%
    // white between the texel centres at 0.25 and 0.75 (0x40), point takes the black texel 0.
    EXPECT_NEAR_RGB(Rgb(Pixel(11, 11)), 0x400000u);
    // At u = 2.5/4 = 0.625 linear gives 75% white (0xBF) and point takes the white texel 1 (0xFF).
    EXPECT_NEAR_RGB(Rgb(Pixel(12, 11)), 0xBFFF00u);
    texture->Release();  // the shader holds its own reference
    Draw(SolidQuad(20, 10, 4, 4), shader);
    Device().Flush();
    EXPECT_NEAR_RGB(Rgb(Pixel(22, 11)), 0xBFFF00u);
    // A null texture is accepted and unbinds the sampler.
    EXPECT_TRUE(shader->SetTexture("sharp", nullptr, false));
    shader->Release();
}

// Alpha below the threshold: nothing is written, not even depth, so a farther quad drawn after it
// shows through.
class ShaderDepthTest : public ShaderTest {
    void ConfigureBeforeInitiate() override { System_SetState(ORB_ZBUFFER, true); }
};

TEST_F(ShaderDepthTest, AlphaTestStillApplies)
{
    orbShader* clear = Shader_Create("float4 main() : COLOR { return float4(1, 1, 1, 0.001); }", "main", PS_2_0);
    orbShader* seen = Shader_Create("float4 main() : COLOR { return float4(1, 1, 1, 0.01); }", "main", PS_2_0);
    ASSERT_TRUE(clear && seen) << Log();
    BeginBlack();
    Draw(SolidQuad(10, 10, 4, 4, 0xFFFFFFFF, 0.2f, BLEND_DEPTH_WRITE), clear);
    Draw(SolidQuad(20, 10, 4, 4, 0xFFFFFFFF, 0.2f, BLEND_DEPTH_WRITE), seen);
    // Drawn last and farther (z 0.5), across both earlier squares.
    Draw(SolidQuad(10, 10, 14, 4, 0xFF00FF00, 0.5f), nullptr);
    Device().Flush();
    EXPECT_EQ(Rgb(Pixel(12, 12)), 0x00FF00u) << "the transparent shaded pixel wrote no depth";
    // The 0.01 alpha blends white onto black as about 3 per channel, and the green quad stays
    // hidden here because this pixel did write depth 0.2.
    EXPECT_NEAR_RGB(Rgb(Pixel(22, 12)), 0x030303u);
    clear->Release();
    seen->Release();
}

// A BOM, GBK comments (this one's last byte is '\', which must not continue the comment) and CR LF.
TEST_F(ShaderTest, BomGbkCommentsAndCrLfCompile)
{
    const char source[] =
        "\xEF\xBB\xBF// \xD6\xD0\xCE\xC4\x95\x5C\r\n"
        "float4 main() : COLOR\r\n{ /* \xB1\xED */ return float4(0, 1, 0, 1); }\r\n";
    orbShader* shader = Shader_Create(source, "main", PS_2_0);
    ASSERT_TRUE(shader) << Log();
    BeginBlack();
    EXPECT_EQ(ShadedPixel(shader), 0x00FF00u);
    shader->Release();
}

// ---- Setters ----
TEST_F(ShaderTest, SettersRefuseUnknownAndMistypedNames)
{
    orbShader* shader = Shader_Create(kGrey, "main", PS_2_0);
    orbShader* constants = Shader_Create(kConstants, "main", PS_2_0);
    orbTexture* texture = Texture_Create(4, 4);
    ASSERT_TRUE(shader && constants && texture) << Log();
    const float values[2] = {1, 2};
    // Unknown names are refused by each setter, as are setters whose type does not match the
    // declaration.
    EXPECT_FALSE(shader->SetFloat("missing", 1));
    EXPECT_FALSE(shader->SetFloat("tex", 1)) << "a sampler is no float";
    EXPECT_FALSE(shader->SetFloatArray("missing", values, 2));
    EXPECT_FALSE(shader->SetTexture("missing", texture, false));
    EXPECT_FALSE(constants->SetTexture("amount", texture, false)) << "a float is no sampler";
    // A null array, a zero count and a null name are refused too.
    EXPECT_FALSE(constants->SetFloatArray("tint", nullptr, 2));
    EXPECT_FALSE(constants->SetFloatArray("tint", values, 0));
    EXPECT_FALSE(constants->SetFloat(nullptr, 1));
    EXPECT_EQ(texture->refCount, 1) << "refused bindings take no reference";
    EXPECT_TRUE(shader->SetTexture("tex", texture, true));
    EXPECT_EQ(texture->refCount, 2);
    // Binding a texture that is already bound takes no second reference.
    EXPECT_TRUE(shader->SetTexture("tex", texture, true)) << "the same texture again";
    EXPECT_EQ(texture->refCount, 2);
    shader->Release();
    // Releasing the shader gives back the reference its binding held.
    EXPECT_EQ(texture->refCount, 1);
    constants->Release();
    texture->Release();
}

// ---- Creation ----
TEST_F(ShaderTest, EveryVersionIsAcceptedAndOthersRefusedSilently)
{
    // Steps through every version from PS_1_1 to PS_2_B as integers.
    for (int version = PS_1_1; version <= PS_2_B; ++version) {
        orbShader* shader = Shader_Create(kRed, "main", PIXEL_SHADER_VERSION(version));
        EXPECT_TRUE(shader) << version;
        if (shader) shader->Release();
    }
    const std::string before = Log();
    // None of these arguments is compiled or loaded: the log stays unchanged and no message box
    // appears.
    EXPECT_FALSE(Shader_Create(kRed, "main", PS_NONE));
    EXPECT_FALSE(Shader_Create(kRed, "main", PIXEL_SHADER_VERSION(8)));
    EXPECT_FALSE(Shader_Create(kRed, "main", PIXEL_SHADER_VERSION(-1)));
    EXPECT_FALSE(Shader_Create(nullptr, "main", PS_2_0));
    EXPECT_FALSE(Shader_Create(kRed, nullptr, PS_2_0));
    EXPECT_FALSE(Shader_Load(nullptr, "main", PS_2_0));
    EXPECT_FALSE(Shader_Load("missing.psh", nullptr, PS_2_0));
    EXPECT_FALSE(Shader_Load("missing.psh", "main", PIXEL_SHADER_VERSION(8)));
    EXPECT_EQ(Log(), before) << "refused arguments are not reported";
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(ShaderTest, CreationFailuresReportTheirLines)
{
    const std::string dir = ::testing::TempDir();
    const std::string good = dir + "orbanix_shader_good.psh", bad = dir + "orbanix_shader_bad.psh";
    const char* const broken = "float4 main() : COLOR { return undefined_name; }";
    // Writes one valid and one broken file for Shader_Load.
    for (const auto& [path, text] : {std::pair{good, kRed}, std::pair{bad, broken}}) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs(text, f);
        std::fclose(f);
    }
    orbShader* loaded = Shader_Load(good.c_str(), "main", PS_2_0);
    EXPECT_TRUE(loaded) << Log();
    if (loaded) loaded->Release();

    struct Case {
        const char* what;
        std::function<orbShader*()> create;
        std::string line;    // the beginning of the failure line
        std::string detail;  // compiler text that must follow
    };
    const std::string missing = dir + "orbanix_shader_missing.psh";
    const Case cases[] = {
        {"source with an error", [&] { return Shader_Create(broken, "main", PS_2_0); },
         std::string("Error:创建Shader失败!\n") + broken + "\n", "undefined_name"},
        {"function the source lacks", [&] { return Shader_Create(kRed, "nope", PS_2_0); },
         std::string("Error:创建Shader失败!\n") + kRed + "\n", "entry point 'nope' not found"},
        {"file with an error", [&] { return Shader_Load(bad.c_str(), "main", PS_2_0); },
         "Error:创建Shader[" + bad + "]:[main]失败!\n", "undefined_name"},
        {"missing file", [&] { return Shader_Load(missing.c_str(), "main", PS_2_0); },
         "Error:载入Shader文件[" + missing + "]失败!", ""},
        {"unsupported input",
         [&] { return Shader_Create("float4 main(float2 p : VPOS) : COLOR { return p.xyxy; }", "main", PS_2_0); },
         "Error:创建Shader失败!\n", "VPOS"},
    };
    // Each failure must add exactly one message box, and its log line must be followed by the
    // compiler's detail text.
    for (const Case& c : cases) {
        boxes_.Clear();
        // Only text written after this point is searched, so earlier failures cannot satisfy the
        // check.
        const size_t from = Log().size();
        EXPECT_FALSE(c.create()) << c.what;
        const std::string added = Log().substr(from);
        const size_t at = added.find(c.line);
        EXPECT_NE(at, std::string::npos) << c.what << ":\n" << added;
        if (at != std::string::npos) {
            EXPECT_NE(added.find(c.detail, at + c.line.size()), std::string::npos) << c.what << ":\n" << added;
        }
        EXPECT_EQ(boxes_.Boxes().size(), 1u) << c.what;
    }
    std::remove(good.c_str());
    std::remove(bad.c_str());
}

// A long source is echoed in its first 512 bytes, so the compiler's message stays on the line.
TEST_F(ShaderTest, LongSourceEchoIsCapped)
{
    // The source is 3 + 3000 + 1 bytes of comment before the code, so the 512-byte echo contains
    // only comment and the compiler message follows it.
    std::string source = "// " + std::string(3000, 'x') + "\n" + "float4 main() : COLOR { return undefined_name; }";
    const size_t from = Log().size();
    EXPECT_FALSE(Shader_Create(source.c_str(), "main", PS_2_0));
    const std::string added = Log().substr(from);
    EXPECT_NE(added.find("创建Shader失败!\n" + source.substr(0, 512) + "\n"), std::string::npos);
    EXPECT_EQ(added.find(source.substr(0, 513)), std::string::npos);
    EXPECT_NE(added.find("undefined_name"), std::string::npos) << added;

    // A GBK character across the cap is left out whole.
    const std::string gbk = std::string(511, 'a') + "\xD6\xD0" + "tail";
    EXPECT_EQ(SourceEcho(gbk.c_str()), std::string(511, 'a'));
    EXPECT_EQ(SourceEcho("short"), "short");
}

// Sources that would run the compiler's stack out (deep nesting, endless expressions, also built by
// macros or else-if chains) fail with the creation line and say why; sources within the limits still
// compile and draw.
TEST_F(ShaderTest, HostileNestingFailsAndSourcesWithinTheLimitsCompile)
{
    // The vertices are white, so x = c.r is 1 and every valid case returns red 0xFF, since y is
    // cut to 1 on output.
    const auto shader = [](const std::string& prelude, const std::string& value) {
        return prelude + "float4 main(float4 c : COLOR0) : COLOR0 { float x = c.r; float y = " + value +
               "; return float4(y, 0, 0, 1); }";
    };
    const auto repeat = [](const std::string& piece, int n, const std::string& separator = "") {
        std::string out;
        for (int i = 0; i < n; ++i) out += (i ? separator : "") + piece;
        return out;
    };
    const auto sum = [&](int terms) { return repeat("x", terms, "+"); };
    const auto nested = [&](int depth) { return repeat("(", depth) + "x" + repeat(")", depth); };
    const auto elseIfs = [&](int links) {
        return "float4 main(float4 c : COLOR0) : COLOR0 { float y = 0; " +
               repeat("if (c.r > 0.5) y = 1;", links, " else ") + " return float4(y, 0, 0, 1); }";
    };
    struct Case {
        const char* what;
        std::string source;
        bool compiles;
    };
    const Case cases[] = {
        {"5 000 nested parentheses", shader("", nested(5000)), false},
        {"a sum of 20 000 terms", shader("", sum(20000)), false},
        {"300 nested blocks", "float4 main() : COLOR0 { " + repeat("{", 300) + repeat("}", 300) + " return 1; }",
         false},
        {"macros that expand to a sum of 40 000 terms", shader("#define S " + sum(1000) + "\n", repeat("S", 40, "+")),
         false},
        {"an else-if chain of 5 000 links", elseIfs(5000), false},
        {"200 nested parentheses", shader("", nested(200)), true},
        {"a sum of 2 000 terms", shader("", sum(2000)), true},
        {"a sum of 2 000 terms built by a macro", shader("#define S " + sum(100) + "\n", repeat("S", 20, "+")), true},
        {"an else-if chain of 100 links", elseIfs(100), true},
        {"a body of 2 500 statements, 15 000 tokens", shader("", "0; " + repeat("y = y + x; ", 2500) + "y = y"), true},
    };
    BeginBlack();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t from = Log().size();
        // Log size is taken first, so only this source's failure text is checked.
        orbShader* compiled = Shader_Create(c.source.c_str(), "main", PS_2_0);
        const std::string added = Log().substr(from);
        EXPECT_EQ(compiled != nullptr, c.compiles) << added.substr(0, 2000);
        if (!c.compiles) {
            EXPECT_NE(added.find("Error:创建Shader失败!\n"), std::string::npos) << added.substr(0, 2000);
            EXPECT_NE(added.find("nests deeper or has a longer statement"), std::string::npos);
        }
        if (compiled) {
            EXPECT_NEAR_RGB(ShadedPixel(compiled), 0xFF0000u);  // white vertices: every term is 1
            compiled->Release();
        }
    }
}

// ---- Batch ----
TEST_F(ShaderTest, BatchDrawsPerShaderChange)
{
    orbShader* red = Shader_Create(kRed, "main", PS_2_0);
    orbShader* blue = Shader_Create(kBlue, "main", PS_2_0);
    orbTexture* texture = PatternTexture(4, 4);
    ASSERT_TRUE(red && blue && texture) << Log();
    const auto drawCalls = [&](const std::function<void()>& draw) {
        EXPECT_TRUE(Graph_BeginScene());
        // Zeroed after BeginScene; the count is read from the finished frame once EndScene has
        // flushed it.
        Device().ResetStats();
        draw();
        Graph_EndScene();
        return Device().LastFrameStats().drawCalls;
    };
    EXPECT_EQ(drawCalls([&] {
                  for (int i = 0; i < 10; ++i) Draw(TexturedQuad(texture, float(i), 0), red);
              }),
              1u)
        << "same texture and shader";
    EXPECT_EQ(drawCalls([&] {
                  for (int i = 0; i < 10; ++i) Draw(TexturedQuad(texture, float(i), 0), i % 2 ? red : blue);
              }),
              10u)
        << "alternating shaders";
    EXPECT_EQ(drawCalls([&] {
                  Draw(TexturedQuad(texture, 0, 0), red);
                  // A quad without a shader splits the batch, so the shader, none, shader sequence
                  // costs three draws.
                  Draw(TexturedQuad(texture, 0, 0), nullptr);
                  Draw(TexturedQuad(texture, 0, 0), red);
              }),
              3u)
        << "shader, none, shader";
    red->Release();
    blue->Release();
    texture->Release();
}

TEST_F(ShaderTest, LineAfterAShadedBatchIsUnshaded)
{
    orbShader* red = Shader_Create(kRed, "main", PS_2_0);
    ASSERT_TRUE(red) << Log();
    BeginBlack();
    Draw(SolidQuad(10, 10, 4, 4), red);
    // y 30.5 is the centre of pixel row 30, and the line must draw in its own colour, not through
    // the red shader.
    Graph_RenderLine(0, 30.5f, 40, 30.5f, 0xFF00FF00);
    Device().Flush();
    EXPECT_EQ(Rgb(Pixel(12, 12)), 0xFF0000u);
    EXPECT_EQ(Rgb(Pixel(20, 30)), 0x00FF00u);
    red->Release();
}

// The shader stays cached across EndScene/BeginScene: present must give its program back.
TEST_F(ShaderTest, ShaderSurvivesEndSceneAndBeginScene)
{
    orbShader* red = Shader_Create(kRed, "main", PS_2_0);
    ASSERT_TRUE(red) << Log();
    BeginBlack();
    Draw(SolidQuad(10, 10, 4, 4), red);
    Graph_EndScene();
    BeginBlack();
    // Drawn in a new scene, the cached shader must still produce red.
    EXPECT_EQ(ShadedPixel(red, 30, 10), 0xFF0000u);
    Graph_EndScene();
    red->Release();
}

TEST_F(ShaderTest, ReleaseWhileQueuedDrawsThenForgets)
{
    orbShader* red = Shader_Create(kRed, "main", PS_2_0);
    ASSERT_TRUE(red) << Log();
    BeginBlack();
    Draw(SolidQuad(10, 10, 4, 4), red);
    red->Release();
    // Read without a flush: releasing the shader drew the quad queued with it.
    EXPECT_EQ(Rgb(Pixel(12, 12)), 0xFF0000u) << "queued work was drawn before the shader went";
    Draw(SolidQuad(20, 10, 4, 4, 0xFF0000FF), nullptr);
    orbShader* other = Shader_Create(kBlue, "main", PS_2_0);  // may reuse the released address
    ASSERT_TRUE(other);
    Draw(SolidQuad(30, 10, 4, 4), other);
    Device().Flush();
    EXPECT_EQ(Rgb(Pixel(22, 12)), 0x0000FFu);
    // The new shader may sit at the released one's address; its quad must still come out blue, not
    // red.
    EXPECT_EQ(Rgb(Pixel(32, 12)), 0x0000FFu);
    other->Release();
}

TEST_F(ShaderTest, ConstantChangeOfAQueuedShaderFlushesFirst)
{
    orbShader* shader = Shader_Create(kAmountRed, "main", PS_2_0);
    ASSERT_TRUE(shader) << Log();
    BeginBlack();
    Draw(SolidQuad(10, 10, 4, 4), shader);
    // Changing a constant of a queued shader flushes first, so the earlier quad keeps amount 1 and
    // only the later one gets 0.
    EXPECT_TRUE(shader->SetFloat("amount", 0.0f));
    Draw(SolidQuad(20, 10, 4, 4), shader);
    Device().Flush();
    EXPECT_EQ(Rgb(Pixel(12, 12)), 0xFF0000u);
    EXPECT_EQ(Rgb(Pixel(22, 12)), 0x000000u);
    shader->Release();
}

TEST_F(ShaderTest, SpritesMeshesAndBatchesDrawWithTheirShader)
{
    orbShader* red = Shader_Create(kRed, "main", PS_2_0);
    orbTexture* texture = PatternTexture(4, 4);
    ASSERT_TRUE(red && texture) << Log();
    orbSprite* sprite = Sprite_Create(texture, 0, 0, 4, 4);
    orbMesh* mesh = Mesh_Create(2, 2);
    ASSERT_TRUE(sprite && mesh);
    sprite->SetShader(red);
    mesh->SetTexture(texture);
    mesh->SetTextureRect(0, 0, 4, 4);
    mesh->SetShader(red);
    // One reference from creation and one each from the sprite and the mesh.
    EXPECT_EQ(red->refCount, 3);
    red->Release();  // the sprite and the mesh keep it alive
    BeginBlack();
    sprite->Render(10, 10);
    mesh->Render(20, 10);
    orbVertex v[4] = {{30, 10, 0.5f, 0xFFFFFFFF, 0, 0},
                      {34, 10, 0.5f, 0xFFFFFFFF, 1, 0},
                      {34, 14, 0.5f, 0xFFFFFFFF, 1, 1},
                      {30, 14, 0.5f, 0xFFFFFFFF, 0, 1}};
    // One quad given as four vertices with the texture and the shader.
    Graph_RenderBatch(PRIM_QUADS, v, 1, texture, BLEND_DEFAULT, false, red);
    Device().Flush();
    EXPECT_EQ(Rgb(Pixel(12, 12)), 0xFF0000u);
    EXPECT_EQ(Rgb(Pixel(22, 12)), 0xFF0000u);
    EXPECT_EQ(Rgb(Pixel(32, 12)), 0xFF0000u);
    sprite->Release();
    mesh->Release();  // the last reference: the shader goes, the batch forgets it
    Draw(SolidQuad(40, 10, 4, 4, 0xFF00FF00), nullptr);
    Device().Flush();
    // After its last reference is gone the shader is no longer in the batch, and an unshaded quad
    // keeps its own green.
    EXPECT_EQ(Rgb(Pixel(42, 12)), 0x00FF00u);
    texture->Release();
}

TEST_F(ShaderTest, ShadersOutlivingTheEngineAreInert)
{
    orbShader* shader = Shader_Create(kConstants, "main", PS_2_0);
    orbTexture* texture = Texture_Create(4, 4);
    ASSERT_TRUE(shader && texture);
    Engine_Release();
    EXPECT_FALSE(Shader_Create(kRed, "main", PS_2_0)) << "no engine";
    // A shader that outlived Engine_Release refuses its setters but can still be released.
    EXPECT_FALSE(shader->SetFloat("amount", 1));
    EXPECT_FALSE(shader->SetTexture("amount", texture, false));
    shader->Release();
    texture->Release();
    ASSERT_TRUE(Engine_Create(37));  // TearDown releases again
}

}  // namespace
}  // namespace orb::test
