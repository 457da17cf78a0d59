// PCM voice mixing loops, one per source layout.
#include "audio/pcm_voice.h"

#include <algorithm>
#include <cassert>

#include "audio/audio_units.h"
#include "audio/mix_kernels.h"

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
    assert(left >= 0 && left <= kUnityGain && right >= 0 && right <= kUnityGain && "the mixing loops take no more");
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

template <unsigned Channels, bool Eight>
bool CPcmVoice::Mix(int32_t* mix, unsigned frames)
{
    const auto* pcm = reinterpret_cast<const mix::SourceType<Eight>*>(pcm_);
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
        if (step == (uint64_t(1) << 32) && (pos & 0xFFFFFFFFu) == 0) {  // device rate: samples copy
            mix::AddCopied<Channels, Eight>(pcm, size_t(pos >> 32), gl, gr, mix + 2 * i, n);
            pos += uint64_t(n) << 32;
        } else {
            pos = mix::AddResampled<Channels, Eight>(pcm, pos, step, gl, gr, mix + 2 * i, n);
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
        mix::AddFrame<Channels, Eight>(pcm, index, next, pos, gl, gr, mix + 2 * i);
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
