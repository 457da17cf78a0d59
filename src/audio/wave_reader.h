// Wave readers: decoders that turn a sound file in memory into PCM. The file is always one memory
// block behind a CMemoryLoader; `format` is the format of the PCM that Read delivers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/memory_loader.h"

namespace orb {

namespace platform {
class ICompressedWave;
}

#pragma pack(push, 1)
/// The 18-byte wave format header (WAVEFORMATEX layout).
struct WaveFormat {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormat) == 18, "WAVEFORMATEX is 18 bytes");

/// PCM frames above which a sound counts as long.
constexpr unsigned kLongSoundFrames = 132300;

class CWaveReader {
public:
    CWaveReader() = default;
    CWaveReader(const CWaveReader&) = delete;
    CWaveReader& operator=(const CWaveReader&) = delete;
    virtual ~CWaveReader() { delete loader; }

    /// Forgets the data: the reader's own clean-up, then the loader is emptied.
    virtual void Close()
    {
        if (loader) loader->Clear();
    }
    /// Attaches the data; the reader owns `newLoader` from now on.
    virtual void SetLoader(CMemoryLoader* newLoader)
    {
        if (newLoader != loader) delete loader;
        loader = newLoader;
    }
    /// Parses the header at the start of the data and prepares decoding.
    virtual bool Open() = 0;
    virtual bool IsOpen() { return loader && !loader->IsEmpty(); }
    /// Decodes up to `size` bytes; `read` (may be null) receives the count. False only when not open.
    virtual bool Read(void* buffer, unsigned size, unsigned* read) = 0;
    virtual bool Seek(unsigned frame) = 0;
    virtual unsigned Tell() = 0;
    virtual bool IsEOF() = 0;
    /// Decoded PCM length in bytes.
    virtual unsigned GetSize() = 0;
    /// Length in sample frames.
    virtual unsigned GetLength() = 0;
    virtual unsigned GetLoopStart() { return loopStart; }
    virtual bool IsLong() { return GetLength() > kLongSoundFrames; }

    CMemoryLoader* loader = nullptr;
    WaveFormat format{};
    int loopCount = 0;       ///< further passes at the end of the data: -1 forever, 0 none
    unsigned loopStart = 0;  ///< frame to rewind to
};

/// Where the data chunk lies, from the bounds-checked walk over a RIFF WAVE file.
struct WaveChunks {
    uint32_t fmtSize = 0;
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;  ///< clamped to the bytes present
};
/// Walks the chunks of the RIFF WAVE file in `loader`: false without a "fmt " chunk at 12 or a
/// "data" chunk before the RIFF end (the end is clamped to the block).
bool WalkWaveChunks(const CMemoryLoader& loader, WaveChunks* chunks);
/// The same walk for the first chunk named `id`: its body in dataOffset and dataSize.
bool FindWaveChunk(const CMemoryLoader& loader, const char* id, WaveChunks* chunks);

class CPlainWavFileReader final : public CWaveReader {
public:
    bool Open() override;
    bool Read(void* buffer, unsigned size, unsigned* read) override;
    bool Seek(unsigned frame) override;
    unsigned Tell() override;
    bool IsEOF() override { return IsOpen() && remaining == 0; }
    unsigned GetSize() override { return dataSize; }
    unsigned GetLength() override { return format.blockAlign ? dataSize / format.blockAlign : 0; }

    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
    uint32_t remaining = 0;
};

/// Any other format tag, decoded to 16-bit PCM by the compressed-wave decoder.
class CAcmWavFileReader final : public CWaveReader {
public:
    CAcmWavFileReader();
    ~CAcmWavFileReader() override;
    void Close() override;
    bool Open() override;
    bool Read(void* buffer, unsigned size, unsigned* read) override;
    bool Seek(unsigned frame) override;
    unsigned Tell() override;
    bool IsEOF() override { return eof; }
    unsigned GetSize() override { return frames * format.blockAlign; }
    unsigned GetLength() override { return frames; }

    WaveFormat sourceFormat{};
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
    uint32_t frames = 0;
    uint64_t decoded = 0;  ///< PCM bytes delivered
    bool eof = false;

private:
    std::vector<uint8_t> clean_;  // the file as the decoder sees it (outlives the decoder)
    std::unique_ptr<platform::ICompressedWave> decoder_;
};

class COggFileReader final : public CWaveReader {
public:
    COggFileReader();
    ~COggFileReader() override;
    void Close() override;
    bool Open() override;
    bool Read(void* buffer, unsigned size, unsigned* read) override;
    bool Seek(unsigned frame) override;
    unsigned Tell() override;
    bool IsEOF() override { return eof; }
    unsigned GetSize() override { return format.blockAlign * frames; }
    unsigned GetLength() override { return frames; }

    uint32_t frames = 0;
    bool eof = false;

private:
    struct Vorbis;
    std::unique_ptr<Vorbis> vorbis_;
};

/// Picks the reader for the data by its first bytes (RIFF WAVE with format tag 1: plain; other
/// tags: compressed; "OggS": Ogg Vorbis), attaches a loader over the data and opens it. Null when
/// the data is none of these or does not open.
std::unique_ptr<CWaveReader> OpenWaveReader(const void* data, unsigned size);

}  // namespace orb
