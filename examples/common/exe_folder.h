// Where a sample's files are: the samples ship their pictures and packs beside the executable (the
// build copies them there), the way a game installs its data beside its program. Linux only.
#ifndef ORBANIX_EXAMPLES_EXE_FOLDER_H
#define ORBANIX_EXAMPLES_EXE_FOLDER_H

#include <unistd.h>

#include <string>

// The folder of the running program with a trailing '/', or "" (the working folder) when unknown.
inline std::string ExeFolder()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) return "";
    const std::string exe(path, size_t(length));
    return exe.substr(0, exe.rfind('/') + 1);
}

#endif
