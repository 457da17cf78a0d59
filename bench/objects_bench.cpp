// 2D object costs against in-run baselines: a particle system's Update per live particle against a
// bare loop over the same motion maths, and Print of cached text per character against the batch
// renderer's own cost per quad. Run under a display (scripts/with-display build/bench/objects_bench).
#include <benchmark/benchmark.h>

#include "support/engine_session.h"
#include "support/ratio_reporter.h"

#include <orbanix/orbanix.h>

#include "graphics/render_device.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// An initiated engine for the whole run.
orb::orbParticleInfo BusyInfo()
{
    orb::orbParticleInfo info{};
    info.emission = -1;
    info.lifetime = -1;
    info.particleLifeMin = info.particleLifeMax = 1e9f;
    info.spread = 6.28f;
    info.speedMin = 10, info.speedMax = 50;
    info.gravityMin = 5, info.gravityMax = 10;
    info.radialAccelMin = -3, info.radialAccelMax = 3;
    info.tangentialAccelMin = -2, info.tangentialAccelMax = 2;
    info.sizeStart = 1, info.sizeEnd = 0.5f;
    info.colorStart = orb::orbColor(1, 1, 1, 1);
    info.colorEnd = orb::orbColor(1, 0, 0, 0);
    return info;
}

void BM_ParticleUpdate(benchmark::State& state)
{
    if (!orb::bench::TheEngineSession().ok) return state.SkipWithError("no engine");
    const int count = int(state.range(0));
    orb::orbParticle* ps = orb::Particle_Create(BusyInfo(), nullptr, count);
    ps->FireAt(320, 240);
    ps->Update(0.0f);
    ps->Stop();
    for (auto _ : state) ps->Update(1e-4f);
    state.SetItemsProcessed(state.iterations() * ps->GetParticlesAlive());
    ps->Release();
}
BENCHMARK(BM_ParticleUpdate)->Arg(100)->Arg(1000)->Arg(10000);

// The same per-particle motion written as a bare loop over plain records.
struct BareParticle {
    float x, y, vx, vy, gravity, radial, tangential, spin, spinDelta, size, sizeDelta, age, terminalAge;
    float color[4], colorDelta[4];
};

void BM_BareParticleMaths(benchmark::State& state)
{
    std::vector<BareParticle> particles(size_t(state.range(0)));
    for (size_t i = 0; i < particles.size(); ++i) {
        BareParticle& p = particles[i];
        p = {};
        p.x = 320 + float(i % 37), p.y = 240 + float(i % 23), p.vx = 1, p.vy = -2, p.gravity = 7, p.radial = 1;
        p.tangential = -1, p.terminalAge = 1e9f;
    }
    const float ex = 320, ey = 240, dt = 1e-4f;
    for (auto _ : state) {
        for (BareParticle& p : particles) {
            p.age += dt;
            if (p.age >= p.terminalAge) continue;
            const float dx = p.x - ex, dy = p.y - ey;
            float rx = p.radial, ry = p.radial, tx = p.tangential, ty = p.tangential;
            if (dx != 0 && dy != 0) {
                const float inv = 1.0f / std::sqrt(dx * dx + dy * dy);
                const float nx = dx * inv, ny = dy * inv;
                rx = nx * p.radial, ry = ny * p.radial, tx = -ny * p.tangential, ty = nx * p.tangential;
            }
            p.vx += (rx + tx) * dt;
            p.vy += (ry + ty) * dt + p.gravity * dt;
            p.x += p.vx * dt, p.y += p.vy * dt;
            p.spin += p.spinDelta * dt, p.size += p.sizeDelta * dt;
            for (int c = 0; c < 4; ++c) p.color[c] += p.colorDelta[c] * dt;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareParticleMaths)->Arg(100)->Arg(1000)->Arg(10000);

constexpr int kCharsPerPrint = 100;

void BM_PrintCachedText(benchmark::State& state)
{
    if (!orb::bench::TheEngineSession().ok) return state.SkipWithError("no engine");
    orb::orbFont* font = orb::Font_Create("Arial", 16);
    std::string text;
    for (int i = 0; i < kCharsPerPrint; ++i) text += char('A' + i % 26);
    orb::Graph_BeginScene();
    font->Print(0, 0, text.c_str());  // fills the cache
    for (auto _ : state) {
        font->Print(0, 100, text.c_str());
        orb::CRenderDevice::Instance().Flush();
    }
    orb::Graph_EndScene();
    state.SetItemsProcessed(state.iterations() * kCharsPerPrint);
    font->Release();
}
BENCHMARK(BM_PrintCachedText);

void BM_BatchQuadBaseline(benchmark::State& state)
{
    if (!orb::bench::TheEngineSession().ok) return state.SkipWithError("no engine");
    orb::orbTexture* tex = orb::Texture_Create(512, 512);
    orb::orbQuad quad{};
    quad.tex = tex;
    for (int i = 0; i < 4; ++i) quad.v[i] = {float(i % 2) * 8, float(i / 2) * 16, 0.5f, 0xFFFFFFFF, 0, 0};
    orb::CRenderDevice& device = orb::CRenderDevice::Instance();
    orb::Graph_BeginScene();
    for (auto _ : state) {
        for (int i = 0; i < kCharsPerPrint; ++i) {
            for (orb::orbVertex& v : quad.v) v.x += 0.01f;
            device.Batch().RenderQuad(quad, nullptr);
        }
        device.Flush();
    }
    orb::Graph_EndScene();
    state.SetItemsProcessed(state.iterations() * kCharsPerPrint);
    tex->Release();
}
BENCHMARK(BM_BatchQuadBaseline);

// Prints, after the usual table, each object's cost per item as a ratio to its baseline from the same run
// (the machine is shared and llvmpipe is noisy: ratios travel better than absolute numbers).
class RatioReporter : public orb::bench::CRatioReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        Ratio("particle update", "BM_ParticleUpdate/10000", "bare maths", "BM_BareParticleMaths/10000");
        Ratio("cached Print per character", "BM_PrintCachedText", "batch per quad", "BM_BatchQuadBaseline");
    }
};

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    return orb::bench::RunBenchmarks(argc, argv, reporter);
}
