// The demo game: shows what the engine does. Run it with scripts/demo. A two-second intro movie
// (intro.mp4 beside the program; any key skips it), then a ring of rotating, colour-tinted textured
// quads over a field of lines; Escape ends it. With --headless it saves intro.png half-way through the
// intro, then draws a fixed number of frames, saves demo.png (and demo.jpg) into the current folder and
// ends.
#include <orbanix/orbanix.h>

#include "../common/exe_folder.h"
#include "objects_scene.h"

#include <cmath>
#include <cstdio>
#include <cstring>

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
        std::printf("orbanix demo: saved intro.png at %.2f s of the intro\n", orb::Video_GetPlayingTime());
        gIntroSaved = true;
    }
    if (!orb::Video_IsPlaying() || orb::Input_GetKey() > 0) {
        orb::Video_Stop();
        gIntro = false;
    }
}

bool Frame()
{
    if (gIntro) {
        IntroFrame();
        return false;
    }
    const float t = gHeadless ? float(gFrame) / 30.0f : orb::Timer_GetTime();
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
    orb::Graph_EndScene();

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
    if (gHeadless) orb::System_SetMessageBoxHandler(PrintMessage);
    if (!orb::Engine_Create(ORB_VERSION)) return 1;
    orb::System_SetState(orb::ORB_TITLE, "Orbanix demo");
    orb::System_SetState(orb::ORB_SCREEN_WIDTH, kWidth);
    orb::System_SetState(orb::ORB_SCREEN_HEIGHT, kHeight);
    orb::System_SetState(orb::ORB_FPS, gHeadless ? 0 : 60);
    orb::System_SetState(orb::ORB_FRAMEFUNC, Frame);
    if (!orb::System_Initiate()) {
        orb::Engine_Release();
        return 1;
    }
    gIntro = orb::Video_LoadFromFile((ExeFolder() + "intro.mp4").c_str());
    if (gIntro) orb::Video_Play();
    gTexture = MakeTexture();
    ObjectsScene_Create();
    orb::System_Start();
    ObjectsScene_Release();
    if (gTexture) gTexture->Release();
    orb::Engine_Release();
    return 0;
}
