// Launcher: opens a file, folder or address with the desktop's default application (xdg-open). The
// name is passed as one argument to a program found on PATH; no shell ever sees it.
#pragma once

#include <sys/types.h>

namespace orb::platform {

/// Starts "xdg-open <file>"; the child's id, or -1 when it could not be started.
pid_t Launch(const char* file);

/// Waits for `child` on a detached thread so that it leaves no zombie; when no thread can be started
/// the child stays unreaped instead (nothing is thrown).
void ReapInBackground(pid_t child);

}  // namespace orb::platform
