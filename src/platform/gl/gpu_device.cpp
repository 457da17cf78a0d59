// OpenGL 3.3 core implementation of the GPU device (see gpu_device.h): adapter and display, device
// lifetime and present, targets and transforms, the state cache, drawing through the streamed
// vertex ring. Textures, read-backs and the state hand-over are in gpu_textures.cpp.
// Sections: shaders and constants, adapter and display, lifetime, targets and transforms, states,
// drawing, statistics.
#include "platform/gpu_device.h"

#include "platform/gl/gpu_device_impl.h"
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace orb::gpu {

// ---- Shaders and constants ----
namespace {

constexpr int kIndexCount = kQuadsPerDraw * 6;
constexpr int kTextureUnits = 16;  // the samplers s0 … s15 of a pixel shader

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uMatrix;
out vec4 vColor;
out vec2 vUv;
void main() {
    gl_Position = uMatrix * vec4(aPos, 1.0);
    vColor = aColor;
    vUv = aUv;
}
)";

// Stage 0: colour = texture x diffuse (or texture + diffuse), alpha = texture x diffuse; the alpha
// test drops pixels whose 8-bit alpha is below 1.
const char* const kFragmentShader = R"(#version 330 core
uniform sampler2D uTex;
uniform int uColorAdd;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    vec3 rgb = uColorAdd != 0 ? min(t.rgb + vColor.rgb, vec3(1.0)) : t.rgb * vColor.rgb;
    float a = t.a * vColor.a;
    if (a < 0.5 / 255.0) discard;
    fragColor = vec4(rgb, a);
}
)";

// Present: one triangle covering the window samples the back buffer (top row first) upside down into
// the window. A draw rather than a framebuffer blit, so that it is skipped like every other pixel
// work when rasterisation is discarded.
const char* const kPresentVertexShader = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
    vUv = vec2((corner.x + 1.0) * 0.5, 1.0 - (corner.y + 1.0) * 0.5);
}
)";

const char* const kPresentFragmentShader = R"(#version 330 core
uniform sampler2D uTex;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uTex, vUv).rgb, 1.0);
}
)";

void Identity(float m[16])
{
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// Row-vector product: out = a . b.
void Multiply(const float a[16], const float b[16], float out[16])
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[r * 4 + k] * b[k * 4 + c];
            }
            out[r * 4 + c] = sum;
        }
    }
}

GLuint CompileShader(GLenum kind, const char* source, std::string* errors)
{
    GlApi& gl = Gl();
    GLuint shader = gl.glCreateShader(kind);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (errors) {
            *errors += log;
        } else {
            std::fprintf(stderr, "orbanix: shader compile failed: %s\n", log);
        }
        gl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string* errors = nullptr)
{
    GlApi& gl = Gl();
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, errors);
    GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, fragmentSource, errors) : 0;
    if (!vs || !fs) {
        gl.glDeleteShader(vs);
        gl.glDeleteShader(fs);
        return 0;
    }
    GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, fs);
    gl.glBindAttribLocation(program, 0, "aPos");
    gl.glBindAttribLocation(program, 1, "aColor");
    gl.glBindAttribLocation(program, 2, "aUv");
    gl.glLinkProgram(program);
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint ok = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (errors) {
            char log[1024] = {};
            gl.glGetProgramInfoLog(program, sizeof log, nullptr, log);
            *errors += log;
        }
        gl.glDeleteProgram(program);
        return 0;
    }
    return program;
}

void SetCoreProfileAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

bool HasExtension(const char* wanted)
{
    GlApi& gl = Gl();
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* name = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, i));
        if (name && std::strcmp(name, wanted) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Each created device gets a new number; GL names of textures made by an earlier device are never
// touched again (they may name other objects of a newer context).
static unsigned gDeviceGeneration = 0;

CGpuDevice::CGpuDevice() : impl_(std::make_unique<Impl>()) {}
CGpuDevice::~CGpuDevice()
{
    Destroy();
}

// ---- Adapter and display ----
bool CGpuDevice::ProbeAdapter(AdapterCaps* caps)
{
    if (!platform::StartVideo()) {
        return false;
    }
    SetCoreProfileAttributes();
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) {
        return false;
    }
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_CreateContext(probe);
    bool ok = context && Gl().Load();
    if (ok) {
        GlApi& gl = Gl();
        const char* renderer = reinterpret_cast<const char*>(gl.glGetString(GL_RENDERER));
        caps->description = renderer ? renderer : "OpenGL";
        GLint size = 0;
        gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        caps->maxTextureWidth = caps->maxTextureHeight = size;
        // GLSL 3.30 fragment programs do all that the 2.0 pixel shader model with unlimited texture
        // instructions and arbitrary swizzles does.
        caps->pixelShaderMajor = 2;
        caps->pixelShaderMinor = 0;
        caps->ps20Caps = 0x11;
        caps->hasS3tc = HasExtension("GL_EXT_texture_compression_s3tc");
    }
    if (context) {
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    if (previousContext) {
        SDL_GL_MakeCurrent(previousWindow, previousContext);
    }
    return ok;
}

static DisplayFormat FromSdlFormat(Uint32 format)
{
    switch (format) {
    case SDL_PIXELFORMAT_ARGB8888: return DisplayFormat::A8R8G8B8;
    case SDL_PIXELFORMAT_RGB888: return DisplayFormat::X8R8G8B8;
    case SDL_PIXELFORMAT_ARGB1555: return DisplayFormat::A1R5G5B5;
    case SDL_PIXELFORMAT_RGB555: return DisplayFormat::X1R5G5B5;
    case SDL_PIXELFORMAT_RGB565: return DisplayFormat::R5G6B5;
    default: return SDL_BITSPERPIXEL(format) >= 24 ? DisplayFormat::X8R8G8B8 : DisplayFormat::Unknown;
    }
}

bool CGpuDevice::GetDesktopMode(DisplayMode* mode)
{
    SDL_DisplayMode sdlMode;
    if (SDL_GetDesktopDisplayMode(0, &sdlMode) != 0) {
        return false;
    }
    *mode = {sdlMode.w, sdlMode.h, sdlMode.refresh_rate, FromSdlFormat(sdlMode.format)};
    return mode->format != DisplayFormat::Unknown;
}

std::vector<DisplayMode> CGpuDevice::ListModes(DisplayFormat format)
{
    std::vector<DisplayMode> modes;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode sdlMode;
        if (SDL_GetDisplayMode(0, i, &sdlMode) == 0 && FromSdlFormat(sdlMode.format) == format) {
            modes.push_back({sdlMode.w, sdlMode.h, sdlMode.refresh_rate, format});
        }
    }
    return modes;
}

