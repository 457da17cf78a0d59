// Available memory on Linux: MemAvailable of /proc/meminfo (free memory alone leaves out the
// reclaimable page cache and reads low on every busy machine), bounded by the headroom below the
// memory limit of this process's cgroup and of each of its ancestors (v2), or of the v1 memory cgroup.
#include "platform/available_memory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/clock.h"

namespace orb::platform {
namespace {

constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint32_t kSampleIntervalMs = 500;

std::string ReadSmallFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ParseUnsigned(const std::string& text, std::uint64_t* value)
{
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    if (*begin < '0' || *begin > '9') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long parsed = std::strtoull(begin, &end, 10);
    if (errno != 0) return false;
    *value = parsed;
    return true;
}

/// Smallest headroom over the cgroup v2 hierarchy from this process's group up to the mount root.
std::uint64_t CgroupV2Headroom(const std::string& selfCgroup)
{
    // A v2 line reads "0::/path".
    std::istringstream lines(selfCgroup);
    std::string line, path;
    bool found = false;
    while (std::getline(lines, line)) {
        if (line.rfind("0::", 0) == 0) {
            path = line.substr(3);
            found = true;
            break;
        }
    }
    if (!found) return kUnknown;
    std::uint64_t headroom = kUnknown;
    for (;;) {
        std::string dir = "/sys/fs/cgroup" + (path == "/" ? std::string() : path);
        std::string limit = ReadSmallFile(dir + "/memory.max");
        if (!limit.empty())
            headroom = std::min(headroom, CgroupHeadroom(limit, ReadSmallFile(dir + "/memory.current")));
        if (path.empty() || path == "/") break;
        std::string::size_type slash = path.find_last_of('/');
        path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
    }
    return headroom;
}

std::uint64_t CgroupV1Headroom()
{
    return CgroupHeadroom(ReadSmallFile("/sys/fs/cgroup/memory/memory.limit_in_bytes"),
                          ReadSmallFile("/sys/fs/cgroup/memory/memory.usage_in_bytes"));
}

class CAvailableMemoryLinux final : public IAvailableMemory {
public:
    std::uint64_t AvailableBytes() override
    {
        std::uint64_t available = ParseMemAvailable(ReadSmallFile("/proc/meminfo"));
        std::uint64_t headroom = std::min(CgroupV2Headroom(ReadSmallFile("/proc/self/cgroup")), CgroupV1Headroom());
        available = std::min(available, headroom);
        return available;  // kUnknown when nothing could be read: never counts as pressure
    }
};

struct Sampler {
    IAvailableMemory* source = nullptr;
    bool sampled = false;
    std::uint32_t sampledAtMs = 0;
    std::uint64_t bytes = kUnknown;
};

IAvailableMemory& SystemSource()
{
    static CAvailableMemoryLinux system;
    return system;
}

Sampler& TheSampler()
{
    static Sampler sampler{&SystemSource()};
    return sampler;
}

}  // namespace

std::uint64_t ParseMemAvailable(const std::string& meminfo)
{
    std::uint64_t memAvailable = 0, memFree = 0, buffers = 0, cached = 0;
    bool hasAvailable = false, hasFree = false;
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line)) {
        std::string::size_type colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string key = line.substr(0, colon);
        std::uint64_t kib = 0;
        if (!ParseUnsigned(line.substr(colon + 1), &kib)) continue;
        if (key == "MemAvailable") {
            memAvailable = kib;
            hasAvailable = true;
        } else if (key == "MemFree") {
            memFree = kib;
            hasFree = true;
        } else if (key == "Buffers") {
            buffers = kib;
        } else if (key == "Cached") {
            cached = kib;
        }
    }
    if (hasAvailable) return memAvailable * 1024u;
    if (hasFree) return (memFree + buffers + cached) * 1024u;
    return kUnknown;
}

std::uint64_t CgroupHeadroom(const std::string& limitText, const std::string& usageText)
{
    std::uint64_t limit = 0, usage = 0;
    if (!ParseUnsigned(limitText, &limit)) return kUnknown;  // "max": no limit
    // v1 reports "no limit" as a huge page-rounded number; anything beyond 2^62 is that.
    if (limit >= (std::uint64_t(1) << 62)) return kUnknown;
    if (!ParseUnsigned(usageText, &usage)) return kUnknown;
    return usage >= limit ? 0 : limit - usage;
}

std::uint64_t AvailableMemoryBytes()
{
    Sampler& sampler = TheSampler();
    const std::uint32_t now = TickCountMs();
    // Unsigned difference: correct across the 32-bit millisecond wrap.
    if (!sampler.sampled || now - sampler.sampledAtMs >= kSampleIntervalMs) {
        sampler.bytes = sampler.source->AvailableBytes();
        sampler.sampledAtMs = now;
        sampler.sampled = true;
    }
    return sampler.bytes;
}

void SetAvailableMemory(IAvailableMemory* source)
{
    Sampler& sampler = TheSampler();
    sampler.source = source ? source : &SystemSource();
    sampler.sampled = false;
}

}  // namespace orb::platform
