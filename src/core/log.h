// The engine's log: one text file in the API's encoding (GBK, or UTF-8 under ORB_UTF8), one line per
// report, flushed at once so it survives a crash. Three kinds of report: plain (Write), verbose
// (WriteVerbose, switched off by ORB_DEBUG_LOG) and error (Error: written with an "Error:" prefix and
// shown in a message box). Silent until Open(). The engine's lines are rows of the diagnostics table,
// in the language and encoding it is set to; only the game's own lines (System_Log) come as free formats.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "core/diagnostics.h"

namespace orb {

class CLog {
public:
    static CLog& Instance();

    /// Opens the log file as a new, empty file; the log counts as opened even when that fails.
    void Open();
    /// Closes the file and makes the log silent again, as before the first Open().
    void Close();

    /// One line of each kind, a row of the diagnostics table with its arguments.
    /// @{
    template <typename... Args>
    void Write(DiagId<Args...> id, DiagArg<Args>... args)
    {
        Report(Kind::Plain, static_cast<int>(id.index), args...);
    }
    template <typename... Args>
    void WriteVerbose(DiagId<Args...> id, DiagArg<Args>... args)
    {
        Report(Kind::Verbose, static_cast<int>(id.index), args...);
    }
    template <typename... Args>
    void Error(DiagId<Args...> id, DiagArg<Args>... args)
    {
        Report(Kind::Error, static_cast<int>(id.index), args...);
    }
    /// @}

    /// Write of a game's format (in the API's encoding, not converted) with the arguments as a va_list.
    void WriteV(const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));

    void SetPath(const char* path);
    const char* GetPath() const { return path_; }
    void SetVerbose(bool verbose) { verbose_ = verbose; }
    bool GetVerbose() const { return verbose_; }

private:
    enum class Kind { Plain, Verbose, Error };

    CLog() = default;
    /// Formats the row `index` in the current language and reports it as a line of `kind`.
    void Report(Kind kind, int index, ...);
    void WriteLine(const char* prefix);
    /// Formats into the line buffer and writes it with `prefix`; `fmt` is in the API's encoding.
    void WriteFormatted(const char* prefix, const char* fmt, va_list args) __attribute__((format(printf, 3, 0)));

    bool opened_ = false;
    char path_[512] = "orbanix.log";
    bool verbose_ = true;
    char text_[4096] = {};
    std::FILE* file_ = nullptr;
};

/// Formats into one shared 2048-byte buffer (at most 2047 characters) and returns it; the result is
/// valid until the next call.
const char* FormatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace orb
