// RIFF WAVE chunk walk, the plain PCM reader, the compressed-WAV reader and reader selection.
// Every offset is computed in 64 bits and checked against the block: sizes in a header are claims,
// not facts, and a data chunk longer than the file is cut to the bytes present.
#include "audio/wave_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/compressed_wave.h"

namespace orb {

namespace {

uint32_t Le32(const uint8_t* p)
{
    // Assembles the value little-endian whatever the host's byte order.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool FormatUsable(const WaveFormat& format)
{
    // A zero blockAlign would divide by zero in Tell, GetLength and the frame rounding.
    return format.blockAlign != 0 && format.channels != 0 && format.samplesPerSec != 0;
}

}  // namespace

bool WalkWaveChunks(const CMemoryLoader& loader, WaveChunks* chunks)
{
    // The same walk, looking for the "data" chunk.
    return FindWaveChunk(loader, "data", chunks);
}

bool FindWaveChunk(const CMemoryLoader& loader, const char* id, WaveChunks* chunks)
{
    const uint8_t* data = loader.Data();
    const uint64_t size = loader.Size();
    // 20 bytes cover the 12-byte RIFF header plus the id and size of the chunk at offset 12.
    if (!data || size < 20) return false;
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0 ||
        std::memcmp(data + 12, "fmt ", 4) != 0)
        return false;
    chunks->fmtSize = Le32(data + 16);
    // The RIFF size counts the bytes after its first 8; the end is clamped to the block, so a
    // larger claim cannot push the walk past it.
    const uint64_t end = std::min<uint64_t>(uint64_t(Le32(data + 4)) + 8, size);
    uint64_t pos = 20 + uint64_t(chunks->fmtSize);
    // Stops unless a whole chunk header (id and size) lies before the end.
    while (pos + 8 <= end) {
        const uint32_t chunkSize = Le32(data + pos + 4);
        if (std::memcmp(data + pos, id, 4) == 0) {
            chunks->dataOffset = static_cast<uint32_t>(pos + 8);
            // A body longer than the block is cut: size 1000 at pos 36 in a 500-byte block gives
            // 456.
            chunks->dataSize = static_cast<uint32_t>(std::min<uint64_t>(chunkSize, size - (pos + 8)));
            return true;
        }
        // Odd-sized bodies carry one pad byte; the 64-bit sum cannot wrap.
        pos += 8 + uint64_t(chunkSize) + (chunkSize & 1);
    }
    return false;
}

// --- plain PCM -----------------------------------------------------------------------------------

bool CPlainWavFileReader::Open()
{
    WaveChunks chunks;
    // Fewer than 16 fmt bytes cannot hold the PCM fields.
    if (!IsOpen() || !WalkWaveChunks(*loader, &chunks) || chunks.fmtSize < 16) return false;
    format = WaveFormat{};
    loader->Seek(20, 0);
    if (loader->Read(&format, sizeof(format)) < 16 || format.formatTag != 1 || !FormatUsable(format)) return false;
    dataOffset = chunks.dataOffset;
    // Whole frames only: a torn last frame would be read as part of the next one.
    dataSize = chunks.dataSize - chunks.dataSize % format.blockAlign;
    remaining = dataSize;
    loader->Seek(static_cast<int>(dataOffset), 0);
    return true;
}

bool CPlainWavFileReader::Read(void* buffer, unsigned size, unsigned* read)
{
    if (read) *read = 0;
    if (!IsOpen()) return false;
    // `remaining` stops reads at the data end, so chunks after it are never played as samples.
    const unsigned n = loader->Read(buffer, std::min(size, remaining));
    remaining -= n;
    if (read) *read = n;
    return true;
}

bool CPlainWavFileReader::Seek(unsigned frame)
{
    if (!IsOpen() || !format.blockAlign) return false;
    // In 64 bits so the product cannot wrap; seeking to the frame just past the end is allowed and
    // leaves `remaining` at 0.
    const uint64_t offset = uint64_t(frame) * format.blockAlign;
    if (offset > dataSize) return false;
    if (loader->Seek(static_cast<int>(dataOffset + offset), 0) == 0xFFFFFFFFu) return false;
    remaining = static_cast<uint32_t>(dataSize - offset);
    return true;
}

unsigned CPlainWavFileReader::Tell()
{
    return format.blockAlign ? (dataSize - remaining) / format.blockAlign : 0;
}

// --- compressed WAV ------------------------------------------------------------------------------

CAcmWavFileReader::CAcmWavFileReader() = default;
CAcmWavFileReader::~CAcmWavFileReader() = default;

void CAcmWavFileReader::Close()
{
    // The decoder goes before `clean_`, the bytes it reads.
    decoder_.reset();
    clean_.clear();
    CWaveReader::Close();
}

bool CAcmWavFileReader::Open()
{
    WaveChunks chunks;
    if (!IsOpen() || !WalkWaveChunks(*loader, &chunks) || chunks.fmtSize < 16) return false;
    sourceFormat = WaveFormat{};
    loader->Seek(20, 0);
    // Reads only what the fmt chunk holds, up to 18 bytes; the rest stays zero from the reset
    // above.
    loader->Read(&sourceFormat, static_cast<unsigned>(std::min<uint32_t>(chunks.fmtSize, sizeof(sourceFormat))));
    // Tag 1 is left to the plain reader.
    if (sourceFormat.formatTag == 1 || !FormatUsable(sourceFormat)) return false;
    dataOffset = chunks.dataOffset;
    dataSize = chunks.dataSize;

    // The decoder gets a copy holding only the chunks it needs (fmt, fact, data), rebuilt with
    // sizes that fit: libsndfile's parser can spin forever on damaged metadata chunks.
    const uint8_t* file = loader->Data();
    // Appends a chunk as id, little-endian size, body and a pad byte for odd sizes.
    auto chunk = [this](const char* id, const uint8_t* body, uint32_t size) {
        clean_.insert(clean_.end(), id, id + 4);
        for (int i = 0; i < 4; ++i) clean_.push_back(uint8_t(size >> (8 * i)));
        clean_.insert(clean_.end(), body, body + size);
        if (size & 1) clean_.push_back(0);
    };
    clean_.clear();
    // The RIFF size is a placeholder, patched once every chunk is in.
    clean_.insert(clean_.end(), {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    const uint32_t fmtSize = uint32_t(std::min<uint64_t>(chunks.fmtSize, loader->Size() - 20u));
    chunk("fmt ", file + 20, fmtSize);
    WaveChunks fact;
    if (FindWaveChunk(*loader, "fact", &fact)) chunk("fact", file + fact.dataOffset, fact.dataSize);
    chunk("data", file + dataOffset, dataSize);
    // The RIFF size excludes the 8-byte "RIFF" and size header.
    const uint32_t riffSize = uint32_t(clean_.size() - 8);
    for (int i = 0; i < 4; ++i) clean_[4 + i] = uint8_t(riffSize >> (8 * i));
    decoder_ = platform::CreateCompressedWave();
    if (!decoder_->Open(clean_.data(), clean_.size())) {
        decoder_.reset();
        return false;
    }
    const unsigned channels = decoder_->Channels();
    if (channels == 0 || channels > 8) return false;
    format = WaveFormat{};
    format.formatTag = 1;
    format.channels = static_cast<uint16_t>(channels);
    format.samplesPerSec = decoder_->SampleRate();
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<uint16_t>(channels * 2);
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    // The decoder's frame count, limited to what the PCM size (32 bits) can express.
    frames = static_cast<uint32_t>(std::min<uint64_t>(decoder_->Frames(), 0xFFFFFFFFu / format.blockAlign));
    decoded = 0;
    eof = false;
    return true;
}

bool CAcmWavFileReader::Read(void* buffer, unsigned size, unsigned* read)
{
    if (read) *read = 0;
    if (!IsOpen() || !decoder_) return false;
    // Counts whole frames only; a partial frame at the end of `size` is left unwritten.
    const unsigned wanted = size / format.blockAlign;
    size_t got = 0;
    while (got < wanted) {
        // The decoder counts in frames, so the write position advances by `channels` samples per
        // frame.
        const size_t n = decoder_->Read(static_cast<int16_t*>(buffer) + got * format.channels, wanted - got);
        if (n == 0) break;
        got += n;
    }
    const unsigned bytes = static_cast<unsigned>(got * format.blockAlign);
    decoded += bytes;
    // A short decode marks the end of the data.
    if (got < wanted) eof = true;
    if (read) *read = bytes;
    return true;
}

bool CAcmWavFileReader::Seek(unsigned frame)
{
    if (!IsOpen() || !decoder_ || frame > frames) return false;
    if (!decoder_->Seek(frame)) return false;
    // Keeps Tell in step with the new position.
    decoded = uint64_t(frame) * format.blockAlign;
    eof = false;
    return true;
}

unsigned CAcmWavFileReader::Tell()
{
    return format.blockAlign ? static_cast<unsigned>(decoded / format.blockAlign) : 0;
}

// --- selection -----------------------------------------------------------------------------------

std::unique_ptr<CWaveReader> OpenWaveReader(const void* data, unsigned size)
{
    if (!data || size == 0) return nullptr;
    // Owned by the reader once SetLoader runs; until then it is deleted here on every failure
    // path.
    auto* loader = new CMemoryLoader(data, size);
    uint8_t head[20] = {};
    std::unique_ptr<CWaveReader> reader;
    const unsigned got = loader->Read(head, sizeof(head));
    // The two bytes after offset 20 are the start of the fmt body, the format tag.
    if (got == 20 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0 &&
        std::memcmp(head + 12, "fmt ", 4) == 0) {
        uint8_t tag[2] = {};
        if (loader->Read(tag, 2) == 2) {
            // Tag 1 read little-endian.
            if (tag[0] == 1 && tag[1] == 0)
                reader = std::make_unique<CPlainWavFileReader>();
            else
                reader = std::make_unique<CAcmWavFileReader>();
        }
    } else if (got >= 4 && std::memcmp(head, "OggS", 4) == 0) {
        reader = std::make_unique<COggFileReader>();
    }
    if (!reader) {
        delete loader;
        return nullptr;
    }
    // Rewinds so Open parses from the start of the data.
    loader->Seek(0, 0);
    reader->SetLoader(loader);
    // On failure the reader, and with it the loader, is destroyed as the pointer goes out of
    // scope.
    if (!reader->Open()) return nullptr;
    return reader;
}

}  // namespace orb
