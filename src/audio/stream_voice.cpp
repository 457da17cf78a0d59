#include "audio/stream_voice.h"

#include <algorithm>

#include "audio/audio_units.h"

namespace orb {

CStreamVoice::CStreamVoice(unsigned capacityFrames) : gain_(kUnityGain)
{
    uint32_t size = 1024;
    while (size < capacityFrames && size < (1u << 24)) size <<= 1;
    ring_.reset(new int16_t[size_t(size) * 2]());
    mask_ = size - 1;
}

CStreamVoice::~CStreamVoice() { Detach(); }

bool CStreamVoice::Attach() { return CMixer::Instance().Attach(this); }

void CStreamVoice::Detach() { CMixer::Instance().Detach(this); }

bool CStreamVoice::IsActive() { return CMixer::Instance().IsOpen(); }

int CStreamVoice::Frequency() { return CMixer::Instance().Frequency(); }

unsigned CStreamVoice::QueuedFrames() const { return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire); }

unsigned CStreamVoice::FreeFrames() const { return mask_ + 1 - QueuedFrames(); }

unsigned CStreamVoice::Write(const int16_t* frames, unsigned count)
{
    const uint32_t head = head_.load(std::memory_order_relaxed);
    const uint32_t tail = tail_.load(std::memory_order_acquire);
    const unsigned n = std::min<unsigned>(count, mask_ + 1 - (head - tail));
    for (unsigned i = 0; i < n; ++i) {
        const uint32_t at = (head + i) & mask_;
        ring_[at * 2] = frames[i * 2];
        ring_[at * 2 + 1] = frames[i * 2 + 1];
    }
    head_.store(head + n, std::memory_order_release);
    return n;
}

void CStreamVoice::Clear() { tail_.store(head_.load(std::memory_order_acquire), std::memory_order_release); }

void CStreamVoice::SetVolume(int units)
{
    units_ = units;
    gain_ = UnitsToGain(units);
}

bool CStreamVoice::MixInto(int32_t* mix, unsigned frames)
{
    const uint32_t tail = tail_.load(std::memory_order_relaxed);
    const uint32_t head = head_.load(std::memory_order_acquire);
    const unsigned n = std::min<unsigned>(frames, head - tail);
    const int gain = gain_.load(std::memory_order_relaxed);
    for (unsigned i = 0; i < n; ++i) {
        const uint32_t at = (tail + i) & mask_;
        mix[2 * i] += (int32_t(ring_[at * 2]) * gain) >> 16;
        mix[2 * i + 1] += (int32_t(ring_[at * 2 + 1]) * gain) >> 16;
    }
    tail_.store(tail + n, std::memory_order_release);
    return true;
}

}  // namespace orb
