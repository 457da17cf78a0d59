// Little-endian field access for the workbook reader: the compound file and BIFF records store
// every number little-endian, at offsets with no alignment guarantee.
#pragma once

#include <cstdint>
#include <cstring>

namespace tabulyx {

inline uint16_t LoadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t LoadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t LoadU64(const uint8_t* p)
{
    return LoadU32(p) | (static_cast<uint64_t>(LoadU32(p + 4)) << 32);
}

inline double LoadF64(const uint8_t* p)
{
    uint64_t bits = LoadU64(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace tabulyx
