// Fuzz target: Ogg Vorbis files through vorbisfile's memory callbacks.
#include "wave_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || data[0] != 'O' || data[1] != 'g' || data[2] != 'g' || data[3] != 'S') return 0;
    orb::fuzz::DecodeAll(data, size);
    return 0;
}
