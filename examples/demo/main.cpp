// The demo game: shows what the engine does. Run it with scripts/demo. It is an orbApplication: the
// framework runs the engine's life cycle and adds its keys, F10 (console), F11 (frame rate) and F12
// (snapshot.png). A two-second intro movie (intro.mp4 beside the program; any key or controller
// button skips it), then a ring of rotating, colour-tinted textured quads over a field of lines, a
// tune in the background (theme.mid) and a blip on every click or key (blip.wav, panned to where the
// mouse is); Escape ends it. A game controller plays along: its left stick pushes the ring, the right
// trigger spins it faster, any button blips (A also rumbles), Start pauses, and plugging one in or
// out is written to the console. Console commands change the scene: type "help" after F10. With
// --headless it saves intro.png (and intro.bmp) half-way through the intro, then draws a fixed number
// of frames at 30 per second with a blip every half second and a few console commands, saves demo.png
// (and demo.jpg) into the current folder and ends; what the mixer played goes to demo.wav there (the
// engine's capture mode, through ORB_CAPTURE_WAV).
#include <orbanix/orbanix.h>

#include "gui_panel.h"
#include "objects_scene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kHeadlessFrames = 90;
constexpr int kMaxQuads = 96;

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

// A headless run has nobody to click a message box away: error reports go to standard error.
void PrintMessage(const char* text, const char* caption)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

class DemoApp : public orb::orbApplication {
public:
    explicit DemoApp(bool headless) : headless_(headless) {}

    // --- life cycle ---

    bool OnConfig() override
    {
        orb::System_SetState(orb::ORB_TITLE, "Orbanix demo");
        orb::System_SetState(orb::ORB_SCREEN_WIDTH, kWidth);
        orb::System_SetState(orb::ORB_SCREEN_HEIGHT, kHeight);
        orb::System_SetState(orb::ORB_FPS, headless_ ? 30 : 60);  // headless too: the audio runs in real time
        // Edit demo_res.xml, the blip or the tune beside the program while the demo runs: it reloads them.
        orb::System_SetState(orb::ORB_HOT_RELOAD, true);
        return true;
    }

    bool OnInitiate() override
    {
        const std::string folder = orb::System_GetProgramFolder();  // the data lies beside the program
        intro_ = orb::Video_LoadFromFile((folder + "intro.mp4").c_str());
        if (intro_) orb::Video_Play();
        texture_ = MakeTexture();
        blip_ = orb::Sound_Load((folder + "blip.wav").c_str());
        theme_ = orb::Music_Load((folder + "theme.mid").c_str());
        if (theme_ && !intro_) theme_->PlayEx(70, 0, true);
        ObjectsScene_Create();
        GuiPanel_Create();
        EnableConsole(true);
        EnableSnapshot(true);
        WriteConsoleLog("Orbanix demo console. Type help and press Enter; F10 hides it.");
        return true;
    }

    void OnRelease() override
    {
        GuiPanel_Release();
        ObjectsScene_Release();
        if (texture_) texture_->Release();
        if (blip_) blip_->Release();
        if (theme_) theme_->Release();
        texture_ = nullptr;
        blip_ = nullptr;
        theme_ = nullptr;
    }

    // --- frames ---

    void OnUpdate(float delta) override
    {
        dt_ = headless_ ? 1.0f / 30.0f : delta;
        if (intro_) {
            UpdateIntro();
            return;
        }
        ReadPads();
        if (!paused_) t_ += dt_ * speed_ * padSpin_;
        GuiPanel_Update(dt_);
        if (orb::Input_IsMouseDown(-1) || orb::Input_IsKeyDown(-1)) Blip(orb::Input_GetMousePosX());
        if (orb::Input_IsPadDown(-1, -1)) Blip(kWidth / 2 + ringX_);
        if (headless_) RunHeadlessScript();
        if (!IsConsoleShow() && orb::Input_IsKeyDown(orb::DIK_ESCAPE)) Exit();
        ++frame_;
    }

