// The Resource_ exports: thin entry points over the process-wide CFileSystem.
#include <orbanix/resource.h>

#include "resource/file_system.h"

namespace orb {

// Each export looks up the process-wide CFileSystem through Instance() on every call and returns
// its result unchanged.
void* Resource_Load(const char* name, unsigned long* size) { return CFileSystem::Instance().Load(name, size); }

unsigned long Resource_LoadTo(const char* name, void* buffer) { return CFileSystem::Instance().LoadTo(name, buffer); }

// Buffers from Resource_Load come back here; Free is static, so this call does not go through
// Instance().
void Resource_Free(void* data) { CFileSystem::Free(data); }

unsigned long Resource_GetSize(const char* name) { return CFileSystem::Instance().GetSize(name); }

bool Resource_IsExist(const char* name) { return CFileSystem::Instance().IsExist(name); }

bool Resource_AttachPack(const char* pack, const char* password)
{
    return CFileSystem::Instance().AttachPack(pack, password);
}

void Resource_RemovePack(const char* pack) { CFileSystem::Instance().RemovePack(pack); }

void Resource_AddPath(const char* path) { CFileSystem::Instance().AddPath(path); }

}  // namespace orb
