// MIDI reader: a Standard MIDI File (type 0 or 1, or wrapped in a RIFF RMID file) read as PCM
// through the MIDI renderer. The file's tempo map, read here with every length checked against the
// block, gives the song's exact length in frames, so the reader ends (and a loop restarts) on the
// same sample every time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/wave_reader.h"

namespace orb {

namespace platform {
class IMidiSynth;
}

/// The timing facts of a Standard MIDI File.
struct MidiSong {
    const uint8_t* smf = nullptr;  ///< the MThd chunk onwards (inside the caller's block)
    uint32_t smfSize = 0;
    unsigned format = 0;
    unsigned division = 0;  ///< ticks per quarter note (SMPTE divisions: ticks per second)
    bool smpte = false;
    uint64_t lastTick = 0;  ///< the end of the longest track
    struct Tempo {
        uint64_t tick;
        uint32_t microsPerQuarter;
    };
    std::vector<Tempo> tempos;  ///< in tick order, starting at tick 0

    /// Microseconds from the start to `tick`.
    double MicrosAt(uint64_t tick) const;
    /// The tick playing at `micros`.
    uint64_t TickAt(double micros) const;
};

/// Parses `data` (an SMF or an RMID file); false when it is neither or is damaged.
bool ParseMidiSong(const void* data, uint32_t size, MidiSong* song);
/// The data starts like a MIDI file ("MThd", or RIFF with form type "RMID").
bool LooksLikeMidi(const void* data, uint32_t size);

class CMidiReader final : public CWaveReader {
public:
    /// Output at `rate` Hz, 16-bit stereo.
    explicit CMidiReader(unsigned rate);
    ~CMidiReader() override;
    void Close() override;
    bool Open() override;
    bool Read(void* buffer, unsigned size, unsigned* read) override;
    bool Seek(unsigned frame) override;
    unsigned Tell() override { return position_; }
    bool IsEOF() override { return position_ >= frames_; }
    unsigned GetSize() override { return frames_ * format.blockAlign; }
    unsigned GetLength() override { return frames_; }

private:
    unsigned rate_;
    MidiSong song_;
    std::unique_ptr<platform::IMidiSynth> renderer_;
    uint32_t frames_ = 0;
    uint32_t position_ = 0;
};

}  // namespace orb