// ---- Device lifetime ----
bool CGpuDevice::Create(SDL_Window* window, const PresentSettings& settings)
{
    Destroy();
    Impl& d = *impl_;
    SetCoreProfileAttributes();
    d.context = SDL_GL_CreateContext(window);
    if (!d.context) {
        return false;
    }
    d.window = window;
    d.settings = settings;
    d.generation = ++gDeviceGeneration;
    GlApi& gl = Gl();
    const bool loaded = gl.Load();
    if (loaded) {
        EnableGlErrorReports();
    }
    d.program = loaded ? LinkProgram(kVertexShader, kFragmentShader) : 0;
    d.presentProgram = d.program ? LinkProgram(kPresentVertexShader, kPresentFragmentShader) : 0;
    if (!d.presentProgram) {
        Destroy();
        return false;
    }
    d.caps.hasS3tc = HasExtension("GL_EXT_texture_compression_s3tc");
    d.matrixLocation = gl.glGetUniformLocation(d.program, "uMatrix");
    d.colorAddLocation = gl.glGetUniformLocation(d.program, "uColorAdd");
    gl.glUseProgram(d.program);
    gl.glUniform1i(gl.glGetUniformLocation(d.program, "uTex"), 0);
    d.defaultBound = d.program;
    GLint units = 0;
    gl.glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    d.batchUnits = std::max(1, std::min(int(units), kMaxBatchUnits));

    // One vertex array over the streamed buffer (gpu_batch.cpp).
    if (!d.CreateStream()) {
        Destroy();
        return false;
    }

    // The static quad index table: quad n uses 4n, 4n+1, 4n+2, 4n+2, 4n+3, 4n.
    uint16_t indices[kIndexCount];
    for (int n = 0; n < kQuadsPerDraw; ++n) {
        const uint16_t base = static_cast<uint16_t>(4 * n);
        const uint16_t quad[6] = {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 2), uint16_t(base + 3),
                                  base};
        std::memcpy(indices + 6 * n, quad, sizeof quad);
    }
    gl.glGenBuffers(1, &d.indexBuffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.indexBuffer);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);

    gl.glGenSamplers(2, d.samplers);
    for (int i = 0; i < 2; ++i) {
        GLint filter = i ? GL_LINEAR : GL_NEAREST;
        gl.glSamplerParameteri(d.samplers[i], GL_TEXTURE_MIN_FILTER, filter);
        gl.glSamplerParameteri(d.samplers[i], GL_TEXTURE_MAG_FILTER, filter);
        gl.glSamplerParameteri(d.samplers[i], GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl.glSamplerParameteri(d.samplers[i], GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    // Drawing without a texture samples opaque white, so the diffuse colour passes unchanged.
    gl.glGenTextures(1, &d.whiteTexture);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, d.whiteTexture);
    const uint32_t white = 0xFFFFFFFFu;
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);

    SDL_GL_SetSwapInterval(0);
    d.ProbeWindowFramebuffer();
    if (!d.CreateBackBuffer()) {
        Destroy();
        return false;
    }
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);  // not every driver has it; pacing never relies on it
    Identity(d.view);
    Identity(d.projection);
    d.cache.known = false;
    d.ApplyCachedStates();
    d.level = CooperativeLevel::Ok;
    return true;
}

void CGpuDevice::Destroy()
{
    Impl& d = *impl_;
    if (!d.context) {
        return;
    }
    SDL_GL_MakeCurrent(d.window, d.context);
    GlApi& gl = Gl();
    d.DestroyBackBuffer();
    gl.glDeleteFramebuffers(1, &d.scratchFramebuffer);
    gl.glDeleteTextures(1, &d.scratchColor);
    gl.glDeleteTextures(1, &d.whiteTexture);
    gl.glDeleteSamplers(2, d.samplers);
    gl.glDeleteBuffers(1, &d.indexBuffer);
    d.DestroyStream();
    for (Impl::UnitProgram& unitProgram : d.unitPrograms) {
        gl.glDeleteProgram(unitProgram.name);
    }
    gl.glDeleteProgram(d.program);
    gl.glDeleteProgram(d.presentProgram);
    SDL_GL_DeleteContext(d.context);
    if (d.keeperWindow) {
        SDL_DestroyWindow(d.keeperWindow);
    }
    impl_ = std::make_unique<Impl>();
}

