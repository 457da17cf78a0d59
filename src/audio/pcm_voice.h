// A voice that plays 8- or 16-bit mono or stereo PCM from memory: a whole sound (static) or a ring
// of two halves that a worker refills (streaming). The playback rate is a 32.32 fixed-point step
// through the source frames with linear interpolation; at the device's own rate the step is exactly
// one frame and samples are copied unchanged. Every member is guarded by the device lock: callers
// on the engine or worker thread hold CMixer::DeviceLock() around each call.
#pragma once

#include <cstdint>

#include "audio/mixer.h"

namespace orb {

/// Told (on the audio thread, under the device lock) that the play position entered a ring half:
/// `notification` 0 for the ring's start, 1 for its middle. Must return at once.
class CRingListener {
public:
    virtual ~CRingListener() = default;
    virtual void OnRingNotification(int notification) = 0;
};

class CPcmVoice final : public CMixerSource {
public:
    /// Static sound: `frames` frames at `pcm`.
    void SetSound(const uint8_t* pcm, uint32_t frames, unsigned channels, unsigned bits);
    /// Ring of two halves of `halfFrames` frames each; only halves marked ready are played.
    void SetRing(const uint8_t* ring, uint32_t halfFrames, unsigned channels, unsigned bits, CRingListener* listener);
    void SetRingHalfReady(int half, bool ready) { ready_[half] = ready; }

    /// Source rate `hz` played at device rate `deviceHz`.
    void SetRate(unsigned hz, unsigned deviceHz);
    /// Gains in 16-bit fixed point, 0 (silence) .. kUnityGain (unchanged).
    void SetGains(int left, int right);

    /// Starts at the current position; a ring always loops, a static sound when `loop`. Starting
    /// notifies nothing: the caller knows which refill a start needs.
    void Start(bool loop);
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    void SetFrame(uint32_t frame);
    uint32_t Frame() const { return static_cast<uint32_t>(pos_ >> 32); }
    /// Source frames played since the last ResetPlayed.
    uint64_t Played() const { return played_; }
    void ResetPlayed() { played_ = 0; }

    bool MixInto(int32_t* mix, unsigned frames) override;

private:
    template <unsigned Channels, bool Eight>
    bool Mix(int32_t* mix, unsigned frames);
    void EnterHalf(unsigned half);

    const uint8_t* pcm_ = nullptr;
    uint32_t frames_ = 0;      // static: the sound; ring: both halves
    uint32_t halfFrames_ = 0;  // ring only
    unsigned channels_ = 1;
    bool eight_ = false;
    bool ring_ = false;
    bool ready_[2] = {false, false};
    unsigned half_ = 0;  // ring half the position is in
    CRingListener* listener_ = nullptr;
    uint64_t pos_ = 0;  // 32.32 source frames
    uint64_t step_ = uint64_t(1) << 32;
    uint64_t played_ = 0;
    int gainLeft_ = 1 << 16;
    int gainRight_ = 1 << 16;
    bool playing_ = false;
    bool loop_ = false;
};

}  // namespace orb
