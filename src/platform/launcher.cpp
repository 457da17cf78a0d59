// Launcher through posix_spawnp.
#include "platform/launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace orb::platform {

pid_t Launch(const char* file)
{
    if (!file) return -1;
    // argv wants writable strings, so the program name lives in a char array.
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(file), nullptr};
    pid_t child = -1;
    // posix_spawnp looks the program up on PATH; any nonzero return becomes -1.
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return -1;
    return child;
}

void ReapInBackground(pid_t child)
{
    std::thread([child] {
        int status = 0;
        // Waits again only when a signal interrupts; any other failure or a reaped child ends the
        // thread.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace orb::platform
