// Frame clock: frame interval, pacing (sleep only while more than 3 ms remain), delta clamping,
// game time and the frames-per-second window, driven by a clock the test controls.
#include <gtest/gtest.h>

#include <orbanix/system.h>
#include <orbanix/timer.h>

#include <vector>

#include "core/timer.h"
#include "platform/clock.h"
#include "support/message_box_recorder.h"

namespace orb {
namespace {

// A clock that moves only when told to: by the test, by sleeps, and by `stepPerRead` on each read.
class FakeClock final : public platform::IClock {
public:
    std::uint32_t NowMs() override
    {
        std::uint32_t now = nowMs;
        nowMs += stepPerRead;
        return now;
    }
    void SleepMs(std::uint32_t ms) override
    {
        sleeps.push_back(ms);
        nowMs += ms;
    }
    std::uint32_t nowMs = 0;
    std::uint32_t stepPerRead = 0;
    std::vector<std::uint32_t> sleeps;
};

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetClock(&clock_);
        CTimer::Instance().Reset();
    }
    void TearDown() override
    {
        platform::SetClock(nullptr);
        CTimer::Instance().Reset();
    }
    FakeClock clock_;
};

TEST_F(TimerTest, FrameIntervalFromTheLimit)
{
    struct Case {
        int fps;
        std::uint32_t intervalMs;
    };
    for (const Case& c : {Case{60, 16}, Case{30, 33}, Case{1000, 1}, Case{3000, 0}, Case{0, 0}, Case{-5, 0}}) {
        CTimer::Instance().SetFpsLimit(c.fps);
        EXPECT_EQ(CTimer::Instance().FrameIntervalMs(), c.intervalMs) << c.fps << " fps";
        EXPECT_EQ(CTimer::Instance().FpsLimit(), c.fps);
    }
}

TEST_F(TimerTest, PacesFramesAndSleepsOnlyWhileMoreThanThreeMsRemain)
{
    CTimer& timer = CTimer::Instance();
    timer.SetFpsLimit(60);
    clock_.nowMs = 100000;
    ASSERT_TRUE(timer.Tick());  // first frame: lastFrame was 0, a stall, so the nominal interval
    EXPECT_FLOAT_EQ(timer.Delta(), 0.016f);

    struct Step {
        std::uint32_t elapsedMs;  // since the last frame
        bool due;
        bool sleeps;
    };
    const Step steps[] = {
        {0, false, true}, {12, false, true}, {13, false, false}, {15, false, false}, {16, true, false}};
    for (const Step& s : steps) {
        clock_.nowMs = 100000 + s.elapsedMs;
        clock_.sleeps.clear();
        EXPECT_EQ(timer.Tick(), s.due) << s.elapsedMs << " ms";
        EXPECT_EQ(clock_.sleeps, s.sleeps ? std::vector<std::uint32_t>{1} : std::vector<std::uint32_t>{})
            << s.elapsedMs << " ms";
    }
    EXPECT_FLOAT_EQ(timer.Delta(), 0.016f);
}

TEST_F(TimerTest, DeltaIsClampedAfterStalls)
{
    struct Case {
        int fps;
        std::uint32_t elapsedMs;
        float delta;
    };
    const Case cases[] = {{0, 0, 0.0f},    {0, 7, 0.007f},     {0, 200, 0.2f},  {0, 201, 0.01f},
                          {60, 40, 0.04f}, {60, 5000, 0.016f}, {25, 250, 0.04f}};
    for (const Case& c : cases) {
        CTimer& timer = CTimer::Instance();
        timer.Reset();
        timer.SetFpsLimit(c.fps);
        clock_.nowMs = 50000;
        ASSERT_TRUE(timer.Tick());
        clock_.nowMs += c.elapsedMs;
        ASSERT_TRUE(timer.Tick());
        EXPECT_FLOAT_EQ(timer.Delta(), c.delta) << c.fps << " fps, " << c.elapsedMs << " ms";
    }
}

TEST_F(TimerTest, GameTimeAndFramesPerSecond)
{
    CTimer& timer = CTimer::Instance();
    EXPECT_EQ(timer.Fps(), 1);  // before the first frame
    clock_.nowMs = 20000;
    timer.Start();
    EXPECT_FLOAT_EQ(timer.Time(), 20.0f);
    ASSERT_TRUE(timer.Tick());
    EXPECT_EQ(timer.Fps(), 0);  // first counting window still open
    EXPECT_FLOAT_EQ(timer.Time(), 20.01f);
    for (int i = 0; i < 100; ++i) {  // 100 frames of 10 ms close the first window
        clock_.nowMs += 10;
        ASSERT_TRUE(timer.Tick());
    }
    EXPECT_EQ(timer.Fps(), 100);
    EXPECT_NEAR(timer.Time(), 21.01f, 1e-4f);
    EXPECT_FLOAT_EQ(Timer_GetTime(), timer.Time());
    EXPECT_FLOAT_EQ(Timer_GetDelta(), 0.01f);
    EXPECT_EQ(Timer_GetFPS(), 100);
    EXPECT_FLOAT_EQ(Timer_GetRealTime(), clock_.nowMs / 1000.0f);
}

// The frame loop with a limit: every frame is paced by the clock, deltas stay at the interval.
int gFrames = 0;
std::vector<float> gDeltas;
bool RecordFrame()
{
    gDeltas.push_back(Timer_GetDelta());
    return ++gFrames == 5;
}

TEST_F(TimerTest, FrameLoopRunsAtTheLimit)
{
    test::MessageBoxRecorder boxes;
    clock_.nowMs = 300000;
    clock_.stepPerRead = 1;
    ASSERT_TRUE(Engine_Create(37));
    System_SetState(ORB_LOGFILE, (::testing::TempDir() + "orbanix_timer_test.log").c_str());
    System_SetState(ORB_FPS, 50);
    System_SetState(ORB_FRAMEFUNC, RecordFrame);
    ASSERT_TRUE(System_Initiate());
    std::uint32_t start = clock_.nowMs;
    EXPECT_TRUE(System_Start());
    Engine_Release();
    ASSERT_EQ(gDeltas.size(), 5u);
    EXPECT_FLOAT_EQ(gDeltas[0], 0.02f);
    for (std::size_t i = 1; i < gDeltas.size(); ++i) {
        EXPECT_GE(gDeltas[i], 0.02f);
        EXPECT_LE(gDeltas[i], 0.022f);
    }
    EXPECT_GE(clock_.nowMs - start, 4u * 20u);
    EXPECT_FALSE(clock_.sleeps.empty());
}

}  // namespace
}  // namespace orb
