// Engine entry and lifecycle: version check, create/initiate/start/release orders, frame function
// rules, close command, message function, hosted windows and the system states table.
#include <gtest/gtest.h>

#include <orbanix/system.h>
#include <orbanix/timer.h>

#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/timer.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "support/activation_filter.h"
#include "support/message_box_recorder.h"

namespace orb {
namespace {

// Frame and callback functions are plain function pointers; these trampolines call whatever the
// current test put into them.
std::function<bool()> gFrame;
// Each of these is emptied again in TearDown, so a test must fill the one its trampoline calls
// before the engine can reach it; calling an empty std::function throws std::bad_function_call.
std::function<bool()> gExit;
std::function<bool(HWND, UINT, WPARAM, LPARAM)> gMessage;
// Has the plain bool() shape ORB_FRAMEFUNC takes; the engine reads a true result as the request to
// end the loop, as the three-frame run below shows.
bool FrameTrampoline()
{
    return gFrame();
}
bool ExitTrampoline()
{
    return gExit();
}
// Passes all four message arguments on unchanged; a true answer tells the engine the message was
// handled, which the WM_DESTROY test uses to keep the quit event from being queued.
bool MessageTrampoline(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return gMessage(h, m, w, l);
}

// Every test starts with an engine created at version 37, and TearDown releases it. Tests that
// need a fresh engine release and create one in their own body, so TearDown may release an engine
// that was already released and created again.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log path is set after Engine_Create because states set before creation are lost, as
        // StatesSetBeforeCreateAreLost checks.
        logPath_ = ::testing::TempDir() + "orbanix_engine_test.log";
        ASSERT_TRUE(Engine_Create(37));
        System_SetState(ORB_LOGFILE, logPath_.c_str());
    }
    void TearDown() override
    {
        Engine_Release();
        // Clearing these drops lambdas that captured a finished test's locals by reference, so no
        // later call can reach those dead locals.
        gFrame = nullptr;
        gExit = nullptr;
        gMessage = nullptr;
    }
    // Reads the whole file, so tests that look for the release line call Engine_Release before
    // reading.
    std::string Log() const { return test::ReadFileBytes(logPath_); }

    // Pushes a window event for the engine window.
    static void PushWindowEvent(SDL_WindowEventID id)
    {
        // Value-initialised so every field the event does not set is zero.
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        // The engine window is found through ORB_HWND, so this only targets a real window after
        // System_Initiate has created it.
        event.window.windowID = SDL_GetWindowID(System_GetState(ORB_HWND));
        SDL_PushEvent(&event);
    }

    std::string logPath_;
    // Records message boxes instead of showing them, so tests can check their text and title.
    test::MessageBoxRecorder boxes_;
};

TEST(EngineCreateTest, WrongVersionShowsBoxAndFails)
{
    test::MessageBoxRecorder boxes;
    // The engine's version is 37, so asking for 36 fails, and both numbers appear in the box text.
    EXPECT_FALSE(Engine_Create(36));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].first, "Orbanix引擎版本错误!\n当前版本:37\n请求版本:36");
    EXPECT_EQ(boxes.Boxes()[0].second, "Error!");
    // A failed create leaves no engine behind, so a later Engine_Create(37) can still succeed.
    EXPECT_FALSE(CEngine::Instance().IsCreated());
}

TEST(EngineCreateTest, SecondCreateFailsAndReleaseAllowsAnother)
{
    EXPECT_TRUE(Engine_Create(37));
    // Only one engine exists at a time: the second create fails until Engine_Release.
    EXPECT_FALSE(Engine_Create(37));
    Engine_Release();
    EXPECT_TRUE(Engine_Create(37));
    Engine_Release();
}