bool CGpuDevice::IsCreated() const
{
    return impl_->context != nullptr;
}
CooperativeLevel CGpuDevice::TestCooperativeLevel() const
{
    return impl_->level;
}
void CGpuDevice::MarkLost(bool resettable)
{
    impl_->level = resettable ? CooperativeLevel::NotReset : CooperativeLevel::Lost;
}
SDL_Window* CGpuDevice::Window() const
{
    return impl_->window;
}
void* CGpuDevice::Context() const
{
    return impl_->context;
}
int CGpuDevice::BackBufferWidth() const
{
    return impl_->settings.width;
}
int CGpuDevice::BackBufferHeight() const
{
    return impl_->settings.height;
}
bool CGpuDevice::HasS3tc() const
{
    return impl_->caps.hasS3tc;
}

bool CGpuDevice::Reset(const PresentSettings& settings)
{
    Impl& d = *impl_;
    if (!d.context || d.level == CooperativeLevel::Lost) {
        return false;
    }
    d.DestroyBackBuffer();
    d.settings = settings;
    if (!d.CreateBackBuffer()) {
        return false;
    }
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    d.cache.known = false;
    d.ApplyCachedStates();
    d.level = CooperativeLevel::Ok;
    return true;
}

// The back buffer starts opaque black, in the window when it fits there.
bool CGpuDevice::Impl::CreateBackBuffer()
{
    backInWindow = WindowCanHoldBackBuffer() && WindowFramebufferIs(settings.width, settings.height);
    if (!backInWindow) {
        const bool complete = CreateOffscreenBackBuffer();
        cache.known = false;
        BindFramebuffer(backFramebuffer, settings.width, settings.height);
        return complete;
    }
    cache.known = false;
    BindFramebuffer(0, settings.width, settings.height);
    GlApi& gl = Gl();
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

bool CGpuDevice::Impl::CreateOffscreenBackBuffer()
{
    GlApi& gl = Gl();
    gl.glGenTextures(1, &backColor);
    gl.glBindTexture(GL_TEXTURE_2D, backColor);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, settings.width, settings.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    gl.glGenFramebuffers(1, &backFramebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, backFramebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backColor, 0);
    if (settings.depthBits > 0) {
        const bool stencil = settings.depthBits > 16;
        gl.glGenRenderbuffers(1, &backDepth);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, backDepth);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, settings.width,
                                 settings.height);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                     GL_RENDERBUFFER, backDepth);
    }
    const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.glBindTexture(GL_TEXTURE_2D, cache.texture ? cache.texture : whiteTexture);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer);
    return complete;
}

// What the window's framebuffer is, and whether the driver keeps a presented picture in the back
// buffer: a few near-black frames are presented and read back. Copy swaps (software GL under X)
// keep it; flipping swaps do not, and the back buffer then stays off-screen.
void CGpuDevice::Impl::ProbeWindowFramebuffer()
{
    windowFramebufferFits = false;
    windowDepthBits = 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "offscreen") == 0) {
        return;  // a pbuffer keeps its creation size when the window is resized
    }
    GlApi& gl = Gl();
    auto getAttachment = gl.glGetFramebufferAttachmentParameteriv;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A buffer the window lacks has no sizes to ask for (asking would be a GL error).
    auto attachment = [getAttachment](GLenum which, GLenum what) {
        GLint type = GL_NONE, value = 0;
        getAttachment(GL_FRAMEBUFFER, which, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type != GL_NONE) {
            getAttachment(GL_FRAMEBUFFER, which, what, &value);
        }
        return value;
    };
    const bool rgb8 = attachment(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) == 8 &&
                      attachment(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) == 8 &&
                      attachment(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) == 8 &&
                      attachment(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) == 0;
    windowDepthBits = attachment(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    if (!rgb8 || width < 1 || height < 1) {
        return;
    }
    gl.glViewport(0, 0, width, height);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    for (uint32_t color : {0xFF010203u, 0xFF030102u, 0xFF000000u}) {
        gl.glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        uint32_t corners[2] = {};
        gl.glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &corners[0]);
        gl.glReadPixels(width - 1, height - 1, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &corners[1]);
        if (corners[0] != color || corners[1] != color) {
            return;
        }
    }
    windowFramebufferFits = true;
}

bool CGpuDevice::Impl::WindowCanHoldBackBuffer() const
{
    // A 3D renderer's depth-stencil back buffer stays off-screen, where it has always been. So does
    // the back buffer of a full-screen window (real or simulated): the window system may flip such a
    // window's buffers at the swap instead of copying them, which the windowed probe cannot tell.
    if (!windowAllowed || !windowFramebufferFits || !window || window == keeperWindow || settings.depthBits > 16 ||
        settings.depthBits > windowDepthBits || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        return false;
    }
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    return width == settings.width && height == settings.height;
}

