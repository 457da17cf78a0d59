// The GPU device: what the render device, textures and the batch renderer need from the graphics
// hardware. Providers: OpenGL 3.3 core in an SDL window's context (gl/), and a null device for tests
// (gpu_device_null.cpp). On GL the back buffer lives straight in the
// window's own framebuffer while the window shows it 1:1 and the driver keeps it as presented across a swap (software
// GL under X does: no full-screen copy per frame then); otherwise it is an off-screen framebuffer of the requested size
// that Present draws into the window (scaled, simulated full screen, hosted windows of another size, the keeper window
// after the loop, a 3D renderer). Either way read-backs, snapshots and copies see the same picture, top row first, and
// keep the last presented frame until the next scene draws. Rows are stored top row first everywhere (textures,
// read-backs). Pixels are 32-bit 0xAARRGGBB.
// Sections: adapter, device lifetime, targets and transforms, states, drawing,
// textures, state hand-over, statistics, providers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace orb::gpu {

/// The vertex handed to GL unchanged: position, 0xAARRGGBB colour, texture coordinates (24 bytes).
struct Vertex {
    float x, y, z;
    uint32_t col;
    float tx, ty;
};
static_assert(sizeof(Vertex) == 24, "the vertex layout is fixed");

/// Quads per draw of the shared 16-bit index table (2000 vertices, 3000 indices); the renderer's
/// batch holds as many.
constexpr int kQuadsPerDraw = 500;
static_assert(kQuadsPerDraw * 4 <= 65536, "the index table's entries are 16-bit");
/// Texture units a program may sample: the samplers s0 … s15 of a pixel shader (GL 3.3 guarantees 16
/// to fragment programs).
constexpr int kTextureUnits = 16;
/// Texture units one batch draw may spread its quads over: as many as the device's fragment
/// programs have, up to 32 (a draw's units are the bits of a 32-bit mask). Mesa gives 32, WebGL 2
/// guarantees 16.
constexpr int kMaxBatchUnits = 32;
/// The batch units of a device with `fragmentUnits` texture units: the largest power of two it has,
/// at most kMaxBatchUnits (the multi-texture programs sample 2, 4, 8 … units).
int BatchUnitsFor(int fragmentUnits);

/// How vertices reach GL: a ring mapped range by range (GL 3.3), or one persistently mapped ring
/// (GL 4.4 buffer storage, where the driver has it; otherwise the mapped ranges).
enum class StreamRing { MappedRanges, Persistent };
/// The persistent ring: on llvmpipe it submits texture-switching frames (a draw per sprite) about
/// 10 % faster than mapped ranges and large batches at the same speed (texture_switch_bench).
constexpr StreamRing kDefaultStreamRing = StreamRing::Persistent;
/// The ring devices created from now on use (tests and benchmarks compare the two).
void SetStreamRing(StreamRing ring);

enum class PixelFormat { Argb8, Xrgb8, Dxt1, Dxt3, Dxt5 };
enum class Primitive { Lines, Triangles, Quads };

/// What the adapter can do, in the terms the render device asks for.
struct AdapterCaps {
    std::string description;
    int maxTextureWidth = 0, maxTextureHeight = 0;
    int pixelShaderMajor = 0, pixelShaderMinor = 0;
    unsigned ps20Caps = 0;  // 0x1 arbitrary swizzle, 0x10 no texture instruction limit
    bool hasS3tc = false;
};

/// The pixel-shader model every provider reports: GLSL 3.30 fragment programs do all that the 2.0
/// model with unlimited texture instructions and arbitrary swizzles does.
constexpr int kPixelShaderMajor = 2, kPixelShaderMinor = 0;
constexpr unsigned kPs20Caps = 0x11;

/// Settings of the device's back buffer and presentation.
struct PresentSettings {
    int width = 640, height = 480;
    bool windowed = true;
    bool vsync = false;
    int depthBits = 0;  // 0 none, 16, or 24 (with 8 stencil bits, for a 3D renderer)
};

enum class CooperativeLevel { Ok, Lost, NotReset };

