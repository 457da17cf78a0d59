// Crash dump steps: dump folder, report file, log copy, application hook, process end. Failures are
// reported by message box only, and the process always ends with exit code 0.
#include "core/crash_dump.h"

#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "platform/crash_handler.h"
#include "platform/message_box.h"

namespace orb {
namespace {

constexpr const char* kCaption = "Orbanix Game Engine";
MiniDumpCallback gOnDump = nullptr;

void ShowCrashBox(const char* reason)
{
    char text[256];
    FormatDiag(text, sizeof(text), diag::CrashBox, reason);
    platform::ShowMessageBox(text, kCaption);
}

// The log's file name without its folders: the copy goes straight into the dump folder whatever
// folder the log lives in.
const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void WriteDump(const platform::CrashInfo& info)
{
    platform::MakeFolder("dump");
    char folder[260];
    std::snprintf(folder, sizeof(folder), "dump/%ld",
                  static_cast<long>(static_cast<std::int32_t>(platform::CurrentTimeSeconds())));
    if (!platform::MakeFolder(folder)) {
        ShowCrashBox(DiagText(diag::CrashDumpFolderFailed));
        platform::TerminateProcess(0);
    }
    char file[300];
    std::snprintf(file, sizeof(file), "%s/minidump.dmp", folder);
    int fd = platform::CreateFileForWriting(file);
    if (fd < 0) {
        ShowCrashBox(DiagText(diag::CrashDumpFileFailed));
        platform::TerminateProcess(0);
    }
    if (platform::WriteCrashReport(fd, info)) {
        const char* logPath = CLog::Instance().GetPath();
        char copy[800];
        std::snprintf(copy, sizeof(copy), "%s/%s", folder, BaseName(logPath));
        platform::CopyFileNoOverwrite(logPath, copy);
        if (gOnDump) gOnDump(folder);
    } else {
        ShowCrashBox(DiagText(diag::CrashDumpWriteFailed));
    }
    platform::CloseFile(fd);
    platform::TerminateProcess(0);
}

}  // namespace

void InstallCrashWriter(MiniDumpCallback onDump)
{
    gOnDump = onDump;
    platform::InstallCrashHandler(WriteDump);
}

}  // namespace orb
