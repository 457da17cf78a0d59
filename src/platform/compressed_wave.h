// Compressed WAV decoding: a RIFF WAVE file in memory whose data is not plain PCM (IMA or MS ADPCM,
// A-law, mu-law, GSM 6.10, float, ...) decoded to interleaved 16-bit PCM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orb::platform {

class ICompressedWave {
public:
    virtual ~ICompressedWave() = default;
    /// Parses the file at `data` (kept, not copied: it must outlive the decoder). False when the
    /// decoder cannot turn it into PCM.
    virtual bool Open(const void* data, size_t size) = 0;
    virtual unsigned Channels() const = 0;
    virtual unsigned SampleRate() const = 0;
    /// Length in frames as the file states it.
    virtual uint64_t Frames() const = 0;
    /// Decodes up to `frames` frames; the number decoded, 0 at the end or on a decoding error.
    virtual size_t Read(int16_t* out, size_t frames) = 0;
    /// Positions decoding at `frame`; false when that is impossible.
    virtual bool Seek(uint64_t frame) = 0;
};

std::unique_ptr<ICompressedWave> CreateCompressedWave();

}  // namespace orb::platform
