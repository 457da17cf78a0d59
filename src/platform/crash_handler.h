// Crash handling: catches fatal signals on an alternate stack and offers the pieces a crash report
// needs (report writer, folders, files, process end). Everything here is meant to run inside a
// signal handler, after the process has already failed.
#pragma once

#include <cstdint>

namespace orb::platform {

/// What the fatal signal says about the fault.
struct CrashInfo {
    int signal = 0;
    int code = 0;                   ///< si_code
    const void* address = nullptr;  ///< faulting address (si_addr)
    const void* pc = nullptr;       ///< instruction pointer at the fault, when known
    const void* sp = nullptr;       ///< stack pointer at the fault, when known
};

using CrashCallback = void (*)(const CrashInfo& info);

/// Installs `callback` for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an alternate stack. The
/// callback must not return; if it does, the process ends with the default action.
void InstallCrashHandler(CrashCallback callback);

/// Writes the crash report to `fd`: signal, code, address, registers, backtrace and memory map.
bool WriteCrashReport(int fd, const CrashInfo& info);

/// Creates a folder; false when it could not be created (also when it exists).
bool MakeFolder(const char* path);

/// Creates (or empties) a file for writing; -1 on failure.
int CreateFileForWriting(const char* path);
void CloseFile(int fd);

/// Copies a file; fails when the target exists.
bool CopyFileNoOverwrite(const char* from, const char* to);

/// Current time in seconds since 1970.
std::int64_t CurrentTimeSeconds();

/// Ends the process at once with `exitCode`.
[[noreturn]] void TerminateProcess(int exitCode);

}  // namespace orb::platform
