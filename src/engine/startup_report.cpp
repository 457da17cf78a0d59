// Start-up report lines, in their fixed order.
#include "engine/startup_report.h"

#include <string>

#include "core/log.h"
#include "platform/system_info.h"

namespace orb {

void WriteStartupReport(int version)
{
    CLog& log = CLog::Instance();
    log.Write(diag::StartupEngine, version / 10.0);
    log.Write(diag::StartupCopyright);
    log.Write(diag::StartupHomepage);
    log.Write(diag::StartupEmail);

    platform::LocalTime now = platform::GetLocalTime();
    log.Write(diag::StartupTime, now.year, now.month, now.day, now.hour, now.minute, now.second);

    // The system line names the running Linux kernel in the same number format.
    platform::OsVersion os = platform::GetOsVersion();
    log.Write(diag::StartupSystem, os.major, os.minor, os.patch);

    std::string cpu = platform::GetProcessorName();
    if (!cpu.empty()) log.Write(diag::StartupCpu, cpu.c_str());

    platform::MemoryStatus memory = platform::GetMemoryStatus();
    constexpr unsigned long long kMiB = 1048576ull;
    log.Write(diag::StartupMemory, static_cast<int>(memory.totalBytes / kMiB + 1),
              static_cast<int>(memory.availableBytes / kMiB + 1));
}

}  // namespace orb
