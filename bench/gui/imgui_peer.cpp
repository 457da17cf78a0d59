// Dear ImGui drawing the benchmark's panel: one full-screen window, each widget placed in its cell, in
// the palette of gui_peer.h with square corners and no window border or background (as the engine's
// skin draws; both clear the screen to the background colour).
#include "gui_peer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {
namespace {

using GlClearColor = void (*)(float, float, float, float);
using GlClear = void (*)(unsigned);
using GlFinish = void (*)();
using GlViewport = void (*)(int, int, int, int);
// The mask passed to clear_ in Frame, so only the colour buffer is cleared.
constexpr unsigned kColorBufferBit = 0x00004000;

// Unpacks the palette's 0xAARRGGBB into ImGui's RGBA floats; kFrameColor 0xFF233A5C gives (35/255,
// 58/255, 92/255, 1), about (0.137, 0.227, 0.361, 1).
ImVec4 ToVec4(unsigned argb)
{
    return ImVec4(float((argb >> 16) & 0xFF) / 255, float((argb >> 8) & 0xFF) / 255, float(argb & 0xFF) / 255,
                  float(argb >> 24) / 255);
}

/// Square corners, no window border, list rows one text line apart; the colours of the palette, the
/// same whether hovered or not (the engine's frames do not light up).
void StyleAsScene(ImGuiStyle& style)
{
    style.WindowBorderSize = 0;
    style.WindowRounding = style.ChildRounding = style.FrameRounding = 0;
    style.GrabRounding = style.ScrollbarRounding = 0;
    // Zero vertical spacing keeps list rows packed one text line apart, so the rows in view match
    // the engine's list box.
    style.ItemSpacing.y = 0;
    style.GrabMinSize = kGrabWidth;
    style.ScrollbarSize = kScrollbarWidth;
    ImVec4* c = style.Colors;
    // Hovered and active entries get the same colour as the plain one, so the mouse path changes
    // nothing that the engine would draw differently; only buttons keep a hover colour, matching
    // the engine's mouse-over face.
    c[ImGuiCol_FrameBg] = c[ImGuiCol_FrameBgHovered] = c[ImGuiCol_FrameBgActive] = ToVec4(kFrameColor);
    c[ImGuiCol_Button] = c[ImGuiCol_ButtonActive] = ToVec4(kButtonColor);
    c[ImGuiCol_ButtonHovered] = ToVec4(kButtonHoverColor);
    c[ImGuiCol_SliderGrab] = c[ImGuiCol_SliderGrabActive] = ToVec4(kGrabColor);
    c[ImGuiCol_Header] = c[ImGuiCol_HeaderHovered] = c[ImGuiCol_HeaderActive] = ToVec4(kSelectionColor);
    c[ImGuiCol_ScrollbarBg] = ToVec4(kScrollTrackColor);
    c[ImGuiCol_ScrollbarGrab] = c[ImGuiCol_ScrollbarGrabHovered] = c[ImGuiCol_ScrollbarGrabActive] =
        ToVec4(kScrollGrabColor);
    c[ImGuiCol_Text] = ToVec4(kTextColor);
}

// Owns an SDL window, its GL context and an ImGui context; Open sets them up, Frame builds and
// draws the panel each call, and the destructor tears them down.
class ImGuiPeer : public GuiPeer {
public:
    ~ImGuiPeer() override
    {
        // Both backends are shut down while the GL context still exists, and before the ImGui
        // context they belong to is destroyed; when context creation failed, only the window is
        // destroyed.
        if (context_) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
            SDL_GL_DeleteContext(context_);
        }
        if (window_) SDL_DestroyWindow(window_);
    }
    std::string Name() const override { return "Dear ImGui " IMGUI_VERSION; }

    bool Open(int widgets) override
    {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window_ = SDL_CreateWindow("imgui", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_OPENGL);
        context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (!context_) return false;
        // A swap interval of 0 turns vsync off, so SwapWindow does not tie frame times to the
        // display's refresh.
        SDL_GL_SetSwapInterval(0);
        // The GL entry points are fetched only after the context exists; Frame calls them
        // unchecked.
        clearColor_ = reinterpret_cast<GlClearColor>(SDL_GL_GetProcAddress("glClearColor"));
        clear_ = reinterpret_cast<GlClear>(SDL_GL_GetProcAddress("glClear"));
        finish_ = reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish"));
        viewport_ = reinterpret_cast<GlViewport>(SDL_GL_GetProcAddress("glViewport"));
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        // A null IniFilename keeps ImGui from reading or writing saved window settings between
        // runs.
        ImGui::GetIO().IniFilename = nullptr;
        StyleAsScene(ImGui::GetStyle());
        ImGui_ImplSDL2_InitForOpenGL(window_, context_);
        ImGui_ImplOpenGL3_Init("#version 330");
        count_ = widgets;
        // Per-widget state is indexed by widget number; only the entries whose kind uses them are
        // read. Sliders start at 50, matching the engine's value text.
        values_.assign(widgets, 50.0f);
        selected_.assign(widgets, 0);
        // Each edit buffer is 32 bytes, and InputText is given that size as its bound.
        texts_.assign(widgets, std::vector<char>(32, 0));
        for (auto& t : texts_) std::snprintf(t.data(), t.size(), "edit");
        return true;
    }

