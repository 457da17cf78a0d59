// MIDI synthesis: a Standard MIDI File in memory rendered to interleaved 16-bit stereo through a
// General MIDI soundfont, timed by the samples rendered (not the wall clock), so the same song
// renders the same samples every time and at any speed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orb::platform {

class IMidiSynth {
public:
    virtual ~IMidiSynth() = default;
    /// Loads the soundfont and the song (type 0 or 1; kept, not copied: it must outlive the
    /// renderer) for output at `rate` Hz. False when either cannot be loaded.
    virtual bool Open(const void* smf, size_t size, unsigned rate) = 0;
    /// Renders `frames` frames (silence once the song is over).
    virtual void Render(int16_t* out, size_t frames) = 0;
    /// Starts the song again at `tick` with every voice silenced.
    virtual bool Restart(uint32_t tick) = 0;
};

/// The soundfont the renderer loads (empty when none is installed).
const char* MidiSoundFontPath();
std::unique_ptr<IMidiSynth> CreateMidiSynth();

}  // namespace orb::platform
