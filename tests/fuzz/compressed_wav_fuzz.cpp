// Fuzz target: compressed WAV files (any format tag but PCM, decoded by libsndfile). Inputs are
// forced to a non-PCM tag so the fuzzer spends its time in the compressed path.
#include <cstring>
#include <vector>

#include "wave_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    if (copy.size() >= 22 && copy[20] == 1 && copy[21] == 0) copy[20] = 2;
    orb::fuzz::DecodeAll(copy.data(), copy.size());
    return 0;
}