    void Build(int frame)
    {
        // Pending SDL events are drained each frame and passed to the backend.
        SDL_Event event;
        while (SDL_PollEvent(&event)) ImGui_ImplSDL2_ProcessEvent(&event);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        float mx, my;
        MouseAt(frame, &mx, &my);
        // The scripted position is set after the SDL backend's NewFrame, so it is the value
        // ImGui::NewFrame reads; the fixed time step matches the engine's Update(1/60).
        io.MousePos = ImVec2(mx, my);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(kScreenWidth, kScreenHeight));
        ImGui::Begin("panel", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBackground);
        for (int i = 0; i < count_; ++i) {
            float x, y, w, h;
            CellOf(i, count_, &x, &y, &w, &h);
            // The window sits at 0,0, so window-relative cursor positions equal the screen cells
            // CellOf gives the engine.
            ImGui::SetCursorPos(ImVec2(x, y));
            // Every widget reuses the same hidden labels, so the widget number in the ID stack
            // keeps their IDs apart.
            ImGui::PushID(i);
            ImGui::PushItemWidth(w);
            switch (i % kWidgetKinds) {
            case 0: ImGui::Button("OK", ImVec2(w, h)); break;
            case 1:
                FrameOfHeight(h);
                ImGui::SliderFloat("##s", &values_[i], 0, 100, "%.0f");
                ImGui::PopStyleVar();
                break;
            case 2: ImGui::TextUnformatted("label"); break;
            case 3:
                FrameOfHeight(h);
                ImGui::InputText("##e", texts_[i].data(), texts_[i].size());
                ImGui::PopStyleVar();
                break;
            default: List(i, w, h); break;
            }
            ImGui::PopItemWidth();
            ImGui::PopID();
        }
        ImGui::End();
        ImGui::Render();
    }

    /// Pads the next slider or edit box to fill a cell h high, as the engine's frames do (pop after).
    static void FrameOfHeight(float h)
    {
        const ImGuiStyle& style = ImGui::GetStyle();
        // With a 13-pixel font and a 38-pixel cell, pad is floor(25/2) = 12 and the frame is 13 +
        // 24 = 37 high; cells lower than the font get no padding rather than a negative one.
        const float pad = std::max(0.0f, std::floor((h - ImGui::GetFontSize()) / 2));
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.FramePadding.x, pad));
    }

    /// ImGui::ListBox sized to the cell (it sizes itself in items): the rows in view, clipped.
    void List(int i, float w, float h)
    {
        // EndListBox is called only when BeginListBox returned true.
        if (!ImGui::BeginListBox("##l", ImVec2(w, h))) return;
        ImGuiListClipper clipper;
        // The clipper gives only the indices of rows in view, so hidden rows produce no draw
        // commands.
        clipper.Begin(kListItemCount);
        while (clipper.Step()) {
            for (int item = clipper.DisplayStart; item < clipper.DisplayEnd; ++item) {
                ImGui::PushID(item);
                if (ImGui::Selectable(kListItems[item], selected_[i] == item)) selected_[i] = item;
                ImGui::PopID();
            }
        }
        ImGui::EndListBox();
    }

    void Frame(int frame) override
    {
        Build(frame);
        viewport_(0, 0, kScreenWidth, kScreenHeight);
        const ImVec4 back = ToVec4(kBackgroundColor);
        clearColor_(back.x, back.y, back.z, back.w);
        clear_(kColorBufferBit);
        ImDrawData* data = ImGui::GetDrawData();
        ImGui_ImplOpenGL3_RenderDrawData(data);
        SDL_GL_SwapWindow(window_);
        // Waiting for GL after the swap puts the GPU's work inside the timed frame, as the
        // engine's glFinish does.
        finish_();
        counts_ = {};
        // Counts cover only this frame's draw data; the first textured command also counts as a
        // switch, since last starts as null.
        counts_.triangles = data->TotalIdxCount / 3;
        ImTextureID last = nullptr;
        for (int l = 0; l < data->CmdListsCount; ++l) {
            for (const ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer) {
                // User callback commands are skipped, so only real draw commands are counted.
                if (cmd.UserCallback) continue;
                ++counts_.drawCalls;
                if (cmd.TextureId != last) ++counts_.textureSwitches;
                last = cmd.TextureId;
            }
        }
    }

    // Holds the counts of the last Frame call.
    FrameCounts Counts() const override { return counts_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GlClearColor clearColor_ = nullptr;
    GlClear clear_ = nullptr;
    GlFinish finish_ = nullptr;
    GlViewport viewport_ = nullptr;
    int count_ = 0;
    std::vector<float> values_;
    std::vector<int> selected_;
    std::vector<std::vector<char>> texts_;
    FrameCounts counts_;
};

}  // namespace

std::unique_ptr<GuiPeer> MakeImGuiPeer()
{
    return std::make_unique<ImGuiPeer>();
}

}  // namespace bench
