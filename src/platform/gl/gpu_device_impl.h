// The OpenGL provider of the GPU device and the GL state behind it, shared by its implementation
// files (internal to the GPU layer).
#pragma once

#include "platform/gl/gl_api.h"
#include "platform/gpu_device.h"

#include <SDL.h>

#include <cstddef>
#include <string>
#include <vector>

namespace orb::gpu {

/// The OpenGL provider; its state (Impl, below) is shared by the files of this folder.
class CGpuDeviceGl final : public IGpuDevice {
public:
    CGpuDeviceGl();
    ~CGpuDeviceGl() override;
    CGpuDeviceGl(const CGpuDeviceGl&) = delete;
    CGpuDeviceGl& operator=(const CGpuDeviceGl&) = delete;

    // ---- Adapter and windows (no device needed) ----
    static bool ProbeAdapter(AdapterCaps* caps);
    static bool CanPresentInto(SDL_Window* window);
    static unsigned WindowId(SDL_Window* window);
    static bool WindowAlive(SDL_Window* window, unsigned id);

    // ---- Device lifetime ----
    bool Create(SDL_Window* window, const PresentSettings& settings) override;
    void Destroy() override;
    bool IsCreated() const override;
    CooperativeLevel TestCooperativeLevel() const override;
    void MarkLost(bool resettable) override;
    bool Reset(const PresentSettings& settings) override;
    void Present() override;
    void PlaceBackBuffer() override;
    bool IsBackBufferInWindow() const override;
    void AllowBackBufferInWindow(bool allow) override;
    bool KeepContextWithoutWindow() override;
    SDL_Window* Window() const override;
    void* Context() const override;

    // ---- Other windows (swap chains) ----
    bool PresentTextureInto(const Texture* source, SDL_Window* window, int srcX, int srcY, int width, int height,
                            int dstX, int dstY) override;
    void CapturePresents(bool capture) override;
    void CaptureWindowPresents(bool capture) override;
    bool ReadPresentedPixels(int x, int y, uint32_t* out) const override;

    // ---- Targets and transforms ----
    void SetRenderTargetBackBuffer() override;
    bool SetRenderTarget(Texture* target, bool useDepth) override;
    void Clear(uint32_t color, bool depth) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int* x, int* y, int* width, int* height) const override;
    void SetTransform(const float view[16], const float projection[16]) override;

    // ---- States (only changes reach GL) ----
    void SetTexture(const Texture* texture) override;
    void SetAdditiveBlend(bool additive) override;
    void SetColorAdd(bool colorAdd) override;
    void SetDepthWrite(bool enabled) override;
    void SetDepthTest(bool enabled) override;
    void SetLinearFilter(bool linear) override;
    void SetProgram(const Program* program) override;
    void BindTextureUnit(int unit, const Texture* texture, bool linear) override;

    // ---- Drawing ----
    void Draw(Primitive primitive, const Vertex* vertices, int count) override;

    // ---- Multi-texture quads (the engine's own program only) ----
    int BatchUnits() const override;
    unsigned UnitEpoch() const override;
    void BindBatchUnit(int unit, const Texture* texture, bool linear) override;
    void DrawQuadsMultiTexture(const Vertex* vertices, const uint8_t* units, int count, uint32_t unitMask) override;
    StreamRing Ring() const override;

    // ---- Programs ----
    std::unique_ptr<Program> CreateProgram(const char* vertexSource, const char* fragmentSource,
                                           std::string* errors) override;
    void DestroyProgram(Program* program) override;
    bool OwnsProgram(const Program* program) const override;
    int UniformLocation(const Program* program, const char* name) const override;
    bool SetUniformFloats(const Program* program, int location, int components, int columns, int count,
                          const float* values) override;
    bool SetUniformInts(const Program* program, int location, int components, int count, const int* values) override;
    void WarmUp(const Program* program) override;

