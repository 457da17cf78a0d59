// Controllers seen from the frame function, driven by SDL virtual controllers: a change made in one
// frame is pumped at the start of the next and read at its end, so the queries show it two frames after
// it was made, as they do for held keys.
#include <gtest/gtest.h>

#include <orbanix/pad.h>

#include <SDL.h>

#include <cmath>
#include <limits>
#include <memory>

#include "input/frame_fixture.h"
#include "input/virtual_pad.h"

namespace orb {
namespace {

using namespace test;

// The fixture adds nothing to FrameTest; each lambda handed to Run is one frame, and a change made
// in step N is first visible to the queries in step N+2.
class PadTest : public FrameTest {};

// --- buttons -------------------------------------------------------------------------------------

TEST_F(PadTest, ButtonsAndAxesReachTheQueriesInTheFrameAfterTheRead)
{
    // The pad is plugged in before Run, so the very first frame already counts it as slot 0 and
    // reports slot 1 as empty.
    VirtualPad pad("Test Pad");
    Run({
        [&] {
            EXPECT_EQ(Input_GetPadCount(), 1);
            EXPECT_TRUE(Input_IsPadConnected(0));
            EXPECT_FALSE(Input_IsPadConnected(1));
            EXPECT_STREQ(Input_GetPadName(0), "Test Pad");
            // The button and the stick change in the same frame, so both appear together two steps
            // later.
            pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
            pad.SetStick(SDL_CONTROLLER_AXIS_LEFTX, -32768);
        },
        [] {  // pumped at the start of this frame, read at its end
            // Between the write and the read, the queries still show the old state, and the axis
            // reads exactly zero rather than a small value.
            EXPECT_FALSE(Input_IsPadPress(0, ORB_PAD_A));
            EXPECT_FALSE(Input_IsPadDown(0, ORB_PAD_A));
            EXPECT_EQ(Input_GetPadAxis(0, ORB_PAD_LEFTX), 0.0f);
        },
        [] {
            // A raw -32768 reads as exactly -1 even with the default dead zone of 0.2 in force, so
            // full deflection is not shrunk by the rescale.
            EXPECT_FLOAT_EQ(Input_GetPadAxis(0, ORB_PAD_LEFTX), -1.0f);
            EXPECT_TRUE(Input_IsPadPress(0, ORB_PAD_A));
            EXPECT_TRUE(Input_IsPadDown(0, ORB_PAD_A));
            // Here -1 stands for any button and, on the next line, for any slot; both find the new
            // A press.
            EXPECT_TRUE(Input_IsPadDown(0, -1));
            EXPECT_TRUE(Input_IsPadDown(-1, ORB_PAD_A));
            EXPECT_FALSE(Input_IsPadDown(0, ORB_PAD_B));
            EXPECT_FALSE(Input_IsPadUp(0, ORB_PAD_A));
        },
        [&] {
            // Press is the held state and stays true; Down is an edge that holds only in the frame
            // in which the read first saw the press.
            EXPECT_TRUE(Input_IsPadPress(0, ORB_PAD_A));
            EXPECT_FALSE(Input_IsPadDown(0, ORB_PAD_A));  // held buttons do not repeat
            // The release of A and the press of DPAD_LEFT are written in the same frame, so their
            // edges arrive together two frames later.
            pad.SetButton(SDL_CONTROLLER_BUTTON_A, false);
            pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
        },
        [] { EXPECT_TRUE(Input_IsPadPress(0, ORB_PAD_A)); },
        [] {
            EXPECT_FALSE(Input_IsPadPress(0, ORB_PAD_A));
            // The up edge shows both for slot 0 and for the any-slot form -1.
            EXPECT_TRUE(Input_IsPadUp(0, ORB_PAD_A));
            EXPECT_TRUE(Input_IsPadUp(-1, ORB_PAD_A));
            EXPECT_TRUE(Input_IsPadDown(0, ORB_PAD_DPAD_LEFT));
            EXPECT_TRUE(Input_IsPadPress(0, ORB_PAD_DPAD_LEFT));
        },
        [] {
            // One frame later both edges are gone, and no button has a down edge even though
            // DPAD_LEFT is still held.
            EXPECT_FALSE(Input_IsPadUp(0, ORB_PAD_A));
            EXPECT_FALSE(Input_IsPadDown(0, -1));
        },
    });
}

// Latch turns the press into an event before the release is written, so one pump sees a press and
// a release of B and must keep both edges.
TEST_F(PadTest, ATapInsideOneFrameKeepsItsDownEdge)
{
    VirtualPad pad("Test Pad");
    Run({
        [&] {
            pad.SetButton(SDL_CONTROLLER_BUTTON_B, true);
            VirtualPad::Latch();
            pad.SetButton(SDL_CONTROLLER_BUTTON_B, false);
        },
        [] {},
        [] {
            // Both edges land in the same frame, while Press is false because the final state is
            // released.
            EXPECT_TRUE(Input_IsPadDown(0, ORB_PAD_B));
            EXPECT_TRUE(Input_IsPadUp(0, ORB_PAD_B));
            EXPECT_FALSE(Input_IsPadPress(0, ORB_PAD_B));
        },
        [] {
            // The tap leaves nothing behind: both edges clear in the following frame.
            EXPECT_FALSE(Input_IsPadDown(0, ORB_PAD_B));
            EXPECT_FALSE(Input_IsPadUp(0, ORB_PAD_B));
        },
    });
}

// --- axes and the dead zone ----------------------------------------------------------------------

TEST_F(PadTest, AxesPassTheDeadZone)
{
    // One table row per stick position; the expected values follow from the zone rescale checked
    // below.
    struct Case {
        const char* what;
        float zone;
        SDL_GameControllerAxis axisX;  // the stick's x axis; y follows it
        int x, y;
        float expectX, expectY;
    };
    // Worked numbers, taking full deflection as 32768. 16384 is 0.5; (0.5 - 0.2) / 0.8 = 0.375.
    // For -24576 with a zone of 0.5, -0.75 becomes -(0.75 - 0.5) / 0.5 = -0.5. For the diagonal,
    // 5000 gives 0.1526 per axis and a length of 0.2158; (0.2158 - 0.2) / 0.8 = 0.0197, which is
    // split back as 0.0197 × 0.7071 = 0.01396. The corner has length about 1.414 and is cut to 1,
    // so each axis reads 0.7071.
    const Case cases[] = {
        {"centre", 0.2f, SDL_CONTROLLER_AXIS_LEFTX, 0, 0, 0.0f, 0.0f},
        {"inside the zone", 0.2f, SDL_CONTROLLER_AXIS_LEFTX, 6000, 0, 0.0f, 0.0f},
        {"half way, rescaled from the zone's edge", 0.2f, SDL_CONTROLLER_AXIS_LEFTX, 16384, 0, 0.375f, 0.0f},
        {"full up", 0.2f, SDL_CONTROLLER_AXIS_LEFTX, 0, -32768, 0.0f, -1.0f},
        // Each axis alone lies inside the zone; the stick's distance from the centre does not.
        {"diagonal beyond the circle", 0.2f, SDL_CONTROLLER_AXIS_RIGHTX, 5000, 5000, 0.01396f, 0.01396f},
        {"corner, limited to the unit circle", 0.2f, SDL_CONTROLLER_AXIS_RIGHTX, 32767, 32767, 0.7071f, 0.7071f},
        {"no zone", 0.0f, SDL_CONTROLLER_AXIS_LEFTX, 16384, 0, 0.5f, 0.0f},
        {"wide zone", 0.5f, SDL_CONTROLLER_AXIS_LEFTX, -24576, 0, -0.5f, 0.0f},
    };
    VirtualPad pad("Test Pad");
    // Each case takes three frames: write, wait, then check. The lambdas capture `c` by reference
    // into `cases`, which lives until Run returns on the last line.
    std::vector<Step> steps;
    for (const Case& c : cases) {
        steps.push_back([&pad, &c] {
            EXPECT_TRUE(Input_SetPadDeadZone(c.zone));
            // All four stick axes are zeroed in every case, so an earlier case's stick cannot leak
            // into the other stick or the y axis.
            pad.SetStick(SDL_CONTROLLER_AXIS_LEFTX, 0);
            pad.SetStick(SDL_CONTROLLER_AXIS_LEFTY, 0);
            pad.SetStick(SDL_CONTROLLER_AXIS_RIGHTX, 0);
            pad.SetStick(SDL_CONTROLLER_AXIS_RIGHTY, 0);
            pad.SetStick(c.axisX, c.x);
            // The enum value one above the x axis is the same stick's y axis, because SDL orders
            // the axes as LEFTX, LEFTY, RIGHTX, RIGHTY.
            pad.SetStick(static_cast<SDL_GameControllerAxis>(c.axisX + 1), c.y);
        });
        steps.push_back([] {});
        steps.push_back([&c] {
            // The check uses `x + 1` for y, so the ORB axis layout must also place each stick's y
            // axis right after its x axis.
            const int x = c.axisX == SDL_CONTROLLER_AXIS_LEFTX ? ORB_PAD_LEFTX : ORB_PAD_RIGHTX;
            const int other = c.axisX == SDL_CONTROLLER_AXIS_LEFTX ? ORB_PAD_RIGHTX : ORB_PAD_LEFTX;
            EXPECT_NEAR(Input_GetPadAxis(0, x), c.expectX, 1e-3) << c.what;
            EXPECT_NEAR(Input_GetPadAxis(0, x + 1), c.expectY, 1e-3) << c.what;
            // The stick that was not set must read exactly zero, not merely near it.
            EXPECT_EQ(Input_GetPadAxis(0, other), 0.0f) << c.what;
        });
    }
    // Triggers: 0..1 with the dead zone on their own value.
    steps.push_back([&pad] {
        EXPECT_TRUE(Input_SetPadDeadZone(0.2f));
        // 0.1 lies inside the 0.2 zone and reads 0. 0.6 reads (0.6 - 0.2) / 0.8 = 0.5.
        pad.SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.1);
        pad.SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.6);
    });
    steps.push_back([] {});
    steps.push_back([] {
        EXPECT_EQ(Input_GetPadAxis(0, ORB_PAD_TRIGGERLEFT), 0.0f);
        EXPECT_NEAR(Input_GetPadAxis(0, ORB_PAD_TRIGGERRIGHT), 0.5f, 1e-3);
        EXPECT_FLOAT_EQ(Input_GetPadDeadZone(), 0.2f);
    });
    // The steps are built first and then moved into Run, because their number depends on the size
    // of the table.
    Run(std::move(steps));
}