/// A texture in video memory; render targets carry their own framebuffer and optional depth.
struct Texture {
    unsigned name = 0, framebuffer = 0, depthBuffer = 0;
    int width = 0, height = 0;
    PixelFormat format = PixelFormat::Argb8;
    bool isRenderTarget = false;
    unsigned generation = 0;  // the device that made it; textures outliving their device are inert
};

/// A linked program: the engine's vertex stage and a translated pixel shader. Programs outliving
/// their device are inert.
struct Program {
    unsigned name = 0;
    int matrixLocation = -1;
    unsigned generation = 0;
    mutable unsigned matrixSerial = 0;  // the view-projection it last received
};

/// Counters of the work that reached the device, since the last ResetStats.
struct DrawStats {
    uint64_t drawCalls = 0;
    uint64_t primitives = 0;  // triangles and lines (a quad is two triangles)
    uint64_t quads = 0;
    uint64_t stateChanges = 0;
    uint64_t clears = 0;  // Clear and FillRenderTarget
};

/// The GL state the 2D renderer depends on, captured and applied around a 3D renderer's drawing.
struct GlStateBlock {
    int program = 0, vertexArray = 0, arrayBuffer = 0, activeTexture = 0, texture2D = 0, sampler = 0;
    int drawFramebuffer = 0, readFramebuffer = 0;
    int blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    int depthFunc = 0, viewport[4] = {};
    bool blend = false, depthTest = false, depthMask = false, cullFace = false, scissorTest = false;
    bool captured = false;
};

/// Receives the text of every GL error seen, on the thread that made the failing call.
using GlErrorObserver = void (*)(const char* message);
/// Adds an observer (once; at most four). Without any, GL errors go to standard error.
void AddGlErrorObserver(GlErrorObserver observer);

class IGpuDevice {
public:
    virtual ~IGpuDevice() = default;

    // ---- Device lifetime ----
    /// Creates the device for `window` (GL: its context there, the back buffer, the vertex stream and
    /// the index table; the null device also takes a null window).
    virtual bool Create(SDL_Window* window, const PresentSettings& settings) = 0;
    virtual void Destroy() = 0;
    virtual bool IsCreated() const = 0;
    /// Lost devices are provoked through MarkLost (tests, or a lost context); Reset recovers them.
    virtual CooperativeLevel TestCooperativeLevel() const = 0;
    virtual void MarkLost(bool resettable = true) = 0;
    /// Rebuilds the back buffer for new settings; every render target must be released before.
    virtual bool Reset(const PresentSettings& settings) = 0;
    /// Shows the back buffer in the window and swaps. The back buffer keeps the presented picture.
    virtual void Present() = 0;
    /// Called before a scene on the back buffer: puts the back buffer in the window's framebuffer when
    /// the window shows it 1:1, off-screen otherwise, carrying its picture over when it moves. The
    /// bound target, viewport and transforms stay as they were.
    virtual void PlaceBackBuffer() = 0;
    /// True while the back buffer is the window's own framebuffer.
    virtual bool IsBackBufferInWindow() const = 0;
    /// Test and benchmark switch: false keeps the back buffer off-screen whatever the window.
    virtual void AllowBackBufferInWindow(bool allow) = 0;
    /// Moves the context onto a hidden window of the device's own before the game's window goes,
    /// so textures, render targets, locks and snapshots keep working until Destroy. Presents then
    /// show nothing.
    virtual bool KeepContextWithoutWindow() = 0;
    virtual SDL_Window* Window() const = 0;
    virtual void* Context() const = 0;

    // ---- Other windows (swap chains) ----
    /// Shows the rectangle (srcX, srcY, w, h) of a render target (top row first) at (dstX, dstY) of
    /// another window, rows and columns 1:1, and swaps that window. The device's own window and
    /// framebuffer binding stay current.
    virtual bool PresentTextureInto(const Texture* source, SDL_Window* window, int srcX, int srcY, int width,
                                    int height, int dstX, int dstY) = 0;
    /// Test hook: with `capture`, every PresentTextureInto keeps a copy of the window's picture.
    virtual void CapturePresents(bool capture) = 0;
    /// Test hook: with `capture`, every Present keeps a copy of what the device's own window shows.
    virtual void CaptureWindowPresents(bool capture) = 0;
    /// The pixel (x, y), top row first, of the last captured present; false outside it.
    virtual bool ReadPresentedPixels(int x, int y, uint32_t* out) const = 0;

