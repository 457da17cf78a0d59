// MIDI through FluidSynth: no audio driver (the mixer pulls the samples), reverb and chorus off,
// the player timed by the samples rendered so loops are seamless and output repeatable. The output
// is raised to the level of other music and held below full scale by a peak limiter.
#include <fluidsynth.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "platform/midi_synth.h"

namespace orb::platform {

namespace {

const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

// The synthesiser's own gain is 0.2, which leaves a typical General MIDI song near -30 dBFS RMS,
// about 15 dB below the same song recorded and normalised. This gain brings it within a few dB of
// that; the limiter below keeps the few songs loud enough to exceed full scale from clipping.
constexpr double kSynthGain = 1.0;

// Block peak limiter: a block whose peak would pass the ceiling is scaled down to it at once (the
// whole block is known before it is written, so nothing passes); the gain then recovers towards 1
// with a release time, ramped across each block so the recovery adds no steps.
class CPeakLimiter {
public:
    static constexpr float kCeiling = 0.891f;  // -1 dBFS
    static constexpr double kReleaseSeconds = 0.3;

    void SetRate(unsigned rate) { rate_ = rate; }
    void Reset() { gain_ = 1.0f; }

    // Scales `frames` interleaved stereo frames in place.
    void Process(float* samples, size_t frames)
    {
        float peak = 0.0f;
        for (size_t i = 0; i < frames * 2; ++i) peak = std::max(peak, std::fabs(samples[i]));
        const float allowed = peak > kCeiling ? kCeiling / peak : 1.0f;
        const float target = std::min(allowed, gain_ + (1.0f - gain_) * ReleaseStep(frames));
        // Falling gain applies to the whole block; rising gain ramps up to a target the block allows.
        const float step = target > gain_ ? (target - gain_) / float(frames) : 0.0f;
        if (target < gain_) gain_ = target;
        for (size_t f = 0; f < frames; ++f) {
            const float g = gain_ + step * float(f + 1);
            samples[f * 2] *= g;
            samples[f * 2 + 1] *= g;
        }
        gain_ = target;
    }

private:
    // The share of the distance to unity gain recovered over `frames` frames.
    float ReleaseStep(size_t frames) const
    {
        return float(1.0 - std::exp(-double(frames) / (kReleaseSeconds * double(rate_))));
    }

    unsigned rate_ = 44100;
    float gain_ = 1.0f;
};

void SilenceFluidLog()
{
    static const bool once = [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)once;
}

class CMidiSynthFluidSynth final : public IMidiSynth {
public:
    ~CMidiSynthFluidSynth() override
    {
        DeletePlayer();
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
    }

    bool Open(const void* smf, size_t size, unsigned rate) override
    {
        SilenceFluidLog();
        const char* font = MidiSoundFontPath();
        if (!*font || !smf || size == 0) return false;
        smf_ = smf;
        size_ = size;
        settings_ = new_fluid_settings();
        if (!settings_) return false;
        fluid_settings_setnum(settings_, "synth.sample-rate", double(rate));
        fluid_settings_setnum(settings_, "synth.gain", kSynthGain);
        fluid_settings_setint(settings_, "synth.reverb.active", 0);
        fluid_settings_setint(settings_, "synth.chorus.active", 0);
        fluid_settings_setstr(settings_, "player.timing-source", "sample");
        fluid_settings_setint(settings_, "synth.lock-memory", 0);
        synth_ = new_fluid_synth(settings_);
        if (!synth_ || fluid_synth_sfload(synth_, font, 1) == FLUID_FAILED) return false;
        limiter_.SetRate(rate);
        return Restart(0);
    }

    // Rendered as float and converted here: the library's own 16-bit output adds dither that
    // carries on from call to call, so a song would never render the same samples twice.
    void Render(int16_t* out, size_t frames) override
    {
        float block[kBlock * 2];
        while (frames > 0) {
            const size_t n = frames < kBlock ? frames : kBlock;
            fluid_synth_write_float(synth_, static_cast<int>(n), block, 0, 2, block, 1, 2);
            limiter_.Process(block, n);
            for (size_t i = 0; i < n * 2; ++i) {
                const float v = std::clamp(block[i] * 32768.0f, -32768.0f, 32767.0f);
                out[i] = static_cast<int16_t>(std::lrint(v));
            }
            out += n * 2;
            frames -= n;
            rendered_ += n;
        }
    }

    bool Restart(uint32_t tick) override
    {
        // The synthesiser works in blocks of 64 frames and a new song begins with a block: finish
        // the current one first, so every start renders the same samples.
        const size_t rest = (kBlock - rendered_ % kBlock) % kBlock;
        if (rest) {
            int16_t scratch[kBlock * 2];
            Render(scratch, rest);
        }
        DeletePlayer();
        fluid_synth_system_reset(synth_);
        limiter_.Reset();
        player_ = new_fluid_player(synth_);
        if (!player_ || fluid_player_add_mem(player_, smf_, size_) != FLUID_OK) return false;
        if (fluid_player_play(player_) != FLUID_OK) return false;
        if (tick > 0) fluid_player_seek(player_, static_cast<int>(tick));
        return true;
    }

private:
    void DeletePlayer()
    {
        if (!player_) return;
        fluid_player_stop(player_);
        delete_fluid_player(player_);
        player_ = nullptr;
    }

    static constexpr size_t kBlock = 64;

    const void* smf_ = nullptr;
    size_t size_ = 0;
    size_t rendered_ = 0;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    CPeakLimiter limiter_;
};

}  // namespace

const char* MidiSoundFontPath()
{
    for (const char* path : kSoundFonts) {
        if (access(path, R_OK) == 0) return path;
    }
    return "";
}

std::unique_ptr<IMidiSynth> CreateMidiSynth()
{
    return std::make_unique<CMidiSynthFluidSynth>();
}

}  // namespace orb::platform