    // ---- Textures ----
    std::unique_ptr<Texture> CreateTexture(int width, int height, PixelFormat format, bool renderTarget,
                                           bool depth) override;
    void DestroyTexture(Texture* texture) override;
    bool OwnsTexture(const Texture* texture) const override;
    bool UploadPixels(Texture* texture, int x, int y, int width, int height, const uint32_t* pixels,
                      int pitchPixels) override;
    bool UploadCompressed(Texture* texture, const void* data, size_t size) override;
    bool DownloadPixels(const Texture* texture, uint32_t* out) override;
    bool ReadPixels(const Texture* source, int x, int y, int width, int height, uint32_t* out,
                    int pitchPixels) override;
    bool CopyBackBufferTo(Texture* target, int width, int height) override;
    void FillRenderTarget(Texture* target, uint32_t color) override;
    int BackBufferWidth() const override;
    bool HasS3tc() const override;

    // ---- State hand-over to a 3D renderer ----
    void CaptureState(GlStateBlock* block) const override;
    void ApplyState(const GlStateBlock& block) override;

    // ---- Statistics ----
    const DrawStats& Stats() const override;
    void ResetStats() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The vertex ring: 80 full quad batches (~3.8 MB), followed by one texture-unit byte per vertex.
constexpr size_t kStreamBytes = sizeof(Vertex) * 4 * kQuadsPerDraw * 80;
static_assert(kStreamBytes % sizeof(Vertex) == 0, "the stream holds whole vertices");
constexpr size_t kStreamRingBytes = kStreamBytes + kStreamBytes / sizeof(Vertex);

/// Compiles and links a GLSL program with the vertex attributes at the engine's locations (0 aPos,
/// 1 aColor, 2 aUv); 0 on failure, the compiler's messages appended to `errors` (null: to stderr).
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string* errors = nullptr);
/// The window and context attributes every window the device draws into is made with.
void SetCoreProfileAttributes();

// ---- State cache ----
// What GL currently has for every state the renderer sets; `known` false forces the next set.
struct StateCache {
    bool known = false;
    GLuint texture = 0;
    const Program* program = nullptr;  // null: the engine's own
    bool additive = false, colorAdd = false, depthWrite = false, depthTest = false, linear = false;
};

struct CGpuDeviceGl::Impl {
    unsigned generation = 0;
    SDL_Window* window = nullptr;
    SDL_Window* keeperWindow = nullptr;  // hidden window holding the context once the game's is gone
    SDL_GLContext context = nullptr;
    PresentSettings settings;
    CooperativeLevel level = CooperativeLevel::Ok;
    AdapterCaps caps;

    GLuint program = 0, presentProgram = 0;
    GLint matrixLocation = -1, colorAddLocation = -1;
    GLuint vertexArray = 0, streamBuffer = 0, indexBuffer = 0;
    size_t streamOffset = 0;
    // Persistent ring: mapped once; four segments, each fenced after the draws that read it and
    // waited for before it is written again.
    StreamRing ring = StreamRing::MappedRanges;
    uint8_t* mappedRing = nullptr;
    int ringSegment = 0;
    GLsync segmentFences[4] = {};

    // Multi-texture programs: sampling 2, 4, 8, 16 or 32 units, made at their first use.
    struct UnitProgram {
        GLuint name = 0;
        GLint matrixLocation = -1, colorAddLocation = -1;
        unsigned matrixSerial = 0;
        int colorAdd = -1;  // the value the program has, -1 unknown
    };
    UnitProgram unitPrograms[5];
    GLuint defaultBound = 0;  // the engine program GL draws with when no pixel shader is bound
    int batchUnits = 1;
    bool unitAttribute = false;  // the unit bytes are fetched (multi-texture draws)
    unsigned unitEpoch = 0;
    GLuint samplers[2] = {};  // point, linear
    GLuint whiteTexture = 0;
    bool capturePresents = false;        // test hook: keep what PresentTextureInto showed
    bool captureWindowPresents = false;  // test hook: keep what Present showed
    std::vector<uint32_t> presented;
    int presentedWidth = 0, presentedHeight = 0;
    GLuint scratchFramebuffer = 0, scratchColor = 0;  // 1x1 target of program warm-up draws

