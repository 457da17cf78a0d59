// PCM voice mixing loops, one per source layout.
#include "audio/pcm_voice.h"

#include <algorithm>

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
    if (ring_) half_ = Frame() / halfFrames_;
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

// Source samples by type: 16-bit data is read through an int16_t pointer, which (unlike bytes)
// cannot alias the 32-bit mix, so the loops keep their loads out of the way of the stores.
template <bool Eight>
struct SourceOf {
    using Type = int16_t;
};
template <>
struct SourceOf<true> {
    using Type = uint8_t;
};

template <bool Eight>
inline int32_t Sample(const typename SourceOf<Eight>::Type* pcm, size_t index)
{
    if constexpr (Eight) {
        return (int32_t(pcm[index]) - 128) * 256;
    } else {
        return pcm[index];
    }
}

}  // namespace

template <unsigned Channels, bool Eight>
bool CPcmVoice::Mix(int32_t* mix, unsigned frames)
{
    const auto* __restrict pcm = reinterpret_cast<const typename SourceOf<Eight>::Type*>(pcm_);
    const uint32_t total = frames_;
    const int gl = gainLeft_, gr = gainRight_;
    const uint64_t step = step_;
    uint64_t pos = pos_;
    const uint64_t startFrame = pos >> 32;
    uint64_t wrapped = 0;  // source frames passed by wrapping around
    unsigned i = 0;
    while (i < frames) {
        if (ring_ && !ready_[half_]) break;  // refill late: silence until it arrives
        // Frames of the current stretch (the ring half, or the whole sound) whose next frame lies
        // inside it too: these mix in the tight loop below without any boundary check.
        const uint32_t stretchEnd = ring_ ? (half_ + 1) * halfFrames_ : total;
        const uint64_t lastInner = uint64_t(stretchEnd - 1) << 32;
        unsigned n = 0;
        if (pos < lastInner) {
            const uint64_t room = (lastInner - pos + step - 1) / step;
            n = static_cast<unsigned>(std::min<uint64_t>(room, frames - i));
        }
        int32_t* __restrict out = mix + 2 * i;
        if (step == (uint64_t(1) << 32) && (pos & 0xFFFFFFFFu) == 0) {
            // Device rate: samples copy without interpolation.
            size_t index = size_t(pos >> 32);
            for (unsigned k = 0; k < n; ++k, ++index) {
                if constexpr (Channels == 1) {
                    const int32_t v = Sample<Eight>(pcm, index);
                    out[2 * k] += (v * gl) >> 16;
                    out[2 * k + 1] += (v * gr) >> 16;
                } else {
                    out[2 * k] += (Sample<Eight>(pcm, index * 2) * gl) >> 16;
                    out[2 * k + 1] += (Sample<Eight>(pcm, index * 2 + 1) * gr) >> 16;
                }
            }
            pos += uint64_t(n) << 32;
        } else {
            for (unsigned k = 0; k < n; ++k) {
                const size_t index = size_t(pos >> 32);
                const int32_t frac = static_cast<int32_t>((pos >> 17) & 0x7FFF);
                if constexpr (Channels == 1) {
                    const int32_t a = Sample<Eight>(pcm, index);
                    const int32_t v = a + (((Sample<Eight>(pcm, index + 1) - a) * frac) >> 15);
                    out[2 * k] += (v * gl) >> 16;
                    out[2 * k + 1] += (v * gr) >> 16;
                } else {
                    const int32_t al = Sample<Eight>(pcm, index * 2), ar = Sample<Eight>(pcm, index * 2 + 1);
                    const int32_t l = al + (((Sample<Eight>(pcm, index * 2 + 2) - al) * frac) >> 15);
                    const int32_t r = ar + (((Sample<Eight>(pcm, index * 2 + 3) - ar) * frac) >> 15);
                    out[2 * k] += (l * gl) >> 16;
                    out[2 * k + 1] += (r * gr) >> 16;
                }
                pos += step;
            }
        }
        i += n;
        if (i >= frames) break;

        // One frame at the stretch's last source frame: its neighbour is across the boundary.
        const uint32_t index = static_cast<uint32_t>(pos >> 32);
        if (index >= total) {  // a jump past the end (large steps)
            if (!loop_) {
                pos = uint64_t(total) << 32;
                playing_ = false;
                break;
            }
            pos %= uint64_t(total) << 32;
            wrapped += total;
            if (ring_) EnterHalf(static_cast<unsigned>(pos >> 32) / halfFrames_);
            continue;
        }
        if (ring_ && index / halfFrames_ != half_) {  // stepped over into the next half
            EnterHalf(index / halfFrames_);
            continue;
        }
        uint32_t next = index + 1;
        if (next >= total) next = loop_ ? 0 : index;
        if (ring_ && next / halfFrames_ != half_ && !ready_[next / halfFrames_]) next = index;
        const int32_t frac = static_cast<int32_t>((pos >> 17) & 0x7FFF);
        int32_t left, right;
        if constexpr (Channels == 1) {
            const int32_t a = Sample<Eight>(pcm, index);
            left = right = a + (((Sample<Eight>(pcm, next) - a) * frac) >> 15);
        } else {
            const int32_t al = Sample<Eight>(pcm, size_t(index) * 2), ar = Sample<Eight>(pcm, size_t(index) * 2 + 1);
            left = al + (((Sample<Eight>(pcm, size_t(next) * 2) - al) * frac) >> 15);
            right = ar + (((Sample<Eight>(pcm, size_t(next) * 2 + 1) - ar) * frac) >> 15);
        }
        mix[2 * i] += (left * gl) >> 16;
        mix[2 * i + 1] += (right * gr) >> 16;
        ++i;
        pos += step;
        if ((pos >> 32) >= total) {
            if (!loop_) {
                pos = uint64_t(total) << 32;
                playing_ = false;
                break;
            }
            pos %= uint64_t(total) << 32;
            wrapped += total;
        }
        if (ring_) {
            const unsigned half = static_cast<unsigned>(pos >> 32) / halfFrames_;
            if (half != half_) EnterHalf(half);
        }
    }
    pos_ = pos;
    played_ += (pos >> 32) + wrapped - startFrame;
    return playing_;
}

}  // namespace orb
