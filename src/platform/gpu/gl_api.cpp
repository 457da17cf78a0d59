// Loading of the GL entry points listed in gl_api.h and the debug error check.
#include "platform/gpu/gl_api.h"

#include <SDL.h>

#include <cstdio>

namespace orb::gpu {

// Fills the process-wide GlApi that Gl() returns by asking SDL for each entry point the
// ORB_GL_FUNCTIONS list names, and prints GL errors for CheckGlError. Load keeps going past a
// missing entry, so one run names every missing one, and it returns false if any was missing.
bool GlApi::Load()
{
    bool complete = true;
#define ORB_GL_LOAD(type, name)                                                 \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                \
    if (!name) {                                                                \
        std::fprintf(stderr, "orbanix: GL entry point %s is missing\n", #name); \
        complete = false;                                                       \
    }
    ORB_GL_FUNCTIONS(ORB_GL_LOAD)
#undef ORB_GL_LOAD
    return complete;
}

GlApi& Gl()
{
    static GlApi api;
    return api;
}

void CheckGlError(const char* call, const char* file, int line)
{
    GLenum error = Gl().glGetError();
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "orbanix: GL error 0x%04X in %s (%s:%d)\n", error, call, file, line);
    }
}

}  // namespace orb::gpu