TEST(EngineCreateTest, StatesSetBeforeCreateAreLost)
{
    // With no engine these values are not kept: after creation the defaults come back (width 640,
    // FPS 0, the default title).
    System_SetState(ORB_SCREEN_WIDTH, 1024);
    System_SetState(ORB_FPS, 30);
    System_SetState(ORB_TITLE, "before");
    ASSERT_TRUE(Engine_Create(37));
    EXPECT_EQ(System_GetState(ORB_SCREEN_WIDTH), 640);
    EXPECT_EQ(System_GetState(ORB_FPS), 0);
    EXPECT_STREQ(System_GetState(ORB_TITLE), "Orbanix Game Engine");
    Engine_Release();
}

TEST_F(EngineTest, DefaultsAfterCreate)
{
    // ORB_ICON defaults to -1, not 0; ORB_HWND stays null until System_Initiate makes a window.
    EXPECT_EQ(System_GetState(ORB_ICON), -1);
    EXPECT_EQ(System_GetState(ORB_SCREEN_HEIGHT), 480);
    EXPECT_EQ(System_GetState(ORB_SCREEN_BPP), 32);
    EXPECT_EQ(System_GetState(ORB_AUDIO_BITS), 16);
    EXPECT_EQ(System_GetState(ORB_AUDIO_FREQUENCY), 44100);
    EXPECT_FALSE(System_GetState(ORB_FULLSCREEN));
    EXPECT_TRUE(System_GetState(ORB_HIDE_CURSOR));
    EXPECT_TRUE(System_GetState(ORB_AUDIO));
    EXPECT_FALSE(System_GetState(ORB_PAUSE_INACTIVE));
    EXPECT_EQ(System_GetState(ORB_HWND), nullptr);
    EXPECT_EQ(System_GetState(ORB_FRAMEFUNC), nullptr);
    EXPECT_EQ(System_GetState(ORB_MSGFUNC), nullptr);
}

TEST_F(EngineTest, Utf8ModeIsOffUntilSetAndEachCreateStartsWithout)
{
    EXPECT_FALSE(System_GetState(ORB_UTF8));
    System_SetState(ORB_UTF8, true);
    EXPECT_TRUE(System_GetState(ORB_UTF8));
    Engine_Release();
    ASSERT_TRUE(Engine_Create(37));
    // Each Engine_Create resets ORB_UTF8 to off, so text states are taken as GBK until a game
    // turns it on again.
    EXPECT_FALSE(System_GetState(ORB_UTF8)) << "a new engine speaks GBK until told otherwise";
}

TEST_F(EngineTest, InterruptAndTerminateKeepTheirUsualMeaning)
{
    // The device probe at creation starts the display connection; SDL must not turn these signals into
    // quit events that nobody reads while a message box waits.
    ASSERT_TRUE(System_Initiate());
    // A null new action makes sigaction only read the current handler; SIG_DFL means no handler
    // was installed for either signal.
    for (int signalNumber : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        ASSERT_EQ(sigaction(signalNumber, nullptr, &current), 0);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << "signal " << signalNumber;
    }
}

TEST_F(EngineTest, IntegerStatesFollowTheirRules)
{
    struct Case {
        ORB_STATE_INT state;
        int value;
        int expected;
    };
    // The rows run in order and some depend on the one before: width 0 and -3 are refused, so 800
    // from the previous row remains; BPP 24 is refused and 16 stays. FPS keeps a negative value as
    // given.
    const Case cases[] = {
        {ORB_FPS, 60, 60},
        {ORB_FPS, -5, -5},
        {ORB_SCREEN_WIDTH, 800, 800},
        {ORB_SCREEN_WIDTH, 0, 800},
        {ORB_SCREEN_WIDTH, -3, 800},
        {ORB_SCREEN_HEIGHT, 600, 600},
        {ORB_SCREEN_BPP, 16, 16},
        {ORB_SCREEN_BPP, 24, 16},
        {ORB_AUDIO_BITS, 8, 8},
        {ORB_AUDIO_FREQUENCY, 22050, 22050},
        {ORB_ICON, 7, 7},
    };
    for (const Case& c : cases) {
        System_SetState(c.state, c.value);
        EXPECT_EQ(System_GetState(c.state), c.expected) << "state " << c.state << " set to " << c.value;
    }
    // 99 lies outside ORB_STATE_INT, so the set is ignored and the get gives 0.
    System_SetState(static_cast<ORB_STATE_INT>(99), 5);
    EXPECT_EQ(System_GetState(static_cast<ORB_STATE_INT>(99)), 0);
    // ORB_FPS feeds the timer: 1000 / 60 truncates to a 16 ms frame interval.
    System_SetState(ORB_FPS, 60);
    EXPECT_EQ(CTimer::Instance().FrameIntervalMs(), 16u);
}

