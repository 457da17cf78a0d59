// Pixel shader costs, a small timed program (the figures are ratios measured in one run):
//  1. Shader_Create: the first in the process and later ones, split into translation (glslang +
//     SPIRV-Cross) and GL compile/link; each later source is new, so no cache hides the work.
//  2. 10 000 sprites of one texture with a pass-through shader against the same sprites without one
//     (submission: queueing and flushing; frame: until the pixels are there).
//  3. 10 000 sprites alternating two shaders against alternating two textures (one draw per sprite
//     either way): the cost of a program switch against a texture switch.
// Targets: later creations <= 60 ms, translation <= 5 ms; pass-through submission <= 1.1x; alternating
// shaders <= 2x alternating textures.
#include <orbanix/orbanix.h>

#include "graphics/render_device.h"
#include "platform/shader_compiler.h"
#include "support/timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using orb::bench::Median;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A different shader each call: the constant differs, so no compiler cache can answer.
std::string Source(int n)
{
    return "sampler2D tex : register(s0);\nfloat amount = " + std::to_string(0.5 + n * 0.001) +
           ";\nfloat4 main(float2 uv : TEXCOORD0, float4 c : COLOR0) : COLOR\n{\n"
           "    float4 t = tex2D(tex, uv) * c;\n    float l = dot(t.rgb, float3(0.299, 0.587, 0.114));\n"
           "    return float4(lerp(t.rgb, float3(l, l, l), amount), t.a);\n}\n";
}

const char* const kPassThrough =
    "sampler2D tex; float4 main(float2 uv : TEXCOORD0, float4 c : COLOR0) : COLOR { return tex2D(tex, uv) * c; }";

constexpr int kSprites = 10000;
constexpr int kFrames = 30;

orb::orbQuad SpriteQuad(orb::orbTexture* texture, int i)
{
    const float x = float(i * 7 % 600), y = float(i * 13 % 440);
    orb::orbQuad quad{};
    quad.v[0] = {x, y, 0.5f, 0xFFFFFFFF, 0, 0};
    quad.v[1] = {x + 32, y, 0.5f, 0xFFFFFFFF, 1, 0};
    quad.v[2] = {x + 32, y + 32, 0.5f, 0xFFFFFFFF, 1, 1};
    quad.v[3] = {x, y + 32, 0.5f, 0xFFFFFFFF, 0, 1};
    quad.tex = texture;
    return quad;
}

struct FrameTimes {
    double submitMs, frameMs;
};

// Median submission (queue + flush) and whole-frame (until a pixel can be read) times.
FrameTimes TimeFrames(const std::function<void(orb::CBatchRenderer&)>& draw)
{
    orb::CRenderDevice& device = orb::CRenderDevice::Instance();
    std::vector<double> submit, frame;
    for (int f = 0; f < kFrames + 3; ++f) {
        orb::Graph_BeginScene();
        orb::Graph_Clear(0xFF000000);
        const Clock::time_point start = Clock::now();
        draw(device.Batch());
        device.Flush();
        const double submitted = MsSince(start);
        uint32_t pixel = 0;
        device.Gpu().ReadPixels(nullptr, 0, 0, 1, 1, &pixel, 1);
        const double done = MsSince(start);
        orb::Graph_EndScene();
        if (f >= 3) {  // the first frames compile the driver's variants
            submit.push_back(submitted);
            frame.push_back(done);
        }
    }
    return {Median(submit), Median(frame)};
}

}  // namespace

