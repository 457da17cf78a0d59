// Message pump: only the pumped window's events (and window-less input) are dispatched; events of
// other windows stay queued, at most 4096 of them; the default procedure closes a window once.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/window.h"

namespace orb::platform {
namespace {

// Every message RecordingProc receives, in dispatch order; SetUp clears it after the creation
// events are flushed.
std::vector<UINT> gMessages;

LRESULT RecordingProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    gMessages.push_back(msg);
    // Forwarding to the default procedure lets WM_SYSCOMMAND SC_CLOSE go on to WM_CLOSE and
    // WM_DESTROY, which the close test records.
    return DefaultWindowProc(window, msg, wParam, lParam);
}

void PushMotion(Uint32 windowId)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    SDL_PushEvent(&e);
}

int QueuedMotions()
{
    SDL_PumpEvents();
    // With a null array and SDL_PEEKEVENT this counts the queued motions without removing them.
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
}

class WindowPumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterWindowClass("PumpTest", RecordingProc));
        window_ = CreateClassWindow("PumpTest", "pump", 0, 0, 100, 100);
        ASSERT_NE(window_, nullptr);
        other_ = SDL_CreateWindow("other", 0, 0, 50, 50, SDL_WINDOW_HIDDEN);
        ASSERT_NE(other_, nullptr);
        // Pumping and then flushing drops the events the two window creations queued, so each test
        // starts from an empty queue and an empty record.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        gMessages.clear();
    }
    void TearDown() override
    {
        if (window_) DestroyClassWindow(window_);
        SDL_DestroyWindow(other_);
        UnregisterWindowClass("PumpTest");
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    HWND window_ = nullptr;
    SDL_Window* other_ = nullptr;
};

TEST_F(WindowPumpTest, DispatchesOnlyItsOwnEventsAndBoundsTheRest)
{
    PushMotion(SDL_GetWindowID(other_));
    PushMotion(SDL_GetWindowID(window_));
    PushMotion(0);  // window-less input counts as the pumped window's
    PumpWindowMessages(window_);
    // Two motions are dispatched, each translated to WM_SETCURSOR and WM_MOUSEMOVE; the other
    // window's motion stays queued.
    EXPECT_EQ(gMessages, (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEMOVE, WM_SETCURSOR, WM_MOUSEMOVE}));
    EXPECT_EQ(QueuedMotions(), 1);

    for (int i = 0; i < 5000; ++i) PushMotion(SDL_GetWindowID(other_));
    PumpWindowMessages(window_);
    // 1 + 5000 motions of the other window are waiting, and the pump trims them to 4096.
    EXPECT_EQ(QueuedMotions(), 4096);
}

TEST_F(WindowPumpTest, CloseCommandDestroysOnceAndStopsDispatch)
{
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(window_);
    SDL_PushEvent(&close);
    PushMotion(SDL_GetWindowID(window_));
    PumpWindowMessages(window_);
    // The motion pushed after the close is never dispatched, because the window is gone once
    // WM_DESTROY has run.
    EXPECT_EQ(gMessages, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsClassWindow(window_));
    DestroyClassWindow(window_);  // the owner's destroy sends no second WM_DESTROY
    // Cleared so TearDown does not destroy the window a second time.
    window_ = nullptr;
    EXPECT_EQ(gMessages.size(), 3u);
}

}  // namespace
}  // namespace orb::platform
