// GUI frame benchmark: Update + Render of a panel of N mixed widgets (button, slider, text, edit box,
// list box; N = 100 and 1 000 by default) with the mouse moving over it, by the engine's GUI and by
// Dear ImGui drawing the same panel (frames, values, selection and scroll bars alike; see gui_peer.h),
// in one run. Prints median process-CPU and wall time per frame, triangles, draw calls and texture
// switches per frame, and the engine's ratio to ImGui.
// Each peer's best of three rounds is kept (the machine is shared; other work only adds time).
// Usage: gui_bench [--engine|--imgui] [frames=60] [widgets...]. Run under a display (xvfb-run is fine).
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
#include <string>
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

/// A solid patch of the engine's skin texture: where it lies and its colour.
struct SkinRegion {
    int x, y, w, h;
    unsigned color;
};
constexpr int kSkinSide = 256;
// The button block (normal face over the mouse-over face, each cell-sized) fills the top; the other
// patches are drawn 1:1, so each is at least a cell large.
constexpr SkinRegion kSkinFrame{0, 128, 128, 48, kFrameColor};
constexpr SkinRegion kSkinGrab{0, 176, 16, 48, kGrabColor};
constexpr SkinRegion kSkinScrollTrack{16, 176, 16, 48, kScrollTrackColor};
constexpr SkinRegion kSkinScrollGrab{32, 176, 16, 48, kScrollGrabColor};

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
        skin_ = orb::Texture_Create(kSkinSide, kSkinSide);
        if (!font_ || !skin_) return false;
        float x, y, w, h;
        CellOf(0, widgets, &x, &y, &w, &h);
        PaintSkin(int(w), int(h));
        orb::SetGuiInput(&mouse_);

        auto* root = new orb::orbGuiWindow(0, {0, 0, float(kScreenWidth), float(kScreenHeight)});
        for (int i = 0; i < widgets; ++i) {
            CellOf(i, widgets, &x, &y, &w, &h);
            AddWidget(root, 100 + 10 * i, i % kWidgetKinds, {x, y, w, h});
        }
        orb::GUI_GetGuiManager()->SetRootWnd(root);
        return true;
    }

    /// Paints the skin: the button faces for w x h buttons and the solid patches.
    void PaintSkin(int w, int h)
    {
        unsigned* pixels = skin_->Lock(false);
        const SkinRegion regions[] = {{0, 0, 2 * w, h, kButtonColor},
                                      {0, h, 2 * w, h, kButtonHoverColor},
                                      kSkinFrame,
                                      kSkinGrab,
                                      kSkinScrollTrack,
                                      kSkinScrollGrab};
        for (const SkinRegion& r : regions) {
            for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(pixels + y * kSkinSide + r.x, r.w, r.color);
        }
        skin_->Unlock();
    }

    /// A static image showing a skin patch at its size over `at`.
    orb::orbGuiImage* Patch(const orb::orbGuiLayout& at, const SkinRegion& region, int id = 1)
    {
        auto* image = new orb::orbGuiImage(id, at);
        image->SetTexture(skin_);
        image->SetTextureRect(float(region.x), float(region.y), float(region.w), float(region.h));
        return image;
    }

    /// Adds widget `kind` with its frame and parts in `cell`; ids from `id` up.
    void AddWidget(orb::orbGuiWindow* root, int id, int kind, const orb::orbGuiLayout& cell)
    {
        const float x = cell.x, y = cell.y, w = cell.width, h = cell.height;
        switch (kind) {
        case 0: {
            auto* b = new orb::orbGuiButton(id, cell);
            b->SetTexture(skin_);
            b->SetFont(font_);
            b->SetText("OK");
            b->SetTextColor(kTextColor);
            b->SetMouseOverColor(kTextColor);
            root->AddCtrl(b, false);
            break;
        }
        case 1: {
            root->AddCtrl(Patch(cell, kSkinFrame, id + 1), false);
            auto* s = new orb::orbGuiSlider(id, cell);
            s->SetTexture(skin_);
            s->SetTextureRect(float(kSkinGrab.x), float(kSkinGrab.y), kGrabWidth, h - 4);
            s->SetRange(0, 100);
            s->SetValue(50);
            root->AddCtrl(s, false);
            auto* value = new orb::orbGuiText(id + 2, {x, y + std::floor((h - 12) / 2), w, 12});
            value->SetFont(font_);
            value->SetMode(orb::ORB_TEXT_CENTER);
            value->SetText(kSliderValueText);
            value->SetTextColor(kTextColor);
            root->AddCtrl(value, false);
            break;
        }
        case 2: {
            auto* t = new orb::orbGuiText(id, cell);
            t->SetFont(font_);
            t->SetText("label");
            t->SetTextColor(kTextColor);
            root->AddCtrl(t, false);
            break;
        }
        case 3: {
            root->AddCtrl(Patch(cell, kSkinFrame, id + 1), false);
            auto* e = new orb::orbGuiEditBox(id, {x + 4, y, w - 8, h});
            e->SetFont(font_);
            e->SetText("edit");
            e->SetTextColor(kTextColor);
            root->AddCtrl(e, false);
            break;
        }
        default: {
            root->AddCtrl(Patch(cell, kSkinFrame, id + 1), false);
            auto* l = new orb::orbGuiListBox(id, {x, y, w - kScrollbarWidth, h});
            l->SetFont(font_);
            for (const char* item : kListItems) l->AddItem(item);
            l->SetSelectedItem(0);
            l->SetBGColor(kSelectionColor);
            l->SetItemColor(kTextColor);
            l->SetHighLightColor(kTextColor);
            root->AddCtrl(l, false);
            if (h < kScrollbarMinHeight) break;
            // The engine has no scroll bar widget: a track image under a vertical slider whose grab
            // is as long as the share of the items in view.
            const orb::orbGuiLayout bar{x + w - kScrollbarWidth, y, float(kScrollbarWidth), h};
            root->AddCtrl(Patch(bar, kSkinScrollTrack, id + 2), false);
            const int rows = std::max(1, l->GetNumRows());
            auto* scroll = new orb::orbGuiSlider(id + 3, bar);
            scroll->SetVertical(true);
            scroll->SetTexture(skin_);
            scroll->SetTextureRect(float(kSkinScrollGrab.x), float(kSkinScrollGrab.y), kScrollbarWidth - 4,
                                   std::floor(h * float(rows) / kListItemCount));
            scroll->SetRange(0, float(kListItemCount - rows));
            scroll->SetValue(0);
            root->AddCtrl(scroll, false);
            break;
        }
        }
    }

    void Frame(int frame) override
    {
        mouse_.frame = frame;
        orb::GUI_GetGuiManager()->Update(1.0f / 60.0f);
        orb::Graph_BeginScene();
        orb::Graph_Clear(kBackgroundColor);
        orb::GUI_GetGuiManager()->Render();
        orb::Graph_EndScene();
        orb::gpu::Gl().glFinish();
        const auto& stats = orb::CRenderDevice::Instance().LastFrameStats();  // the clear included
        counts_.drawCalls = long(stats.drawCalls);
        counts_.triangles = long(stats.primitives);  // quads only in this scene: two triangles each
        counts_.textureSwitches = long(stats.stateChanges);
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
    double cpuMs = 0, wallMs = 0;
    FrameCounts counts;
    bool ok = false;
};

