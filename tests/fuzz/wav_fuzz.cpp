// Fuzz target: plain PCM WAV files (the bounds-checked chunk walk and the PCM reader).
#include "wave_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orb::fuzz::DecodeAll(data, size);
    return 0;
}
