// Where a sound or a music is loaded from (see audio_bytes.h).
#include "audio/audio_bytes.h"

#include "filesystem/resource_file.h"

#include <cstdlib>
#include <cstring>

namespace orb {

namespace {

// The free routine handed to the load step for the copy, paired with the std::malloc in
// LoadFromMemoryOrResource.
void FreeCopy(void* data)
{
    std::free(data);
}

}  // namespace

bool LoadFromMemoryOrResource(const char* name, unsigned long size, const AudioLoadStep& load)
{
    if (!name) return false;
    if (size != 0) {
        // The load step takes an unsigned size, so a block larger than 0xFFFFFFFF bytes fails here
        // instead of being truncated.
        void* copy = size <= 0xFFFFFFFFul ? std::malloc(size) : nullptr;
        if (!copy) return false;
        std::memcpy(copy, name, size);
        return load(copy, static_cast<unsigned>(size), &FreeCopy);
    }
    CResourceFile file(name);
    // The size is read before Release hands the buffer over.
    const auto fileSize = static_cast<unsigned>(file.Size());
    void* data = file.Release();
    return data && load(data, fileSize, &CResourceFile::Free);
}

}  // namespace orb
