/// @file
/// Resource file system: every file the engine reads by name is looked up in attached ZIP packs and
/// search folders, with the operating system's files as fallback, and handed back whole. Silent: no
/// log lines; failures are null, 0 or false. Names are GBK (UTF-8 under ORB_UTF8); '\' and '/' both separate folders.
#ifndef ORBANIX_RESOURCE_H
#define ORBANIX_RESOURCE_H

#include <orbanix/export.h>

namespace orb {

/// Loads the whole resource `name` into a new buffer of size + 1 bytes whose last byte is 0.
/// Lookup order: the bare name, then each search path + name; for each candidate every pack in
/// attach order, then the plain file. Empty files count as absent. `size` (optional) receives the
/// content size, 0 when nothing was found. Release the result with Resource_Free only.
ORB_API void* Resource_Load(const char* name, unsigned long* size = nullptr);

/// Same lookup; copies the content (no terminating 0) into `buffer`, which must hold at least
/// Resource_GetSize(name) bytes. Returns the number of bytes copied, 0 when nothing was found.
ORB_API unsigned long Resource_LoadTo(const char* name, void* buffer);

/// Releases a buffer from Resource_Load; null is ignored.
ORB_API void Resource_Free(void* data);

/// Same lookup; the size in bytes Resource_Load would return, 0 when nothing was found.
ORB_API unsigned long Resource_GetSize(const char* name);

/// Same lookup, but a source only has to hold the name (an empty file or member counts; a pack
/// member is not opened, so no password is needed).
ORB_API bool Resource_IsExist(const char* name);

/// Opens the ZIP file `pack` (a plain file; search paths do not apply) and appends it to the pack
/// list. With a password every member is read as encrypted with it. False when it cannot be opened.
ORB_API bool Resource_AttachPack(const char* pack, const char* password = nullptr);

/// Closes the first pack attached under exactly the name `pack`; null closes every pack.
ORB_API void Resource_RemovePack(const char* pack = nullptr);

/// Appends a search folder; `/` is appended unless `path` already ends in `/` or `\`.
ORB_API void Resource_AddPath(const char* path);

}  // namespace orb

/// @file
/// Ownership: buffers from Resource_Load belong to the caller until Resource_Free; packs stay open
/// until removed or the process ends. Calls must not overlap (one thread at a time). Sketch:
/// @code
///     orb::Resource_AttachPack("data.pak", "secret");
///     orb::Resource_AddPath("data");
///     unsigned long size = 0;
///     char* text = static_cast<char*>(orb::Resource_Load("ui\\main.xml", &size));
///     if (text) { /* parse text[0..size) */ orb::Resource_Free(text); }
/// @endcode

#endif
