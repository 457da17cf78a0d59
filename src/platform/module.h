// Optional modules: parts of the platform layer built as their own shared objects (FFmpeg's movie
// decoder) so that a program pays for loading their libraries only when it first uses them.
#pragma once

namespace orb::platform {

/// The address of `symbol` in the module file `fileName` (e.g. "liborbanix-ffmpeg.so"), loaded on
/// first use and kept for the life of the process; null when the module or the symbol is missing.
/// Looked for beside the object that holds the engine, then in the build tree's folder.
void* FindModuleSymbol(const char* fileName, const char* symbol);

}  // namespace orb::platform