    void OnRender() override
    {
        if (intro_) {
            orb::Graph_Clear(0xFF000000);
            orb::Video_Render();
            return;
        }
        orb::Graph_Clear(background_);
        if (lines_) {
            for (int i = 0; i <= 40; ++i) {  // a swaying fan of lines
                const float x = float(i) * kWidth / 40.0f;
                const unsigned green = 0x40 + unsigned(i * 4);
                orb::Graph_RenderLine(x, float(kHeight), kWidth / 2 + std::sin(t_ + i * 0.2f) * 200, 0,
                                      0xFF000000 | green << 8 | 0x60);
            }
        }
        orb::Graph_RenderQuad(20, 20, 220, 60, 0xC0203050);  // a panel
        orb::orbVertex quads[kMaxQuads * 4];
        for (int i = 0; i < quadCount_; ++i) {
            const float a = t_ * 0.6f + float(i) * 6.2831853f / float(quadCount_);
            const unsigned r = unsigned(128 + 127 * std::sin(a)), g = unsigned(128 + 127 * std::sin(a + 2.1f)),
                           b = unsigned(128 + 127 * std::sin(a + 4.2f));
            SpinningQuad(quads + 4 * i, kWidth / 2 + ringX_ + std::cos(a) * 220,
                         kHeight / 2 + ringY_ + std::sin(a) * 180, 72, t_ * 2 + i, 0xFF000000 | r << 16 | g << 8 | b);
        }
        orb::Graph_RenderBatch(orb::PRIM_QUADS, quads, quadCount_, texture_, orb::BLEND_DEFAULT, true);
        orb::orbVertex glow[4];
        SpinningQuad(glow, kWidth / 2 + ringX_, kHeight / 2 + ringY_, 200 + 40 * std::sin(t_ * 3), -t_, 0x80FFC040);
        orb::Graph_RenderBatch(orb::PRIM_QUADS, glow, 1, texture_, orb::BLEND_ALPHA_ADD, true);
        ObjectsScene_Render(t_, paused_ ? 0.0f : dt_);  // sprites, particles, mesh, text
        GuiPanel_Render();
    }

    // --- console ---

    void OnCommand(const char* line) override
    {
        char word[32] = {};
        char rest[96] = {};
        std::sscanf(line, "%31s %95[^\n]", word, rest);
        const std::string command = word;
        char reply[160];
        if (command == "help") {
            WriteConsoleLog("count N    spinning quads, 1 to 96");
            WriteConsoleLog("speed X    animation speed, 0 to 10 (1 is normal)");
            WriteConsoleLog("color RRGGBB   background colour");
            WriteConsoleLog("lines      the fan of lines on or off");
            WriteConsoleLog("pause      stop or resume the animation");
            WriteConsoleLog("menu       the main menu from its GUI editor file, or the panel again");
            WriteConsoleLog("fullscreen / window   simulated full screen on or off");
            WriteConsoleLog("quit       end the demo   (F11 frame rate, F12 snapshot.png)");
            return;
        }
        if (command == "count") {
            const int n = std::atoi(rest);
            if (n < 1 || n > kMaxQuads) {
                WriteConsoleLog("count: give a number from 1 to 96");
                return;
            }
            quadCount_ = n;
            std::snprintf(reply, sizeof reply, "%d quads", quadCount_);
        } else if (command == "speed") {
            const float s = float(std::atof(rest));
            if (!(s >= 0 && s <= 10)) {
                WriteConsoleLog("speed: give a number from 0 to 10");
                return;
            }
            speed_ = s;
            std::snprintf(reply, sizeof reply, "speed %.2f", double(speed_));
        } else if (command == "color") {
            char* end = nullptr;
            const unsigned long rgb = std::strtoul(rest, &end, 16);
            if (end == rest || rgb > 0xFFFFFF) {
                WriteConsoleLog("color: give RRGGBB in hexadecimal, for example 302010");
                return;
            }
            background_ = 0xFF000000u | unsigned(rgb);
            std::snprintf(reply, sizeof reply, "background %06lX", rgb);
        } else if (command == "lines") {
            lines_ = !lines_;
            std::snprintf(reply, sizeof reply, "lines %s", lines_ ? "on" : "off");
        } else if (command == "pause") {
            paused_ = !paused_;
            std::snprintf(reply, sizeof reply, "%s", paused_ ? "paused" : "running");
        } else if (command == "fullscreen" || command == "window") {
            SwitchSimFullScreen(command == "fullscreen");
            std::snprintf(reply, sizeof reply, "simulated full screen %s", IsSimFullScreen() ? "on" : "off");
        } else if (command == "menu") {
            const bool show = !menuShown_;
            if (GuiPanel_ShowMenu(show)) menuShown_ = show;
            std::snprintf(reply, sizeof reply, "%s",
                          menuShown_ ? "main menu from menu.xml"
                          : show     ? "menu.xml could not be loaded"
                                     : "panel");
        } else if (command == "quit") {
            Exit();
            return;
        } else {
            std::snprintf(reply, sizeof reply, "unknown command '%.40s' (try help)", word);
        }
        WriteConsoleLog(reply);
    }

private:
    // Controllers: news of arrivals and removals to the console; every connected one steers the ring.
    void ReadPads()
    {
        char news[160];
        for (int p = 0; p < orb::ORB_PAD_SLOTS; ++p) {
            if (orb::Input_IsPadAdded(p)) {
                std::snprintf(news, sizeof news, "controller %d connected: %.100s", p, orb::Input_GetPadName(p));
                WriteConsoleLog(news);
            }
            if (orb::Input_IsPadRemoved(p)) {
                std::snprintf(news, sizeof news, "controller %d removed", p);
                WriteConsoleLog(news);
            }
        }
        float pushX = 0, pushY = 0, trigger = 0;
        for (int p = 0; p < orb::ORB_PAD_SLOTS; ++p) {
            pushX += orb::Input_GetPadAxis(p, orb::ORB_PAD_LEFTX);  // 0 for empty slots
            pushY += orb::Input_GetPadAxis(p, orb::ORB_PAD_LEFTY);
            trigger = std::fmax(trigger, orb::Input_GetPadAxis(p, orb::ORB_PAD_TRIGGERRIGHT));
            if (orb::Input_IsPadDown(p, orb::ORB_PAD_A)) orb::Input_RumblePad(p, 0.3f, 0.6f, 120);
        }
        // The ring drifts towards where the sticks point and springs back when they are let go.
        const float follow = std::fmin(1.0f, dt_ * 6.0f);
        ringX_ += (std::fmax(-1.0f, std::fmin(1.0f, pushX)) * 120 - ringX_) * follow;
        ringY_ += (std::fmax(-1.0f, std::fmin(1.0f, pushY)) * 90 - ringY_) * follow;
        padSpin_ = 1.0f + 3.0f * trigger;
        if (orb::Input_IsPadDown(-1, orb::ORB_PAD_START)) paused_ = !paused_;
    }

