// Costs of the small core services: random numbers, the 2D value types, an INI read, and one frame of
// the state and process managers.
#include <benchmark/benchmark.h>

#include <orbanix/color.h>
#include <orbanix/fsm.h>
#include <orbanix/ini.h>
#include <orbanix/process.h>
#include <orbanix/random.h>
#include <orbanix/rect.h>
#include <orbanix/vector.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void BM_RandomInt(benchmark::State& state)
{
    // A fixed seed makes every run draw the same sequence, so timings stay comparable between
    // runs.
    orb::Random_Seed(1);
    for (auto _ : state) benchmark::DoNotOptimize(orb::Random_Int(0, 99));
}
BENCHMARK(BM_RandomInt);

void BM_RandomFloat(benchmark::State& state)
{
    orb::Random_Seed(1);
    for (auto _ : state) benchmark::DoNotOptimize(orb::Random_Float(-1.0f, 1.0f));
}
BENCHMARK(BM_RandomFloat);

void BM_ColorLerpAndPack(benchmark::State& state)
{
    orb::orbColor from(0xFF102030u), to(0x80F0E0D0u), c;
    float t = 0.0f;
    for (auto _ : state) {
        c.Lerp(from, to, t);
        benchmark::DoNotOptimize(c.GetColor());
        // t climbs by 0.001 per iteration and drops back to 0 once it reaches 1, so the lerp
        // sweeps the whole range about every thousand iterations.
        t = t < 1.0f ? t + 0.001f : 0.0f;
    }
}
BENCHMARK(BM_ColorLerpAndPack);

void BM_VectorRotateNormalize(benchmark::State& state)
{
    orb::orbVector v(3.0f, 4.0f);
    for (auto _ : state) {
        // Rotate returns a pointer, so the calls chain; scaling the unit vector by 5 restores the
        // starting length of 5 (from 3, 4), so the value neither shrinks nor grows over millions
        // of iterations.
        v.Rotate(0.01f)->Normalize();
        v *= 5.0f;
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_VectorRotateNormalize);

void BM_RectIntersect(benchmark::State& state)
{
    const orb::orbRect a(0, 0, 10, 10);
    orb::orbRect b(5, 5, 15, 15);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.Intersect(&b));
        // Nudging b's edge changes the input between calls, so the intersection is not computed
        // once and reused.
        b.x1 += 0.001f;
    }
}
BENCHMARK(BM_RectIntersect);

// One Ini_GetInt on a settings file of 10 sections x 20 keys (the file is read on every call).
void BM_IniGetInt(benchmark::State& state)
{
    // The process id in the name keeps runs started at the same time from writing to one file.
    const std::string path = "/tmp/orb_bench_" + std::to_string(::getpid()) + ".ini";
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
        for (int s = 0; s < 10; ++s) {
            std::fprintf(f, "[section%d]\n", s);
            for (int k = 0; k < 20; ++k) std::fprintf(f, "key%d=%d\n", k, s * 100 + k);
        }
        std::fclose(f);
    }
    orb::Ini_SetFile(path.c_str());
    // Asks for the last section and key written, in different case from how they were written.
    for (auto _ : state) benchmark::DoNotOptimize(orb::Ini_GetInt("Section9", "KEY19", 0));
    orb::Ini_SetFile("");
    ::unlink(path.c_str());
}
BENCHMARK(BM_IniGetInt);

class Idle : public orb::orbProcess {
public:
    // Accumulating delta gives each process a trivial but real piece of work per update.
    void OnUpdate(float delta) override { elapsed += delta; }
    float elapsed = 0.0f;
};

// One Update of a manager running `range(0)` live processes.
void BM_ProcessManagerUpdate(benchmark::State& state)
{
    orb::orbProcessManager procs;
    for (int i = 0; i < state.range(0); ++i) procs.Attach(new Idle);
    for (auto _ : state) procs.Update(0.016f);
    // Counting every process per iteration makes the reported rate a per-process cost.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The two sizes show how the cost of Update grows with the number of processes.
BENCHMARK(BM_ProcessManagerUpdate)->Arg(100)->Arg(1000);

void BM_FsmSwitchAndUpdate(benchmark::State& state)
{
    orb::orbFsmState a, b;
    orb::orbFsmManager fsm;
    fsm.AddState("a", &a);
    fsm.AddState("b", &b);
    bool flip = false;
    for (auto _ : state) {
        // Alternating the name makes every iteration a real change of state rather than a repeat
        // of the current one.
        fsm.ChangeCurrentState(flip ? "a" : "b");
        fsm.Update(0.016f);
        flip = !flip;
    }
    fsm.DelAllState();
}
BENCHMARK(BM_FsmSwitchAndUpdate);

}  // namespace

BENCHMARK_MAIN();
