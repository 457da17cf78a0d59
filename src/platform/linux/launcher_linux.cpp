// Launcher through posix_spawnp.
#include "platform/launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace orb::platform {

pid_t Launch(const char* file)
{
    if (!file) return -1;
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(file), nullptr};
    pid_t child = -1;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return -1;
    return child;
}

void ReapInBackground(pid_t child)
{
    auto reap = [child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    };
    try {
        std::thread(reap).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the child stays unreaped until this process ends, which beats an
        // exception out of the library.
    }
}

}  // namespace orb::platform