TEST_F(EngineTest, TextStatesIgnoreNullAndCutTheLogPath)
{
    System_SetState(ORB_TITLE, "游戏");
    // A null title is ignored, so the previous title stays.
    System_SetState(ORB_TITLE, nullptr);
    EXPECT_STREQ(System_GetState(ORB_TITLE), "游戏");
    std::string longPath(600, 'p');
    System_SetState(ORB_LOGFILE, longPath.c_str());
    // A 600-character path is cut to its first 511 characters.
    EXPECT_EQ(std::string(System_GetState(ORB_LOGFILE)), std::string(511, 'p'));
    EXPECT_EQ(System_GetState(static_cast<ORB_STATE_CHAR>(5)), nullptr);
}

// A game may cast any number to a state. One outside its enumeration is refused before it is used as
// a state: Set changes nothing and Get gives the result type's default, in every family.
bool NeverCalled()
{
    // These exist only to be passed as values to refused states.
    return true;
}
bool NeverCalledMsg(HWND, UINT, WPARAM, LPARAM)
{
    return true;
}

TEST_F(EngineTest, StatesOutsideTheirEnumerationAreRefused)
{
    // A non-null handle value, used only as an argument to refused states.
    const HWND window = reinterpret_cast<HWND>(std::uintptr_t(0x1000));
    // Values outside every state family's enumeration, including a negative one and the largest
    // int.
    for (int raw : {-1, 11, 99, 0x7FFFFFFF}) {
        SCOPED_TRACE(raw);
        System_SetState(static_cast<ORB_STATE_INT>(raw), 5);
        EXPECT_EQ(System_GetState(static_cast<ORB_STATE_INT>(raw)), 0);
        System_SetState(static_cast<ORB_STATE_BOOL>(raw), true);
        EXPECT_FALSE(System_GetState(static_cast<ORB_STATE_BOOL>(raw)));
        System_SetState(static_cast<ORB_STATE_CHAR>(raw), "title");
        EXPECT_EQ(System_GetState(static_cast<ORB_STATE_CHAR>(raw)), nullptr);
        System_SetState(static_cast<ORB_STATE_HWND>(raw), window);
        EXPECT_EQ(System_GetState(static_cast<ORB_STATE_HWND>(raw)), nullptr);
        System_SetState(static_cast<ORB_STATE_BOOL_FUN>(raw), NeverCalled);
        EXPECT_EQ(System_GetState(static_cast<ORB_STATE_BOOL_FUN>(raw)), nullptr);
        System_SetState(static_cast<ORB_STATE_MSG_FUN>(raw), NeverCalledMsg);
        EXPECT_EQ(System_GetState(static_cast<ORB_STATE_MSG_FUN>(raw)), nullptr);
    }
    // After all the refused sets the known states still hold their defaults: no window, no
    // functions, and a title other than "title".
    EXPECT_EQ(System_GetState(ORB_HWND), nullptr);
    for (ORB_STATE_BOOL_FUN known : {ORB_FRAMEFUNC, ORB_EXITFUNC, ORB_FOCUSLOSTFUNC, ORB_FOCUSGAINFUNC}) {
        EXPECT_EQ(System_GetState(known), nullptr) << known;
    }
    EXPECT_EQ(System_GetState(ORB_MSGFUNC), nullptr);
    EXPECT_STRNE(System_GetState(ORB_TITLE), "title");
}

