// Start-up report lines, in their fixed order.
#include "engine/startup_report.h"

#include <string>

#include "core/log.h"
#include "platform/system_info.h"

namespace orb {

void WriteStartupReport(int version)
{
    CLog& log = CLog::Instance();
    log.Write("Orbanix Game Engine %.1f", version / 10.0);
    log.Write("版权声明: Copyright (C) Orbanix developers. All rights reserved.");
    log.Write("主页地址: https://orbanix.org");
    log.Write("电子邮箱: dev@orbanix.org");

    platform::LocalTime now = platform::GetLocalTime();
    log.Write("创建时间: %d-%d-%d %d:%d:%d", now.year, now.month, now.day, now.hour, now.minute, now.second);

    // The system line names the running Linux kernel in the same number format.
    platform::OsVersion os = platform::GetOsVersion();
    log.Write("操作系统: Linux %ld.%ld.%ld", os.major, os.minor, os.patch);

    std::string cpu = platform::GetProcessorName();
    if (!cpu.empty()) log.Write("CPU信息: %s", cpu.c_str());

    platform::MemoryStatus memory = platform::GetMemoryStatus();
    constexpr unsigned long long kMiB = 1048576ull;
    log.Write("物理内存: %dM, 剩余:%dM\n", static_cast<int>(memory.totalBytes / kMiB + 1),
              static_cast<int>(memory.availableBytes / kMiB + 1));
}

}  // namespace orb
