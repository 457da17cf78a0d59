// What the web build's frame loop costs: the engine draws `sprites` textured sprites per frame for
// a fixed number of frames through System_Start (Asyncify: the loop yields to the browser every
// frame), and the time spent inside each frame function (the game's and the engine's drawing work,
// not the browser's turn between frames) is measured. bench/web/CMakeLists.txt also links it without
// Asyncify: that build's .wasm size is the reference for Asyncify's size cost; it cannot run (the
// engine's loop yields through Asyncify).
// Prints one line per workload: "frame_cost <build> sprites=N frames=F mean_us=... median_us=...".
// Arguments: the sprite counts (default 1000 10000). Run: scripts/web-build frame_cost_asyncify, then
// serve build-web/bench/web/ and open index.html?program=frame_cost_asyncify.
#include <orbanix/orbanix.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifndef ORB_FRAME_COST_BUILD
#define ORB_FRAME_COST_BUILD "unknown"
#endif

namespace {

constexpr int kFrames = 120;
constexpr int kWarmUpFrames = 10;

orb::orbSprite* gSprite = nullptr;
int gSprites = 0;
int gFrame = 0;
std::vector<double> gFrameUs;

bool Frame()
{
    const auto start = std::chrono::steady_clock::now();
    orb::Graph_BeginScene();
    orb::Graph_Clear(0xFF000000);
    for (int i = 0; i < gSprites; ++i) {
        const float x = float((i * 37 + gFrame * 3) % 780), y = float((i * 53) % 580);
        gSprite->Render(x, y);
    }
    orb::Graph_EndScene();
    const auto end = std::chrono::steady_clock::now();
    if (gFrame >= kWarmUpFrames) gFrameUs.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    return ++gFrame >= kFrames + kWarmUpFrames;
}

void Report()
{
    std::sort(gFrameUs.begin(), gFrameUs.end());
    double sum = 0;
    for (double us : gFrameUs) sum += us;
    std::printf("frame_cost %s sprites=%d frames=%zu mean_us=%.0f median_us=%.0f\n", ORB_FRAME_COST_BUILD, gSprites,
                gFrameUs.size(), sum / double(gFrameUs.size()), gFrameUs[gFrameUs.size() / 2]);
}

// One engine life per workload, as a game's.
bool RunWorkload(int sprites)
{
    gSprites = sprites;
    gFrame = 0;
    gFrameUs.clear();
    if (!orb::Engine_Create(ORB_VERSION)) return false;
    orb::System_SetState(orb::ORB_FRAMEFUNC, Frame);
    orb::System_SetState(orb::ORB_FPS, 0);
    orb::System_SetState(orb::ORB_SCREEN_WIDTH, 800);
    orb::System_SetState(orb::ORB_SCREEN_HEIGHT, 600);
    orb::System_SetState(orb::ORB_AUDIO, false);
    bool ran = false;
    if (orb::System_Initiate()) {
        orb::orbTexture* texture = orb::Texture_Create(16, 16);
        gSprite = texture ? orb::Sprite_Create(texture, 0, 0, 16, 16) : nullptr;
        if (gSprite) {
            orb::System_Start();
            Report();
            ran = true;
            gSprite->Release();
        }
        if (texture) texture->Release();
    }
    orb::Engine_Release();
    return ran;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1000, 10000};
    for (int sprites : counts) {
        if (!RunWorkload(sprites)) {
            std::printf("frame_cost %s sprites=%d failed\n", ORB_FRAME_COST_BUILD, sprites);
            return 1;
        }
    }
    return 0;
}