// --- hot plugging --------------------------------------------------------------------------------

TEST_F(PadTest, UnpluggingMidGameReleasesWhatWasHeld)
{
    VirtualPad pad("Test Pad");
    Run({
        [&] {
            pad.SetButton(SDL_CONTROLLER_BUTTON_X, true);
            pad.SetStick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
        },
        [] {},
        [&] {
            EXPECT_TRUE(Input_IsPadPress(0, ORB_PAD_X));
            // 32767 is one short of full scale and reads just under 1.
            EXPECT_GT(Input_GetPadAxis(0, ORB_PAD_LEFTX), 0.9f);
            // The unplug happens in this frame, so the removal shows two frames later.
            pad.Unplug();
        },
        [] {},
        [] {
            // After removal, the slot behaves like an empty one for every query: it is not
            // connected, its name is empty, its axes read zero and rumble is refused. It also gets
            // a one-frame removed flag and an up edge for the X that was still held.
            EXPECT_FALSE(Input_IsPadConnected(0));
            EXPECT_TRUE(Input_IsPadRemoved(0));
            EXPECT_EQ(Input_GetPadCount(), 0);
            EXPECT_TRUE(Input_IsPadUp(0, ORB_PAD_X));
            EXPECT_FALSE(Input_IsPadPress(0, ORB_PAD_X));
            EXPECT_EQ(Input_GetPadAxis(0, ORB_PAD_LEFTX), 0.0f);
            EXPECT_STREQ(Input_GetPadName(0), "");
            EXPECT_FALSE(Input_RumblePad(0, 1.0f, 1.0f, 100));
        },
        [] {
            // The removed flag and the up edge each last exactly one frame.
            EXPECT_FALSE(Input_IsPadRemoved(0));
            EXPECT_FALSE(Input_IsPadUp(0, ORB_PAD_X));
        },
    });
}