TEST_F(EngineTest, StartBeforeInitiateFailsSilently)
{
    // The log is closed, and the check below shows Start before Initiate also shows no box: the
    // failure is reported only through the false result.
    CLog::Instance().Close();
    gFrame = [] { return true; };
    System_SetState(ORB_FRAMEFUNC, FrameTrampoline);
    EXPECT_FALSE(System_Start());
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(EngineTest, MissingFrameFunctionIsReported)
{
    ASSERT_TRUE(System_Initiate());
    // Initiate succeeded, but Start without ORB_FRAMEFUNC fails with a box, and the same text goes
    // to the log after an "Error:" prefix.
    EXPECT_FALSE(System_Start());
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].first, "ORB_FRAMEFUNC 函数未指定.");
    EXPECT_EQ(boxes_.Boxes()[0].second, "Error!");
    EXPECT_NE(Log().find("Error:ORB_FRAMEFUNC 函数未指定.\n"), std::string::npos);
}

TEST_F(EngineTest, RunsFramesUntilTheFrameFunctionAsksToStop)
{
    System_SetState(ORB_TITLE, "测试窗口");
    ASSERT_TRUE(System_Initiate());
    HWND window = System_GetState(ORB_HWND);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), u8"测试窗口");  // GBK state, UTF-8 window title
    int frames = 0;
    gFrame = [&] { return ++frames == 3; };
    System_SetState(ORB_FRAMEFUNC, FrameTrampoline);
    EXPECT_TRUE(System_Start());
    EXPECT_EQ(frames, 3);
    // Once Start returns, the engine has cleared ORB_HWND and the window no longer belongs to the
    // engine's window class.
    EXPECT_EQ(System_GetState(ORB_HWND), nullptr);
    EXPECT_FALSE(platform::IsClassWindow(window));
    Engine_Release();
    std::string log = Log();
    // The three markers must appear in this order: start of initiation, its end, then the end of
    // the task.
    std::size_t begin = log.find("开始初始化 Orbanix Game Engine.\n");
    std::size_t done = log.find("Orbanix Game Engine 初始化完毕.\n\n");
    std::size_t end = log.find("\n结束任务.\n");
    EXPECT_NE(begin, std::string::npos);
    EXPECT_LT(begin, done);
    EXPECT_LT(done, end);
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(EngineTest, CloseCommandAsksTheExitFunction)
{
    struct Case {
        bool hasExitFunction;
        bool exitAnswer;
        int expectedFrames;  // frames run when the frame function itself would stop at frame 5
    };
    // Refused: the loop runs on to frame 5. Accepted or no exit function: the turn that takes the
    // close still runs its frame (2), then the loop ends.
    const Case cases[] = {{true, false, 5}, {true, true, 2}, {false, false, 2}};
    // Start ends the engine's window, so each case initiates again and finishes with a fresh
    // engine.
    for (const Case& c : cases) {
        ASSERT_TRUE(System_Initiate());
        int frames = 0, exitCalls = 0;
        gFrame = [&] {
            // The close is pushed during frame 1 and taken during the next turn, which still runs
            // frame 2.
            if (++frames == 1) PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
            return frames == 5;
        };
        gExit = [&] {
            ++exitCalls;
            return c.exitAnswer;
        };
        System_SetState(ORB_FRAMEFUNC, FrameTrampoline);
        // Without an exit function the close is accepted without asking, as the third case
        // expects.
        System_SetState(ORB_EXITFUNC, c.hasExitFunction ? ExitTrampoline : nullptr);
        EXPECT_TRUE(System_Start());
        EXPECT_EQ(frames, c.expectedFrames) << "exit function " << c.hasExitFunction << " answers " << c.exitAnswer;
        EXPECT_EQ(exitCalls, c.hasExitFunction ? 1 : 0);
        Engine_Release();
        ASSERT_TRUE(Engine_Create(37));
    }
}