// Moves the back buffer between the window and an off-screen framebuffer, copying its picture (the
// window's rows run bottom up, so the copy turns it over).
void CGpuDevice::Impl::MoveBackBuffer(bool intoWindow)
{
    GlApi& gl = Gl();
    const int width = settings.width, height = settings.height;
    const bool bound = currentFramebuffer == backFramebuffer;
    gl.glDisable(GL_SCISSOR_TEST);
    if (intoWindow) {
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        ORB_GL_CHECK(gl.glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST));
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &backFramebuffer);
        gl.glDeleteTextures(1, &backColor);
        gl.glDeleteRenderbuffers(1, &backDepth);
        backFramebuffer = backColor = backDepth = 0;
        backInWindow = true;
    } else {
        // A resized window's new size reaches GL only at the next swap: until then the picture is
        // where it was drawn.
        int windowWidth = 0, windowHeight = 0;
        SDL_GL_GetDrawableSize(window, &windowWidth, &windowHeight);
        if (WindowFramebufferIs(width, height)) {
            windowHeight = height;
        }
        backInWindow = false;
        CreateOffscreenBackBuffer();
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, backFramebuffer);
        ORB_GL_CHECK(gl.glBlitFramebuffer(0, windowHeight - height, width, windowHeight, 0, height, width, 0,
                                          GL_COLOR_BUFFER_BIT, GL_NEAREST));
    }
    if (bound) {
        currentFramebuffer = backFramebuffer;
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer);
    ApplyViewport();
    ApplyDepthTest();
    MatrixChanged();
}

// After a resize the window system may hand GL the new buffer size only at the next swap: reads
// just inside and just outside the corner tell the size GL draws into (reads outside the buffer
// leave the destination untouched; the window's pixels never have alpha 0).
bool CGpuDevice::Impl::WindowFramebufferIs(int width, int height)
{
    GlApi& gl = Gl();
    constexpr uint32_t kUntouched = 0x00C0FFEEu;
    uint32_t inside = kUntouched, right = kUntouched, above = kUntouched;
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl.glReadPixels(width - 1, height - 1, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &inside);
    gl.glReadPixels(width, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &right);
    gl.glReadPixels(0, height, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &above);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, currentFramebuffer);
    return inside != kUntouched && right == kUntouched && above == kUntouched;
}

void CGpuDevice::PlaceBackBuffer()
{
    Impl& d = *impl_;
    if (!d.context) {
        return;
    }
    const bool intoWindow = d.WindowCanHoldBackBuffer();
    if (intoWindow != d.backInWindow && (!intoWindow || d.WindowFramebufferIs(d.settings.width, d.settings.height))) {
        d.MoveBackBuffer(intoWindow);
    }
}

bool CGpuDevice::IsBackBufferInWindow() const
{
    return impl_->backInWindow;
}

void CGpuDevice::AllowBackBufferInWindow(bool allow)
{
    impl_->windowAllowed = allow;
    PlaceBackBuffer();
}

void CGpuDevice::CaptureWindowPresents(bool capture)
{
    impl_->captureWindowPresents = capture;
}

// What the bound window shows once swapped, top row first, read before the swap.
void CGpuDevice::Impl::CaptureWindow(std::vector<uint32_t>* out, int* width, int* height)
{
    GlApi& gl = Gl();
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), width, height);
    out->assign(size_t(*width) * size_t(*height), 0);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.glReadBuffer(GL_BACK);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    for (int row = 0; row < *height; ++row) {
        gl.glReadPixels(0, *height - 1 - row, *width, 1, GL_BGRA, GL_UNSIGNED_BYTE,
                        out->data() + size_t(row) * size_t(*width));
    }
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, currentFramebuffer);
}

void CGpuDevice::Impl::DestroyBackBuffer()
{
    GlApi& gl = Gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &backFramebuffer);
    gl.glDeleteTextures(1, &backColor);
    gl.glDeleteRenderbuffers(1, &backDepth);
    backFramebuffer = backColor = backDepth = currentFramebuffer = 0;
    backInWindow = false;
}

bool CGpuDevice::KeepContextWithoutWindow()
{
    Impl& d = *impl_;
    if (!d.context || d.keeperWindow) {
        return d.keeperWindow != nullptr;
    }
    // The keeper's framebuffer is 1x1: the back buffer goes off-screen first, with its picture.
    if (d.backInWindow) {
        d.MoveBackBuffer(false);
    }
    // Same attributes as the game's window, so the context is compatible with the keeper.
    SetCoreProfileAttributes();
    d.keeperWindow = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (d.keeperWindow && SDL_GL_MakeCurrent(d.keeperWindow, d.context) != 0) {
        SDL_DestroyWindow(d.keeperWindow);
        d.keeperWindow = nullptr;
    }
    if (!d.keeperWindow) {
        return false;
    }
    d.window = d.keeperWindow;
    return true;
}