TEST_F(PadTest, TwoControllersKeepTheirSlotsAndANewOneTakesTheFreeSlot)
{
    // The order of construction gives "Pad One" slot 0 and "Pad Two" slot 1.
    VirtualPad one("Pad One");
    VirtualPad two("Pad Two");
    std::unique_ptr<VirtualPad> three;
    Run({
        [&] {
            EXPECT_EQ(Input_GetPadCount(), 2);
            EXPECT_STREQ(Input_GetPadName(0), "Pad One");
            EXPECT_STREQ(Input_GetPadName(1), "Pad Two");
            two.SetButton(SDL_CONTROLLER_BUTTON_Y, true);
            one.SetStick(SDL_CONTROLLER_AXIS_LEFTY, 32767);
        },
        [] {},
        [&] {
            EXPECT_TRUE(Input_IsPadDown(1, ORB_PAD_Y));
            EXPECT_FALSE(Input_IsPadDown(0, ORB_PAD_Y));
            // Slot -1 asks whether any pad holds Y, which pad two satisfies.
            EXPECT_TRUE(Input_IsPadPress(-1, ORB_PAD_Y));
            EXPECT_GT(Input_GetPadAxis(0, ORB_PAD_LEFTY), 0.9f);
            // The stick moved on pad one does not show up on slot 1.
            EXPECT_EQ(Input_GetPadAxis(1, ORB_PAD_LEFTY), 0.0f);
            // Pad one is removed while pad two still holds Y.
            one.Unplug();
        },
        [] {},
        [&] {
            EXPECT_FALSE(Input_IsPadConnected(0));
            EXPECT_STREQ(Input_GetPadName(1), "Pad Two");
            // Pad two keeps slot 1, and its held Y gets no up edge from the other pad's removal.
            EXPECT_TRUE(Input_IsPadPress(1, ORB_PAD_Y));
            EXPECT_FALSE(Input_IsPadUp(1, ORB_PAD_Y));
            // The unique_ptr keeps the third pad alive past this step until the end of the test.
            three = std::make_unique<VirtualPad>("Pad Three");
        },
        [] {},
        [] {
            // The newcomer fills the free slot 0 instead of opening slot 2, so the count is back
            // to 2 and only slot 0 is flagged as added.
            EXPECT_TRUE(Input_IsPadAdded(0));
            EXPECT_STREQ(Input_GetPadName(0), "Pad Three");
            EXPECT_FALSE(Input_IsPadAdded(1));
            EXPECT_EQ(Input_GetPadCount(), 2);
        },
        [] { EXPECT_FALSE(Input_IsPadAdded(0)); },
    });
}

