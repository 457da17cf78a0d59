// Cost of following files under ORB_HOT_RELOAD: the same frame (clear and 100 sprites) with 1 000
// textures loaded from files, once with the state off and once with it on (all 1 000 files watched,
// none changing), rounds alternating so that both sides see the same machine load; and the per-frame
// check alone for the inotify and the polling watcher. Run under a display
// (xvfb-run -a build/bench/hot_reload_bench).
#include <orbanix/orbanix.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "filesystem/hot_reload.h"

namespace {

using Clock = std::chrono::steady_clock;

// Only the first kSprites of the kFiles textures get sprites (see StartEngine), so kSprites must
// not exceed kFiles.
constexpr int kFiles = 1000;
constexpr int kSprites = 100;
// Frame returns true on its kFramesPerRound + 1-th call, which ends System_Start in RunRound;
// gFirst is taken after the first frame and gLast after the last, so the interval spans exactly
// kFramesPerRound frames and engine start-up is left out.
constexpr int kFramesPerRound = 2000;
constexpr int kRounds = 7;

// Filled by StartEngine, drawn by Frame, released and cleared by StopEngine; each engine run
// starts and ends with it empty.
std::vector<orb::orbSprite*> gSprites;
int gFrame = 0;
Clock::time_point gFirst, gLast;

bool Frame()
{
    orb::Graph_BeginScene();
    orb::Graph_Clear(0xFF000000);
    for (int i = 0; i < kSprites; ++i) gSprites[size_t(i)]->Render(float(i % 10) * 8, float(i / 10) * 8);
    orb::Graph_EndScene();
    if (gFrame == 0) gFirst = Clock::now();
    gLast = Clock::now();
    return ++gFrame > kFramesPerRound;
}

// A 4x4 24-bit BMP of one grey level.
void WriteBmp(const std::string& path, int level)
{
    // A 54-byte header (14-byte file header plus 40-byte info header) and 48 pixel bytes: 4 rows
    // of 4 pixels of 3 bytes, 12 bytes a row, which already meets the 4-byte row alignment; every
    // unset header byte stays zero.
    unsigned char bmp[54 + 48] = {'B', 'M'};
    // Writes v little-endian at byte offset `at`, as BMP fields are stored.
    auto put32 = [&](int at, unsigned v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    // File size 102, pixel data at offset 54, info header size 40, width and height 4, one plane,
    // 24 bits per pixel, image size 48.
    put32(2, sizeof bmp);
    put32(10, 54);
    put32(14, 40);
    put32(18, 4);
    put32(22, 4);
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, 48);
    std::fill(bmp + 54, bmp + sizeof bmp, static_cast<unsigned char>(level));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bmp, 1, sizeof bmp, file);
    std::fclose(file);
}

std::vector<std::string> MakeFiles(const std::string& folder)
{
    mkdir(folder.c_str(), 0755);
    std::vector<std::string> files;
    for (int i = 0; i < kFiles; ++i) {
        files.push_back(folder + "/t" + std::to_string(i) + ".bmp");
        // Grey levels cycle through 0..255, so file t300 has level 44.
        WriteBmp(files.back(), i % 256);
    }
    return files;
}

// All states are set before System_Initiate, so ORB_HOT_RELOAD is already chosen when the textures
// are loaded. On a false return the caller must still call Engine_Release.
bool StartEngine(bool hotReload, const std::vector<std::string>& files, std::vector<orb::orbTexture*>* textures)
{
    if (!orb::Engine_Create(ORB_VERSION)) return false;
    orb::System_SetState(orb::ORB_LOGFILE, "");
    orb::System_SetState(orb::ORB_DEBUG_LOG, false);
    orb::System_SetState(orb::ORB_FRAMEFUNC, Frame);
    orb::System_SetState(orb::ORB_HOT_RELOAD, hotReload);
    if (!orb::System_Initiate()) return false;
    for (const std::string& file : files) textures->push_back(orb::Texture_Load(file.c_str()));
    for (int i = 0; i < kSprites; ++i) gSprites.push_back(orb::Sprite_Create((*textures)[size_t(i)], 0, 0, 4, 4));
    return true;
}