TEST_F(EngineTest, MessageFunctionSeesMessagesFirstAndCanKeepTheQuitMessage)
{
    for (bool swallowDestroy : {false, true}) {
        // A quit event left over from an earlier pass would make the SDL_HasEvent check below pass
        // or fail for the wrong reason.
        SDL_FlushEvent(SDL_QUIT);
        std::vector<UINT> seen;
        gMessage = [&](HWND, UINT msg, WPARAM, LPARAM) {
            seen.push_back(msg);
            // Returning true only for WM_DESTROY in the second pass keeps the engine from queuing
            // SDL_QUIT.
            return msg == WM_DESTROY && swallowDestroy;
        };
        // Set before Initiate so the function already sees WM_CREATE when the window is made.
        System_SetState(ORB_MSGFUNC, MessageTrampoline);
        ASSERT_TRUE(System_Initiate());
        gFrame = [] { return true; };
        System_SetState(ORB_FRAMEFUNC, FrameTrampoline);
        EXPECT_TRUE(System_Start());
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), WM_CREATE);
        EXPECT_EQ(seen.back(), WM_DESTROY);
        SDL_PumpEvents();
        EXPECT_EQ(SDL_HasEvent(SDL_QUIT) == SDL_TRUE, !swallowDestroy);
        Engine_Release();
        ASSERT_TRUE(Engine_Create(37));
    }
    SDL_FlushEvent(SDL_QUIT);
}

TEST_F(EngineTest, HostedEngineUsesTheGameWindowAndDestroysItAtTheEnd)
{
    // The test makes its own SDL window before the engine exists, so it starts the video subsystem
    // itself.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_Window* own = SDL_CreateWindow("game", 0, 0, 320, 200, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(own, nullptr);
    // A window given before Initiate makes the engine hosted, and a hosted engine turns fullscreen
    // off.
    System_SetState(ORB_HWND, own);
    System_SetState(ORB_FULLSCREEN, true);
    ASSERT_TRUE(System_Initiate());
    EXPECT_TRUE(CEngine::Instance().IsHosted());
    EXPECT_FALSE(System_GetState(ORB_FULLSCREEN));
    EXPECT_EQ(System_GetState(ORB_HWND), own);
    EXPECT_FALSE(platform::IsClassWindow(own));
    gFrame = [] { return true; };
    System_SetState(ORB_FRAMEFUNC, FrameTrampoline);
    EXPECT_TRUE(System_Start());
    EXPECT_EQ(System_GetState(ORB_HWND), nullptr);
    // The engine destroyed the game's own window at the end of Start, so its ID no longer maps to
    // a window.
    EXPECT_EQ(SDL_GetWindowFromID(SDL_GetWindowID(own)), nullptr);
}

TEST_F(EngineTest, SecondInitiateIsRefused)
{
    ASSERT_TRUE(System_Initiate());
    // A second Initiate on the same engine is refused.
    EXPECT_FALSE(System_Initiate());
}

// Activation follows the focus; a paused inactive engine runs no frames but keeps pumping.
int gGained = 0, gLost = 0;
bool CountGain()
{
    // The comma operator counts the call and then returns false.
    return ++gGained, false;
}
bool CountLoss()
{
    return ++gLost, false;
}

class PauseClock final : public platform::IClock {
public:
    // Every read moves time on by 20 ms, so time passes even in turns that do not sleep.
    std::uint32_t NowMs() override { return now += 20; }
    void SleepMs(std::uint32_t ms) override
    {
        now += ms;
        // The 100 ms sleeps are the paused turns; the third one queues a focus gain, which ends
        // the pause.
        if (ms == 100 && ++longSleeps == 3)
            test::PushFocusEvent(System_GetState(ORB_HWND), SDL_WINDOWEVENT_FOCUS_GAINED);
    }
    std::uint32_t now = 1000000;
    int longSleeps = 0;
};

