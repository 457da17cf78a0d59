// Input seen from the frame function: SDL events are pushed into the engine window between frames
// and each frame checks exactly what the game sees (held keys and buttons from the read at the end
// of the previous frame, edges, position, first key and text from the messages since then, the
// wheel of the previous frame).
#include <gtest/gtest.h>

#include <orbanix/gui.h>
#include <orbanix/gui_widgets.h>
#include <orbanix/input.h>
#include <orbanix/system.h>

#include <SDL.h>

#include <string>

#include "input/frame_fixture.h"
#include "platform/window.h"

namespace orb {
namespace {

using namespace test;

class InputTest : public FrameTest {};

constexpr int kScanA = 0x1E;
constexpr int kScanB = 0x30;

TEST_F(InputTest, NothingBeforeAnyMessage)
{
    Run({[] {
        EXPECT_EQ(Input_GetKey(), -1);
        EXPECT_STREQ(Input_GetChar(), "");
        EXPECT_FALSE(Input_IsKeyDown(-1));
        EXPECT_FALSE(Input_IsMouseDown(-1));
        EXPECT_EQ(Input_GetMouseWheel(), 0);
    }});
}

TEST_F(InputTest, KeyPressHoldRepeatAndRelease)
{
    Run({
        [] { PushKey(SDL_SCANCODE_A, true); },
        [] {  // the message arrived; the device read follows at the end of this frame
            EXPECT_EQ(Input_GetKey(), 0x41);
            EXPECT_FALSE(Input_IsKeyPress(kScanA));
            EXPECT_FALSE(Input_IsKeyDown(kScanA));
        },
        [] {
            EXPECT_EQ(Input_GetKey(), -1);
            EXPECT_TRUE(Input_IsKeyPress(kScanA));
            EXPECT_TRUE(Input_IsKeyDown(kScanA));
            EXPECT_TRUE(Input_IsKeyDown(-1));
            EXPECT_FALSE(Input_IsKeyDown(kScanB));
            PushKey(SDL_SCANCODE_A, true, true);  // auto-repeat
        },
        [] {
            EXPECT_EQ(Input_GetKey(), 0x41);  // repeats reach the first key
            EXPECT_TRUE(Input_IsKeyPress(kScanA));
        },
        [] {
            EXPECT_FALSE(Input_IsKeyDown(kScanA));  // but are no new device event
            EXPECT_TRUE(Input_IsKeyPress(kScanA));
            PushKey(SDL_SCANCODE_A, false);
        },
        [] {
            EXPECT_EQ(Input_GetKey(), 0);
            EXPECT_TRUE(Input_IsKeyPress(kScanA));
            EXPECT_FALSE(Input_IsKeyUp(kScanA));
        },
        [] {
            EXPECT_TRUE(Input_IsKeyUp(kScanA));
            EXPECT_FALSE(Input_IsKeyPress(kScanA));
            EXPECT_FALSE(Input_IsKeyDown(-1));
            PushKey(SDL_SCANCODE_B, false);  // a release first: the 0 stays
            PushKey(SDL_SCANCODE_UP, true);
        },
        [] { EXPECT_EQ(Input_GetKey(), 0); },
        [] {
            EXPECT_FALSE(Input_IsKeyUp(kScanA));
            EXPECT_TRUE(Input_IsKeyPress(0xC8));  // E0-prefixed key: code | 0x80
            for (int key : {-1, 256, 1000}) {
                EXPECT_FALSE(Input_IsKeyPress(key));
                EXPECT_FALSE(Input_IsKeyUp(key));
            }
        },
    });
}

TEST_F(InputTest, TypedText)
{
    Run({
        [] {
            PushKey(SDL_SCANCODE_A, true);
            PushText("a");
            PushKey(SDL_SCANCODE_BACKSPACE, true);  // its control character is not text
        },
        [] {
            EXPECT_EQ(Input_GetKey(), 0x41);
            EXPECT_STREQ(Input_GetChar(), "a");
            PushText(u8"中文");
        },
        [] {
            EXPECT_STREQ(Input_GetChar(), "中文");  // GBK bytes
            // Characters dispatched after the text was fetched are dropped for this frame.
            PushText("late");
            platform::PumpWindowMessages(System_GetState(ORB_HWND));
            EXPECT_STREQ(Input_GetChar(), "中文");
        },
        [] {
            EXPECT_STREQ(Input_GetChar(), "");
            std::string chunk(22, 'x');
            for (int i = 0; i < 50; ++i) PushText(chunk.c_str());  // 1100 bytes in one frame
        },
        [] { EXPECT_EQ(std::string(Input_GetChar()), std::string(1021, 'x')); },
    });
}

TEST_F(InputTest, MousePositionButtonsAndWheel)
{
    Run({
        [] { PushMotion(100, 50); },
        [] {
            EXPECT_FLOAT_EQ(Input_GetMousePosX(), 100.0f);
            EXPECT_FLOAT_EQ(Input_GetMousePosY(), 50.0f);
            PushMotion(-20, 9000);
        },
        [] {
            EXPECT_FLOAT_EQ(Input_GetMousePosX(), 0.0f);
            EXPECT_FLOAT_EQ(Input_GetMousePosY(), 480.0f);  // the height itself, not height - 1
            PushButton(SDL_BUTTON_LEFT, true, 10, 20);
            PushButton(SDL_BUTTON_LEFT, false, 10, 20);
            PushButton(SDL_BUTTON_RIGHT, false, 10, 20);
            PushButton(SDL_BUTTON_RIGHT, true, 11, 21);
        },
        [] {  // a click and a release followed by a press each show both edges
            EXPECT_TRUE(Input_IsMouseUp(0));
            EXPECT_TRUE(Input_IsMouseDown(0));
            EXPECT_TRUE(Input_IsMouseDown(1));
            EXPECT_TRUE(Input_IsMouseUp(1));
            EXPECT_TRUE(Input_IsMouseDown(-1));
            EXPECT_FALSE(Input_IsMouseUp(-1));
            EXPECT_FALSE(Input_IsMousePress(1));  // held state comes with the read at frame end
            EXPECT_FLOAT_EQ(Input_GetMousePosX(), 11.0f);
            EXPECT_FLOAT_EQ(Input_GetMousePosY(), 21.0f);
            PushWheel(3);
        },
        [] {
            EXPECT_TRUE(Input_IsMousePress(1));
            EXPECT_FALSE(Input_IsMousePress(-1));
            EXPECT_FALSE(Input_IsMousePress(3));
            EXPECT_FALSE(Input_IsMouseDown(1));
            EXPECT_EQ(Input_GetMouseWheel(), 0);  // turned during this frame
            PushButton(SDL_BUTTON_RIGHT, false, 11, 21);
        },
        [] {
            EXPECT_EQ(Input_GetMouseWheel(), 3);
            PushWheel(-2);
            PushButton(SDL_BUTTON_MIDDLE, true, 5, 5);  // a click drops the wheel turned before it
            PushButton(SDL_BUTTON_MIDDLE, false, 5, 5);
        },
        [] {
            EXPECT_FALSE(Input_IsMousePress(1));
            PushWheel(0.5f);  // less than a notch adds nothing
        },
        [] { EXPECT_EQ(Input_GetMouseWheel(), 0); },
        [] { EXPECT_EQ(Input_GetMouseWheel(), 0); },
    });
}

TEST_F(InputTest, PressAndReleaseInsideOneFrameGiveBothEdges)
{
    Run({
        [] {
            PushKey(SDL_SCANCODE_A, true);
            PushKey(SDL_SCANCODE_A, false);
            PushButton(SDL_BUTTON_LEFT, true, 10, 20);
            PushButton(SDL_BUTTON_LEFT, false, 10, 20);
        },
        [] {  // the message edges arrive in this frame
            EXPECT_TRUE(Input_IsMouseDown(0));
            EXPECT_TRUE(Input_IsMouseUp(0));
            EXPECT_EQ(Input_GetKey(), 0x41);
        },
        [] {  // the device read of the last frame: both key edges, and nothing held
            EXPECT_TRUE(Input_IsKeyDown(kScanA));
            EXPECT_TRUE(Input_IsKeyUp(kScanA));
            EXPECT_FALSE(Input_IsKeyPress(kScanA));
            EXPECT_FALSE(Input_IsMousePress(0));
            EXPECT_FALSE(Input_IsMouseDown(0));
            EXPECT_FALSE(Input_IsMouseUp(0));
            PushKey(SDL_SCANCODE_B, true);
        },
        [] {},
        [] {
            EXPECT_FALSE(Input_IsKeyUp(kScanA));
            EXPECT_TRUE(Input_IsKeyPress(kScanB));
            PushKey(SDL_SCANCODE_B, false);  // released and pressed again inside one frame
            PushKey(SDL_SCANCODE_B, true);
        },
        [] {},
        [] {
            EXPECT_TRUE(Input_IsKeyUp(kScanB));
            EXPECT_TRUE(Input_IsKeyDown(kScanB));
            EXPECT_TRUE(Input_IsKeyPress(kScanB));
        },
        [] {
            EXPECT_FALSE(Input_IsKeyUp(kScanB));
            EXPECT_FALSE(Input_IsKeyDown(kScanB));
            EXPECT_TRUE(Input_IsKeyPress(kScanB));
        },
    });
}

TEST_F(InputTest, AClickInsideOneFrameReachesAGuiButton)
{
    auto* root = new orbGuiWindow(0, {0, 0, 640, 480});
    auto* button = new orbGuiButton(1, {100, 100, 80, 24});
    root->AddCtrl(button);
    GUI_GetGuiManager()->SetRootWnd(root);  // deleted by Engine_Release
    auto update = [] { GUI_GetGuiManager()->Update(0.016f); };
    Run({
        [=] {
            update();
            PushMotion(120, 110);
        },
        [=] {
            update();
            PushButton(SDL_BUTTON_LEFT, true, 120, 110);
            PushButton(SDL_BUTTON_LEFT, false, 120, 110);
        },
        [=] {
            update();
            EXPECT_FALSE(button->GetState());  // pressed; the release comes with the device read
        },
        [=] {
            update();
            EXPECT_TRUE(button->GetState());
        },
    });
}

TEST_F(InputTest, DragOutsideKeepsTheMouseOverAndClamped)
{
    Run({
        [] {
            PushMotion(200, 200);
            PushWindowEvent(SDL_WINDOWEVENT_ENTER);
        },
        [] {},
        [] {
            EXPECT_TRUE(Input_IsMouseOver());
            PushButton(SDL_BUTTON_LEFT, true, 200, 200);
            PushMotion(-50, 700);
            PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
        },
        [] {
            EXPECT_FLOAT_EQ(Input_GetMousePosX(), 0.0f);
            EXPECT_FLOAT_EQ(Input_GetMousePosY(), 480.0f);
        },
        [] {
            EXPECT_TRUE(Input_IsMouseOver());  // held by the capture
            PushButton(SDL_BUTTON_LEFT, false, -50, 700);
        },
        [] { EXPECT_TRUE(Input_IsMouseUp(0)); },
        [] { EXPECT_FALSE(Input_IsMouseOver()); },
    });
}

TEST_F(InputTest, SetMousePosClampsAndReadsBackAtOnce)
{
    Run({[] {
        Input_SetMousePos(-5.0f, 10000.0f);
        EXPECT_FLOAT_EQ(Input_GetMousePosX(), 0.0f);
        EXPECT_FLOAT_EQ(Input_GetMousePosY(), 480.0f);
        Input_SetMousePos(33.9f, 44.2f);
        EXPECT_FLOAT_EQ(Input_GetMousePosX(), 33.0f);
        EXPECT_FLOAT_EQ(Input_GetMousePosY(), 44.0f);
        Input_SetMousePos(1e20f, -1e20f);  // beyond the int range
        EXPECT_FLOAT_EQ(Input_GetMousePosX(), 640.0f);
        EXPECT_FLOAT_EQ(Input_GetMousePosY(), 0.0f);
    }});
}

TEST_F(InputTest, HandledMessagesStillReachTheInput)
{
    gMessage = [](HWND, UINT, WPARAM, LPARAM) { return true; };
    Run({
        [] {
            PushKey(SDL_SCANCODE_B, true);
            PushText("b");
            PushButton(SDL_BUTTON_LEFT, true, 3, 4);
        },
        [] {
            EXPECT_EQ(Input_GetKey(), 0x42);
            EXPECT_STREQ(Input_GetChar(), "b");
            EXPECT_TRUE(Input_IsMouseDown(0));
        },
    });
}

TEST_F(InputTest, LosingTheFocusClearsTheFrameWhenAFocusLostFunctionIsSet)
{
    System_SetState(ORB_FOCUSLOSTFUNC, FocusLost);
    Run({
        [] {
            PushKey(SDL_SCANCODE_A, true);
            PushText("a");
            PushButton(SDL_BUTTON_LEFT, true, 3, 4);
            test::PushFocusEvent(System_GetState(ORB_HWND), SDL_WINDOWEVENT_FOCUS_LOST);
        },
        [] {
            EXPECT_TRUE(gFocusLostCalled);
            EXPECT_EQ(Input_GetKey(), -1);
            EXPECT_STREQ(Input_GetChar(), "");
            EXPECT_FALSE(Input_IsMouseDown(0));
        },
    });
}

TEST_F(InputTest, AnEngineCreatedAgainSeesNothingOfTheLastRun)
{
    Run({
        [] { PushKey(SDL_SCANCODE_A, true); },
        [] {},
        [] { EXPECT_TRUE(Input_IsKeyDown(kScanA)); },
    });
    Engine_Release();
    ASSERT_TRUE(Engine_Create(37));
    EXPECT_FALSE(Input_IsKeyPress(kScanA));
    EXPECT_FALSE(Input_IsKeyDown(kScanA));
    EXPECT_FALSE(Input_IsKeyUp(kScanA));
    EXPECT_EQ(Input_GetKey(), -1);
}

TEST(HostedInputTest, QueriesAnswerFromTheResetState)
{
    test::MessageBoxRecorder boxes;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_Window* own = SDL_CreateWindow("game", 0, 0, 320, 200, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(Engine_Create(37));
    System_SetState(ORB_LOGFILE, (::testing::TempDir() + "orbanix_hosted_input_test.log").c_str());
    System_SetState(ORB_HWND, own);
    ASSERT_TRUE(System_Initiate());
    gSteps = {
        [] {
            PushKey(SDL_SCANCODE_A, true);
            PushText("a");
            PushButton(SDL_BUTTON_LEFT, true, 10, 10);
        },
        [] {},
        [] {  // the game's window belongs to the game: the engine reads nothing from it
            EXPECT_EQ(Input_GetKey(), -1);
            EXPECT_STREQ(Input_GetChar(), "");
            EXPECT_FALSE(Input_IsKeyPress(kScanA));
            EXPECT_FALSE(Input_IsMouseDown(0));
            EXPECT_FLOAT_EQ(Input_GetMousePosX(), 0.0f);
        },
    };
    gNext = 0;
    System_SetState(ORB_FRAMEFUNC, RunStep);
    EXPECT_TRUE(System_Start());
    Engine_Release();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace
}  // namespace orb
