// GUI frame benchmark: Update + Render of a panel of N mixed widgets (button, slider, text, edit box,
// list box; N = 100 and 1 000 by default) with the mouse moving over it, by the engine's GUI and by
// Dear ImGui drawing the equivalent panel, in one run. Prints median process-CPU and wall time per
// frame, draw calls and texture switches per frame, and the engine's ratio to ImGui; then the engine's
// routing alone (manager Update without drawing) against ImGui's whole frame.
// Each peer's best of three rounds is kept (the machine is shared; other work only adds time).
// Usage: gui_bench [frames=60] [widgets...]. Run under a display (xvfb-run is fine).
#include "gui_peer.h"

#include <orbanix/font.h>
#include <orbanix/graph.h>
#include <orbanix/gui_widgets.h>
#include <orbanix/system.h>
#include <orbanix/texture.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "graphics/render_device.h"
#include "gui/gui_input.h"
#include "gui/gui_manager.h"
#include "platform/gl/gl_api.h"
#include "support/timing.h"

namespace bench {

void CellOf(int i, int n, float* x, float* y, float* w, float* h)
{
    const int columns = n <= 100 ? 10 : 20;
    const int rows = (n + columns - 1) / columns;
    const float cw = float(kScreenWidth) / columns, ch = float(kScreenHeight) / rows;
    *x = std::floor((i % columns) * cw) + 1;
    *y = std::floor((i / columns) * ch) + 1;
    *w = std::floor(cw) - 2;
    *h = std::floor(std::min(ch, 40.0f)) - 2;
}

void MouseAt(int frame, float* x, float* y)
{
    *x = std::floor(kScreenWidth * (0.5f + 0.45f * std::sin(frame * 0.07f)));
    *y = std::floor(kScreenHeight * (0.5f + 0.45f * std::sin(frame * 0.05f + 1.0f)));
}

namespace {

using orb::bench::CpuSeconds;
using orb::bench::Median;

/// The frame input the engine's GUI reads: the scripted mouse, nothing pressed.
class MovingMouse : public orb::CGuiInput {
public:
    int frame = 0;
    float MouseX() override
    {
        float x, y;
        MouseAt(frame, &x, &y);
        return x;
    }
    float MouseY() override
    {
        float x, y;
        MouseAt(frame, &x, &y);
        return y;
    }
    int Wheel() override { return 0; }
    bool IsMouseDown(int) override { return false; }
    bool IsMousePress(int) override { return false; }
    int Key() override { return -1; }
    const char* FetchChars() override { return ""; }
};

class EnginePeer : public GuiPeer {
public:
    ~EnginePeer() override
    {
        orb::SetGuiInput(nullptr);
        if (font_) font_->Release();
        if (skin_) skin_->Release();
        if (created_) orb::Engine_Release();  // deletes the root tree
    }
    std::string Name() const override { return "orbanix"; }

    bool Open(int widgets) override
    {
        created_ = orb::Engine_Create(ORB_VERSION);
        orb::System_SetState(orb::ORB_LOGFILE, "");
        orb::System_SetState(orb::ORB_SCREEN_WIDTH, kScreenWidth);
        orb::System_SetState(orb::ORB_SCREEN_HEIGHT, kScreenHeight);
        orb::System_SetState(orb::ORB_AUDIO, false);
        if (!created_ || !orb::System_Initiate()) return false;
        font_ = orb::Font_Create("宋体", 12);
        skin_ = orb::Texture_Create(256, 256);
        if (!font_ || !skin_) return false;
        unsigned* pixels = skin_->Lock(false);
        for (int i = 0; i < 256 * 256; ++i) pixels[i] = 0xFF406080u + unsigned((i >> 3) & 0x1F);
        skin_->Unlock();
        orb::SetGuiInput(&mouse_);

        auto* root = new orb::orbGuiWindow(0, {0, 0, float(kScreenWidth), float(kScreenHeight)});
        auto* back = new orb::orbGuiTileImage(1, {0, 0, float(kScreenWidth), float(kScreenHeight)});
        back->SetTexture(skin_);
        back->SetCornerWidth(8);
        back->SetTextureRect(0, 200, 48, 48);
        root->AddCtrl(back, false);
        for (int i = 0; i < widgets; ++i) {
            float x, y, w, h;
            CellOf(i, widgets, &x, &y, &w, &h);
            const orb::orbGuiLayout cell{x, y, w, h};
            orb::orbGuiControl* made = nullptr;
            switch (i % kWidgetKinds) {
            case 0: {
                auto* b = new orb::orbGuiButton(100 + i, cell);
                b->SetTexture(skin_);
                b->SetFont(font_);
                b->SetText("OK");
                made = b;
                break;
            }
            case 1: {
                auto* s = new orb::orbGuiSlider(100 + i, cell);
                s->SetTexture(skin_);
                s->SetTextureRect(0, 160, 8, 12);
                s->SetRange(0, 100);
                s->SetValue(50);
                made = s;
                break;
            }
            case 2: {
                auto* t = new orb::orbGuiText(100 + i, cell);
                t->SetFont(font_);
                t->SetText("label");
                made = t;
                break;
            }
            case 3: {
                auto* e = new orb::orbGuiEditBox(100 + i, cell);
                e->SetFont(font_);
                e->SetText("edit");
                made = e;
                break;
            }
            default: {
                auto* l = new orb::orbGuiListBox(100 + i, cell);
                l->SetFont(font_);
                for (const char* item : {"one", "two", "three", "four", "five"}) l->AddItem(item);
                l->SetSelectedItem(0);
                l->SetBGColor(0xFF2060A0);
                made = l;
                break;
            }
            }
            root->AddCtrl(made, false);
        }
        orb::GUI_GetGuiManager()->SetRootWnd(root);
        return true;
    }