TEST_F(PadTest, AControllerPluggedInBeforeTheEngineStartsIsOpenedOnce)
{
    // The running engine is released so that the pad below is attached while no engine exists; the
    // engine is then started with the pad already present.
    Engine_Release();
    VirtualPad pad("Early Pad");
    StartEngine();
    Run({[] {
        // A count of exactly 1 shows that the pad seen at start-up is not opened a second time.
        EXPECT_EQ(Input_GetPadCount(), 1);
        EXPECT_STREQ(Input_GetPadName(0), "Early Pad");
    }});
}

// --- rumble and arguments ------------------------------------------------------------------------

TEST_F(PadTest, RumbleReachesADeviceThatHasIt)
{
    VirtualPad loud("Rumbler");
    // Passing false installs no Rumble callback, so SDL reports that this device has no rumble.
    VirtualPad still("Still", false);
    Run({[&] {
        EXPECT_TRUE(Input_HasPadRumble(0));
        EXPECT_FALSE(Input_HasPadRumble(1));
        // 0.5 of 65535 is 32767.5 and is recorded as 32768; 2.0 is clamped to 1 and becomes 65535.
        // The callback runs within the call, so the fields can be checked immediately.
        EXPECT_TRUE(Input_RumblePad(0, 0.5f, 2.0f, 100));  // strengths are clamped to 0..1
        EXPECT_EQ(loud.rumbleLow, 32768);
        EXPECT_EQ(loud.rumbleHigh, 65535);
        EXPECT_FALSE(Input_RumblePad(1, 1.0f, 1.0f, 100));
        // A negative duration is refused.
        EXPECT_FALSE(Input_RumblePad(0, 1.0f, 1.0f, -1));
        // NaN for the low motor becomes 0; 0.25 × 65535 = 16383.75 is recorded as 16384.
        EXPECT_TRUE(Input_RumblePad(0, std::nanf(""), 0.25f, 100));
        EXPECT_EQ(loud.rumbleLow, 0);
        EXPECT_EQ(loud.rumbleHigh, 16384);
        EXPECT_TRUE(Input_RumblePad(0, 1.0f, 1.0f, 0));  // no duration: stop rather than run for ever
        EXPECT_EQ(loud.rumbleLow, 0);
        EXPECT_EQ(loud.rumbleHigh, 0);
    }});
}

