// The demo game: shows what the engine does. Run it with scripts/demo. A two-second intro movie
// (intro.mp4 beside the program; any key skips it), then a ring of rotating, colour-tinted textured
// quads over a field of lines, a tune in the background (theme.mid) and a blip on every click or key
// (blip.wav, panned to where the mouse is); Escape ends it. With --headless it saves intro.png (and
// intro.bmp) half-way through the intro, then draws a fixed number of frames at 30 per second with a
// blip every half second, saves demo.png (and demo.jpg) into the current folder and ends; what the
// mixer played goes to demo.wav there (SDL's disk output, turned into a WAV file at the end).
#include <orbanix/orbanix.h>

#include "../common/exe_folder.h"
#include "gui_panel.h"
#include "objects_scene.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kHeadlessFrames = 90;
constexpr int kEscape = 0x01;  // keyboard scan code

bool gHeadless = false;
bool gIntro = false;
bool gIntroSaved = false;
int gFrame = 0;
orb::orbTexture* gTexture = nullptr;
orb::orbSound* gBlip = nullptr;
orb::orbMusic* gTheme = nullptr;
constexpr const char* kAudioRaw = "demo-audio.pcm";

// A blip panned to `x` across the screen, a little higher or lower each time.
void Blip(float x)
{
    if (!gBlip) return;
    const int pan = int((x / kWidth) * 200.0f) - 100;
    gBlip->PlayEx(80, pan, 0.85f + 0.05f * float(gFrame % 7));
}

// Headless runs send SDL's audio to a raw file; this wraps it into a WAV file (44100 Hz, 16-bit
// stereo, as the engine's audio defaults are).
void WriteDemoWav()
{
    std::FILE* raw = std::fopen(kAudioRaw, "rb");
    if (!raw) return;
    std::vector<unsigned char> pcm;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), raw)) > 0) pcm.insert(pcm.end(), chunk, chunk + n);
    std::fclose(raw);
    std::remove(kAudioRaw);
    pcm.resize(pcm.size() & ~size_t(3));
    std::FILE* wav = std::fopen("demo.wav", "wb");
    if (!wav) return;
    auto put32 = [wav](uint32_t v) {
        for (int i = 0; i < 4; ++i) std::fputc(int(v >> (8 * i)) & 0xFF, wav);
    };
    auto put16 = [wav](uint32_t v) {
        for (int i = 0; i < 2; ++i) std::fputc(int(v >> (8 * i)) & 0xFF, wav);
    };
    std::fwrite("RIFF", 1, 4, wav);
    put32(uint32_t(36 + pcm.size()));
    std::fwrite("WAVEfmt ", 1, 8, wav);
    put32(16);
    put16(1);
    put16(2);
    put32(44100);
    put32(44100 * 4);
    put16(4);
    put16(16);
    std::fwrite("data", 1, 4, wav);
    put32(uint32_t(pcm.size()));
    std::fwrite(pcm.data(), 1, pcm.size(), wav);
    std::fclose(wav);
    std::printf("orbanix demo: saved demo.wav (%.1f s of what the mixer played)\n", double(pcm.size()) / (44100 * 4));
}

// A 64x64 picture: a soft round spot with a checker inside, transparent outside.
orb::orbTexture* MakeTexture()
{
    orb::orbTexture* texture = orb::Texture_Create(64, 64);
    if (!texture) return nullptr;
    unsigned* pixels = texture->Lock(false);
    const int pitch = texture->GetWidth(false);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            const float edge = 1.0f - std::sqrt(dx * dx + dy * dy) / 32.0f;
            const unsigned alpha = edge <= 0 ? 0 : unsigned(std::fmin(1.0f, edge * 4.0f) * 255.0f);
            const unsigned shade = ((x / 8 + y / 8) % 2) ? 0xFF : 0xB0;
            pixels[y * pitch + x] = alpha << 24 | shade << 16 | shade << 8 | shade;
        }
    }
    texture->Unlock();
    return texture;
}

// Fills `quad` with a size x size square centred at (cx, cy), turned by `angle`, tinted `color`.
void SpinningQuad(orb::orbVertex* quad, float cx, float cy, float size, float angle, unsigned color)
{
    const float c = std::cos(angle) * size * 0.5f, s = std::sin(angle) * size * 0.5f;
    const float corners[4][2] = {{-c + s, -s - c}, {c + s, s - c}, {c - s, s + c}, {-c - s, -s + c}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        quad[i] = {cx + corners[i][0], cy + corners[i][1], 0.5f, color, uv[i][0], uv[i][1]};
    }
}

// The intro: the movie over the whole screen until it ends or a key is pressed.
void IntroFrame()
{
    orb::Graph_BeginScene();
    orb::Graph_Clear(0xFF000000);
    orb::Video_Render();
    orb::Graph_EndScene();
    if (gHeadless && !gIntroSaved && orb::Video_GetPlayingTime() >= 1.0) {
        orb::Graph_Snapshot("intro.png", orb::ORB_IMAGE_PNG);
        orb::Graph_Snapshot("intro.bmp", orb::ORB_IMAGE_BMP);
        std::printf("orbanix demo: saved intro.png and intro.bmp at %.2f s of the intro\n",
                    orb::Video_GetPlayingTime());
        gIntroSaved = true;
    }
    if (!orb::Video_IsPlaying() || orb::Input_GetKey() > 0) {
        orb::Video_Stop();
        gIntro = false;
        if (gTheme) gTheme->PlayEx(70, 0, true);
    }
}

