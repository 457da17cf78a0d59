// Crash dump writer: when the process faults, writes a report into dump/<seconds>/minidump.dmp,
// copies the log beside it, tells the application, and ends the process with exit code 0.
#pragma once

namespace orb {

/// Called with the dump folder after a dump was written (the application framework's hook).
using MiniDumpCallback = void (*)(const char* folder);

/// Installs the crash writer as the process's last-chance handler for fatal faults.
void InstallCrashWriter(MiniDumpCallback onDump = nullptr);

}  // namespace orb
