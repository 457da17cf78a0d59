// Fuzz target: Standard MIDI and RMID files through the tempo-map parser (the synthesiser itself
// is a library of its own and is not fuzzed here).
#include <cstddef>
#include <cstdint>

#include "audio/midi_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    orb::MidiSong song;
    if (orb::ParseMidiSong(data, static_cast<uint32_t>(size), &song)) {
        const double micros = song.MicrosAt(song.lastTick);
        song.TickAt(micros / 2);
    }
    return 0;
}
