// Ogg Vorbis reader: vorbisfile decodes straight from the memory block through four callbacks over
// the reader's loader. Only seekable streams are accepted (the length must be known), and only when
// the decoder of every chained stream can be set up.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "audio/wave_reader.h"

namespace orb {

struct COggFileReader::Vorbis {
    OggVorbis_File file{};
    bool open = false;
};

namespace {

size_t OggRead(void* out, size_t size, size_t count, void* source)
{
    auto* reader = static_cast<COggFileReader*>(source);
    if (!reader->loader || size == 0) return 0;
    const uint64_t want = uint64_t(size) * count;
    const unsigned n = reader->loader->Read(out, want > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned>(want));
    return n;  // bytes, as the reader's contract with vorbisfile has it (vorbisfile reads with size 1)
}

int OggSeek(void* source, ogg_int64_t offset, int origin)
{
    auto* reader = static_cast<COggFileReader*>(source);
    if (!reader->loader) return -1;
    // Offsets beyond 32 bits can never land inside the block.
    if (offset > 0xFFFFFFFFll || offset < -0xFFFFFFFFll) return -1;
    if (offset > 0x7FFFFFFF || offset < -0x7FFFFFFF - 1) return -1;
    return reader->loader->Seek(static_cast<int>(offset), origin) == 0xFFFFFFFFu ? -1 : 0;
}

int OggClose(void* source)
{
    auto* reader = static_cast<COggFileReader*>(source);
    if (reader->loader) reader->loader->Clear();
    return 0;
}

long OggTell(void* source)
{
    auto* reader = static_cast<COggFileReader*>(source);
    return reader->loader ? static_cast<long>(reader->loader->Pos()) : 0;
}

// Sets up, and clears again, a decoder for each stream of the file. A setup header whose codebooks the
// decoder cannot build leaves them half built in the stream's info; vorbisfile reports the failure
// at first, but a later seek into that stream decodes with the half-built books and divides by zero.
bool EveryStreamDecodable(OggVorbis_File* file)
{
    for (long link = 0; link < ov_streams(file); ++link) {
        vorbis_info* info = ov_info(file, static_cast<int>(link));
        vorbis_dsp_state dsp{};
        if (!info || vorbis_synthesis_init(&dsp, info) != 0) return false;
        vorbis_dsp_clear(&dsp);
    }
    return true;
}

}  // namespace

COggFileReader::COggFileReader() : vorbis_(new Vorbis) {}

COggFileReader::~COggFileReader()
{
    if (vorbis_->open) ov_clear(&vorbis_->file);
}

void COggFileReader::Close()
{
    if (vorbis_->open) ov_clear(&vorbis_->file);  // its close callback empties the loader
    vorbis_->open = false;
    CWaveReader::Close();
}

bool COggFileReader::Open()
{
    if (!IsOpen()) return false;
    if (vorbis_->open) ov_clear(&vorbis_->file);
    vorbis_->open = false;
    const ov_callbacks callbacks = {&OggRead, &OggSeek, &OggClose, &OggTell};
    if (ov_open_callbacks(this, &vorbis_->file, nullptr, 0, callbacks) != 0) return false;
    vorbis_->open = true;
    if (!ov_seekable(&vorbis_->file) || !EveryStreamDecodable(&vorbis_->file)) {
        Close();
        return false;
    }
    const vorbis_info* info = ov_info(&vorbis_->file, -1);
    const ogg_int64_t total = ov_pcm_total(&vorbis_->file, -1);
    if (!info || info->channels <= 0 || info->channels > 8 || info->rate <= 0) return false;
    const unsigned blockAlign = static_cast<unsigned>(info->channels) * 2;
    // A negative length, or one whose PCM would not fit in 32 bits, is a broken stream.
    if (total < 0 || uint64_t(total) * blockAlign > 0xFFFFFFFFu) return false;
    format = WaveFormat{};
    format.formatTag = 1;
    format.channels = static_cast<uint16_t>(info->channels);
    format.samplesPerSec = static_cast<uint32_t>(info->rate);
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<uint16_t>(blockAlign);
    format.avgBytesPerSec = format.samplesPerSec * blockAlign;
    frames = static_cast<uint32_t>(total);
    eof = false;
    return true;
}

bool COggFileReader::Read(void* buffer, unsigned size, unsigned* read)
{
    if (read) *read = 0;
    if (!vorbis_->open || !IsOpen()) return false;
    unsigned done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < size) {
        int section = 0;
        const int wanted = static_cast<int>(std::min<unsigned>(size - done, 1u << 20));
        const long n = ov_read(&vorbis_->file, out + done, wanted, 0, 2, 1, &section);
        if (n < 1) {
            eof = true;
            break;
        }
        done += static_cast<unsigned>(n);
    }
    if (read) *read = done;
    return true;
}

bool COggFileReader::Seek(unsigned frame)
{
    if (!vorbis_->open) return false;
    if (ov_pcm_seek(&vorbis_->file, frame) != 0) return false;
    eof = false;
    return true;
}

unsigned COggFileReader::Tell()
{
    if (!vorbis_->open) return 0;
    const ogg_int64_t at = ov_pcm_tell(&vorbis_->file);
    return at < 0 ? 0 : static_cast<unsigned>(at);
}

}  // namespace orb
