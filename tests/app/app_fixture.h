// Shared pieces of the application framework tests: an application whose steps record what ran and
// run per-frame scripts, SDL event pushers for the engine window and back-buffer read-back.
#pragma once

#include <orbanix/application.h>
#include <orbanix/graph.h>
#include <orbanix/system.h>

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/console.h"
#include "graphics/render_device.h"
#include "support/message_box_recorder.h"

namespace orb::test {

/// An application that records its steps ("config", "initiate", "update", "prerender", "render",
/// "command <text>", "release") and runs the script step of each frame number in OnUpdate.
class ScriptedApp : public orbApplication {
public:
    std::vector<std::string> events;
    bool recordFrames = true;        // false: frames ("update", "prerender", "render") are not recorded
    std::function<bool()> config;    // OnConfig's answer (true when unset)
    std::function<bool()> initiate;  // OnInitiate's answer (true when unset)
    std::map<int, std::function<void()>> steps;
    int frame = 0;
    int lastFrame = 1000;  // the application exits at this frame at the latest
    unsigned clearColor = 0xFF000000;
    std::function<void()> render;  // drawn after the clear

    bool OnConfig() override
    {
        events.push_back("config");
        System_SetState(ORB_LOGFILE, (::testing::TempDir() + "orbanix_app_test.log").c_str());
        System_SetState(ORB_AUDIO, false);
        return config ? config() : true;
    }
    bool OnInitiate() override
    {
        events.push_back("initiate");
        return initiate ? initiate() : true;
    }
    void OnRelease() override { events.push_back("release"); }
    void OnUpdate(float) override
    {
        if (recordFrames) events.push_back("update");
        if (auto step = steps.find(frame); step != steps.end()) step->second();
        if (frame >= lastFrame) Exit();
        ++frame;
    }
    void OnPreRender() override
    {
        if (recordFrames) events.push_back("prerender");
    }
    void OnRender() override
    {
        if (recordFrames) events.push_back("render");
        Graph_Clear(clearColor);
        if (render) render();
    }
    void OnCommand(const char* command) override { events.push_back(std::string("command ") + command); }
};

inline Uint32 EngineWindowId()
{
    return SDL_GetWindowID(System_GetState(ORB_HWND));
}

/// A key press and release by SDL scan code (both reach the engine at the next frame's pump).
inline void PushKeyEvent(SDL_Scancode code, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = EngineWindowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
}

inline void PushKey(SDL_Scancode code)
{
    PushKeyEvent(code, true);
    PushKeyEvent(code, false);
}

inline void PushText(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = EngineWindowId();
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    SDL_PushEvent(&e);
}

inline void PushMotion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = EngineWindowId();
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

/// The whole back buffer as 0x00RRGGBB, top row first.
inline std::vector<uint32_t> BackBufferRgb()
{
    CRenderDevice& device = CRenderDevice::Instance();
    std::vector<uint32_t> pixels(size_t(device.Width()) * device.Height());
    device.Gpu().ReadPixels(nullptr, 0, 0, device.Width(), device.Height(), pixels.data(), device.Width());
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return pixels;
}

/// Pixels of a rectangle of the back buffer that differ from `rgb`.
inline int CountOtherThan(const std::vector<uint32_t>& pixels, int x0, int y0, int x1, int y1, uint32_t rgb)
{
    const int width = CRenderDevice::Instance().Width();
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) count += pixels[size_t(y) * width + x] != rgb;
    }
    return count;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        orbConsole::Instance().ResetForTests();
        std::remove("snapshot.png");
    }
    void TearDown() override
    {
        Engine_Release();  // for cases whose OnConfig left the engine created
    }
    MessageBoxRecorder boxes_;
};

}  // namespace orb::test
