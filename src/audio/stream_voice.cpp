/*
 * Keeps interleaved 16-bit stereo frames in a power-of-two ring indexed by two free-running 32-bit
 * counters: Write advances `head_` on the producer thread and MixInto advances `tail_` on the
 * mixer thread, so each counter has a single writer and their difference is the queue length.
 * Attach, Detach and the static queries go through the mixer singleton.
 */
#include "audio/stream_voice.h"

#include <algorithm>

#include "audio/audio_units.h"
#include "audio/mix_kernels.h"

namespace orb {

CStreamVoice::CStreamVoice(unsigned capacityFrames) : gain_(kUnityGain)
{
    // Rounds up to a power of two, at least 1024 and at most 2^24 frames: 1000 gives 1024 and 5000
    // gives 8192.
    uint32_t size = 1024;
    while (size < capacityFrames && size < (1u << 24)) size <<= 1;
    ring_.reset(new int16_t[size_t(size) * 2]());
    // Works only because the size is a power of two: `counter & mask_` is the slot, however far
    // the counter has run.
    mask_ = size - 1;
}

CStreamVoice::~CStreamVoice()
{
    Detach();
}

bool CStreamVoice::Attach()
{
    return CMixer::Instance().Attach(this);
}

void CStreamVoice::Detach()
{
    CMixer::Instance().Detach(this);
}

bool CStreamVoice::IsActive()
{
    return CMixer::Instance().IsOpen();
}

int CStreamVoice::Frequency()
{
    return CMixer::Instance().Frequency();
}

unsigned CStreamVoice::QueuedFrames() const
{
    // Unsigned subtraction stays correct after `head_` wraps past 2^32.
    return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
}

unsigned CStreamVoice::FreeFrames() const
{
    return mask_ + 1 - QueuedFrames();
}

unsigned CStreamVoice::Write(const int16_t* frames, unsigned count)
{
    const uint32_t head = head_.load(std::memory_order_relaxed);
    const uint32_t tail = tail_.load(std::memory_order_acquire);
    // Takes no more than the free space: with 1024 slots, head 1030 and tail 10, only 4 frames
    // fit.
    const unsigned n = std::min<unsigned>(count, mask_ + 1 - (head - tail));
    for (unsigned i = 0; i < n; ++i) {
        const uint32_t at = (head + i) & mask_;
        ring_[at * 2] = frames[i * 2];
        ring_[at * 2 + 1] = frames[i * 2 + 1];
    }
    // The release store makes the copied samples visible before the mixer can see the new head.
    head_.store(head + n, std::memory_order_release);
    return n;
}

void CStreamVoice::Clear()
{
    tail_.store(head_.load(std::memory_order_acquire), std::memory_order_release);
}

void CStreamVoice::SetVolume(int units)
{
    units_ = units;
    // The mixer reads only `gain_`; `units_` keeps the value for Volume.
    gain_ = UnitsToGain(units);
}

bool CStreamVoice::MixInto(int32_t* mix, unsigned frames)
{
    const uint32_t tail = tail_.load(std::memory_order_relaxed);
    const uint32_t head = head_.load(std::memory_order_acquire);
    // When fewer frames are queued than asked, only those are added and the rest of `mix` is left
    // as it was.
    const unsigned n = std::min<unsigned>(frames, head - tail);
    const int gain = gain_.load(std::memory_order_relaxed);
    // The queued frames lie in at most two runs: up to the ring's end, then from its start.
    const uint32_t at = tail & mask_;
    // With 1024 slots, at 1000 and n 100: 24 frames from slot 1000, then 76 from slot 0.
    const unsigned first = std::min<unsigned>(n, mask_ + 1 - at);
    mix::AddCopied<2, false>(ring_.get(), at, gain, gain, mix, first);
    mix::AddCopied<2, false>(ring_.get(), 0, gain, gain, mix + 2 * first, n - first);
    tail_.store(tail + n, std::memory_order_release);
    // Always true: the voice stays attached while dry.
    return true;
}

}  // namespace orb