void CGpuDevice::Present()
{
    Impl& d = *impl_;
    if (!d.context || d.window == d.keeperWindow) {
        return;
    }
    // In the window the picture is already where it is shown; a copy swap keeps it in the back buffer.
    if (d.backInWindow) {
        if (d.captureWindowPresents) {
            d.CaptureWindow(&d.presented, &d.presentedWidth, &d.presentedHeight);
        }
        SDL_GL_SwapWindow(d.window);
        return;
    }
    GlApi& gl = Gl();
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(d.window, &windowWidth, &windowHeight);
    // Scaled with its own aspect into the window's centre (the rectangle mouse positions are mapped
    // through), black bars around it.
    int x = 0, y = 0, width = windowWidth, height = windowHeight;
    platform::GetBackBufferViewport(d.window, d.settings.width, d.settings.height, &x, &y, &width, &height);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDisable(GL_SCISSOR_TEST);
    if (width != windowWidth || height != windowHeight) {
        gl.glViewport(0, 0, windowWidth, windowHeight);
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    gl.glViewport(x, windowHeight - y - height, width, height);
    gl.glUseProgram(d.presentProgram);
    gl.glBindTexture(GL_TEXTURE_2D, d.backColor);
    gl.glBindSampler(0, d.samplers[0]);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_DEPTH_TEST);
    ORB_GL_CHECK(gl.glDrawArrays(GL_TRIANGLES, 0, 3));
    if (d.captureWindowPresents) {
        d.CaptureWindow(&d.presented, &d.presentedWidth, &d.presentedHeight);
    }
    SDL_GL_SwapWindow(d.window);
    // Give back exactly what the present pass changed.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, d.currentFramebuffer);
    d.ApplyViewport();
    gl.glUseProgram(d.CurrentProgramName());
    gl.glBindTexture(GL_TEXTURE_2D, d.cache.texture ? d.cache.texture : d.whiteTexture);
    gl.glBindSampler(0, d.samplers[d.cache.linear ? 1 : 0]);
    gl.glEnable(GL_BLEND);
    d.ApplyDepthTest();
}

// ---- Other windows (swap chains) ----
bool CGpuDevice::CanPresentInto(SDL_Window* window)
{
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0;
}

unsigned CGpuDevice::WindowId(SDL_Window* window)
{
    return window ? SDL_GetWindowID(window) : 0;
}

// A destroyed window's pointer may already name another window: the id, never reused, decides.
bool CGpuDevice::WindowAlive(SDL_Window* window, unsigned id)
{
    return window && id && SDL_GetWindowFromID(id) == window;
}

bool CGpuDevice::PresentTextureInto(const Texture* source, SDL_Window* window, int srcX, int srcY, int width,
                                    int height, int dstX, int dstY)
{
    Impl& d = *impl_;
    if (!d.Owns(source) || !source->framebuffer || !window || width < 1 || height < 1) {
        return false;
    }
    if (SDL_GL_MakeCurrent(window, d.context) != 0) {
        SDL_GL_MakeCurrent(d.window, d.context);
        return false;
    }
    GlApi& gl = Gl();
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(window, &windowWidth, &windowHeight);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, source->framebuffer);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.glDrawBuffer(GL_BACK);

    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    // Source rows are stored top first, the window's bottom first: the blit turns them over.
    ORB_GL_CHECK(gl.glBlitFramebuffer(srcX, srcY, srcX + width, srcY + height, dstX, windowHeight - dstY, dstX + width,
                                      windowHeight - dstY - height, GL_COLOR_BUFFER_BIT, GL_NEAREST));
    if (d.capturePresents) {
        // What the window shows, read before the swap (an X window's contents cannot be read back
        // reliably once it has been swapped).
        d.presented.assign(size_t(windowWidth) * size_t(windowHeight), 0);
        d.presentedWidth = windowWidth;
        d.presentedHeight = windowHeight;
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        gl.glReadBuffer(GL_BACK);
        for (int row = 0; row < windowHeight; ++row) {
            gl.glReadPixels(0, windowHeight - 1 - row, windowWidth, 1, GL_BGRA, GL_UNSIGNED_BYTE,
                            d.presented.data() + size_t(row) * size_t(windowWidth));
        }
    }
    SDL_GL_SwapWindow(window);
    SDL_GL_MakeCurrent(d.window, d.context);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, d.currentFramebuffer);
    return true;
}

void CGpuDevice::CapturePresents(bool capture)
{
    impl_->capturePresents = capture;
}

bool CGpuDevice::ReadPresentedPixels(int x, int y, uint32_t* out) const
{
    const Impl& d = *impl_;
    if (x < 0 || y < 0 || x >= d.presentedWidth || y >= d.presentedHeight) {
        return false;
    }
    *out = d.presented[size_t(y) * size_t(d.presentedWidth) + size_t(x)];
    return true;
}

// ---- Targets and transforms ----
void CGpuDevice::Impl::BindFramebuffer(GLuint framebuffer, int width, int height)
{
    Gl().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    currentFramebuffer = framebuffer;
    targetWidth = width;
    targetHeight = height;
    viewport[0] = viewport[1] = 0;
    viewport[2] = width;
    viewport[3] = height;
    Gl().glViewport(0, 0, width, height);
    ApplyDepthTest();
    MatrixChanged();
}

void CGpuDevice::Impl::ApplyViewport()
{
    const int y = DrawingMirrored() ? targetHeight - viewport[1] - viewport[3] : viewport[1];
    Gl().glViewport(viewport[0], y, viewport[2], viewport[3]);
}

void CGpuDevice::Impl::ApplyDepthTest()
{
    if (cache.depthTest && !(DrawingMirrored() && settings.depthBits == 0)) {
        Gl().glEnable(GL_DEPTH_TEST);
    } else {
        Gl().glDisable(GL_DEPTH_TEST);
    }
}

