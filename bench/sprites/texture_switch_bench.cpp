// Texture switching: W(N) with every sprite taking the next of T textures, drawn by the engine's
// batch at T = 1, 8, 16, 17, 32 and 64 (the batch has as many texture units as the device, up to
// 32: more textures cycle through them), one draw per texture for comparison, SDL2's renderer and SFML with 8 textures
// and from one atlas, in one run. Prints ns per sprite and the ratios:
//   T textures / 1 texture (multi-texture batch)      goal <= 1.5 for every T
//   SDL2 and SFML 8 textures / engine 8 textures      goal >= 10
//   SDL2 and SFML one atlas / engine 1 texture        the peers' best case against ours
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

constexpr int kPeerTextures = 8;
constexpr int kMostTextures = 64;
constexpr float kDegrees = 57.2957795f;
int gBatchUnits = 0;  // the texture units the engine's batch found on the device

std::string TexturesName(int textures)
{
    return textures == 1 ? "1 texture" : std::to_string(textures) + " textures";
}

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
        return "orbanix " + TexturesName(textures_) + (multi_ ? "" : ", draw per texture") +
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
        gBatchUnits = orb::CRenderDevice::Instance().Gpu().BatchUnits();
        for (int i = 0; i < textures_; ++i) {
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
            quad.tex = textures_list_[s.texture % textures_];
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
    orb::orbTexture* textures_list_[kMostTextures] = {};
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
    // Each renderer takes sprite.texture modulo its own texture count.
    for (size_t i = 0; i < sprites.size(); ++i) sprites[i].texture = int(i % kMostTextures);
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
    const StreamRing defaultRing = orb::gpu::kDefaultStreamRing;
    const StreamRing otherRing =
        defaultRing == StreamRing::Persistent ? StreamRing::MappedRanges : StreamRing::Persistent;
    const std::vector<int> counts = {1, 8, 16, 17, 32, kMostTextures};
    std::vector<Maker> makers;
    for (int textures : counts) makers.push_back(Engine(textures, true, defaultRing));
    for (int textures : {1, 8}) {
        makers.push_back(Engine(textures, false, defaultRing));
        makers.push_back(Engine(textures, true, otherRing));
        makers.push_back(Engine(textures, false, otherRing));
    }
    for (int textures : {kPeerTextures, 1}) {
        makers.push_back([=] { return MakeSdlRenderer(textures); });
#ifdef ORB_BENCH_HAVE_SFML
        makers.push_back([=] { return MakeSfmlRenderer(textures); });
#endif
    }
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
        "W(%d), 16x16 sprites from 256x256 textures, every sprite switching to the next of T textures "
        "(\"1 texture\": all from one; the peers' \"1 textures\": one atlas), alpha blend, 1024x768; the engine "
        "batch has %d texture units\n",
        count, gBatchUnits);
    std::printf("%-44s %14s %14s %10s\n", "renderer", "cpu ns/sprite", "wall ns/sprite", "fps");
    for (const std::string& name : names) {
        const Result& r = best[name];
        if (!r.ok) {
            std::printf("%-44s %14s\n", name.c_str(), "unavailable");
            continue;
        }
        std::printf("%-44s %14.1f %14.1f %10.1f\n", name.c_str(), r.cpuNs, r.wallNs, r.fps);
    }
    auto ratio = [&](const std::string& what, const std::string& a, const std::string& b, const char* goal) {
        const Result &x = best[a], &y = best[b];
        if (x.ok && y.ok) std::printf("%-60s %6.2fx  (%s)\n", what.c_str(), x.cpuNs / y.cpuNs, goal);
    };
    // The main ratios on the ring the device uses by default.
    const std::string ring = defaultRing == StreamRing::Persistent ? ", persistent" : ", mapped";
    const std::string other = defaultRing == StreamRing::Persistent ? ", mapped" : ", persistent";
    auto engine = [&](int textures, bool multi, const std::string& ringName) {
        return "orbanix " + TexturesName(textures) + (multi ? "" : ", draw per texture") + ringName;
    };
    const std::string one = engine(1, true, ring), eight = engine(kPeerTextures, true, ring);
    std::printf("ratios of cpu ns/sprite (engine:%s ring):\n", ring.c_str() + 1);
    for (int textures : counts) {
        if (textures == 1) continue;
        ratio("engine " + TexturesName(textures) + " / engine 1 texture", engine(textures, true, ring), one,
              "goal <= 1.5");
    }
    ratio("SDL2 8 textures / engine 8 textures", "SDL2 8 textures", eight, "goal >= 10");
    ratio("SFML 8 textures / engine 8 textures", "SFML 8 textures", eight, "goal >= 10");
    ratio("SDL2 one atlas / engine 1 texture", "SDL2 1 textures", one, "the peer's best case");
    ratio("SFML one atlas / engine 1 texture", "SFML 1 textures", one, "the peer's best case");
    ratio("engine 8 textures, draw per texture / multi-texture", engine(kPeerTextures, false, ring), eight,
          "what batching across textures saves");
    ratio("engine 1 texture multi-texture / draw per texture", one, engine(1, false, ring), "goal <= 1.05");
    for (int textures : {1, kPeerTextures}) {
        for (bool multi : {true, false}) {
            ratio(ring.substr(2) + " / " + other.substr(2) + " ring, " + engine(textures, multi, "").substr(8),
                  engine(textures, multi, ring), engine(textures, multi, other), "< 1: the default ring is faster");
        }
    }
    return 0;
}
