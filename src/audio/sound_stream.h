// The streaming half of a sound buffer (CSoundBuffer::CStream): a two-second ring, one second per
// half, refilled from the wave reader by a worker thread of its own whenever playback enters a half.
// At the end of the data a looping sound rewinds; otherwise the rest of the ring is silence and
// playback ends once that half has played. Internal to the sound buffer; it works under the
// buffer's lock and writes the buffer's voice.
#pragma once

#include "audio/sound_buffer.h"

#include <condition_variable>
#include <thread>

namespace orb {

class CSoundBuffer::CStream final : private CRingListener {
public:
    /// A ring of two halves of `halfSize` bytes read from `reader`; the worker starts at once.
    CStream(CSoundBuffer& owner, std::unique_ptr<CWaveReader> reader, unsigned halfSize);
    ~CStream() override;
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    /// Hands the ring to the owner's voice (the device lock held).
    void AttachRingLocked();
    /// Fills the first half for the first playback (the owner's lock held).
    void FillFirst();
    /// Readies a new playback: earlier notifications are void, the reader rewinds (or stays where
    /// it is, `fromReader`) and the first half is filled (the owner's lock held, the voice stopped).
    void Restart(bool loop, bool fromReader);
    /// Playback has started at the ring's start: the worker fills the second half.
    void Started() { OnRingNotification(0); }
    /// Refills not yet done are dropped (playback stopped).
    void DropPending() { pending_ = 0; }
    /// The end of the data is forgotten (playback stopped or over).
    void ForgetEnd() { ended_ = stopNext_ = false; }
    /// Stops the worker and waits for it.
    void Quit();

    CWaveReader* Reader() { return reader_.get(); }
    /// Waits until no refill is pending or running.
    void WaitRefills() const;
    /// Byte offsets of the halves in the order they were filled (the owner's lock held).
    const std::vector<unsigned>& FillOrder() const { return fillOrder_; }

private:
    void OnRingNotification(int notification) override;
    void ThreadLoop();
    void HandleNotification(int notification);
    void Fill();
    bool ReadInto(uint8_t* part, unsigned length);

    CSoundBuffer& owner_;
    std::unique_ptr<CWaveReader> reader_;
    const unsigned halfSize_;
    std::vector<uint8_t> ring_;
    unsigned writeOffset_ = 0;
    bool ended_ = false;
    bool stopNext_ = false;
    std::vector<unsigned> fillOrder_;  // guarded by the owner's lock

    std::thread thread_;
    std::mutex wakeLock_;
    std::condition_variable wake_;
    std::atomic<unsigned> pending_{0};     // notifications not yet handled (bit per notification)
    std::atomic<unsigned> generation_{0};  // advanced by every start: older notifications are void
    std::atomic<bool> busy_{false};
    std::atomic<bool> quit_{false};
};

}  // namespace orb
