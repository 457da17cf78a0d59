// Start-up report: the lines System_Initiate writes right after opening the log (engine version,
// notices, creation time, operating system, processor, memory).
#pragma once

namespace orb {

/// Writes the report as plain log lines; `version` is the interface version (37 prints 3.7).
void WriteStartupReport(int version);

}  // namespace orb