TEST_F(EngineTest, ActivationCallsFocusFunctionsAndPausesFrames)
{
    PauseClock clock;
    platform::SetClock(&clock);
    gGained = gLost = 0;
    System_SetState(ORB_FOCUSGAINFUNC, CountGain);
    System_SetState(ORB_FOCUSLOSTFUNC, CountLoss);
    System_SetState(ORB_PAUSE_INACTIVE, true);
    gMessage = [](HWND, UINT msg, WPARAM, LPARAM) { return test::DropForeignActivation(msg); };
    System_SetState(ORB_MSGFUNC, MessageTrampoline);
    ASSERT_TRUE(System_Initiate());
    int frames = 0;
    gFrame = [&] {
        ++frames;
        if (frames == 2) {  // the first frame took what the display sent at start
            // Clears whatever the display queued since start, so the two pushed focus losses are
            // the only pending events.
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            test::PushFocusEvent(System_GetState(ORB_HWND), SDL_WINDOWEVENT_FOCUS_LOST);
            test::PushFocusEvent(System_GetState(ORB_HWND), SDL_WINDOWEVENT_FOCUS_LOST);  // no change: no call
        }
        if (frames == 3) {
            // By frame 3 the focus gain from the clock has made the engine active again.
            EXPECT_TRUE(CEngine::Instance().IsActive());
        }
        return frames == 3;
    };
    System_SetState(ORB_FRAMEFUNC, FrameTrampoline);
    EXPECT_TRUE(System_Start());
    platform::SetClock(nullptr);
    EXPECT_EQ(gLost, 1);
    EXPECT_EQ(gGained, 1);
    EXPECT_EQ(clock.longSleeps, 3);  // three paused turns, then the focus came back
    EXPECT_EQ(frames, 3);
}

TEST_F(EngineTest, CursorIsHiddenOverTheClientAreaWhileActive)
{
    gMessage = [](HWND, UINT msg, WPARAM, LPARAM) { return test::DropForeignActivation(msg); };
    ASSERT_TRUE(System_Initiate());
    HWND window = System_GetState(ORB_HWND);
    struct Case {
        bool hide;
        int expectedShown;
    };
    for (const Case& c : {Case{true, SDL_DISABLE}, Case{false, SDL_ENABLE}, Case{true, SDL_DISABLE}}) {
        System_SetState(ORB_MSGFUNC, MessageTrampoline);
        System_SetState(ORB_HIDE_CURSOR, c.hide);
        SDL_ShowCursor(c.hide ? SDL_ENABLE : SDL_DISABLE);  // the opposite, to see the message act
        // Not yet running, so not active: the arrow shows whatever the state.
        platform::SendWindowMessage(window, WM_SETCURSOR, 0, MAKE_LPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
        int frames = 0;
        gFrame = [&] {
            // During a frame the engine is active, so over the client area the cursor follows
            // ORB_HIDE_CURSOR; over the caption the arrow always shows.
            platform::SendWindowMessage(window, WM_SETCURSOR, 0, MAKE_LPARAM(HTCLIENT, WM_MOUSEMOVE));
            EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), c.expectedShown) << "hide " << c.hide;
            platform::SendWindowMessage(window, WM_SETCURSOR, 0, MAKE_LPARAM(2, WM_MOUSEMOVE));  // caption
            EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
            return ++frames == 1;
        };
        System_SetState(ORB_FRAMEFUNC, FrameTrampoline);
        EXPECT_TRUE(System_Start());
        // Each case needs a fresh engine and window, so the handle is read again after the new
        // Initiate.
        Engine_Release();
        ASSERT_TRUE(Engine_Create(37));
        ASSERT_TRUE(System_Initiate());
        window = System_GetState(ORB_HWND);
    }
}

}  // namespace
}  // namespace orb
