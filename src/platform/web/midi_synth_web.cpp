// MIDI synthesiser of the web build: none yet (FluidSynth comes in a later step). Every song fails
// to open, so a MIDI music load fails with its usual log line.
#include "platform/midi_synth.h"

#include "platform/web/unavailable_web.h"

namespace orb::platform {

namespace {

class CMidiSynthWeb final : public IMidiSynth {
public:
    bool Open(const void*, size_t, unsigned) override
    {
        ReportUnavailableOnce("MIDI music");
        return false;
    }
    void Render(int16_t*, size_t) override {}
    bool Restart(uint32_t) override { return false; }
};

}  // namespace

const char* MidiSoundFontPath()
{
    return "";
}

std::unique_ptr<IMidiSynth> CreateMidiSynth()
{
    return std::make_unique<CMidiSynthWeb>();
}

}  // namespace orb::platform