    // A blip panned to `x` across the screen, a little higher or lower each time.
    void Blip(float x)
    {
        if (!blip_) return;
        const int pan = int((x / kWidth) * 200.0f) - 100;
        blip_->PlayEx(80, pan, 0.85f + 0.05f * float(frame_ % 7));
    }

    // The intro: the movie over the whole screen until it ends or a key is pressed. Snapshots taken
    // before the scene show the frame drawn last.
    void UpdateIntro()
    {
        if (headless_ && !introSaved_ && orb::Video_GetPlayingTime() >= 1.0) {
            orb::Graph_Snapshot("intro.png", orb::ORB_IMAGE_PNG);
            orb::Graph_Snapshot("intro.bmp", orb::ORB_IMAGE_BMP);
            std::printf("orbanix demo: saved intro.png and intro.bmp at %.2f s of the intro\n",
                        orb::Video_GetPlayingTime());
            introSaved_ = true;
        }
        if (!orb::Video_IsPlaying() || orb::Input_GetKey() > 0 || orb::Input_IsPadDown(-1, -1)) {
            orb::Video_Stop();
            intro_ = false;
            if (theme_) theme_->PlayEx(70, 0, true);
        }
    }

    // Headless: blips, console commands typed by script (shown in the last picture) and the end.
    void RunHeadlessScript()
    {
        if (frame_ % 15 == 0) Blip(float((frame_ * 97) % kWidth));
        if (frame_ == 30) {
            consoleShow = true;  // as after F10
            for (const char* command : {"help", "count 36", "speed 1.5", "color 182838", "menu"}) {
                WriteConsoleLog(command);
                OnCommand(command);
            }
        }
        if (frame_ == kHeadlessFrames) {
            orb::Graph_Snapshot("demo.png", orb::ORB_IMAGE_PNG);
            orb::Graph_Snapshot("demo.jpg", orb::ORB_IMAGE_JPG);
            std::printf("orbanix demo: saved demo.png and demo.jpg after %d frames\n", frame_);
            Exit();
        }
    }

    bool headless_;
    bool menuShown_ = false;
    bool intro_ = false;
    bool introSaved_ = false;
    int frame_ = 0;
    float t_ = 0;
    float dt_ = 0;
    orb::orbTexture* texture_ = nullptr;
    orb::orbSound* blip_ = nullptr;
    orb::orbMusic* theme_ = nullptr;
    // What the console changes.
    int quadCount_ = 24;
    float speed_ = 1.0f;
    unsigned background_ = 0xFF101820;
    bool lines_ = true;
    bool paused_ = false;
    // What the controllers change.
    float ringX_ = 0, ringY_ = 0;  // the ring's offset from the centre
    float padSpin_ = 1.0f;         // animation speed factor from the right trigger
};

}  // namespace

int main(int argc, char** argv)
{
    bool headless = false;
    for (int i = 1; i < argc; ++i) headless = headless || std::strcmp(argv[i], "--headless") == 0;
    if (headless) {
        orb::System_SetMessageBoxHandler(PrintMessage);
        // Nobody listens: the engine's capture mode writes what the mixer played into demo.wav.
        setenv("ORB_CAPTURE_WAV", "demo.wav", 0);
    }
    DemoApp demo(headless);
    demo.Start();
    if (headless) std::printf("orbanix demo: saved demo.wav (what the mixer played)\n");
    return 0;
}