void CGpuDevice::SetRenderTargetBackBuffer()
{
    impl_->BindFramebuffer(impl_->backFramebuffer, impl_->settings.width, impl_->settings.height);
}

bool CGpuDevice::SetRenderTarget(Texture* target, bool useDepth)
{
    if (!impl_->Owns(target) || !target->isRenderTarget || !target->framebuffer) {
        return false;
    }
    GlApi& gl = Gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                 useDepth ? target->depthBuffer : 0);
    impl_->BindFramebuffer(target->framebuffer, target->width, target->height);
    return gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void CGpuDevice::Clear(uint32_t color, bool depth)
{
    Impl& d = *impl_;
    GlApi& gl = Gl();
    // A clear covers the viewport only, as the render device expects; a viewport covering the whole
    // target needs no scissor (the cheaper clear).
    const bool partial =
        d.viewport[0] != 0 || d.viewport[1] != 0 || d.viewport[2] != d.targetWidth || d.viewport[3] != d.targetHeight;
    if (partial) {
        gl.glEnable(GL_SCISSOR_TEST);
        const int y = d.DrawingMirrored() ? d.targetHeight - d.viewport[1] - d.viewport[3] : d.viewport[1];
        gl.glScissor(d.viewport[0], y, d.viewport[2], d.viewport[3]);
    }
    gl.glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                    (color >> 24) / 255.0f);
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    if (depth) {
        gl.glDepthMask(GL_TRUE);  // the clear writes depth whatever the depth-write state says
        gl.glClearDepth(1.0);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    ORB_GL_CHECK(gl.glClear(mask));
    if (depth) {
        gl.glDepthMask(d.cache.depthWrite ? GL_TRUE : GL_FALSE);
    }
    if (partial) {
        gl.glDisable(GL_SCISSOR_TEST);
    }
}

void CGpuDevice::SetViewport(int x, int y, int width, int height)
{
    Impl& d = *impl_;
    d.viewport[0] = x;
    d.viewport[1] = y;
    d.viewport[2] = width;
    d.viewport[3] = height;
    d.ApplyViewport();
    d.MatrixChanged();
}

void CGpuDevice::GetViewport(int* x, int* y, int* width, int* height) const
{
    *x = impl_->viewport[0];
    *y = impl_->viewport[1];
    *width = impl_->viewport[2];
    *height = impl_->viewport[3];
}

void CGpuDevice::SetTransform(const float view[16], const float projection[16])
{
    std::memcpy(impl_->view, view, sizeof impl_->view);
    std::memcpy(impl_->projection, projection, sizeof impl_->projection);
    impl_->MatrixChanged();
}

// The render device's matrices put a screen pixel's centre on an integer window position with y up
// in clip space and z in 0..1. GL puts pixel centres at +0.5, stores our top row first (y down) and
// wants z in -1..1: the adjustment adds half a pixel, flips y and stretches z.
void CGpuDevice::Impl::UploadMatrix()
{
    if (cache.program) {
        UploadMatrixTo(cache.program->matrixLocation, cache.program->matrixSerial);
    } else {
        UploadMatrixTo(matrixLocation, defaultMatrixSerial);
    }
}

void CGpuDevice::Impl::UploadMatrixTo(GLint location, unsigned& uploaded)
{
    if (uploaded == matrixSerial) {
        return;
    }
    const float vw = viewport[2] > 0 ? float(viewport[2]) : 1.0f;
    const float vh = viewport[3] > 0 ? float(viewport[3]) : 1.0f;
    // The window's framebuffer stores rows bottom up: there y keeps its sign and the half pixel goes down.
    const float flip = DrawingMirrored() ? -1.0f : 1.0f;
    const float adjust[16] = {1, 0, 0, 0, 0, -flip, 0, 0, 0, 0, 2, 0, 1.0f / vw, flip / vh, -1, 1};
    float viewProjection[16], result[16];
    Multiply(view, projection, viewProjection);
    Multiply(viewProjection, adjust, result);
    Gl().glUniformMatrix4fv(location, 1, GL_FALSE, result);
    uploaded = matrixSerial;
}

// ---- States ----
void CGpuDevice::Impl::ApplyCachedStates()
{
    GlApi& gl = Gl();
    gl.glUseProgram(program);
    gl.glUniform1i(colorAddLocation, cache.colorAdd ? 1 : 0);
    colorAddStale = false;
    defaultBound = program;
    ++unitEpoch;
    gl.glBindVertexArray(vertexArray);
    gl.glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, cache.texture ? cache.texture : whiteTexture);
    gl.glBindSampler(0, samplers[cache.linear ? 1 : 0]);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, cache.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    gl.glUseProgram(CurrentProgramName());
    gl.glDepthMask(cache.depthWrite ? GL_TRUE : GL_FALSE);
    gl.glDepthFunc(GL_LEQUAL);
    ApplyDepthTest();
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_SCISSOR_TEST);
    MatrixChanged();
    cache.known = true;
}

void CGpuDevice::InvalidateStateCache()
{
    impl_->ApplyCachedStates();
}

void CGpuDevice::SetTexture(const Texture* texture)
{
    Impl& d = *impl_;
    GLuint name = d.Owns(texture) ? texture->name : 0;
    if (name == d.cache.texture) {
        return;
    }
    d.cache.texture = name;
    Gl().glBindTexture(GL_TEXTURE_2D, name ? name : d.whiteTexture);
    d.CountState();
}