void StopEngine(std::vector<orb::orbTexture*>* textures)
{
    // Sprites are released before the textures they were created from, and both before the engine.
    for (orb::orbSprite* sprite : gSprites) sprite->Release();
    gSprites.clear();
    for (orb::orbTexture* texture : *textures) texture->Release();
    textures->clear();
    orb::Engine_Release();
}

// Microseconds per frame of one loop of kFramesPerRound frames; negative without a display.
double RunRound(bool hotReload, const std::vector<std::string>& files)
{
    std::vector<orb::orbTexture*> textures;
    // StartEngine does not release the engine on failure, so it is done here; the negative result
    // tells main that no display was found.
    if (!StartEngine(hotReload, files, &textures)) {
        orb::Engine_Release();
        return -1;
    }
    // Reset so that Frame sets gFirst again on this round's first frame.
    gFrame = 0;
    orb::System_Start();
    StopEngine(&textures);
    return std::chrono::duration<double, std::micro>(gLast - gFirst).count() / kFramesPerRound;
}

// Nanoseconds per start-of-frame check with every file watched and none changing.
double UpdateCost(orb::platform::FileWatchKind kind, const std::vector<std::string>& files)
{
    orb::CHotReload& reload = orb::CHotReload::Instance();
    std::vector<orb::orbTexture*> textures;
    // The watch kind is chosen before the engine starts and the files are loaded.
    reload.SetWatchKind(kind);
    if (!StartEngine(true, files, &textures)) {
        orb::Engine_Release();
        return -1;
    }
    constexpr int kCalls = 200000;
    const Clock::time_point start = Clock::now();
    // Calls the check directly, with no frames, so only the watcher's per-frame cost is timed.
    for (int i = 0; i < kCalls; ++i) reload.Update();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCalls;
    StopEngine(&textures);
    // Put back to Notify so that later engine starts use the inotify watcher.
    reload.SetWatchKind(orb::platform::FileWatchKind::Notify);
    return ns;
}

// Sorts a copy and takes the element at size / 2 (index 3 for kRounds = 7); values must not be
// empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main()
{
    orb::System_SetMessageBoxHandler([](const char*, const char*) {});
    // The process id keeps concurrent runs from sharing one folder.
    const std::string folder = "/tmp/orbanix_hot_reload_bench_" + std::to_string(getpid());
    const std::vector<std::string> files = MakeFiles(folder);

    std::vector<double> off, on;
    // Off and on rounds alternate so that both sides see the same machine load.
    for (int round = 0; round < kRounds; ++round) {
        off.push_back(RunRound(false, files));
        on.push_back(RunRound(true, files));
        if (off.back() < 0 || on.back() < 0) {
            std::printf("no display: run under xvfb-run -a\n");
            return 1;
        }
    }
    std::printf("frame: clear + %d sprites, %d textures loaded from files, %d frames x %d rounds (median)\n", kSprites,
                kFiles, kFramesPerRound, kRounds);
    std::printf("  ORB_HOT_RELOAD off (nothing watched)                  %8.2f us/frame\n", Median(off));
    std::printf("  ORB_HOT_RELOAD on  (%d files watched, none change) %8.2f us/frame\n", kFiles, Median(on));
    std::printf("  ratio on/off                                    %8.3fx (goal <= 1.02x)\n", Median(on) / Median(off));
    std::printf("start-of-frame check alone, %d files watched, none changing:\n", kFiles);
    std::printf("  inotify watcher  %8.1f ns/frame\n", UpdateCost(orb::platform::FileWatchKind::Notify, files));
    std::printf("  polling watcher  %8.1f ns/frame (stats every file each %u ms)\n",
                UpdateCost(orb::platform::FileWatchKind::Polling, files), orb::platform::kPollIntervalMs);

    for (const std::string& file : files) std::remove(file.c_str());
    rmdir(folder.c_str());
    return 0;
}
