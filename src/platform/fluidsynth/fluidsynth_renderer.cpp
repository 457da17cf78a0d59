// MIDI through FluidSynth: no audio driver (the mixer pulls the samples), reverb and chorus off,
// the player timed by the samples rendered so loops are seamless and output repeatable.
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

void SilenceFluidLog()
{
    static const bool once = [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)once;
}

class FluidMidiRenderer final : public MidiRenderer {
public:
    ~FluidMidiRenderer() override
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
        fluid_settings_setint(settings_, "synth.reverb.active", 0);
        fluid_settings_setint(settings_, "synth.chorus.active", 0);
        fluid_settings_setstr(settings_, "player.timing-source", "sample");
        fluid_settings_setint(settings_, "synth.lock-memory", 0);
        synth_ = new_fluid_synth(settings_);
        if (!synth_ || fluid_synth_sfload(synth_, font, 1) == FLUID_FAILED) return false;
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
};

}  // namespace

const char* MidiSoundFontPath()
{
    for (const char* path : kSoundFonts) {
        if (access(path, R_OK) == 0) return path;
    }
    return "";
}

std::unique_ptr<MidiRenderer> CreateMidiRenderer() { return std::make_unique<FluidMidiRenderer>(); }

}  // namespace orb::platform
