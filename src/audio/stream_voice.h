// A voice fed by another producer (a movie's sound track): interleaved 16-bit stereo frames at the
// device's rate, written into a lock-free single-producer ring and mixed as they arrive. When the
// ring runs dry the voice plays silence until more frames come.
//
//     orb::CStreamVoice voice;                // engine thread
//     voice.Attach();                         // false when no device is open
//     voice.Write(frames, count);             // producer thread, any time
//     voice.Detach();                         // engine thread, before the voice goes
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "audio/mixer.h"

namespace orb {

class CStreamVoice final : public CMixerSource {
public:
    /// A ring of `capacityFrames` frames (rounded up to a power of two).
    explicit CStreamVoice(unsigned capacityFrames = 32768);
    ~CStreamVoice() override;

    /// Joins the mixer; false when no device is open.
    bool Attach();
    /// Leaves the mixer; afterwards the mixer never touches the voice.
    void Detach();
    /// A device is open (frames written now will be heard once attached).
    static bool IsActive();
    /// The device's sample rate: the rate frames must be written at.
    static int Frequency();

    /// Producer side: copies up to `frames` frames; the number taken (less when the ring is full).
    unsigned Write(const int16_t* frames, unsigned count);
    unsigned FreeFrames() const;
    unsigned QueuedFrames() const;
    /// Drops what is queued (call with the voice detached or with the producer stopped).
    void Clear();
    /// Attenuation in hundredths of a decibel (0 full, -10000 silence).
    void SetVolume(int units);
    int Volume() const { return units_.load(); }

    bool MixInto(int32_t* mix, unsigned frames) override;

private:
    std::unique_ptr<int16_t[]> ring_;
    uint32_t mask_ = 0;
    std::atomic<uint32_t> head_{0};  // written by the producer
    std::atomic<uint32_t> tail_{0};  // written by the mixer
    std::atomic<int> gain_;
    std::atomic<int> units_{0};
};

}  // namespace orb
