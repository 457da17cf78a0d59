// Frame loop costs: one turn of the loop with an empty frame (message pump, frame clock, input read),
// the same with input events arriving every frame, and the frame clock alone. Run under a display
// (xvfb-run -a build/bench/frame_loop_bench).
#include <benchmark/benchmark.h>

#include <orbanix/orbanix.h>

#include <SDL.h>

#include "core/timer.h"

namespace {

int gFramesLeft = 0;
int gEventsPerFrame = 0;

void PushInput(SDL_Window* window)
{
    Uint32 id = SDL_GetWindowID(window);
    for (int i = 0; i < gEventsPerFrame; i += 4) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.keysym.scancode = SDL_SCANCODE_A;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        text.text.windowID = id;
        SDL_strlcpy(text.text.text, "a", sizeof(text.text.text));
        SDL_PushEvent(&text);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = id;
        motion.motion.x = i;
        motion.motion.y = i;
        SDL_PushEvent(&motion);
    }
}

bool Frame()
{
    if (gEventsPerFrame > 0) PushInput(orb::System_GetState(orb::ORB_HWND));
    benchmark::DoNotOptimize(orb::Input_GetChar());
    return --gFramesLeft <= 0;
}

// Each benchmark iteration runs one System_Start of kFrames frames.
void BM_FrameLoop(benchmark::State& state)
{
    constexpr int kFrames = 1000;
    orb::System_SetMessageBoxHandler([](const char*, const char*) {});
    gEventsPerFrame = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        orb::Engine_Create(ORB_VERSION);
        orb::System_SetState(orb::ORB_LOGFILE, "");
        orb::System_SetState(orb::ORB_FRAMEFUNC, Frame);
        if (!orb::System_Initiate()) {
            state.SkipWithError("no display");
            break;
        }
        gFramesLeft = kFrames;
        state.ResumeTiming();
        orb::System_Start();
        state.PauseTiming();
        orb::Engine_Release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["events/frame"] = static_cast<double>(gEventsPerFrame);
}
BENCHMARK(BM_FrameLoop)->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_TimerTick(benchmark::State& state)
{
    orb::CTimer& timer = orb::CTimer::Instance();
    timer.Reset();
    for (auto _ : state) benchmark::DoNotOptimize(timer.Tick());
}
BENCHMARK(BM_TimerTick);

}  // namespace

BENCHMARK_MAIN();
