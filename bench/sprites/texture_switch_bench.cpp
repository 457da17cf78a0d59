// Texture switching: W(N) with every sprite taking the next of 8 textures, drawn by the engine's
// batch (multi-texture, and one draw per texture for comparison), SDL2's renderer and SFML in one
// run, beside the engine drawing all sprites from one texture. Prints ns per sprite and the ratios:
//   8 textures / 1 texture (multi-texture batch)      goal <= 1.5
//   SDL2 and SFML 8 textures / engine 8 textures      goal >= 10
//   1 texture multi-texture / one draw per texture    goal <= 1.05 (the common case stays as fast)
//   persistent ring / mapped ranges                   the vertex ring the device keeps
// Submission cost: GL_RASTERIZER_DISCARD on, median process-CPU time per frame / N; frame rate with
// rasterisation on. Each renderer keeps its best of three rounds (the machine is shared).
// Usage: texture_switch_bench [N=10000] [frames=30] [only=<part of a renderer name>]
#include "peers.h"

#include <orbanix/orbanix.h>

#include "graphics/render_device.h"
#include "platform/gpu_device.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

namespace {

using namespace bench;

constexpr int kTextures = 8;
constexpr float kDegrees = 57.2957795f;

// ---- The engine's batch, quads straight into it ----
class EngineSwitchRenderer : public Renderer {
public:
    EngineSwitchRenderer(int textures, bool multi, orb::gpu::StreamRing ring)
        : textures_(textures), multi_(multi), ring_(ring)
    {
    }
    ~EngineSwitchRenderer() override
    {
        for (orb::orbTexture* texture : textures_list_) {
            if (texture) texture->Release();
        }
        if (created_) orb::Engine_Release();
        orb::gpu::SetStreamRing(orb::gpu::kDefaultStreamRing);
    }
    std::string Name() const override
    {
        return std::string("orbanix ") + (textures_ == 1 ? "1 texture" : "8 textures") +
               (multi_ ? "" : ", draw per texture") +
               (ring_ == orb::gpu::StreamRing::Persistent ? ", persistent" : ", mapped");
    }
    bool Open() override
    {
        orb::gpu::SetStreamRing(ring_);
        created_ = orb::Engine_Create(ORB_VERSION);
        orb::System_SetState(orb::ORB_LOGFILE, "");
        orb::System_SetState(orb::ORB_SCREEN_WIDTH, kScreenWidth);
        orb::System_SetState(orb::ORB_SCREEN_HEIGHT, kScreenHeight);
        orb::System_SetState(orb::ORB_AUDIO, false);
        if (!created_ || !orb::System_Initiate()) return false;
        if (orb::CRenderDevice::Instance().Gpu().Ring() != ring_) return false;
        for (int i = 0; i < kTextures; ++i) {
            textures_list_[i] = orb::Texture_Create(kTextureSize, kTextureSize);
            const std::vector<uint32_t> pixels = MakeTexturePixels(i & 1);
            unsigned* dst = textures_list_[i]->Lock(false);
            std::copy(pixels.begin(), pixels.end(), dst);
            textures_list_[i]->Unlock();
        }
        orb::CRenderDevice::Instance().Batch().SetMultiTexture(multi_);
        return true;
    }
    void Frame(std::vector<Sprite>& sprites) override
    {
        orb::CBatchRenderer& batch = orb::CRenderDevice::Instance().Batch();
        orb::Graph_BeginScene();
        orb::Graph_Clear(0xFF000000);
        orb::orbQuad quad{};
        const float cell = float(kSpriteSize) / kTextureSize;
        for (Sprite& s : sprites) {
            s.angle += s.spin;
            const Corners k = SpriteCorners(s);
            const float u = s.cellX * cell, v = s.cellY * cell;
            quad.v[0] = {k.x[0], k.y[0], 0.5f, s.color, u, v};
            quad.v[1] = {k.x[1], k.y[1], 0.5f, s.color, u + cell, v};
            quad.v[2] = {k.x[2], k.y[2], 0.5f, s.color, u + cell, v + cell};
            quad.v[3] = {k.x[3], k.y[3], 0.5f, s.color, u, v + cell};
            quad.tex = textures_list_[textures_ == 1 ? 0 : s.texture];
            batch.RenderQuad(quad, nullptr);
        }
        orb::Graph_EndScene();
        Finish();
    }
    void SetRasterizerDiscard(bool discard) override { SetDiscard(discard); }

private:
    int textures_;
    bool multi_;
    orb::gpu::StreamRing ring_;
    bool created_ = false;
    orb::orbTexture* textures_list_[kTextures] = {};
};

struct Result {
    double cpuNs = 0, wallNs = 0, fps = 0;
    bool ok = false;
};

Result Measure(Renderer& renderer, int count, int frames)
{
    Result result;
    if (!renderer.Open()) return result;
    std::vector<Sprite> sprites = MakeSprites(count, false);
    for (size_t i = 0; i < sprites.size(); ++i) sprites[i].texture = int(i % kTextures);
    const SubmissionCost cost = MeasureSubmission(renderer, sprites, frames);
    result.cpuNs = cost.cpuNs;
    result.wallNs = cost.wallNs;
    renderer.SetRasterizerDiscard(false);
    for (int i = 0; i < 2; ++i) renderer.Frame(sprites);
    const int rasterFrames = std::max(5, frames / 4);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rasterFrames; ++i) renderer.Frame(sprites);
    result.fps = rasterFrames / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.ok = true;
    return result;
}

