// Dear ImGui drawing the benchmark's panel: one full-screen window, each widget placed in its cell.
#include "gui_peer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <vector>

namespace bench {
namespace {

using GlClearColor = void (*)(float, float, float, float);
using GlClear = void (*)(unsigned);
using GlFinish = void (*)();
using GlViewport = void (*)(int, int, int, int);
constexpr unsigned kColorBufferBit = 0x00004000;

class ImGuiPeer : public GuiPeer {
public:
    ~ImGuiPeer() override
    {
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
        SDL_GL_SetSwapInterval(0);
        clearColor_ = reinterpret_cast<GlClearColor>(SDL_GL_GetProcAddress("glClearColor"));
        clear_ = reinterpret_cast<GlClear>(SDL_GL_GetProcAddress("glClear"));
        finish_ = reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish"));
        viewport_ = reinterpret_cast<GlViewport>(SDL_GL_GetProcAddress("glViewport"));
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui_ImplSDL2_InitForOpenGL(window_, context_);
        ImGui_ImplOpenGL3_Init("#version 330");
        count_ = widgets;
        values_.assign(widgets, 50.0f);
        selected_.assign(widgets, 0);
        texts_.assign(widgets, std::vector<char>(32, 0));
        for (auto& t : texts_) std::snprintf(t.data(), t.size(), "edit");
        return true;
    }

    void Build(int frame)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) ImGui_ImplSDL2_ProcessEvent(&event);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        float mx, my;
        MouseAt(frame, &mx, &my);
        io.MousePos = ImVec2(mx, my);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(kScreenWidth, kScreenHeight));
        ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        static const char* items[] = {"one", "two", "three", "four", "five"};
        for (int i = 0; i < count_; ++i) {
            float x, y, w, h;
            CellOf(i, count_, &x, &y, &w, &h);
            ImGui::SetCursorPos(ImVec2(x, y));
            ImGui::PushID(i);
            ImGui::PushItemWidth(w);
            switch (i % kWidgetKinds) {
            case 0: ImGui::Button("OK", ImVec2(w, h)); break;
            case 1: ImGui::SliderFloat("##s", &values_[i], 0, 100); break;
            case 2: ImGui::TextUnformatted("label"); break;
            case 3: ImGui::InputText("##e", texts_[i].data(), texts_[i].size()); break;
            default: ImGui::ListBox("##l", &selected_[i], items, 5, 1); break;
            }
            ImGui::PopItemWidth();
            ImGui::PopID();
        }
        ImGui::End();
        ImGui::Render();
    }

    void Frame(int frame) override
    {
        Build(frame);
        viewport_(0, 0, kScreenWidth, kScreenHeight);
        clearColor_(0.2f, 0.2f, 0.2f, 1);
        clear_(kColorBufferBit);
        ImDrawData* data = ImGui::GetDrawData();
        ImGui_ImplOpenGL3_RenderDrawData(data);
        SDL_GL_SwapWindow(window_);
        finish_();
        counts_ = {};
        ImTextureID last = nullptr;
        for (int l = 0; l < data->CmdListsCount; ++l) {
            for (const ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer) {
                if (cmd.UserCallback) continue;
                ++counts_.drawCalls;
                if (cmd.TextureId != last) ++counts_.textureSwitches;
                last = cmd.TextureId;
            }
        }
    }

    bool Route(int) override { return false; }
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

std::unique_ptr<GuiPeer> MakeImGuiPeer() { return std::make_unique<ImGuiPeer>(); }

}  // namespace bench