    void Frame(int frame) override
    {
        mouse_.frame = frame;
        orb::GUI_GetGuiManager()->Update(1.0f / 60.0f);
        orb::Graph_BeginScene();
        orb::Graph_Clear(0xFF333333);
        orb::GUI_GetGuiManager()->Render();
        orb::Graph_EndScene();
        orb::gpu::Gl().glFinish();
        const auto& stats = orb::CRenderDevice::Instance().LastFrameStats();  // the clear included
        counts_.drawCalls = long(stats.drawCalls);
        counts_.textureSwitches = long(stats.stateChanges);
    }

    bool Route(int frame) override
    {
        mouse_.frame = frame;
        orb::GUI_GetGuiManager()->Update(1.0f / 60.0f);
        return true;
    }
    FrameCounts Counts() const override { return counts_; }

private:
    bool created_ = false;
    orb::orbFont* font_ = nullptr;
    orb::orbTexture* skin_ = nullptr;
    MovingMouse mouse_;
    FrameCounts counts_;
};

struct Result {
    std::string name;
    double cpuMs = 0, wallMs = 0, routeMs = 0;
    FrameCounts counts;
    bool ok = false, routes = false;
};

Result Measure(GuiPeer& peer, int widgets, int frames)
{
    Result r;
    r.name = peer.Name();
    if (!peer.Open(widgets)) return r;
    for (int i = 0; i < 5; ++i) peer.Frame(i);
    std::vector<double> cpu, wall, route;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        peer.Frame(i);
        cpu.push_back((CpuSeconds() - cpuStart) * 1e3);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    r.counts = peer.Counts();
    for (int i = 0; i < frames * 4; ++i) {
        const double cpuStart = CpuSeconds();
        if (!peer.Route(i)) break;
        route.push_back((CpuSeconds() - cpuStart) * 1e3);
        r.routes = true;
    }
    r.cpuMs = Median(cpu);
    r.wallMs = Median(wall);
    r.routeMs = Median(route);
    r.ok = true;
    return r;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv)
{
    using namespace bench;
    const int frames = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty()) sizes = {100, 1000};
    constexpr int kRounds = 3;
    for (int widgets : sizes) {
        Result best[2];
        for (int round = 0; round < kRounds; ++round) {
            int slot = 0;
            for (auto make : {MakeEnginePeer, MakeImGuiPeer}) {
                Result r;
                {
                    std::unique_ptr<GuiPeer> peer = make();
                    r = Measure(*peer, widgets, frames);
                }
                if (r.ok && (!best[slot].ok || r.cpuMs < best[slot].cpuMs)) {
                    const double route =
                        best[slot].routes && best[slot].routeMs < r.routeMs ? best[slot].routeMs : r.routeMs;
                    best[slot] = r;
                    best[slot].routeMs = route;
                }
                if (!best[slot].ok) best[slot].name = r.name;
                ++slot;
            }
        }
        std::printf("\n%d widgets (button, slider, text, edit box, list box in turn), %dx%d, mouse moving, no vsync\n",
                    widgets, kScreenWidth, kScreenHeight);
        std::printf("%-20s %12s %12s %11s %17s %14s\n", "GUI", "cpu ms/frame", "wall ms", "draw calls",
                    "texture switches", "cpu vs ImGui");
        const Result& imgui = best[1];
        for (const Result& r : best) {
            if (!r.ok) {
                std::printf("%-20s %12s\n", r.name.c_str(), "unavailable");
                continue;
            }
            std::printf("%-20s %12.3f %12.3f %11ld %17ld", r.name.c_str(), r.cpuMs, r.wallMs, r.counts.drawCalls,
                        r.counts.textureSwitches);
            if (imgui.ok)
                std::printf(" %13.2fx\n", r.cpuMs / imgui.cpuMs);
            else
                std::printf(" %14s\n", "-");
        }
        if (best[0].ok && best[0].routes && imgui.ok) {
            std::printf("%-20s %12.3f %12s %11s %17s %13.2fx  (routing alone vs ImGui's whole frame)\n",
                        "orbanix Update", best[0].routeMs, "-", "-", "-", best[0].routeMs / imgui.cpuMs);
        }
        std::printf("(engine texture switches: every device state change of the frame, textures included)\n");
    }
    return 0;
}

std::unique_ptr<bench::GuiPeer> bench::MakeEnginePeer()
{
    return std::make_unique<bench::EnginePeer>();
}
