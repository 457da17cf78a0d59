// The playback clock of a movie (see movie_clock.h).
#include "video/movie_clock.h"

#include <algorithm>

namespace orb {

// Overwriting the whole object first clears the pause, the starvation state and the
// never-backwards floor left by an earlier run.
void CMovieClock::Start(uint32_t nowMs)
{
    *this = CMovieClock{};
    startMs_ = nowMs;
}

void CMovieClock::Pause(uint32_t nowMs)
{
    if (paused_) return;
    pauseBeganMs_ = nowMs;
    paused_ = true;
}

void CMovieClock::Resume(uint32_t nowMs)
{
    if (!paused_) return;
    // The unsigned subtraction survives the tick wrap: a pause from 4294967000 to 704 adds 1000
    // ms.
    pausedMs_ += uint32_t(nowMs - pauseBeganMs_);
    paused_ = false;
}

double CMovieClock::TickSeconds(uint32_t nowMs) const
{
    // While paused, the time is read at the pause's start, so the clock stands still.
    const uint32_t now = paused_ ? pauseBeganMs_ : nowMs;
    return double(uint32_t(now - startMs_ - pausedMs_)) / 1000.0;
}

double CMovieClock::Seconds(uint32_t nowMs, Sound sound)
{
    const double tickSeconds = TickSeconds(nowMs);
    double seconds = sound.playedSeconds + starvedSeconds_;
    if (!paused_ && sound.starved) {
        if (!isStarving_) {
            isStarving_ = true;
            starveBeganSeconds_ = tickSeconds;
        }
        // For example, with 2.0 s played and starvation starting at tick second 3.0, tick second
        // 3.5 gives 2.5.
        seconds += tickSeconds - starveBeganSeconds_;
    } else if (isStarving_ && !paused_) {
        isStarving_ = false;
        // When sound flows again, the starved span is banked so it keeps counting after the live
        // part stops.
        starvedSeconds_ += tickSeconds - starveBeganSeconds_;
        seconds = sound.playedSeconds + starvedSeconds_;
    }
    // The floor holds the clock when the banked value comes out lower than a reading already
    // returned.
    lastSeconds_ = std::max(lastSeconds_, seconds);
    return lastSeconds_;
}

}  // namespace orb
