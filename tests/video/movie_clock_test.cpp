// The movie's playback clock on its own: tick time minus pauses, the sound track's played time with
// the ticks carrying it over while the track has nothing queued, and a clock that never runs
// backwards. Times are given by hand; no decoder, mixer or window.
#include "video/movie_clock.h"

#include <gtest/gtest.h>

namespace orb::test {
namespace {

TEST(MovieClock, TicksSincePlayMinusPauses)
{
    CMovieClock clock;
    clock.Start(1000);
    EXPECT_DOUBLE_EQ(clock.Seconds(1000), 0.0);
    EXPECT_DOUBLE_EQ(clock.Seconds(1500), 0.5);
    clock.Pause(2000);
    EXPECT_TRUE(clock.IsPaused());
    EXPECT_DOUBLE_EQ(clock.Seconds(9000), 1.0) << "stands still while paused";
    clock.Pause(9500);  // a second pause changes nothing
    clock.Resume(10000);
    EXPECT_FALSE(clock.IsPaused());
    EXPECT_DOUBLE_EQ(clock.Seconds(10250), 1.25) << "the 8 s paused do not count";
    clock.Resume(11000);  // running: nothing changes
    EXPECT_DOUBLE_EQ(clock.Seconds(11000), 2.0);
    clock.Start(20000);
    EXPECT_DOUBLE_EQ(clock.Seconds(20100), 0.1) << "Start forgets the earlier pauses";
}

TEST(MovieClock, TickCountWrapsAround)
{
    CMovieClock clock;
    clock.Start(0xFFFFFC18u);  // 1 s before the 32-bit tick count wraps
    EXPECT_DOUBLE_EQ(clock.Seconds(1000), 2.0);
}

TEST(MovieClock, SoundTrackLeadsAndTicksFillItsGaps)
{
    struct Step {
        const char* what;
        uint32_t nowMs;
        double played;
        bool starved;
        double expect;
    };
    const Step steps[] = {
        {"nothing queued yet: the ticks carry the time", 0, 0.0, true, 0.0},
        {"still nothing: 0.3 s of ticks", 300, 0.0, true, 0.3},
        {"sound arrives: played time plus the 0.4 s until it was seen", 400, 0.05, false, 0.45},
        {"sound plays on", 1400, 1.05, false, 1.45},
        {"the mixer lags behind the ticks: the sound decides", 2400, 1.5, false, 1.9},
        {"track ends: the ticks carry on from there", 3000, 1.5, true, 1.9},
        {"0.5 s of ticks later", 3500, 1.5, true, 2.4},
        {"sound again: played plus every gap", 3600, 1.6, false, 2.6},
        {"played time reported lower never turns the clock back", 3700, 1.0, false, 2.6},
    };
    CMovieClock clock;
    clock.Start(0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_NEAR(clock.Seconds(s.nowMs, {s.played, s.starved}), s.expect, 1e-9);
    }
}

TEST(MovieClock, PausedSoundClockStandsStill)
{
    CMovieClock clock;
    clock.Start(0);
    EXPECT_NEAR(clock.Seconds(0, {0.0, true}), 0.0, 1e-9);
    EXPECT_NEAR(clock.Seconds(1000, {0.0, true}), 1.0, 1e-9) << "starving from the start";
    clock.Pause(1000);
    EXPECT_NEAR(clock.Seconds(5000, {0.0, true}), 1.0, 1e-9) << "a pause while starving adds no time";
    clock.Resume(5000);
    EXPECT_NEAR(clock.Seconds(5500, {0.0, true}), 1.5, 1e-9);
    EXPECT_NEAR(clock.Seconds(5600, {0.2, false}), 1.8, 1e-9) << "the 1.6 s of gaps, then the sound";
}

}  // namespace
}  // namespace orb::test
