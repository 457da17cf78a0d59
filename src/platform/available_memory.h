// Physical memory the process can still take before the system starts reclaiming from it: what the
// resource manager's memory-pressure pass asks once per frame. The reading is cached process-wide and
// refreshed at most every 500 ms of the platform clock; tests replace the source.
#pragma once

#include <cstdint>
#include <string>

namespace orb::platform {

/// A source of the bytes of memory available to this process.
class IAvailableMemory {
public:
    virtual ~IAvailableMemory() = default;
    virtual std::uint64_t AvailableBytes() = 0;
};

/// The last sample of the current source, taken anew when 500 ms have passed since the previous one.
std::uint64_t AvailableMemoryBytes();

/// Installs `source` (not owned) in place of the system's; null restores it. The next
/// AvailableMemoryBytes samples the new source at once.
void SetAvailableMemory(IAvailableMemory* source);

/// "MemAvailable" of a /proc/meminfo text in bytes (the page cache the kernel can drop counts as
/// available); kernels without it give MemFree + Buffers + Cached. UINT64_MAX when the text names none.
std::uint64_t ParseMemAvailable(const std::string& meminfo);

/// Headroom below a cgroup limit: limit - usage (0 when usage is above it). UINT64_MAX when
/// `limitText` is "max" or unreadable (no limit set).
std::uint64_t CgroupHeadroom(const std::string& limitText, const std::string& usageText);

}  // namespace orb::platform