    // ---- Targets and transforms ----
    virtual void SetRenderTargetBackBuffer() = 0;
    /// Renders into a render-target texture, with its depth buffer when `useDepth`.
    virtual bool SetRenderTarget(Texture* target, bool useDepth) = 0;
    /// Clears the whole viewport to `color`, and the depth buffer to 1.0 when `depth`.
    virtual void Clear(uint32_t color, bool depth) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int* x, int* y, int* width, int* height) const = 0;
    /// View and projection as row-vector 4x4 matrices; projection maps to the half-pixel convention
    /// of the render device (z 0 near to 1 far).
    virtual void SetTransform(const float view[16], const float projection[16]) = 0;

    // ---- States (only changes reach GL) ----
    virtual void SetTexture(const Texture* texture) = 0;
    virtual void SetAdditiveBlend(bool additive) = 0;
    virtual void SetColorAdd(bool colorAdd) = 0;
    virtual void SetDepthWrite(bool enabled) = 0;
    virtual void SetDepthTest(bool enabled) = 0;
    virtual void SetLinearFilter(bool linear) = 0;
    /// Draws with `program` from now on; null (or a program of an earlier device) is the engine's own.
    virtual void SetProgram(const Program* program) = 0;
    /// Binds a texture (null: none) and point or linear filtering to a texture unit. Unit 0 is the
    /// unit SetTexture and SetLinearFilter cache.
    virtual void BindTextureUnit(int unit, const Texture* texture, bool linear) = 0;

    // ---- Drawing ----
    /// Draws `count` primitives from `vertices` (2, 3 or 4 vertices each). Quads go through the
    /// 16-bit index table in draws of at most kQuadsPerDraw quads.
    virtual void Draw(Primitive primitive, const Vertex* vertices, int count) = 0;

    // ---- Multi-texture quads (the engine's own program only) ----
    /// Texture units a multi-texture draw can sample: BatchUnitsFor(GL's fragment units).
    virtual int BatchUnits() const = 0;
    /// Changes whenever texture-unit bindings may have changed behind the batch's back (pixel
    /// shader samplers, the 3D hand-over, deleted textures, re-sent states): units the batch bound
    /// itself must then be bound again before it draws from them.
    virtual unsigned UnitEpoch() const = 0;
    /// Binds `texture` (null: opaque white) with point or linear sampling to a unit 1 … BatchUnits-1
    /// for multi-texture draws (unit 0 is SetTexture and SetLinearFilter's).
    virtual void BindBatchUnit(int unit, const Texture* texture, bool linear) = 0;
    /// Draws `count` quads (at most kQuadsPerDraw) in one draw; vertex v samples the texture on unit
    /// `units[v]`. `unitMask` has bit u set for every unit the quads use.
    virtual void DrawQuadsMultiTexture(const Vertex* vertices, const uint8_t* units, int count, uint32_t unitMask) = 0;
    /// The ring this device streams through.
    virtual StreamRing Ring() const = 0;

    // ---- Programs ----
    /// Compiles and links a program; null with the GL compiler's message in `errors` on failure.
    virtual std::unique_ptr<Program> CreateProgram(const char* vertexSource, const char* fragmentSource,
                                                   std::string* errors) = 0;
    virtual void DestroyProgram(Program* program) = 0;
    /// True for a program of this device (not of an earlier one).
    virtual bool OwnsProgram(const Program* program) const = 0;
    /// Location of a uniform of `program`, -1 when it has none by that name.
    virtual int UniformLocation(const Program* program, const char* name) const = 0;
    /// Sets `count` elements of a float uniform: `components` (1 to 4) per element, or square matrices
    /// of `columns` columns (2 to 4) given column by column. False for a foreign program or shape.
    virtual bool SetUniformFloats(const Program* program, int location, int components, int columns, int count,
                                  const float* values) = 0;
    /// Sets `count` elements of an int or bool uniform of `components` (1 to 4) per element.
    virtual bool SetUniformInts(const Program* program, int location, int components, int count, const int* values) = 0;
    /// Draws one transparent pixel with `program` into a scratch target, so the driver compiles the
    /// program now rather than at its first real draw. States and target stay as they were.
    virtual void WarmUp(const Program* program) = 0;

    // ---- Textures ----
    virtual std::unique_ptr<Texture> CreateTexture(int width, int height, PixelFormat format, bool renderTarget,
                                                   bool depth) = 0;
    virtual void DestroyTexture(Texture* texture) = 0;
    /// True for a texture of this device (not of an earlier one).
    virtual bool OwnsTexture(const Texture* texture) const = 0;
    virtual bool UploadPixels(Texture* texture, int x, int y, int width, int height, const uint32_t* pixels,
                              int pitchPixels) = 0;
    virtual bool UploadCompressed(Texture* texture, const void* data, size_t size) = 0;
    /// Reads the whole of an uncompressed texture (width x height pixels, rows packed).
    virtual bool DownloadPixels(const Texture* texture, uint32_t* out) = 0;
    /// Reads a rectangle of a render target (or of the back buffer when `source` is null).
    virtual bool ReadPixels(const Texture* source, int x, int y, int width, int height, uint32_t* out,
                            int pitchPixels) = 0;
    /// Copies the rectangle (0, 0, width, height) of the back buffer into a render target.
    virtual bool CopyBackBufferTo(Texture* target, int width, int height) = 0;
    /// Fills a whole render target with one colour.
    virtual void FillRenderTarget(Texture* target, uint32_t color) = 0;
    virtual int BackBufferWidth() const = 0;
    virtual bool HasS3tc() const = 0;

    // ---- State hand-over to a 3D renderer ----
    virtual void CaptureState(GlStateBlock* block) const = 0;
    virtual void ApplyState(const GlStateBlock& block) = 0;

    // ---- Statistics ----
    virtual const DrawStats& Stats() const = 0;
    virtual void ResetStats() = 0;
};

