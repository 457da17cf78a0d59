// Log writer, System_Log and FormatString. Unsynchronised: meant for the engine thread.
#include "core/log.h"

#include <orbanix/log.h>

#include <cstdarg>
#include <cstring>

#include "core/export_guard.h"
#include "platform/message_box.h"
#include "platform/text_encoding.h"

namespace orb {

CLog& CLog::Instance()
{
    static CLog log;
    return log;
}

void CLog::Open()
{
    // Opening again closes the previous file; "w" starts the new one empty.
    if (file_) std::fclose(file_);  // a new initiation starts a new file
    // An empty path leaves no file, yet the log counts as opened: lines are formatted and then
    // dropped.
    file_ = path_[0] ? std::fopen(path_, "w") : nullptr;
    opened_ = true;
}

void CLog::Close()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
    opened_ = false;
}

void CLog::SetPath(const char* path)
{
    if (!path) return;
    // Paths longer than 511 characters are cut.
    std::strncpy(path_, path, sizeof(path_) - 1);
    path_[sizeof(path_) - 1] = '\0';
}

void CLog::WriteLine(const char* prefix)
{
    if (!file_) return;
    std::fprintf(file_, "%s%s\n", prefix, text_);
    // Flushed per line so the text is on disk if the process dies next.
    std::fflush(file_);
}

void CLog::WriteFormatted(const char* prefix, const char* fmt, va_list args)
{
    // Lines longer than 4095 characters are cut.
    std::vsnprintf(text_, sizeof(text_), fmt, args);
    WriteLine(prefix);
}

void CLog::WriteV(const char* fmt, va_list args)
{
    // Game lines ignore the verbose switch; only Open matters.
    if (opened_) WriteFormatted("", fmt, args);
}

void CLog::Report(Kind kind, int index, ...)
{
    // Before Open, or for a verbose line with verbose off, nothing is formatted and no box
    // appears.
    if (!opened_ || (kind == Kind::Verbose && !verbose_)) return;
    va_list args;
    va_start(args, index);
    // The format is a row of the table: its conversions match the row's argument types (table test).
    WriteFormatted(kind == Kind::Error ? "Error:" : "", DiagFormat(static_cast<DiagIndex>(index)), args);
    va_end(args);
    // The box shows the line without its "Error:" prefix.
    if (kind == Kind::Error) platform::ShowMessageBox(text_, DiagText(diag::ErrorCaption));
}

const char* FormatString(const char* fmt, ...)
{
    // One shared buffer: calls from two threads, or nested calls, overwrite each other.
    static char buffer[2048];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof(buffer), fmt, args);
    va_end(args);
    return buffer;
}

ORB_API void System_Log(const char* fmt, ...)
{
    if (!fmt) return;
    va_list args;
    va_start(args, fmt);
    // va_end runs after the guard, which never lets an exception escape, so the list is always
    // ended.
    GuardExport("System_Log", [&] { CLog::Instance().WriteV(fmt, args); });
    va_end(args);
}

ORB_API void System_SetMessageBoxHandler(void (*handler)(const char* text, const char* caption))
{
    GuardExport("System_SetMessageBoxHandler", [&] { platform::SetMessageBoxHandler(handler); });
}

ORB_API void System_SetDebugOutputHandler(void (*handler)(const char* line))
{
    GuardExport("System_SetDebugOutputHandler", [&] { platform::SetDebugOutputHandler(handler); });
}

}  // namespace orb
