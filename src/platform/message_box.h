// Message boxes. Every box the engine shows goes through one replaceable handler so that games and
// tests can redirect them; the default shows an SDL message box, or writes to standard error when
// no display is available. The handler receives text and caption in the API's encoding (GBK, or UTF-8
// under ORB_UTF8).
#pragma once

namespace orb::platform {

using MessageBoxHandler = void (*)(const char* text, const char* caption);

/// Installs `handler`; null restores the default.
void SetMessageBoxHandler(MessageBoxHandler handler);

/// Headless runs: the default handler writes to standard error even when a display is open, since
/// nobody is there to close a box. A handler the game installed is still used.
void SetMessageBoxesHeadless(bool headless);

/// Shows an information/error box with an OK button through the current handler; text and caption are
/// in the API's encoding (the diagnostics table hands its rows out that way).
void ShowMessageBox(const char* text, const char* caption);

/// Receives trace lines meant for a debugger, one whole line per call (no line end).
using DebugOutputHandler = void (*)(const char* line);

/// Installs `handler`; null restores the default, which discards every line.
void SetDebugOutputHandler(DebugOutputHandler handler);

namespace detail {
inline DebugOutputHandler& DebugOutputSlot()
{
    static DebugOutputHandler handler = nullptr;
    return handler;
}
}  // namespace detail

/// The installed handler, or null when trace lines are discarded: callers test it before formatting
/// (inline: hot paths pay one load).
inline DebugOutputHandler CurrentDebugOutput()
{
    return detail::DebugOutputSlot();
}

}  // namespace orb::platform
