// System_GetProgramFolder: the running program's folder, read once from the platform's files service.
#include <orbanix/system.h>

#include <string>

#include "core/export_guard.h"
#include "platform/plain_file.h"

namespace orb {

ORB_API const char* System_GetProgramFolder()
{
    const char* folder = GuardExport("System_GetProgramFolder", []() -> const char* {
        static const std::string found = platform::GetProgramFolder();  // the program cannot move while it runs
        return found.c_str();
    });
    return folder ? folder : "";
}

}  // namespace orb
