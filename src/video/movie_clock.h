// The playback clock of a movie, apart from decoding and drawing: the engine's millisecond ticks
// since Play minus the time spent paused, or, with a sound track, the seconds of sound the mixer has
// played, carried on by the ticks while the track has nothing queued. Times come in as arguments, so
// the clock needs no decoder, mixer or GPU.
#pragma once

#include <cstdint>

namespace orb {

class CMovieClock {
public:
    /// Where the sound track is: seconds the mixer has played, and whether it has nothing queued.
    struct Sound {
        double playedSeconds;
        bool starved;
    };

    /// Starts from 0 at `nowMs`, running.
    void Start(uint32_t nowMs);
    /// Stands still from `nowMs`: settle a sound clock with Seconds first. Nothing when paused.
    void Pause(uint32_t nowMs);
    /// Runs on from `nowMs`; the pause does not count. Nothing when running.
    void Resume(uint32_t nowMs);
    bool IsPaused() const { return paused_; }

    /// Seconds of ticks since Start minus pauses (tick counts wrap around at 2^32 ms).
    double TickSeconds(uint32_t nowMs) const;
    /// The clock of a movie without a sound track: the tick seconds.
    double Seconds(uint32_t nowMs) const { return TickSeconds(nowMs); }
    /// The clock of a movie with a sound track: the sound played plus the ticks that passed while the
    /// track had nothing queued (before the first sound, after the track ends, or when pictures are
    /// stored far ahead of their sound), so pictures never wait for sound that is not coming. It
    /// never runs backwards.
    double Seconds(uint32_t nowMs, Sound sound);

private:
    bool paused_ = false;
    uint32_t startMs_ = 0;
    uint32_t pausedMs_ = 0;
    uint32_t pauseBeganMs_ = 0;
    double lastSeconds_ = 0;
    double starvedSeconds_ = 0;
    double starveBeganSeconds_ = 0;
    bool isStarving_ = false;
};

}  // namespace orb