int main()
{
    if (!orb::Engine_Create(ORB_VERSION)) return 1;
    orb::System_SetState(orb::ORB_LOGFILE, "");
    orb::System_SetState(orb::ORB_SCREEN_WIDTH, 640);
    orb::System_SetState(orb::ORB_SCREEN_HEIGHT, 480);
    orb::System_SetState(orb::ORB_AUDIO, false);
    if (!orb::System_Initiate()) {
        std::printf("no device\n");
        return 1;
    }

    // ---- 1. Creation ----
    // Each round: a new source translated on its own, its GL program compiled, linked and warmed up
    // on its own, and Shader_Create of another new source for the whole.
    orb::gpu::IGpuDevice& gpu = orb::CRenderDevice::Instance().Gpu();
    std::printf("Shader_Create (ms)        total  translate  compile+link+warm-up\n");
    std::vector<double> totals, translations, programs;
    for (int n = 0; n < 21; ++n) {
        const std::string source = Source(n), other = Source(n + 1000);
        orb::platform::TranslatedShader translated;
        std::string errors;
        Clock::time_point start = Clock::now();
        orb::platform::TranslatePixelShader(source.c_str(), source.size(), "main", "ps_2_0", &translated, &errors);
        const double translate = MsSince(start);
        start = Clock::now();
        std::unique_ptr<orb::gpu::Program> program =
            gpu.CreateProgram(translated.vertexSource.c_str(), translated.fragmentSource.c_str(), &errors);
        gpu.WarmUp(program.get());
        uint32_t pixel = 0;
        gpu.ReadPixels(nullptr, 0, 0, 1, 1, &pixel, 1);  // the warm-up draw has run
        const double link = MsSince(start);
        gpu.DestroyProgram(program.get());
        start = Clock::now();
        orb::orbShader* shader = orb::Shader_Create(other.c_str(), "main", orb::PS_2_0);
        const double total = MsSince(start);
        if (!shader) return 1;
        shader->Release();
        if (n == 0) {
            std::printf("  first in the process  %7.2f  %9.2f  %9.2f\n", translate + link, translate, link);
        } else {
            totals.push_back(total);
            translations.push_back(translate);
            programs.push_back(link);
        }
    }
    const double later = Median(totals), laterTranslate = Median(translations);
    std::printf("  later (median of 20)  %7.2f  %9.2f  %9.2f   targets: total <= 60, translation <= 5 -> %s\n", later,
                laterTranslate, Median(programs), later <= 60 && laterTranslate <= 5 ? "met" : "MISSED");

    // ---- 2. Pass-through shader against none ----
    orb::orbTexture* a = orb::Texture_Create(32, 32);
    orb::orbTexture* b = orb::Texture_Create(32, 32);
    orb::orbShader* pass = orb::Shader_Create(kPassThrough, "main", orb::PS_2_0);
    orb::orbShader* pass2 = orb::Shader_Create((std::string(kPassThrough) + " ").c_str(), "main", orb::PS_2_0);
    if (!a || !b || !pass || !pass2) return 1;
    for (orb::orbTexture* t : {a, b}) {
        unsigned* pixels = t->Lock(false);
        for (int i = 0; i < 32 * 32; ++i) pixels[i] = t == a ? 0xFF808080 : 0xFF406080;
        t->Unlock();
    }
    const FrameTimes none = TimeFrames([&](orb::CBatchRenderer& batch) {
        for (int i = 0; i < kSprites; ++i) batch.RenderQuad(SpriteQuad(a, i), nullptr);
    });
    const FrameTimes shaded = TimeFrames([&](orb::CBatchRenderer& batch) {
        for (int i = 0; i < kSprites; ++i) batch.RenderQuad(SpriteQuad(a, i), pass);
    });
    std::printf("\n10000 sprites (ms)        submission  frame\n");
    std::printf("  no shader             %9.3f  %6.2f\n", none.submitMs, none.frameMs);
    std::printf("  pass-through shader   %9.3f  %6.2f\n", shaded.submitMs, shaded.frameMs);
    const double passRatio = shaded.submitMs / none.submitMs;
    std::printf("  ratio                 %9.2fx %6.2fx   target: submission <= 1.1x -> %s\n", passRatio,
                shaded.frameMs / none.frameMs, passRatio <= 1.1 ? "met" : "MISSED");

    // ---- 3. Alternating shaders against alternating textures ----
    const FrameTimes textures = TimeFrames([&](orb::CBatchRenderer& batch) {
        for (int i = 0; i < kSprites; ++i) batch.RenderQuad(SpriteQuad(i % 2 ? a : b, i), nullptr);
    });
    const FrameTimes shaders = TimeFrames([&](orb::CBatchRenderer& batch) {
        for (int i = 0; i < kSprites; ++i) batch.RenderQuad(SpriteQuad(a, i), i % 2 ? pass : pass2);
    });
    std::printf("\nalternating per sprite (ms) submission  frame\n");
    std::printf("  two textures          %9.3f  %6.2f\n", textures.submitMs, textures.frameMs);
    std::printf("  two shaders           %9.3f  %6.2f\n", shaders.submitMs, shaders.frameMs);
    const double altRatio = shaders.frameMs / textures.frameMs;
    std::printf("  ratio                 %9.2fx %6.2fx   target: <= 2x (frame) -> %s\n",
                shaders.submitMs / textures.submitMs, altRatio, altRatio <= 2 ? "met" : "MISSED");

    pass->Release();
    pass2->Release();
    a->Release();
    b->Release();
    orb::Engine_Release();
    return 0;
}
