// Render device settings: which changes are taken, and which schedule a reset (and a window update)
// for the next scene once the device is initiated.
#include <gtest/gtest.h>

#include <orbanix/system.h>

#include <SDL.h>

#include <functional>

#include "graphics/render_device.h"
#include "support/message_box_recorder.h"

namespace orb {
namespace {

// Checks how CRenderDevice treats each screen setting changed through System_SetState, before and
// after System_Initiate, and with a window the game supplies. kSettingCases pairs one change with
// the two flags it should raise once the device exists, that is whether a reset is pending and
// whether the window changed. Before initiation a change is only stored or refused and schedules
// nothing; afterwards every case starts from a freshly created and initiated engine, and the
// following BeginScene must clear the pending reset. The fixture creates the engine, writes its
// log into the test temp directory, and releases the engine in TearDown.
class RenderDeviceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Engine_Create(37));
        // The log goes into the test temp directory so that runs do not write next to the binary.
        System_SetState(ORB_LOGFILE, (::testing::TempDir() + "orbanix_device_settings_test.log").c_str());
    }
    void TearDown() override { Engine_Release(); }
    test::MessageBoxRecorder boxes_;
};

// One setting change and the flags it must raise once the device is initiated; name labels
// failures.
struct SettingCase {
    const char* name;
    std::function<void()> change;
    bool resetPending;
    bool windowChanged;
};

// A value equal to the current one (640 wide, windowed), zero width and 24 bpp schedule nothing;
// bpp and vsync reset without touching the window, and zbuffer raises neither flag even though the
// first test shows it taken.
const SettingCase kSettingCases[] = {
    {"width 800", [] { System_SetState(ORB_SCREEN_WIDTH, 800); }, true, true},
    {"width unchanged", [] { System_SetState(ORB_SCREEN_WIDTH, 640); }, false, false},
    {"width 0", [] { System_SetState(ORB_SCREEN_WIDTH, 0); }, false, false},
    {"height 600", [] { System_SetState(ORB_SCREEN_HEIGHT, 600); }, true, true},
    {"bpp 16", [] { System_SetState(ORB_SCREEN_BPP, 16); }, true, false},
    {"bpp 24", [] { System_SetState(ORB_SCREEN_BPP, 24); }, false, false},
    {"full screen", [] { System_SetState(ORB_FULLSCREEN, true); }, true, true},
    {"windowed again", [] { System_SetState(ORB_FULLSCREEN, false); }, false, false},
    {"vsync", [] { System_SetState(ORB_VSYNC, true); }, true, false},
    {"zbuffer", [] { System_SetState(ORB_ZBUFFER, true); }, false, false},
};

// The cases run in a row on one engine, so the values at the end show which changes were kept:
// height 600, bpp 16 because 24 was refused, vsync, zbuffer, and width 640, since 0 was refused
// after "width unchanged".
TEST_F(RenderDeviceSettingsTest, ChangesBeforeInitiationScheduleNothing)
{
    CRenderDevice& device = CRenderDevice::Instance();
    for (const SettingCase& c : kSettingCases) {
        c.change();
        EXPECT_FALSE(device.IsResetPending()) << c.name;
        EXPECT_FALSE(device.IsWindowChanged()) << c.name;
    }
    EXPECT_EQ(device.Width(), 640);  // "width unchanged" set it back
    EXPECT_EQ(device.Height(), 600);
    EXPECT_EQ(device.Bpp(), 16);
    EXPECT_TRUE(device.IsVSync());
    EXPECT_TRUE(device.IsZBuffer());
}

TEST_F(RenderDeviceSettingsTest, ChangesAfterInitiationScheduleAResetForTheNextScene)
{
    CRenderDevice& device = CRenderDevice::Instance();
    for (const SettingCase& c : kSettingCases) {
        // A fresh engine per case keeps changes from adding up; "windowed again" is therefore
        // compared with the windowed start and schedules nothing.
        Engine_Release();
        ASSERT_TRUE(Engine_Create(37));
        ASSERT_TRUE(System_Initiate());
        c.change();
        EXPECT_EQ(device.IsResetPending(), c.resetPending) << c.name;
        EXPECT_EQ(device.IsWindowChanged(), c.windowChanged) << c.name;
        // BeginScene carries out the pending reset, which clears the flag checked on the next
        // line.
        EXPECT_TRUE(device.BeginScene());
        EXPECT_FALSE(device.IsResetPending()) << c.name;
    }
}

// With a window the game supplied through ORB_HWND, a new width is stored and read back but no
// reset is scheduled.
TEST_F(RenderDeviceSettingsTest, HostedSizeChangesScheduleNothing)
{
    ASSERT_TRUE(System_Initiate());  // makes sure the display is open for the game's window
    Engine_Release();
    ASSERT_TRUE(Engine_Create(37));
    SDL_Window* own = SDL_CreateWindow("game", 0, 0, 320, 200, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(own, nullptr);
    System_SetState(ORB_HWND, own);
    ASSERT_TRUE(System_Initiate());
    System_SetState(ORB_SCREEN_WIDTH, 1024);
    EXPECT_FALSE(CRenderDevice::Instance().IsResetPending());
    EXPECT_EQ(System_GetState(ORB_SCREEN_WIDTH), 1024);
    Engine_Release();  // the device goes before the game's window
    SDL_DestroyWindow(own);
    // Recreated so that TearDown has an engine to release.
    ASSERT_TRUE(Engine_Create(37));
}

}  // namespace
}  // namespace orb
