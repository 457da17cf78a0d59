// Mixer: accumulation, saturation and the source list.
#include "audio/mixer.h"

#include <algorithm>
#include <cstring>

#include "audio/mix_kernels.h"
#include "platform/audio_output.h"

namespace orb {

CMixer& CMixer::Instance()
{
    static CMixer mixer;
    return mixer;
}

// The accumulator holds kChunkFrames interleaved stereo frames, two int32 values each, which is
// why Render works in passes of at most that many frames.
CMixer::CMixer() : mix_(new int32_t[kChunkFrames * 2])
{
    sources_.reserve(256);
}

bool CMixer::Open(platform::IAudioOutput& output, int frequency, int bits)
{
    // Closing first stops any previous output and drops every source, so a reopened mixer starts
    // with none attached.
    Close();
    {
        std::lock_guard<std::mutex> hold(lock_);
        frequency_ = frequency;
        bits_ = bits;
    }
    // On failure output_ stays null, so Attach keeps refusing sources.
    if (!output.Open(frequency, bits, kPeriodFrames, &CMixer::RenderCallback, this)) return false;
    output_ = &output;
    return true;
}

void CMixer::Close()
{
    // The output is stopped before lock_ is taken; Render, which its callback runs, takes lock_
    // itself.
    if (output_) output_->Close();
    output_ = nullptr;
    std::lock_guard<std::mutex> hold(lock_);
    for (CMixerSource* source : sources_) source->attached_ = false;
    sources_.clear();
}

bool CMixer::Attach(CMixerSource* source)
{
    std::lock_guard<std::mutex> hold(lock_);
    return AttachLocked(source);
}

void CMixer::Detach(CMixerSource* source)
{
    std::lock_guard<std::mutex> hold(lock_);
    DetachLocked(source);
}

bool CMixer::AttachLocked(CMixerSource* source)
{
    if (!output_) return false;
    // A source already attached is not pushed again, so sources_ never holds duplicates.
    if (!source->attached_) {
        sources_.push_back(source);
        source->attached_ = true;
    }
    return true;
}

void CMixer::DetachLocked(CMixerSource* source)
{
    if (!source->attached_) return;
    auto it = std::find(sources_.begin(), sources_.end(), source);
    if (it != sources_.end()) {
        *it = sources_.back();
        sources_.pop_back();
    }
    source->attached_ = false;
}

void CMixer::RenderCallback(void* user, void* out, unsigned frames)
{
    static_cast<CMixer*>(user)->Render(out, frames);
}

void CMixer::Render(void* out, unsigned frames)
{
    std::lock_guard<std::mutex> hold(lock_);
    // An 8-bit stereo frame is two unsigned bytes; a 16-bit one is two int16 samples.
    const unsigned frameBytes = bits_ == 8 ? 2u : 4u;
    auto* dest = static_cast<uint8_t*>(out);
    int32_t* mix = mix_.get();
    while (frames > 0) {
        // For example, 2500 frames are mixed as 1024, 1024 and 452.
        const unsigned n = std::min(frames, kChunkFrames);
        std::memset(mix, 0, sizeof(int32_t) * 2 * n);
        // i advances only when the source stays; after a removal, the source swapped into slot i
        // is mixed in this same pass.
        for (size_t i = 0; i < sources_.size();) {
            CMixerSource* source = sources_[i];
            if (source->MixInto(mix, n)) {
                ++i;
            } else {  // finished: swap out without allocating
                source->attached_ = false;
                sources_[i] = sources_.back();
                sources_.pop_back();
            }
        }
        Saturate(mix, n, bits_, dest);
        dest += size_t(n) * frameBytes;
        frames -= n;
    }
}

void CMixer::Saturate(const int32_t* mix, unsigned frames, int bits, void* out)
{
    if (bits == 8) {
        mix::Saturate8(mix, frames * 2, static_cast<uint8_t*>(out));
    } else {
        mix::Saturate16(mix, frames * 2, static_cast<int16_t*>(out));
    }
}

}  // namespace orb