void CGpuDevice::SetAdditiveBlend(bool additive)
{
    Impl& d = *impl_;
    if (additive == d.cache.additive) {
        return;
    }
    d.cache.additive = additive;
    Gl().glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    d.CountState();
}

void CGpuDevice::SetColorAdd(bool colorAdd)
{
    Impl& d = *impl_;
    if (colorAdd == d.cache.colorAdd) {
        return;
    }
    d.cache.colorAdd = colorAdd;
    if (d.cache.program || d.defaultBound != d.program) {
        d.colorAddStale = true;  // the engine's program gets it when it is bound again
    } else {
        Gl().glUniform1i(d.colorAddLocation, colorAdd ? 1 : 0);
    }
    d.CountState();
}

void CGpuDevice::SetDepthWrite(bool enabled)
{
    Impl& d = *impl_;
    if (enabled == d.cache.depthWrite) {
        return;
    }
    d.cache.depthWrite = enabled;
    Gl().glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    d.CountState();
}

void CGpuDevice::SetDepthTest(bool enabled)
{
    Impl& d = *impl_;
    if (enabled == d.cache.depthTest) {
        return;
    }
    d.cache.depthTest = enabled;
    d.ApplyDepthTest();
    d.CountState();
}

void CGpuDevice::SetLinearFilter(bool linear)
{
    Impl& d = *impl_;
    if (linear == d.cache.linear) {
        return;
    }
    d.cache.linear = linear;
    Gl().glBindSampler(0, d.samplers[linear ? 1 : 0]);
    d.CountState();
}

// ---- Programs ----
std::unique_ptr<Program> CGpuDevice::CreateProgram(const char* vertexSource, const char* fragmentSource,
                                                   std::string* errors)
{
    Impl& d = *impl_;
    if (!d.context) {
        return nullptr;
    }
    GlApi& gl = Gl();
    auto result = std::make_unique<Program>();
    result->name = LinkProgram(vertexSource, fragmentSource, errors);
    if (!result->name) {
        return nullptr;
    }
    result->matrixLocation = gl.glGetUniformLocation(result->name, "uMatrix");
    result->generation = d.generation;
    return result;
}

void CGpuDevice::DestroyProgram(Program* program)
{
    Impl& d = *impl_;
    if (!d.OwnsProgram(program)) {
        return;
    }
    if (d.cache.program == program) {
        SetProgram(nullptr);
    }
    Gl().glDeleteProgram(program->name);
    program->name = 0;
    program->generation = 0;
}

void CGpuDevice::SetProgram(const Program* program)
{
    Impl& d = *impl_;
    if (!d.OwnsProgram(program)) {
        program = nullptr;
    }
    if (program == d.cache.program || !d.context) {
        return;
    }
    d.cache.program = program;
    GlApi& gl = Gl();
    gl.glUseProgram(d.CurrentProgramName());
    if (!program && d.colorAddStale && d.defaultBound == d.program) {
        gl.glUniform1i(d.colorAddLocation, d.cache.colorAdd ? 1 : 0);
        d.colorAddStale = false;
    }
    d.CountState();
}

bool CGpuDevice::OwnsTexture(const Texture* texture) const
{
    return impl_->Owns(texture);
}

bool CGpuDevice::OwnsProgram(const Program* program) const
{
    return impl_->OwnsProgram(program);
}

const Program* CGpuDevice::CurrentProgram() const
{
    return impl_->cache.program;
}

int CGpuDevice::UniformLocation(const Program* program, const char* name) const
{
    return impl_->OwnsProgram(program) ? Gl().glGetUniformLocation(program->name, name) : -1;
}

bool CGpuDevice::SetUniformFloats(const Program* program, int location, int components, int columns, int count,
                                  const float* values)
{
    Impl& d = *impl_;
    if (!d.OwnsProgram(program) || count < 1 || components < 1 || components > 4) {
        return false;
    }
    if (columns > 1 && columns != components) {
        return false;  // only square matrices
    }
    GlApi& gl = Gl();
    gl.glUseProgram(program->name);
    if (columns > 1) {
        auto set = columns == 2 ? gl.glUniformMatrix2fv : columns == 3 ? gl.glUniformMatrix3fv : gl.glUniformMatrix4fv;
        set(location, count, GL_FALSE, values);
    } else {
        auto set = components == 1   ? gl.glUniform1fv
                   : components == 2 ? gl.glUniform2fv
                   : components == 3 ? gl.glUniform3fv
                                     : gl.glUniform4fv;
        set(location, count, values);
    }
    gl.glUseProgram(d.CurrentProgramName());
    return true;
}

bool CGpuDevice::SetUniformInts(const Program* program, int location, int components, int count, const int* values)
{
    Impl& d = *impl_;
    if (!d.OwnsProgram(program) || count < 1 || components < 1 || components > 4) {
        return false;
    }
    GlApi& gl = Gl();
    gl.glUseProgram(program->name);
    auto set = components == 1   ? gl.glUniform1iv
               : components == 2 ? gl.glUniform2iv
               : components == 3 ? gl.glUniform3iv
                                 : gl.glUniform4iv;
    set(location, count, values);
    gl.glUseProgram(d.CurrentProgramName());
    return true;
}