bool Frame()
{
    if (gIntro) {
        IntroFrame();
        return false;
    }
    const float t = gHeadless ? float(gFrame) / 30.0f : orb::Timer_GetTime();
    GuiPanel_Update(gHeadless ? 1.0f / 30.0f : orb::Timer_GetDelta());
    orb::Graph_BeginScene();
    orb::Graph_Clear(0xFF101820);
    for (int i = 0; i <= 40; ++i) {  // a swaying fan of lines
        const float x = float(i) * kWidth / 40.0f;
        const unsigned green = 0x40 + unsigned(i * 4);
        orb::Graph_RenderLine(x, float(kHeight), kWidth / 2 + std::sin(t + i * 0.2f) * 200, 0,
                              0xFF000000 | green << 8 | 0x60);
    }
    orb::Graph_RenderQuad(20, 20, 220, 60, 0xC0203050);  // a panel
    orb::orbVertex quads[24 * 4];
    for (int i = 0; i < 24; ++i) {
        const float a = t * 0.6f + float(i) * 6.2831853f / 24.0f;
        const unsigned r = unsigned(128 + 127 * std::sin(a)), g = unsigned(128 + 127 * std::sin(a + 2.1f)),
                       b = unsigned(128 + 127 * std::sin(a + 4.2f));
        SpinningQuad(quads + 4 * i, kWidth / 2 + std::cos(a) * 220, kHeight / 2 + std::sin(a) * 180, 72, t * 2 + i,
                     0xFF000000 | r << 16 | g << 8 | b);
    }
    orb::Graph_RenderBatch(orb::PRIM_QUADS, quads, 24, gTexture, orb::BLEND_DEFAULT, true);
    orb::orbVertex glow[4];
    SpinningQuad(glow, kWidth / 2, kHeight / 2, 200 + 40 * std::sin(t * 3), -t, 0x80FFC040);
    orb::Graph_RenderBatch(orb::PRIM_QUADS, glow, 1, gTexture, orb::BLEND_ALPHA_ADD, true);
    ObjectsScene_Render(t, gHeadless ? 1.0f / 30.0f : orb::Timer_GetDelta());  // sprites, particles, mesh, text
    GuiPanel_Render();
    orb::Graph_EndScene();

    if (orb::Input_IsMouseDown(-1) || orb::Input_IsKeyDown(-1)) Blip(orb::Input_GetMousePosX());
    if (gHeadless && gFrame % 15 == 0) Blip(float((gFrame * 97) % kWidth));

    ++gFrame;
    if (gHeadless && gFrame == kHeadlessFrames) {
        orb::Graph_Snapshot("demo.png", orb::ORB_IMAGE_PNG);
        orb::Graph_Snapshot("demo.jpg", orb::ORB_IMAGE_JPG);
        std::printf("orbanix demo: saved demo.png and demo.jpg after %d frames\n", gFrame);
        return true;
    }
    return orb::Input_IsKeyPress(kEscape);
}

// A headless run has nobody to click a message box away: error reports go to standard error.
void PrintMessage(const char* text, const char* caption)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        gHeadless = gHeadless || std::strcmp(argv[i], "--headless") == 0;
    }
    if (gHeadless) {
        orb::System_SetMessageBoxHandler(PrintMessage);
        // Nobody listens: the mixer's output goes to a file through SDL's disk driver.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", kAudioRaw, 1);
    }
    if (!orb::Engine_Create(ORB_VERSION)) return 1;
    orb::System_SetState(orb::ORB_TITLE, "Orbanix demo");
    orb::System_SetState(orb::ORB_SCREEN_WIDTH, kWidth);
    orb::System_SetState(orb::ORB_SCREEN_HEIGHT, kHeight);
    orb::System_SetState(orb::ORB_FPS, gHeadless ? 30 : 60);  // headless too: the audio runs in real time
    orb::System_SetState(orb::ORB_FRAMEFUNC, Frame);
    if (!orb::System_Initiate()) {
        orb::Engine_Release();
        return 1;
    }
    gIntro = orb::Video_LoadFromFile((ExeFolder() + "intro.mp4").c_str());
    if (gIntro) orb::Video_Play();
    gTexture = MakeTexture();
    gBlip = orb::Sound_Load((ExeFolder() + "blip.wav").c_str());
    gTheme = orb::Music_Load((ExeFolder() + "theme.mid").c_str());
    if (gTheme && !gIntro) gTheme->PlayEx(70, 0, true);
    ObjectsScene_Create();
    GuiPanel_Create();
    orb::System_Start();
    GuiPanel_Release();
    ObjectsScene_Release();
    if (gTexture) gTexture->Release();
    if (gBlip) gBlip->Release();
    if (gTheme) gTheme->Release();
    orb::Engine_Release();
    if (gHeadless) WriteDemoWav();
    return 0;
}
