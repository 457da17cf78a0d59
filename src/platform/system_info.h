// System information for the start-up report: local time, operating-system version, processor name
// and physical memory.
#pragma once

#include <string>

namespace orb::platform {

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct OsVersion {
    long major = 0, minor = 0, patch = 0;
};

struct MemoryStatus {
    unsigned long long totalBytes = 0;
    unsigned long long availableBytes = 0;
};

LocalTime GetLocalTime();

/// Version of the running Linux kernel (uname release "6.1.0-13-amd64" gives 6, 1, 0).
OsVersion GetOsVersion();

/// Parses the leading "major.minor.patch" of a kernel release; missing parts are 0.
OsVersion ParseKernelRelease(const char* release);

/// Processor name ("model name" of the first processor), at most 79 characters; empty when unknown.
std::string GetProcessorName();

/// Processor name from the text of a cpuinfo file; empty when it names none.
std::string ParseProcessorName(const std::string& cpuinfo);

MemoryStatus GetMemoryStatus();

}  // namespace orb::platform
