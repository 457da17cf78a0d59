// Fuzz target: Ogg Vorbis files through vorbisfile's memory callbacks. Each page's checksum is
// recomputed before decoding: the Ogg layer drops a page whose checksum fails, so without the
// repair nearly every mutation would end there instead of reaching the Vorbis headers and packets.
// Seeds: corpus/ogg/, made by make_ogg_seeds.sh.
#include <array>
#include <cstring>
#include <vector>

#include "wave_fuzz_common.h"

namespace {

constexpr size_t kPageHeader = 27;  // "OggS" ... segment count; the lacing values follow
constexpr size_t kChecksumAt = 22;

// The Ogg checksum: CRC-32 with polynomial 0x04C11DB7, most significant bit first, no inversion.
uint32_t OggChecksum(const uint8_t* data, size_t size)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

// Writes the right checksum into every whole page; bytes between pages and a cut-off last page stay
// as they are (the demuxer resynchronises on the next capture pattern, as it does on real damage).
void RepairChecksums(std::vector<uint8_t>& file)
{
    size_t at = 0;
    while (at + kPageHeader <= file.size()) {
        if (std::memcmp(&file[at], "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t segments = file[at + kPageHeader - 1];
        size_t length = kPageHeader + segments;
        if (at + length > file.size()) return;
        for (size_t i = 0; i < segments; ++i) length += file[at + kPageHeader + i];
        if (at + length > file.size()) return;
        std::memset(&file[at + kChecksumAt], 0, 4);
        const uint32_t crc = OggChecksum(&file[at], length);
        for (int i = 0; i < 4; ++i) file[at + kChecksumAt + i] = uint8_t(crc >> (8 * i));
        at += length;
    }
}

}  // namespace

// vorbisfile 1.3.7 itself loses memory when the headers of a later stream of a chained file fail to
// parse: the headers of the streams before it that it had read (a plain ov_fopen and ov_clear of such
// a file leak the same). Its allocations are made in libvorbis and libvorbisfile, and the leak
// reports cannot unwind past those libraries, so both are named.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libvorbisfile.so\nleak:libvorbis.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || data[0] != 'O' || data[1] != 'g' || data[2] != 'g' || data[3] != 'S') return 0;
    std::vector<uint8_t> file(data, data + size);
    RepairChecksums(file);
    orb::fuzz::DecodeAll(file.data(), file.size());
    return 0;
}
