// OpenGL 3.3 core entry points, loaded once from the current context through SDL_GL_GetProcAddress.
// Every GL call of the engine goes through these pointers; ORB_GL_CHECK reports GL errors in debug
// builds and compiles to nothing in release builds. The web build runs the same code on WebGL 2
// (OpenGL ES 3.0): the few choices that differ are made here.
#pragma once

#include <GL/glcorearb.h>

#include <cstdint>

namespace orb::gpu {

// ---- Desktop GL and WebGL 2 ----
// The first line of every engine shader: GLSL 3.30, or GLSL ES 3.00 with full float precision.
#ifdef __EMSCRIPTEN__
#define ORB_GLSL_HEADER "#version 300 es\nprecision highp float;\nprecision highp int;\n"
#else
#define ORB_GLSL_HEADER "#version 330 core\n"
#endif

// Colours lie in memory as B, G, R, A bytes. Desktop GL takes and gives them in that order (GL_BGRA);
// WebGL moves only R, G, B, A, so on the web every texture and framebuffer holds colours in memory
// order (blue in the red slot) and the present pass swaps red and blue back for the screen.
#ifdef __EMSCRIPTEN__
constexpr GLenum kPixelOrder = GL_RGBA;
constexpr GLint kVertexColorSize = 4;
#define ORB_GLSL_SCREEN_CHANNELS "bgr"  // what the present pass shows of the back buffer
#else
constexpr GLenum kPixelOrder = GL_BGRA;
constexpr GLint kVertexColorSize = GL_BGRA;
#define ORB_GLSL_SCREEN_CHANNELS "rgb"
#endif

// Every entry point the engine uses, listed once: X(type of pointer, name).
#define ORB_GL_FUNCTIONS(X)                                                                \
    X(PFNGLGETERRORPROC, glGetError)                                                       \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                                 \
    X(PFNGLGETSTRINGPROC, glGetString)                                                     \
    X(PFNGLGETSTRINGIPROC, glGetStringi)                                                   \
    X(PFNGLENABLEPROC, glEnable)                                                           \
    X(PFNGLDISABLEPROC, glDisable)                                                         \
    X(PFNGLISENABLEDPROC, glIsEnabled)                                                     \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                                     \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                     \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                                     \
    X(PFNGLCOLORMASKPROC, glColorMask)                                                     \
    X(PFNGLVIEWPORTPROC, glViewport)                                                       \
    X(PFNGLSCISSORPROC, glScissor)                                                         \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                                   \
    X(PFNGLCLEARPROC, glClear)                                                             \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                 \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                                   \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                                   \
    X(PFNGLFINISHPROC, glFinish)                                                           \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                                 \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                           \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                 \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                             \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                   \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                             \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, glCompressedTexImage2D)                               \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                             \
    X(PFNGLCOPYTEXSUBIMAGE2DPROC, glCopyTexSubImage2D)                                     \
    X(PFNGLGENSAMPLERSPROC, glGenSamplers)                                                 \
    X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers)                                           \
    X(PFNGLBINDSAMPLERPROC, glBindSampler)                                                 \
    X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri)                                     \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                         \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC, glGetFramebufferAttachmentParameteriv) \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                   \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                         \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                               \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                         \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                           \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                         \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                       \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                 \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                       \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                                 \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                   \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                             \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                   \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                   \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                             \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                         \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                   \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                         \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                         \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)                       \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                 \
    X(PFNGLVERTEXATTRIBIPOINTERPROC, glVertexAttribIPointer)                               \
    X(PFNGLFENCESYNCPROC, glFenceSync)                                                     \
    X(PFNGLCLIENTWAITSYNCPROC, glClientWaitSync)                                           \
    X(PFNGLDELETESYNCPROC, glDeleteSync)                                                   \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                   \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                               \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                               \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                               \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                             \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                 \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                       \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                               \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                             \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                               \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                                   \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                 \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                               \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                     \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                             \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                   \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                   \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                     \
    X(PFNGLUNIFORM1FVPROC, glUniform1fv)                                                   \
    X(PFNGLUNIFORM2FVPROC, glUniform2fv)                                                   \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                                   \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                                   \
    X(PFNGLUNIFORM1IVPROC, glUniform1iv)                                                   \
    X(PFNGLUNIFORM2IVPROC, glUniform2iv)                                                   \
    X(PFNGLUNIFORM3IVPROC, glUniform3iv)                                                   \
    X(PFNGLUNIFORM4IVPROC, glUniform4iv)                                                   \
    X(PFNGLUNIFORMMATRIX2FVPROC, glUniformMatrix2fv)                                       \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv)                                       \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)

// Desktop entry points WebGL 2 lacks. The web build loads none of them: glClearDepth and glDrawBuffer
// get stand-ins made of WebGL's own calls, and the callers of the others take their web paths
// (DrawQuadIndices, DownloadPixels, WriteStream; WebGL maps no buffers, so no ring is mapped).
#define ORB_GL_DESKTOP_FUNCTIONS(X)              \
    X(PFNGLCLEARDEPTHPROC, glClearDepth)         \
    X(PFNGLDRAWBUFFERPROC, glDrawBuffer)         \
    X(PFNGLGETTEXIMAGEPROC, glGetTexImage)       \
    X(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange) \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)       \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, glDrawElementsBaseVertex)

// Entry points newer than 3.3 (buffer storage 4.4, debug output 4.3): null where the driver lacks
// them, so their callers check first.
#define ORB_GL_OPTIONAL_FUNCTIONS(X)                         \
    X(PFNGLBUFFERSTORAGEPROC, glBufferStorage)               \
    X(PFNGLDEBUGMESSAGECALLBACKPROC, glDebugMessageCallback) \
    X(PFNGLDEBUGMESSAGECONTROLPROC, glDebugMessageControl)

/// The loaded entry points; valid while the context they were loaded from lives.
struct GlApi {
#define ORB_GL_DECLARE(type, name) type name = nullptr;
    ORB_GL_FUNCTIONS(ORB_GL_DECLARE)
    ORB_GL_DESKTOP_FUNCTIONS(ORB_GL_DECLARE)
    ORB_GL_OPTIONAL_FUNCTIONS(ORB_GL_DECLARE)
#undef ORB_GL_DECLARE

    /// Loads every entry point from the current context; false when a required one is missing.
    bool Load();
};

/// The process's GL entry points (one GL context family per process).
GlApi& Gl();

/// glClearColor for a colour 0xAARRGGBB, in the framebuffers' byte order (kPixelOrder).
void SetClearColor(uint32_t argb);

// ---- Error reports (observers: gpu_device.h) ----
/// Turns on the driver's debug output for errors in the current context, so every failing call is
/// reported as it happens. False where the driver lacks it: then only ORB_GL_CHECK sees errors, in
/// debug builds.
bool EnableGlErrorReports();
/// Reports a pending GL error with the call site (debug builds only).
void CheckGlError(const char* call, const char* file, int line);

}  // namespace orb::gpu

#ifdef NDEBUG
#define ORB_GL_CHECK(call) (call)
#else
#define ORB_GL_CHECK(call)                                   \
    do {                                                     \
        call;                                                \
        ::orb::gpu::CheckGlError(#call, __FILE__, __LINE__); \
    } while (0)
#endif