TEST_F(PadTest, ArgumentsOutsideTheSlotsAndTheLayoutAnswerNothing)
{
    VirtualPad pad("Test Pad");
    Run({
        [&] { pad.SetButton(SDL_CONTROLLER_BUTTON_A, true); },
        [] {},
        [] {
            // The assertion proves the pad really holds A, so the false results below come from
            // the argument checks and not from an idle pad.
            ASSERT_TRUE(Input_IsPadPress(0, ORB_PAD_A));
            // The bad slots are -2, one past the last slot, and a far value; -1 is left out
            // because it means any slot.
            for (int slot : {-2, int(ORB_PAD_SLOTS), 1000}) {
                EXPECT_FALSE(Input_IsPadPress(slot, ORB_PAD_A)) << slot;
                EXPECT_FALSE(Input_IsPadDown(slot, -1)) << slot;
                EXPECT_FALSE(Input_IsPadConnected(slot)) << slot;
                EXPECT_STREQ(Input_GetPadName(slot), "") << slot;
                EXPECT_EQ(Input_GetPadAxis(slot, ORB_PAD_LEFTX), 0.0f) << slot;
                EXPECT_FALSE(Input_RumblePad(slot, 1.0f, 1.0f, 10)) << slot;
            }
            // These values lie outside the button layout. Unlike IsPadDown, Press and Up give
            // nothing for -1 here, even though A is held.
            for (int button : {-1, int(ORB_PAD_BUTTON_COUNT), 31, 32, -100}) {
                EXPECT_FALSE(Input_IsPadPress(0, button)) << button;
                EXPECT_FALSE(Input_IsPadUp(0, button)) << button;
            }
            EXPECT_FALSE(Input_IsPadDown(0, 32));
            EXPECT_EQ(Input_GetPadAxis(0, ORB_PAD_AXIS_COUNT), 0.0f);
            EXPECT_EQ(Input_GetPadAxis(0, -1), 0.0f);
            // Negative values, 1.0 and NaN are all rejected; 0 and 0.5 are accepted above, so a
            // valid zone lies in 0 up to but not including 1.
            for (float zone : {-0.1f, 1.0f, std::numeric_limits<float>::quiet_NaN()}) {
                EXPECT_FALSE(Input_SetPadDeadZone(zone)) << zone;
            }
            EXPECT_FLOAT_EQ(Input_GetPadDeadZone(), 0.2f);  // the default, kept
        },
    });
}

}  // namespace
}  // namespace orb
