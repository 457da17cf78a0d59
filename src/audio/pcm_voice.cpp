// PCM voice mixing loops, one per source layout.
#include "audio/pcm_voice.h"

namespace orb {

void CPcmVoice::SetSound(const uint8_t* pcm, uint32_t frames, unsigned channels, unsigned bits)
{
    pcm_ = pcm;
    frames_ = frames;
    halfFrames_ = 0;
    channels_ = channels;
    eight_ = bits == 8;
    ring_ = false;
    listener_ = nullptr;
    pos_ = 0;
}

void CPcmVoice::SetRing(const uint8_t* ring, uint32_t halfFrames, unsigned channels, unsigned bits,
                        CRingListener* listener)
{
    SetSound(ring, halfFrames * 2, channels, bits);
    halfFrames_ = halfFrames;
    ring_ = true;
    listener_ = listener;
    ready_[0] = ready_[1] = false;
}

void CPcmVoice::SetRate(unsigned hz, unsigned deviceHz)
{
    if (deviceHz == 0) return;
    step_ = (uint64_t(hz) << 32) / deviceHz;
    if (step_ == 0) step_ = 1;
}

void CPcmVoice::SetGains(int left, int right)
{
    gainLeft_ = left;
    gainRight_ = right;
}

void CPcmVoice::SetFrame(uint32_t frame)
{
    pos_ = frames_ ? uint64_t(frame % frames_) << 32 : 0;
    if (ring_) half_ = Frame() / halfFrames_;
}

void CPcmVoice::Start(bool loop)
{
    loop_ = loop || ring_;
    playing_ = frames_ > 0;
    if (ring_ && playing_) {
        // The position is in a half now: its notification is due (the refill of the other half).
        half_ = Frame() / halfFrames_;
        if (listener_) listener_->OnRingNotification(static_cast<int>(half_));
    }
}

void CPcmVoice::EnterHalf(unsigned half)
{
    ready_[half_] = false;  // the half just played is the one to refill
    half_ = half;
    if (listener_) listener_->OnRingNotification(static_cast<int>(half));
}

bool CPcmVoice::MixInto(int32_t* mix, unsigned frames)
{
    if (!playing_) return false;
    if (channels_ == 2) return eight_ ? Mix<2, true>(mix, frames) : Mix<2, false>(mix, frames);
    return eight_ ? Mix<1, true>(mix, frames) : Mix<1, false>(mix, frames);
}

namespace {

template <bool Eight>
inline int32_t Sample(const uint8_t* pcm, size_t index)
{
    if constexpr (Eight) {
        return (int32_t(pcm[index]) - 128) * 256;
    } else {
        return reinterpret_cast<const int16_t*>(pcm)[index];
    }
}

}  // namespace

template <unsigned Channels, bool Eight>
bool CPcmVoice::Mix(int32_t* mix, unsigned frames)
{
    const uint8_t* pcm = pcm_;
    const uint32_t total = frames_;
    const int gl = gainLeft_, gr = gainRight_;
    const uint64_t step = step_;
    uint64_t pos = pos_;
    uint64_t played = 0;
    for (unsigned i = 0; i < frames; ++i) {
        uint32_t index = static_cast<uint32_t>(pos >> 32);
        if (ring_ && !ready_[half_]) break;  // refill late: silence until it arrives
        uint32_t next = index + 1;
        if (next >= total) next = loop_ ? 0 : index;
        if (ring_ && next / halfFrames_ != half_ && !ready_[next / halfFrames_]) next = index;
        const int32_t frac = static_cast<int32_t>((pos >> 17) & 0x7FFF);
        int32_t left, right;
        if constexpr (Channels == 1) {
            const int32_t a = Sample<Eight>(pcm, index);
            const int32_t b = Sample<Eight>(pcm, next);
            left = right = a + (((b - a) * frac) >> 15);
        } else {
            const int32_t al = Sample<Eight>(pcm, size_t(index) * 2), ar = Sample<Eight>(pcm, size_t(index) * 2 + 1);
            const int32_t bl = Sample<Eight>(pcm, size_t(next) * 2), br = Sample<Eight>(pcm, size_t(next) * 2 + 1);
            left = al + (((bl - al) * frac) >> 15);
            right = ar + (((br - ar) * frac) >> 15);
        }
        mix[2 * i] += (left * gl) >> 16;
        mix[2 * i + 1] += (right * gr) >> 16;

        const uint64_t before = pos >> 32;
        pos += step;
        played += (pos >> 32) - before;
        if ((pos >> 32) >= total) {
            if (!loop_) {
                pos = uint64_t(total) << 32;
                playing_ = false;
                break;
            }
            pos %= uint64_t(total) << 32;
        }
        if (ring_) {
            const unsigned half = static_cast<unsigned>(pos >> 32) / halfFrames_;
            if (half != half_) EnterHalf(half);
        }
    }
    pos_ = pos;
    played_ += played;
    return playing_;
}

}  // namespace orb
