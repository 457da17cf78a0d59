// Loading of the GL entry points listed in gl_api.h, and GL error reports: the driver's debug output
// where it has one, the explicit check of debug builds otherwise.
#include "platform/gl/gl_api.h"
#include "platform/gpu_device.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace orb::gpu {

#ifdef __EMSCRIPTEN__
namespace {

// WebGL 2's forms of two desktop calls.
PFNGLCLEARDEPTHFPROC gClearDepthf = nullptr;
PFNGLDRAWBUFFERSPROC gDrawBuffers = nullptr;

// Replaces desktop glClearDepth: WebGL has only the float form, so the depth is narrowed.
void APIENTRY ClearDepthOnWebGl(GLdouble depth)
{
    gClearDepthf(GLfloat(depth));
}

// Replaces desktop glDrawBuffer as a glDrawBuffers call with a one-element list.
void APIENTRY DrawBufferOnWebGl(GLenum buffer)
{
    gDrawBuffers(1, &buffer);
}

}  // namespace
#endif

// A missing required entry point is logged and makes the result false, but loading goes on, so
// every missing name is printed in one run. Optional entry points are not checked and stay null
// where absent.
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
#ifdef __EMSCRIPTEN__
    PFNGLCLEARDEPTHFPROC glClearDepthf = nullptr;
    PFNGLDRAWBUFFERSPROC glDrawBuffers = nullptr;
    ORB_GL_LOAD(PFNGLCLEARDEPTHFPROC, glClearDepthf)
    ORB_GL_LOAD(PFNGLDRAWBUFFERSPROC, glDrawBuffers)
    gClearDepthf = glClearDepthf;
    gDrawBuffers = glDrawBuffers;
    glClearDepth = ClearDepthOnWebGl;
    glDrawBuffer = DrawBufferOnWebGl;
#else
    ORB_GL_DESKTOP_FUNCTIONS(ORB_GL_LOAD)
#endif
#undef ORB_GL_LOAD
#define ORB_GL_LOAD_OPTIONAL(type, name) name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));
    ORB_GL_OPTIONAL_FUNCTIONS(ORB_GL_LOAD_OPTIONAL)
#undef ORB_GL_LOAD_OPTIONAL
    return complete;
}

// Every pointer is null until Load runs with a context current.
GlApi& Gl()
{
    static GlApi api;
    return api;
}

// For example, 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255. With RGBA order the red
// value goes to the blue slot, which matches the memory order the present pass swaps back.
void SetClearColor(uint32_t argb)
{
    const float red = float((argb >> 16) & 0xFF) / 255.0f, green = float((argb >> 8) & 0xFF) / 255.0f,
                blue = float(argb & 0xFF) / 255.0f, alpha = float(argb >> 24) / 255.0f;
    if (kPixelOrder == GL_RGBA) {
        Gl().glClearColor(blue, green, red, alpha);
    } else {
        Gl().glClearColor(red, green, blue, alpha);
    }
}

// ---- Error reports ----
namespace {

// Up to four observers; a null slot is free.
std::array<GlErrorObserver, 4>& Observers()
{
    static std::array<GlErrorObserver, 4> observers{};
    return observers;
}

// Every registered observer is called; stderr is used only when none is registered.
void Report(const char* message)
{
    bool observed = false;
    for (GlErrorObserver observer : Observers()) {
        if (observer) {
            observer(message);
            observed = true;
        }
    }
    if (!observed) std::fprintf(stderr, "orbanix: GL error: %s\n", message);
}

void APIENTRY OnDebugMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message, const void*)
{
    if (type == GL_DEBUG_TYPE_ERROR) Report(message ? message : "");
}

}  // namespace

// Null and already registered observers are ignored; once all four slots are taken, a new one is
// dropped.
void AddGlErrorObserver(GlErrorObserver observer)
{
    auto& observers = Observers();
    if (!observer || std::find(observers.begin(), observers.end(), observer) != observers.end()) return;
    auto free = std::find(observers.begin(), observers.end(), nullptr);
    if (free != observers.end()) *free = observer;
}

bool EnableGlErrorReports()
{
    // Core since GL 4.3 and KHR_debug; a 3.3 context may lack them.
    GlApi& gl = Gl();
    if (!gl.glDebugMessageCallback || !gl.glDebugMessageControl || !gl.glEnable) return false;
    gl.glGetError();  // a version query may have left GL_INVALID_ENUM behind on old drivers
    gl.glEnable(GL_DEBUG_OUTPUT);
    gl.glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);  // reports arrive inside the failing call
    // All messages are first turned off, then errors alone are turned back on, so the callback
    // only hears errors.
    gl.glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    gl.glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    gl.glDebugMessageCallback(OnDebugMessage, nullptr);
    // The final check tells whether setting up debug output raised an error itself.
    return gl.glGetError() == GL_NO_ERROR;
}

void CheckGlError(const char* call, const char* file, int line)
{
    GLenum error = Gl().glGetError();
    if (error != GL_NO_ERROR) {
        char message[512];
        // snprintf cuts the message to fit the 512-byte buffer.
        std::snprintf(message, sizeof message, "0x%04X in %s (%s:%d)", error, call, file, line);
        Report(message);
    }
}

}  // namespace orb::gpu
