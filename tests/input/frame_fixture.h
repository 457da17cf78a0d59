// Frames driven by a test: the engine runs its own window and frame loop, each frame runs the next
// queued step, and events are pushed into the engine window between frames. What a step sees is what a
// game's frame function sees (held state from the read at the end of the previous frame, message edges
// since then).
#pragma once

#include <orbanix/system.h>

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "support/activation_filter.h"
#include "support/message_box_recorder.h"

namespace orb::test {

using Step = std::function<void()>;

inline std::vector<Step> gSteps;
inline std::size_t gNext = 0;
inline bool gFocusLostCalled = false;
inline std::function<bool(HWND, UINT, WPARAM, LPARAM)> gMessage;

inline bool RunStep()
{
    gSteps[gNext++]();
    return gNext == gSteps.size();
}
inline bool FocusLost()
{
    return gFocusLostCalled = true;
}
inline bool MessageTrampoline(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (DropForeignActivation(m)) return true;
    return gMessage ? gMessage(h, m, w, l) : false;
}

// --- event pushers -------------------------------------------------------------------------------

inline Uint32 WindowId()
{
    return SDL_GetWindowID(System_GetState(ORB_HWND));
}

inline void PushKey(SDL_Scancode code, bool down, bool repeat = false)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WindowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
}

inline void PushText(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = WindowId();
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    SDL_PushEvent(&e);
}

inline void PushMotion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

inline void PushButton(Uint8 button, bool down, int x, int y)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId();
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

inline void PushWheel(float notches)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = WindowId();
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

inline void PushWindowEvent(SDL_WindowEventID id)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowId();
    e.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&e);
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { StartEngine(); }
    /// Creates and initiates the engine with the test's frame function (a test may release the engine
    /// and start it again).
    void StartEngine()
    {
        ASSERT_TRUE(Engine_Create(37));
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        System_SetState(ORB_LOGFILE, (::testing::TempDir() + "orbanix_" + suite + ".log").c_str());
        System_SetState(ORB_FRAMEFUNC, RunStep);
        System_SetState(ORB_MSGFUNC, MessageTrampoline);
        ASSERT_TRUE(System_Initiate());
        // Two quiet frames take whatever the display sends when the window appears.
        gSteps = {[] {}, [] { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }};
        gNext = 0;
        gFocusLostCalled = false;
    }
    void TearDown() override
    {
        Engine_Release();
        gMessage = nullptr;
    }
    // Runs the queued steps, one per frame.
    void Run(std::vector<Step> steps)
    {
        for (Step& s : steps) gSteps.push_back(std::move(s));
        ASSERT_TRUE(System_Start());
        EXPECT_EQ(gNext, gSteps.size());
    }
    MessageBoxRecorder boxes_;
};

}  // namespace orb::test