    // The back buffer: off-screen (backFramebuffer, its colour and depth) or, with backInWindow, the
    // window's framebuffer 0, whose rows run bottom up: drawing into it is mirrored vertically.
    GLuint backFramebuffer = 0, backColor = 0, backDepth = 0;
    bool backInWindow = false;
    bool windowAllowed = true;           // AllowBackBufferInWindow
    bool windowFramebufferFits = false;  // the window's framebuffer: 8-bit RGB, no alpha, depth bits below
    int windowDepthBits = 0;
    GLuint currentFramebuffer = 0;
    int targetWidth = 0, targetHeight = 0;  // size of the bound framebuffer

    float view[16] = {}, projection[16] = {};
    int viewport[4] = {};
    unsigned matrixSerial = 1;         // counts view, projection and viewport changes
    unsigned defaultMatrixSerial = 0;  // what the engine's own program last received
    bool colorAddStale = false;        // colour-add changed while a pixel shader was bound

    void MatrixChanged() { ++matrixSerial; }
    GLuint CurrentProgramName() const { return cache.program ? cache.program->name : defaultBound; }
    /// Binds the engine's single-texture program again after a multi-texture draw.
    void UseDefaultProgram();
    bool OwnsProgram(const Program* p) const { return p && context && p->generation == generation; }

    StateCache cache;
    DrawStats stats;

    bool CreatePresentProgram();
    bool CreateBackBuffer();
    bool CreateOffscreenBackBuffer();
    void DestroyBackBuffer();
    void ProbeWindowFramebuffer();
    bool WindowCanHoldBackBuffer() const;
    bool WindowFramebufferIs(int width, int height);
    void MoveBackBuffer(bool intoWindow);
    void BindFramebuffer(GLuint framebuffer, int width, int height);
    /// True while drawing goes to the window's framebuffer (rows bottom up).
    bool DrawingMirrored() const { return backInWindow && currentFramebuffer == 0; }
    /// Sends `viewport` (top row first) to GL for the bound framebuffer.
    void ApplyViewport();
    /// The depth test as the cache says, except on a window framebuffer whose depth buffer the
    /// settings did not ask for (an off-screen back buffer without depth has none to test).
    void ApplyDepthTest();
    void CaptureWindow(std::vector<uint32_t>* out, int* width, int* height);
    void ApplyCachedStates();
    void UploadMatrix();
    size_t StreamVertices(const Vertex* vertices, size_t count);
    /// Writes the texture units of vertices first … first + count - 1 (streamed just before).
    void StreamUnits(size_t first, const uint8_t* units, size_t count);
    /// Writes `bytes` at `offset` of the (not persistently mapped) ring: a mapped range on the
    /// desktop, a buffer update on WebGL, which maps no buffers.
    void WriteStream(size_t offset, const void* data, size_t bytes);
    /// Points the vertex attributes at the ring's vertex `first` (and its unit byte).
    void PointAttributes(size_t first);
    /// Draws `quads` quads of the ring from vertex `first` through the static index buffer.
    void DrawQuadIndices(int quads, size_t first);
    bool CreateStream();
    void DestroyStream();
    /// Persistent ring: moves streamOffset so that `bytes` fit in one segment, waiting for the GPU
    /// to finish with that segment's previous contents.
    void ReserveSegment(size_t bytes);
    bool CreateUnitProgram(int index);
    void UploadMatrixTo(GLint location, unsigned& serial);
    void CountState() { ++stats.stateChanges; }
    bool Owns(const Texture* texture) const { return texture && context && texture->generation == generation; }
};

}  // namespace orb::gpu
