// System information from uname, /proc/cpuinfo, sysinfo and localtime_r. In a browser (the web build)
// the memory is the program's heap: its limit and what of it is not yet taken.
#include "platform/system_info.h"

#include <sys/utsname.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#else
#include <sys/sysinfo.h>
#endif

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace orb::platform {

LocalTime GetLocalTime()
{
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar numbering, and
    // January comes out as 1.
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

OsVersion ParseKernelRelease(const char* release)
{
    OsVersion version;
    long* parts[] = {&version.major, &version.minor, &version.patch};
    // A null release is read as empty text, which yields the default version.
    const char* p = release ? release : "";
    // Reads up to three dot-separated numbers. The first non-digit or missing dot ends the loop
    // and leaves the remaining fields at their defaults, so "3.7-rc2" gives major 3, minor 7 and
    // leaves patch untouched.
    for (long* part : parts) {
        if (*p < '0' || *p > '9') break;
        char* end = nullptr;
        *part = std::strtol(p, &end, 10);
        p = end;
        if (*p != '.') break;
        ++p;
    }
    return version;
}

OsVersion GetOsVersion()
{
    utsname names{};
    // A failed uname gives the default version.
    if (uname(&names) != 0) return {};
    return ParseKernelRelease(names.release);
}

std::string ParseProcessorName(const std::string& cpuinfo)
{
    static constexpr std::size_t kMaxName = 79;  // as read into an 80-byte buffer
    std::istringstream lines(cpuinfo);
    std::string line;
    while (std::getline(lines, line)) {
        // Only lines that begin with "model name" count, and the first of them with a colon
        // decides the result. A blank value after that colon gives an empty name instead of trying
        // a later line.
        if (line.compare(0, 10, "model name") != 0) continue;
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::size_t start = line.find_first_not_of(" \t", colon + 1);
        if (start == std::string::npos) return {};
        // Leading blanks are skipped but trailing ones are kept, and a longer name is cut to 79
        // characters.
        return line.substr(start, kMaxName);
    }
    return {};
}

std::string GetProcessorName()
{
    std::ifstream in("/proc/cpuinfo");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseProcessorName(text.str());
}

MemoryStatus GetMemoryStatus()
{
#ifdef __EMSCRIPTEN__
    MemoryStatus status;
    status.totalBytes = emscripten_get_heap_max();
    // The room the heap can still grow into is its maximum minus its current size.
    status.availableBytes = status.totalBytes - emscripten_get_heap_size();
#else
    struct sysinfo info {};
    // A failed sysinfo yields a default status.
    if (sysinfo(&info) != 0) return {};
    MemoryStatus status;
    // totalram counts units of mem_unit bytes, and widening before the multiply keeps the product
    // from overflowing a 32-bit long: 1000 units of 4096 bytes give 4,096,000.
    status.totalBytes = static_cast<unsigned long long>(info.totalram) * info.mem_unit;
    status.availableBytes = static_cast<unsigned long long>(info.freeram + info.bufferram) * info.mem_unit;
#endif
    return status;
}

}  // namespace orb::platform
