// A movie's sound track on its way to the mixer: one stream voice fed by the decode thread, and the
// playback clock it gives the picture (the sound that has been played, in seconds).
#pragma once

#include "audio/stream_voice.h"
#include "video/movie_stream.h"

#include <atomic>
#include <cstdint>

namespace orb {

class CMovieSound final : public IMovieSoundSink {
public:
    /// Frames the voice's ring holds ahead of the mixer (about 0.75 s at 44.1 kHz).
    static constexpr unsigned kRingFrames = 32768;

    CMovieSound() : voice_(kRingFrames), rate_(CStreamVoice::Frequency()) {}
    ~CMovieSound() override { voice_.Detach(); }

    /// Whether a mixer is open to play a sound track.
    static bool IsAvailable() { return CStreamVoice::IsActive() && CStreamVoice::Frequency() > 0; }

    // ---- Decode thread ----
    int Rate() const override { return rate_; }
    int Write(const int16_t* samples, int frames) override
    {
        const unsigned taken = voice_.Write(samples, unsigned(frames));
        written_.fetch_add(taken, std::memory_order_release);
        return int(taken);
    }

    // ---- Engine thread ----
    bool Attach() { return voice_.Attach(); }
    void Detach() { voice_.Detach(); }
    /// Drops what is queued and starts counting from 0 (the decode thread must be stopped).
    void Restart()
    {
        voice_.Detach();
        voice_.Clear();
        written_.store(0);
    }
    void SetVolume(int hundredthsDb) { voice_.SetVolume(hundredthsDb); }
    /// Seconds of sound the mixer has taken since Restart.
    double PlayedSeconds() const
    {
        const uint64_t written = written_.load(std::memory_order_acquire);
        const unsigned queued = voice_.QueuedFrames();
        return double(written > queued ? written - queued : 0) / rate_;
    }
    bool IsStarved() const { return voice_.QueuedFrames() == 0; }

private:
    CStreamVoice voice_;
    int rate_;
    std::atomic<uint64_t> written_{0};
};

}  // namespace orb