void CGpuDevice::BindTextureUnit(int unit, const Texture* texture, bool linear)
{
    Impl& d = *impl_;
    if (!d.context || unit < 0 || unit >= kTextureUnits) {
        return;
    }
    GLuint name = d.Owns(texture) ? texture->name : 0;
    GlApi& gl = Gl();
    if (unit == 0) {
        d.cache.texture = name;
        d.cache.linear = linear;
    }
    gl.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    gl.glBindTexture(GL_TEXTURE_2D, name ? name : d.whiteTexture);
    gl.glBindSampler(GLuint(unit), d.samplers[linear ? 1 : 0]);
    gl.glActiveTexture(GL_TEXTURE0);
    ++d.unitEpoch;
    d.CountState();
}

void CGpuDevice::WarmUp(const Program* program)
{
    Impl& d = *impl_;
    if (!d.OwnsProgram(program)) {
        return;
    }
    GlApi& gl = Gl();
    if (!d.scratchFramebuffer) {
        gl.glGenTextures(1, &d.scratchColor);
        gl.glBindTexture(GL_TEXTURE_2D, d.scratchColor);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        gl.glBindTexture(GL_TEXTURE_2D, d.cache.texture ? d.cache.texture : d.whiteTexture);
        gl.glGenFramebuffers(1, &d.scratchFramebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, d.scratchFramebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d.scratchColor, 0);
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, d.scratchFramebuffer);
    gl.glViewport(0, 0, 1, 1);
    gl.glUseProgram(program->name);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    gl.glUniformMatrix4fv(program->matrixLocation, 1, GL_FALSE, identity);
    program->matrixSerial = 0;
    const Vertex corner[3] = {{-1, -1, 0.5f, 0, 0, 0}, {3, -1, 0.5f, 0, 0, 0}, {-1, 3, 0.5f, 0, 0, 0}};
    const size_t first = d.StreamVertices(corner, 3);
    gl.glDrawArrays(GL_TRIANGLES, GLint(first), 3);
    gl.glUseProgram(d.CurrentProgramName());
    gl.glBindFramebuffer(GL_FRAMEBUFFER, d.currentFramebuffer);
    d.ApplyViewport();
}

// ---- Drawing ----
// Appends vertices to the streamed ring and returns the index of the first one. The ring is mapped
// unsynchronised; it is orphaned only when it wraps, so GL never waits for a draw still in flight.
size_t CGpuDevice::Impl::StreamVertices(const Vertex* vertices, size_t count)
{
    GlApi& gl = Gl();
    const size_t bytes = count * sizeof(Vertex);
    if (mappedRing) {
        ReserveSegment(bytes);
        std::memcpy(mappedRing + streamOffset, vertices, bytes);
        const size_t first = streamOffset / sizeof(Vertex);
        streamOffset += bytes;
        return first;
    }
    if (streamOffset + bytes > kStreamBytes) {
        gl.glBufferData(GL_ARRAY_BUFFER, kStreamRingBytes, nullptr, GL_STREAM_DRAW);
        streamOffset = 0;
    }
    void* target = gl.glMapBufferRange(GL_ARRAY_BUFFER, streamOffset, bytes,
                                       GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (target) {
        std::memcpy(target, vertices, bytes);
        gl.glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    const size_t first = streamOffset / sizeof(Vertex);
    streamOffset += bytes;
    return first;
}

void CGpuDevice::Draw(Primitive primitive, const Vertex* vertices, int count)
{
    Impl& d = *impl_;
    if (!d.context || !vertices || count < 1) {
        return;
    }
    GlApi& gl = Gl();
    if (!d.cache.program && d.defaultBound != d.program) {
        d.UseDefaultProgram();
    }
    if (d.unitAttribute) {
        gl.glDisableVertexAttribArray(3);
        d.unitAttribute = false;
    }
    d.UploadMatrix();
    const int verticesPer = primitive == Primitive::Lines ? 2 : primitive == Primitive::Triangles ? 3 : 4;
    // A persistent ring hands out a quarter of itself at most per draw (its fenced segments).
    const size_t ringVertices = kStreamBytes / sizeof(Vertex) / (d.mappedRing ? 4 : 1);
    const int maxPerDraw = primitive == Primitive::Quads ? kQuadsPerDraw : int(ringVertices / size_t(verticesPer));
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, maxPerDraw);
        const Vertex* chunk = vertices + size_t(done) * verticesPer;
        const size_t first = d.StreamVertices(chunk, size_t(n) * verticesPer);
        if (primitive == Primitive::Quads) {
            ORB_GL_CHECK(gl.glDrawElementsBaseVertex(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr, GLint(first)));
            d.stats.primitives += uint64_t(n) * 2;
        } else {
            ORB_GL_CHECK(gl.glDrawArrays(primitive == Primitive::Lines ? GL_LINES : GL_TRIANGLES, GLint(first),
                                         n * verticesPer));
            d.stats.primitives += uint64_t(n);
        }
        ++d.stats.drawCalls;
        done += n;
    }
}

// ---- Statistics ----
const DrawStats& CGpuDevice::Stats() const
{
    return impl_->stats;
}
void CGpuDevice::ResetStats()
{
    impl_->stats = {};
}

}  // namespace orb::gpu