/// The providers: OpenGL in an SDL window, or a null device for tests that draw nothing they read
/// back as pixels. The null device keeps textures and render targets in memory (uploads, clears
/// and fills read back exactly), counts draws, quads and clears in Stats, rasterises nothing, and
/// refuses only what the GL device refuses (foreign objects, rectangles outside, compressed reads).
enum class GpuDeviceKind { Gl, Null };
/// Chooses the provider the next CreateGpuDevice makes and the adapter helpers below answer for
/// (Gl unless a test says otherwise).
void SetGpuDeviceKind(GpuDeviceKind kind);
GpuDeviceKind GetGpuDeviceKind();
std::unique_ptr<IGpuDevice> CreateGpuDevice();

// ---- Adapter and windows (no device needed) ----
/// Reads the adapter's capabilities (GL: starts the video layer and probes through a hidden context).
bool ProbeAdapter(AdapterCaps* caps);
/// True when a device can draw into `window` (GL: an SDL window made with SDL_WINDOW_OPENGL).
bool CanPresentInto(SDL_Window* window);
/// The window's id (0 for null); WindowAlive tells whether the window with that id still exists.
unsigned WindowId(SDL_Window* window);
bool WindowAlive(SDL_Window* window, unsigned id);

/// A new number for every device a provider creates; its textures and programs carry it, so an
/// object outliving its device is told apart from one of the current device, whatever the providers.
unsigned NewDeviceGeneration();

}  // namespace orb::gpu

// Ownership: the device owns its context, back buffer, stream and index buffers. Textures it makes
// are owned by the caller's unique_ptr and must be given back with DestroyTexture before Destroy.
// Sketch:
//     std::unique_ptr<IGpuDevice> gpu = CreateGpuDevice(); gpu->Create(window, {});
//     gpu->Clear(0xFF000000, false); gpu->Draw(Primitive::Quads, quad, 1); gpu->Present();
