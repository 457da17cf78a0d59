// The engine's mixer: every playing voice is added into a 32-bit stereo accumulator, which is then
// saturated to the device's 16-bit signed or 8-bit unsigned samples. The output's callback runs it
// under the device lock; that lock is held by the engine thread only to attach, detach or change
// voices, and never while a decoder decodes, so the callback never waits for decoding. The
// callback neither allocates nor logs.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace orb {

namespace platform {
class IAudioOutput;
}

/// Something the mixer plays: a sound buffer's voice, a movie's sound track.
class CMixerSource {
public:
    virtual ~CMixerSource() = default;
    /// Adds `frames` stereo frames into `mix` (interleaved, 16-bit scale). Runs under the device
    /// lock. Returning false takes the source off the mixer (it has finished).
    virtual bool MixInto(int32_t* mix, unsigned frames) = 0;

private:
    friend class CMixer;
    bool attached_ = false;  // guarded by the device lock
};

class CMixer {
public:
    static constexpr unsigned kPeriodFrames = 512;
    /// Frames mixed in one pass of the accumulator.
    static constexpr unsigned kChunkFrames = 1024;

    static CMixer& Instance();

    /// Opens `output` as a stereo stream of `frequency` Hz, `bits` bits; false when it refuses.
    bool Open(platform::IAudioOutput& output, int frequency, int bits);
    /// Stops the output's callbacks, then takes every source off.
    void Close();
    bool IsOpen() const { return output_ != nullptr; }
    int Frequency() const { return frequency_; }
    int Bits() const { return bits_; }

    /// The lock the callback mixes under.
    std::mutex& DeviceLock() { return lock_; }
    /// Both take the device lock. Attaching while closed does nothing; false then.
    bool Attach(CMixerSource* source);
    void Detach(CMixerSource* source);
    /// The same with the device lock already held by the caller.
    bool AttachLocked(CMixerSource* source);
    void DetachLocked(CMixerSource* source);

    /// Mixes the attached sources into `frames` device frames at `out`.
    void Render(void* out, unsigned frames);
    /// Saturates `frames` accumulated stereo frames to 16-bit signed or 8-bit unsigned samples.
    static void Saturate(const int32_t* mix, unsigned frames, int bits, void* out);

private:
    CMixer();
    static void RenderCallback(void* user, void* out, unsigned frames);

    std::mutex lock_;
    std::vector<CMixerSource*> sources_;
    std::unique_ptr<int32_t[]> mix_;
    platform::IAudioOutput* output_ = nullptr;
    int frequency_ = 44100;
    int bits_ = 16;
};

}  // namespace orb
