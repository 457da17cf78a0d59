// Shared body of the wave reader fuzz targets: open the data with the reader chosen by its first
// bytes, decode everything in odd-sized pieces, seek around and decode again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/wave_reader.h"

namespace orb::fuzz {

inline void DecodeAll(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return;
    auto reader = OpenWaveReader(data, static_cast<unsigned>(size));
    if (!reader) return;
    std::vector<uint8_t> pcm(4099);
    unsigned total = 0;
    for (int i = 0; i < 4096; ++i) {  // a bounded number of pieces: a header may claim any length
        unsigned got = 0;
        if (!reader->Read(pcm.data(), unsigned(pcm.size()), &got) || got == 0) break;
        total += got;
    }
    reader->IsEOF();
    reader->Tell();
    const unsigned length = reader->GetLength();
    reader->GetSize();
    reader->IsLong();
    for (unsigned frame : {0u, length / 2, length, length + 1}) {
        if (!reader->Seek(frame)) continue;
        unsigned got = 0;
        reader->Read(pcm.data(), 1001, &got);
    }
    reader->Close();
    (void)total;
}

}  // namespace orb::fuzz
