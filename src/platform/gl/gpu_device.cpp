// OpenGL 3.3 core implementation of the GPU device (see gpu_device.h), its device and state half:
// the adapter probe, creating, resetting and destroying the context with the
// engine's own programs, index table, samplers and white texture, render targets and transforms, the
// state cache, drawing through the streamed vertex ring (gpu_batch.cpp), and statistics. The back
// buffer and present are in gpu_present.cpp, pixel-shader programs in gpu_programs.cpp, textures,
// read-backs and the state hand-over in gpu_textures.cpp. Uses SDL for the context and windows.
// Sections: shaders and constants, adapter, lifetime, targets and transforms, states,
// drawing, statistics.
#include "platform/gpu_device.h"

#include "platform/gl/gpu_device_impl.h"
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace orb::gpu {

// ---- Shaders and constants ----
namespace {

constexpr int kIndexCount = kQuadsPerDraw * 6;

const char* const kVertexShader = ORB_GLSL_HEADER R"(layout(location = 0) in vec3 aPos;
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
const char* const kFragmentShader = ORB_GLSL_HEADER R"(uniform sampler2D uTex;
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

CGpuDeviceGl::CGpuDeviceGl() : impl_(std::make_unique<Impl>()) {}
CGpuDeviceGl::~CGpuDeviceGl()
{
    Destroy();
}

void SetCoreProfileAttributes()
{
#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);  // WebGL 2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// ---- Adapter ----
bool CGpuDeviceGl::ProbeAdapter(AdapterCaps* caps)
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
        caps->pixelShaderMajor = kPixelShaderMajor;
        caps->pixelShaderMinor = kPixelShaderMinor;
        caps->ps20Caps = kPs20Caps;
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

// ---- Device lifetime ----
bool CGpuDeviceGl::Create(SDL_Window* window, const PresentSettings& settings)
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
    // GL names of textures made by an earlier device are never touched again (they may name other
    // objects of a newer context).
    d.generation = NewDeviceGeneration();
    GlApi& gl = Gl();
    const bool loaded = gl.Load();
    if (loaded) {
        EnableGlErrorReports();
    }
    d.program = loaded ? LinkProgram(kVertexShader, kFragmentShader) : 0;
    if (!d.program || !d.CreatePresentProgram()) {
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
    d.batchUnits = BatchUnitsFor(int(units));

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
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, kPixelOrder, GL_UNSIGNED_BYTE, &white);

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

void CGpuDeviceGl::Destroy()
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

bool CGpuDeviceGl::IsCreated() const
{
    return impl_->context != nullptr;
}
CooperativeLevel CGpuDeviceGl::TestCooperativeLevel() const
{
    return impl_->level;
}
void CGpuDeviceGl::MarkLost(bool resettable)
{
    impl_->level = resettable ? CooperativeLevel::NotReset : CooperativeLevel::Lost;
}
SDL_Window* CGpuDeviceGl::Window() const
{
    return impl_->window;
}
void* CGpuDeviceGl::Context() const
{
    return impl_->context;
}
int CGpuDeviceGl::BackBufferWidth() const
{
    return impl_->settings.width;
}
bool CGpuDeviceGl::HasS3tc() const
{
    return impl_->caps.hasS3tc;
}

bool CGpuDeviceGl::Reset(const PresentSettings& settings)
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

// ---- Targets and transforms ----
void CGpuDeviceGl::Impl::BindFramebuffer(GLuint framebuffer, int width, int height)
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

void CGpuDeviceGl::Impl::ApplyViewport()
{
    const int y = DrawingMirrored() ? targetHeight - viewport[1] - viewport[3] : viewport[1];
    Gl().glViewport(viewport[0], y, viewport[2], viewport[3]);
}

void CGpuDeviceGl::Impl::ApplyDepthTest()
{
    if (cache.depthTest && !(DrawingMirrored() && settings.depthBits == 0)) {
        Gl().glEnable(GL_DEPTH_TEST);
    } else {
        Gl().glDisable(GL_DEPTH_TEST);
    }
}

void CGpuDeviceGl::SetRenderTargetBackBuffer()
{
    impl_->BindFramebuffer(impl_->backFramebuffer, impl_->settings.width, impl_->settings.height);
}

bool CGpuDeviceGl::SetRenderTarget(Texture* target, bool useDepth)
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

void CGpuDeviceGl::Clear(uint32_t color, bool depth)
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
    SetClearColor(color);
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
    ++d.stats.clears;
}

void CGpuDeviceGl::SetViewport(int x, int y, int width, int height)
{
    Impl& d = *impl_;
    d.viewport[0] = x;
    d.viewport[1] = y;
    d.viewport[2] = width;
    d.viewport[3] = height;
    d.ApplyViewport();
    d.MatrixChanged();
}

void CGpuDeviceGl::GetViewport(int* x, int* y, int* width, int* height) const
{
    *x = impl_->viewport[0];
    *y = impl_->viewport[1];
    *width = impl_->viewport[2];
    *height = impl_->viewport[3];
}

void CGpuDeviceGl::SetTransform(const float view[16], const float projection[16])
{
    std::memcpy(impl_->view, view, sizeof impl_->view);
    std::memcpy(impl_->projection, projection, sizeof impl_->projection);
    impl_->MatrixChanged();
}

// The render device's matrices put a screen pixel's centre on an integer window position with y up
// in clip space and z in 0..1. GL puts pixel centres at +0.5, stores our top row first (y down) and
// wants z in -1..1: the adjustment adds half a pixel, flips y and stretches z.
void CGpuDeviceGl::Impl::UploadMatrix()
{
    if (cache.program) {
        UploadMatrixTo(cache.program->matrixLocation, cache.program->matrixSerial);
    } else {
        UploadMatrixTo(matrixLocation, defaultMatrixSerial);
    }
}

void CGpuDeviceGl::Impl::UploadMatrixTo(GLint location, unsigned& uploaded)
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
void CGpuDeviceGl::Impl::ApplyCachedStates()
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

void CGpuDeviceGl::SetTexture(const Texture* texture)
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

void CGpuDeviceGl::SetAdditiveBlend(bool additive)
{
    Impl& d = *impl_;
    if (additive == d.cache.additive) {
        return;
    }
    d.cache.additive = additive;
    Gl().glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    d.CountState();
}

void CGpuDeviceGl::SetColorAdd(bool colorAdd)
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

void CGpuDeviceGl::SetDepthWrite(bool enabled)
{
    Impl& d = *impl_;
    if (enabled == d.cache.depthWrite) {
        return;
    }
    d.cache.depthWrite = enabled;
    Gl().glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    d.CountState();
}

void CGpuDeviceGl::SetDepthTest(bool enabled)
{
    Impl& d = *impl_;
    if (enabled == d.cache.depthTest) {
        return;
    }
    d.cache.depthTest = enabled;
    d.ApplyDepthTest();
    d.CountState();
}

void CGpuDeviceGl::SetLinearFilter(bool linear)
{
    Impl& d = *impl_;
    if (linear == d.cache.linear) {
        return;
    }
    d.cache.linear = linear;
    Gl().glBindSampler(0, d.samplers[linear ? 1 : 0]);
    d.CountState();
}
// ---- Drawing ----
// Appends vertices to the streamed ring and returns the index of the first one. The ring is mapped
// unsynchronised; it is orphaned only when it wraps, so GL never waits for a draw still in flight.
size_t CGpuDeviceGl::Impl::StreamVertices(const Vertex* vertices, size_t count)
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
    WriteStream(streamOffset, vertices, bytes);
    const size_t first = streamOffset / sizeof(Vertex);
    streamOffset += bytes;
    return first;
}

void CGpuDeviceGl::Draw(Primitive primitive, const Vertex* vertices, int count)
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
            d.DrawQuadIndices(n, first);
            d.stats.primitives += uint64_t(n) * 2;
            d.stats.quads += uint64_t(n);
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
const DrawStats& CGpuDeviceGl::Stats() const
{
    return impl_->stats;
}
void CGpuDeviceGl::ResetStats()
{
    impl_->stats = {};
}

}  // namespace orb::gpu
