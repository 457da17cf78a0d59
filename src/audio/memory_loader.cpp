/*
 * Read and seek over the attached block. Read copies whatever remains up to the request. Seek
 * works out the target in 64 bits and rejects any target outside 0..size, leaving the position
 * unchanged.
 */
#include "audio/memory_loader.h"

#include <cstring>

namespace orb {

unsigned CMemoryLoader::Read(void* buffer, unsigned n)
{
    if (!data_ || !buffer || pos_ >= size_) return 0;
    // Example: with pos 90, size 100 and n 32, only 10 bytes are copied.
    const uint32_t count = n < size_ - pos_ ? n : size_ - pos_;
    std::memcpy(buffer, data_ + pos_, count);
    pos_ += count;
    return count;
}

uint32_t CMemoryLoader::Seek(int offset, int origin)
{
    if (!data_) return 0xFFFFFFFFu;
    int64_t target;  // 64-bit: a relative seek never wraps
    switch (origin) {
    case 0: target = offset; break;
    case 1: target = int64_t(pos_) + offset; break;
    case 2:
        if (offset > 0) return 0xFFFFFFFFu;
        target = int64_t(size_) + offset;
        break;
    default: return 0xFFFFFFFFu;
    }
    if (target < 0 || target > int64_t(size_)) return 0xFFFFFFFFu;
    pos_ = static_cast<uint32_t>(target);
    return pos_;
}

}  // namespace orb
