// Crash handler on POSIX signals. The report is plain text: the signal and its code, the fault
// address, instruction and stack pointers, a backtrace with symbol names (the library is linked
// with -rdynamic) and /proc/self/maps so addresses can be resolved later. In a browser (the web
// build) a fault is no signal but a trap the browser reports on its console: no handler is installed,
// and a report has no backtrace.
#include "platform/crash_handler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <execinfo.h>
#include <ucontext.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace orb::platform {
namespace {

CrashCallback gCallback = nullptr;
#ifndef __EMSCRIPTEN__
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kAltStackSize = 64 * 1024;
constexpr int kMaxFrames = 64;
alignas(16) char gAltStack[kAltStackSize];
#endif

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void Handler(int signal, siginfo_t* info, void* context)
{
    CrashInfo crash;
    crash.signal = signal;
    crash.code = info ? info->si_code : 0;
    crash.address = info ? info->si_addr : nullptr;
#if defined(__x86_64__)
    if (auto* uc = static_cast<ucontext_t*>(context)) {
        crash.pc = reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]);
        crash.sp = reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RSP]);
    }
#elif defined(__aarch64__)
    if (auto* uc = static_cast<ucontext_t*>(context)) {
        crash.pc = reinterpret_cast<const void*>(uc->uc_mcontext.pc);
        crash.sp = reinterpret_cast<const void*>(uc->uc_mcontext.sp);
    }
#else
    (void)context;
#endif
    if (gCallback) gCallback(crash);
    // The callback ends the process; if it returned, the default action (restored by
    // SA_RESETHAND) ends it when the signal is raised again.
    raise(signal);
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool WriteText(int fd, const char* text)
{
    return WriteAll(fd, text, std::strlen(text));
}

bool CopyFd(int from, int to)
{
    char buffer[4096];
    for (;;) {
        ssize_t got = read(from, buffer, sizeof(buffer));
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!WriteAll(to, buffer, static_cast<std::size_t>(got))) return false;
    }
}

}  // namespace

void InstallCrashHandler(CrashCallback callback)
{
    gCallback = callback;
#ifdef __EMSCRIPTEN__
    (void)Handler;
#else
    // One backtrace now loads the unwinder, which must not happen for the first time inside a
    // signal handler.
    void* frames[1];
    backtrace(frames, 1);

    stack_t stack{};
    stack.ss_sp = gAltStack;
    stack.ss_size = sizeof(gAltStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = Handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
#endif
}

bool WriteCrashReport(int fd, const CrashInfo& info)
{
    char line[256];
    std::snprintf(line, sizeof(line), "Orbanix crash report\nsignal: %d (%s)\ncode: %d\naddress: %p\npc: %p\nsp: %p\n",
                  info.signal, SignalName(info.signal), info.code, info.address, info.pc, info.sp);
#ifndef __EMSCRIPTEN__
    if (!WriteText(fd, line) || !WriteText(fd, "\nbacktrace:\n")) return false;
    void* frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, count, fd);
#else
    if (!WriteText(fd, line)) return false;
#endif
    if (!WriteText(fd, "\nmaps:\n")) return false;
    int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        CopyFd(maps, fd);
        close(maps);
    }
    return fsync(fd) == 0 || errno == EINVAL;
}

bool MakeFolder(const char* path)
{
    return mkdir(path, 0755) == 0;
}

int CreateFileForWriting(const char* path)
{
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

void CloseFile(int fd)
{
    if (fd >= 0) close(fd);
}

bool CopyFileNoOverwrite(const char* from, const char* to)
{
    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = out >= 0 && CopyFd(in, out);
    close(in);
    if (out >= 0) close(out);
    return ok;
}

std::int64_t CurrentTimeSeconds()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

void TerminateProcess(int exitCode)
{
    _exit(exitCode);
}

}  // namespace orb::platform