using Maker = std::function<std::unique_ptr<Renderer>()>;

Maker Engine(int textures, bool multi, orb::gpu::StreamRing ring)
{
    return [=] { return std::make_unique<EngineSwitchRenderer>(textures, multi, ring); };
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int frames = argc > 2 ? std::max(3, std::atoi(argv[2])) : 30;
    const std::string only = argc > 3 ? argv[3] : "";
    using orb::gpu::StreamRing;
    const std::vector<Maker> makers = {
        Engine(1, true, StreamRing::MappedRanges),  Engine(8, true, StreamRing::MappedRanges),
        Engine(1, false, StreamRing::MappedRanges), Engine(8, false, StreamRing::MappedRanges),
        Engine(1, true, StreamRing::Persistent),    Engine(8, true, StreamRing::Persistent),
        Engine(1, false, StreamRing::Persistent),   Engine(8, false, StreamRing::Persistent),
        [] { return MakeSdlRenderer(kTextures); },
#ifdef ORB_BENCH_HAVE_SFML
        [] { return MakeSfmlRenderer(kTextures); },
#endif
    };
    std::vector<std::string> names;
    std::map<std::string, Result> best;
    for (int round = 0; round < 3; ++round) {
        for (const Maker& make : makers) {
            std::unique_ptr<Renderer> renderer = make();
            const std::string name = renderer->Name();
            if (name.find(only) == std::string::npos) continue;
            if (round == 0) names.push_back(name);
            const Result result = Measure(*renderer, count, frames);
            Result& kept = best[name];
            if (result.ok && (!kept.ok || result.cpuNs < kept.cpuNs)) kept = result;
        }
    }

    std::printf(
        "W(%d), 16x16 sprites from 256x256 textures, every sprite switching to the next of %d textures "
        "(\"1 texture\": all from one), alpha blend, 1024x768\n",
        count, kTextures);
    std::printf("%-44s %14s %14s %10s\n", "renderer", "cpu ns/sprite", "wall ns/sprite", "fps");
    for (const std::string& name : names) {
        const Result& r = best[name];
        if (!r.ok) {
            std::printf("%-44s %14s\n", name.c_str(), "unavailable");
            continue;
        }
        std::printf("%-44s %14.1f %14.1f %10.1f\n", name.c_str(), r.cpuNs, r.wallNs, r.fps);
    }
    auto ratio = [&](const char* what, const std::string& a, const std::string& b, const char* goal) {
        const Result &x = best[a], &y = best[b];
        if (x.ok && y.ok) std::printf("%-60s %6.2fx  (%s)\n", what, x.cpuNs / y.cpuNs, goal);
    };
    // The main ratios on the ring the device uses by default.
    const std::string ring = orb::gpu::kDefaultStreamRing == StreamRing::Persistent ? ", persistent" : ", mapped";
    const std::string one = "orbanix 1 texture" + ring, eight = "orbanix 8 textures" + ring;
    std::printf("ratios of cpu ns/sprite (engine:%s ring):\n", ring.c_str() + 1);
    ratio("engine 8 textures / engine 1 texture", eight, one, "goal <= 1.5");
    ratio("SDL2 8 textures / engine 8 textures", "SDL2 8 textures", eight, "goal >= 10");
    ratio("SFML 8 textures / engine 8 textures", "SFML 8 textures", eight, "goal >= 10");
    ratio("engine 8 textures, draw per texture / multi-texture", "orbanix 8 textures, draw per texture" + ring, eight,
          "what batching across textures saves");
    ratio("engine 1 texture multi-texture / draw per texture", one, "orbanix 1 texture, draw per texture" + ring,
          "goal <= 1.05");
    for (const char* kind :
         {"1 texture", "8 textures", "1 texture, draw per texture", "8 textures, draw per texture"}) {
        const std::string what = std::string("persistent / mapped ring, ") + kind;
        ratio(what.c_str(), std::string("orbanix ") + kind + ", persistent",
              std::string("orbanix ") + kind + ", mapped", "< 1: persistent is faster");
    }
    return 0;
}
