/// @file
/// Log exports: plain lines written to the engine's log file (GBK text, or UTF-8 under ORB_UTF8;
/// one line per call).
#ifndef ORBANIX_LOG_H
#define ORBANIX_LOG_H

#include <orbanix/export.h>

namespace orb {

/// Formats like printf and writes the result as one plain log line; a percent sign produced by the
/// formatting is written unchanged. Nothing is written before System_Initiate has opened the log.
ORB_API void System_Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// Replaces the handler that shows message boxes (error reports, version mismatch, crash notices).
/// Null restores the default, which shows an SDL message box, or writes to standard error when no
/// display is available. Text and caption are GBK, or UTF-8 under ORB_UTF8.
ORB_API void System_SetMessageBoxHandler(void (*handler)(const char* text, const char* caption));

/// Installs a handler for the engine's trace lines (the resource manager's reference counting and
/// collection), the debugger output of other systems. Each call receives one whole line (GBK, or UTF-8 under ORB_UTF8)
/// without its line end. Null (the default) discards them, and then no line is even formatted.
ORB_API void System_SetDebugOutputHandler(void (*handler)(const char* line));

}  // namespace orb

/// @file
/// State: one log file for the process, written from the engine thread; the engine owns it, and the
/// handler stays installed until replaced. Sketch:
/// @code
///     orb::System_SetMessageBoxHandler([](const char* text, const char*) { std::fputs(text, stderr); });
///     orb::System_Log("level %d loaded in %.1f s", level, seconds);
/// @endcode

#endif
