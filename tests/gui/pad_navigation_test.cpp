// Controllers driving the keyboard navigation: off by default; when the game turns it on, a d-pad
// direction that went down stands for the arrow key and A for Enter in a frame without a key message.
#include <orbanix/gui.h>
#include <orbanix/pad.h>
#include <orbanix/wintypes.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "gui/gui_fixture.h"
#include "input/frame_fixture.h"
#include "input/virtual_pad.h"

namespace orb {
namespace {

using namespace test;

// --- which key the manager routes ----------------------------------------------------------------

struct PadScriptedInput : ScriptedInput {
    int padDown = -1;  // the controller button that went down this frame
    bool IsPadDown(int button) override { return button == padDown; }
};

class PadNavigationKeysTest : public GuiTest {
public:
    void SetUp() override
    {
        GuiTest::SetUp();
        SetGuiInput(&padInput);
    }
    PadScriptedInput padInput;
};

TEST_F(PadNavigationKeysTest, ControllerButtonsStandForNavigationKeysOnlyWhenAskedAndWithoutAKey)
{
    struct Case {
        const char* what;
        bool navigation;
        int key;
        int padButton;
        int routed;  // key the focused control's window receives, -1 none
    };
    const Case cases[] = {
        {"off by default", false, -1, ORB_PAD_DPAD_DOWN, -1},
        {"d-pad down", true, -1, ORB_PAD_DPAD_DOWN, VK_DOWN},
        {"d-pad up", true, -1, ORB_PAD_DPAD_UP, VK_UP},
        {"d-pad left", true, -1, ORB_PAD_DPAD_LEFT, VK_LEFT},
        {"d-pad right", true, -1, ORB_PAD_DPAD_RIGHT, VK_RIGHT},
        {"A is Enter", true, -1, ORB_PAD_A, VK_RETURN},
        {"other buttons are no keys", true, -1, ORB_PAD_B, -1},
        {"a key message wins", true, VK_LEFT, ORB_PAD_DPAD_DOWN, VK_LEFT},
    };
    for (const Case& c : cases) {
        log.clear();
        auto* root = new RecWnd(log, "root", {0, 0, 200, 200});
        auto* first = new RecCtrl(log, "first", {0, 0, 50, 20});
        root->AddCtrl(first);
        root->AddCtrl(new RecCtrl(log, "second", {0, 30, 50, 20}));
        Manager()->SetRootWnd(root);
        Manager()->SetFocusCtrl(first);
        GUI_SetPadNavigation(c.navigation);
        padInput.key = c.key;
        padInput.padDown = c.padButton;
        Manager()->Update(0.016f);
        const auto keys = Events("root: key");
        if (c.routed == -1) {
            EXPECT_TRUE(keys.empty()) << c.what;
        } else {
            EXPECT_EQ(keys, std::vector<std::string>{"root: key " + std::to_string(c.routed) + " null"}) << c.what;
        }
        orbGuiManagerImp::Instance().Release();
        EXPECT_FALSE(orbGuiManagerImp::Instance().padNavigation) << "the manager's release turns it off";
    }
}

// --- a virtual controller navigating a window through the engine ---------------------------------

class PadNavigationTest : public FrameTest {
protected:
    EventLog log;  // outlives the window tree, which Engine_Release deletes in TearDown
};

TEST_F(PadNavigationTest, DpadMovesTheFocusAndAGivesTheFocusedControlEnter)
{
    VirtualPad pad("Test Pad");
    auto* root = new RecWnd(log, "root", {0, 0, 640, 480});
    root->SetNavMode(ORB_NAV_VERTICAL);
    RecCtrl* items[3];
    for (int i = 0; i < 3; ++i) {
        items[i] = new RecCtrl(log, "item" + std::to_string(i), {0, 40.0f * i, 100, 30});
        root->AddCtrl(items[i]);
    }
    orbGuiManager* manager = GUI_GetGuiManager();
    manager->SetRootWnd(root);  // deleted by Engine_Release
    manager->SetFocusCtrl(items[0]);
    // A tap: down and up inside one frame, so every press is a new down edge.
    auto tap = [&pad](SDL_GameControllerButton button) {
        pad.SetButton(button, true);
        VirtualPad::Latch();
        pad.SetButton(button, false);
    };
    auto update = [manager] { manager->Update(0.016f); };
    Run({
        [&] {
            update();
            tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        },
        [&] { update(); },
        [&] {
            update();
            EXPECT_EQ(manager->GetFocusCtrl(), items[0]) << "navigation by controller is off by default";
            GUI_SetPadNavigation(true);
            tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        },
        [&] { update(); },
        [&] {
            update();
            EXPECT_EQ(manager->GetFocusCtrl(), items[1]);
            tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        },
        [&] { update(); },
        [&] {
            update();
            EXPECT_EQ(manager->GetFocusCtrl(), items[2]);
            tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
        },
        [&] { update(); },
        [&] {
            update();
            EXPECT_EQ(manager->GetFocusCtrl(), items[1]);
            log.clear();
            tap(SDL_CONTROLLER_BUTTON_A);
        },
        [&] { update(); },
        [&] {
            update();
            EXPECT_EQ(manager->GetFocusCtrl(), items[1]);
            const auto keys = std::count(log.begin(), log.end(), "item1: key 13 ''");
            EXPECT_EQ(keys, 1);
        },
    });
}

}  // namespace
}  // namespace orb
