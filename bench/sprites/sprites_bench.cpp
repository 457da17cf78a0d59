// Sprite throughput benchmark: draws W(N) with the engine (its public sprite objects, and for reference
// quads straight into its internal batch), a minimal GL batch (the floor), SDL2's renderer and SFML in one
// run and prints ns per sprite and ratios against the engine's sprite objects.
//   submission: GL_RASTERIZER_DISCARD on, median process-CPU (and wall) time per frame / N; CPU time
//               counts every thread of the process (llvmpipe's too) but not the X server's
//   whole frame: the same with rasterisation on, so drawing and the present are counted
//   frame rate: rasterisation on, frames per second (best short run of the best round), and the ratio to
//               the minimal batch
//   empty frame: rasterisation on, median time of a frame without sprites (clear and present): the
//               fixed cost every frame pays, side by side with the peers'
// Each renderer's best of three rounds is printed.
// Usage: sprites_bench [N=10000] [frames=40] [only=<part of a renderer name>] [switch]
//   switch: sprites alternate between two textures, so every sprite is its own draw. Run under a display (xvfb-run is
//   fine).
// The machine is shared and llvmpipe is noisy: compare ratios from the same run, not absolute numbers.
#include "peers.h"
#include "support/timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using orb::bench::Median;

using namespace bench;

struct Result {
    std::string name;
    double wallNsPerSprite = 0, cpuNsPerSprite = 0, frameCpuNsPerSprite = 0, fps = 0, emptyFrameMs = 0;
    bool ok = false;
};

Result Measure(Renderer& renderer, int count, int frames, bool switching)
{
    Result result{renderer.Name()};
    if (!renderer.Open()) return result;
    std::vector<Sprite> sprites = MakeSprites(count, switching);
    const SubmissionCost cost = MeasureSubmission(renderer, sprites, frames);
    result.wallNsPerSprite = cost.wallNs;
    result.cpuNsPerSprite = cost.cpuNs;
    result.frameCpuNsPerSprite = MeasureFrames(renderer, sprites, frames, false).cpuNs;
    // Frames per second of the best of several short runs: a run the scheduler disturbed only loses.
    const int runFrames = std::max(5, frames / 8);
    for (int run = 0; run < 6; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runFrames; ++i) renderer.Frame(sprites);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.fps = std::max(result.fps, runFrames / seconds);
    }
    std::vector<Sprite> none;
    std::vector<double> empty;
    for (int i = 0; i < 30; ++i) {
        const auto frameStart = std::chrono::steady_clock::now();
        renderer.Frame(none);
        empty.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
    }
    result.emptyFrameMs = Median(empty) * 1e3;
    result.ok = true;
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int frames = argc > 2 ? std::max(3, std::atoi(argv[2])) : 40;
    const std::string only = argc > 3 ? argv[3] : "";
    const bool switching = argc > 4 && std::string(argv[4]) == "switch";
    // One renderer at a time, each with its own window, released before the next starts. The
    // renderers take turns for kRounds rounds; each keeps its best (least disturbed) round, since the
    // machine is shared and other work only ever adds time.
    constexpr int kRounds = 3;
    std::vector<Result> results;
    for (int round = 0; round < kRounds; ++round) {
        size_t slot = 0;
        using Maker = std::unique_ptr<Renderer> (*)();
        for (Maker make :
             std::initializer_list<Maker>{MakeMinimalBatchRenderer, MakeEngineSpriteRenderer, MakeEngineRenderer,
                                          MakeEngineOffscreenRenderer, MakeSfmlRenderer, MakeSdlRenderer}) {
            std::unique_ptr<Renderer> renderer = make();
            if (!renderer || renderer->Name().find(only) == std::string::npos) continue;
            const Result result = Measure(*renderer, count, frames, switching);
            if (slot == results.size()) {
                results.push_back(result);
            } else if (result.ok && !results[slot].ok) {
                results[slot] = result;
            } else if (result.ok) {
                // Each figure keeps its own best round: other work on the machine only ever adds time.
                Result& best = results[slot];
                if (result.cpuNsPerSprite < best.cpuNsPerSprite) {
                    best.cpuNsPerSprite = result.cpuNsPerSprite;
                    best.wallNsPerSprite = result.wallNsPerSprite;
                }
                best.frameCpuNsPerSprite = std::min(best.frameCpuNsPerSprite, result.frameCpuNsPerSprite);
                best.fps = std::max(best.fps, result.fps);
                best.emptyFrameMs = std::min(best.emptyFrameMs, result.emptyFrameMs);
            }
            ++slot;
        }
    }

    std::printf(
        "W(%d): %d sprites 16x16 from one 256x256 texture, own position/rotation/colour, alpha blend, "
        "1024x768, no vsync%s\n",
        count, count, switching ? "; every sprite switches between two textures" : "");
    std::printf("%-26s %14s %14s %15s %10s %14s %16s %16s\n", "renderer", "cpu ns/sprite", "wall ns/sprite",
                "frame cpu ns/sp", "fps", "empty frame ms", "cpu vs orbSprite", "fps vs minimal");
    const Result* engine = nullptr;
    const Result* minimal = nullptr;
    for (const Result& r : results) {
        if (r.ok && r.name == "orbanix orbSprite") engine = &r;
        if (r.ok && r.name == "minimal GL batch") minimal = &r;
    }
    for (const Result& r : results) {
        if (!r.ok) {
            std::printf("%-26s %14s\n", r.name.c_str(), "unavailable");
            continue;
        }
        std::printf("%-26s %14.1f %14.1f %15.1f %10.1f %14.2f", r.name.c_str(), r.cpuNsPerSprite, r.wallNsPerSprite,
                    r.frameCpuNsPerSprite, r.fps, r.emptyFrameMs);
        if (engine) {
            std::printf(" %15.2fx", r.cpuNsPerSprite / engine->cpuNsPerSprite);
        } else {
            std::printf(" %16s", "-");
        }
        if (minimal) {
            std::printf(" %15.2fx\n", r.fps / minimal->fps);
        } else {
            std::printf(" %16s\n", "-");
        }
    }
    if (engine) {
        std::printf("orbanix orbSprite fps ratio:");
        for (const Result& r : results) {
            if (r.ok && &r != engine) std::printf("  vs %s %.2f", r.name.c_str(), engine->fps / r.fps);
        }
        std::printf("\n");
    }
    return 0;
}
