// The Resource_ exports: thin entry points over the process-wide CFileSystem.
#include <orbanix/resource.h>

#include "core/export_guard.h"
#include "filesystem/file_system.h"

namespace orb {

// Bytes returned here are released with Resource_Free, as CResourceFile does in its destructor;
// the length is written through `size`.
void* Resource_Load(const char* name, unsigned long* size)
{
    // Each export passes its own name to GuardExport and captures its arguments by reference in a
    // lambda that forwards to the process-wide CFileSystem.
    return GuardExport("Resource_Load", [&]() -> void* { return CFileSystem::Instance().Load(name, size); });
}

unsigned long Resource_LoadTo(const char* name, void* buffer)
{
    return GuardExport("Resource_LoadTo",
                       [&]() -> unsigned long { return CFileSystem::Instance().LoadTo(name, buffer); });
}

void Resource_Free(void* data)
{
    // Calls the static CFileSystem::Free without going through Instance, pairing with memory that
    // Resource_Load returned.
    GuardExport("Resource_Free", [&] { CFileSystem::Free(data); });
}

unsigned long Resource_GetSize(const char* name)
{
    // CResourceFile frees any pointer it holds, null included, through Resource_Free.
    return GuardExport("Resource_GetSize", [&]() -> unsigned long { return CFileSystem::Instance().GetSize(name); });
}

bool Resource_IsExist(const char* name)
{
    return GuardExport("Resource_IsExist", [&]() -> bool { return CFileSystem::Instance().IsExist(name); });
}

bool Resource_AttachPack(const char* pack, const char* password)
{
    return GuardExport("Resource_AttachPack",
                       [&]() -> bool { return CFileSystem::Instance().AttachPack(pack, password); });
}

void Resource_RemovePack(const char* pack)
{
    GuardExport("Resource_RemovePack", [&] { CFileSystem::Instance().RemovePack(pack); });
}

void Resource_AddPath(const char* path)
{
    GuardExport("Resource_AddPath", [&] { CFileSystem::Instance().AddPath(path); });
}

}  // namespace orb