Result Measure(GuiPeer& peer, int widgets, int frames)
{
    Result r;
    r.name = peer.Name();
    if (!peer.Open(widgets)) return r;
    for (int i = 0; i < 5; ++i) peer.Frame(i);
    std::vector<double> cpu, wall;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        peer.Frame(i);
        cpu.push_back((CpuSeconds() - cpuStart) * 1e3);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    r.counts = peer.Counts();
    r.cpuMs = Median(cpu);
    r.wallMs = Median(wall);
    r.ok = true;
    return r;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv)
{
    using namespace bench;
    // --engine or --imgui first runs that side only (for a profiler).
    const std::string only = argc > 1 && argv[1][0] == '-' ? argv[1] + 2 : "";
    const int first = only.empty() ? 1 : 2;
    const int frames = argc > first ? std::max(5, std::atoi(argv[first])) : 60;
    std::vector<int> sizes;
    for (int i = first + 1; i < argc; ++i) sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty()) sizes = {100, 1000};
    constexpr int kRounds = 3;
    for (int widgets : sizes) {
        Result best[2];
        for (int round = 0; round < kRounds; ++round) {
            int slot = 0;
            for (auto make : {MakeEnginePeer, MakeImGuiPeer}) {
                Result r;
                if (!only.empty() && only != (slot == 0 ? "engine" : "imgui")) {
                    ++slot;
                    continue;
                }
                {
                    std::unique_ptr<GuiPeer> peer = make();
                    r = Measure(*peer, widgets, frames);
                }
                if (r.ok && (!best[slot].ok || r.cpuMs < best[slot].cpuMs)) best[slot] = r;
                if (!best[slot].ok) best[slot].name = r.name;
                ++slot;
            }
        }
        std::printf("\n%d widgets (button, slider, text, edit box, list box in turn), %dx%d, mouse moving, no vsync\n",
                    widgets, kScreenWidth, kScreenHeight);
        std::printf("%-20s %12s %12s %10s %11s %17s %14s\n", "GUI", "cpu ms/frame", "wall ms", "triangles",
                    "draw calls", "texture switches", "cpu vs ImGui");
        const Result& imgui = best[1];
        for (const Result& r : best) {
            if (!r.ok) {
                std::printf("%-20s %12s\n", r.name.c_str(), "unavailable");
                continue;
            }
            std::printf("%-20s %12.3f %12.3f %10ld %11ld %17ld", r.name.c_str(), r.cpuMs, r.wallMs, r.counts.triangles,
                        r.counts.drawCalls, r.counts.textureSwitches);
            if (imgui.ok)
                std::printf(" %13.2fx\n", r.cpuMs / imgui.cpuMs);
            else
                std::printf(" %14s\n", "-");
        }
    }
    std::printf(
        "\nBoth sides draw the same scene: every widget's frame, caption or text, the sliders' grab and\n"
        "value, the list boxes' rows in view, selection bar and scroll bar (the engine builds the slider's\n"
        "value and the list's scroll bar from its image, text and slider widgets; ImGui is set to square\n"
        "corners and no window border, which the engine's skin does not draw; a list box lower than 19\n"
        "pixels has no scroll bar on either side, as ImGui fades it out). Both clear the screen to the\n"
        "background colour: neither draws a full-screen background quad, whose fill would time the\n"
        "software rasteriser rather than the GUI.\n"
        "Per frame: input routing, drawing, present and glFinish; CPU time of the process, median of the\n"
        "frames, best of %d rounds. Engine draw calls and triangles from the render device's counters\n"
        "(the clear included; texture switches count every device state change), ImGui's from ImDrawData.\n",
        kRounds);
    return 0;
}

std::unique_ptr<bench::GuiPeer> bench::MakeEnginePeer()
{
    return std::make_unique<bench::EnginePeer>();
}
