// The null GPU device: the device contract kept in memory, for tests that run without a display or
// a GL context. Textures, render targets and the back buffer are pixel arrays: uploads, clears, fills,
// copies and read-backs are exact, and drawing is counted (draw calls, quads, primitives, state
// changes, clears) but rasterises nothing. It never fails on valid arguments and refuses what the GL
// device refuses (foreign textures, out-of-range rectangles, compressed read-backs).
// Sections: adapter, device lifetime, presents, targets, states, drawing, programs, textures.
#include "platform/gpu_device.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace orb::gpu {

namespace {

// Limits reported as the GL device reports them on the machines we run on.
constexpr int kNullMaxTextureSize = 4096;

// One surface: a texture, a render target or the back buffer, rows top first.
struct Surface {
    // Only one vector is used per surface: pixels holds width x height values for uncompressed
    // formats, while compressed keeps the bytes UploadCompressed was given.
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;     // uncompressed formats
    std::vector<uint8_t> compressed;  // DXT blocks as uploaded
};

// The DXT formats cannot be render targets here, and pixel uploads and read-backs refuse them.
bool IsCompressed(PixelFormat format)
{
    return format == PixelFormat::Dxt1 || format == PixelFormat::Dxt3 || format == PixelFormat::Dxt5;
}

// Every texture and program takes its name from one counter, lastName_, and carries the generation
// of the Create that made it. Owns and OwnsProgram compare that generation, so objects from an
// earlier device are refused even when names repeat.
class CGpuDeviceNull final : public IGpuDevice {
public:
    // ---- Device lifetime ----
    bool Create(SDL_Window* window, const PresentSettings& settings) override
    {
        // Create on a created device starts over: Destroy drops every surface and program source.
        Destroy();
        created_ = true;
        window_ = window;
        // A fresh number from the shared counter, so objects of any earlier device, null or GL,
        // fail Owns.
        generation_ = NewDeviceGeneration();
        level_ = CooperativeLevel::Ok;
        // Allocates the opaque black back buffer and binds it with a viewport covering all of it.
        ResizeBackBuffer(settings);
        return true;
    }
    void Destroy() override
    {
        // stats_, lastName_ and the capture switches survive Destroy; with created_ false, Owns
        // refuses every object until the next Create.
        created_ = false;
        window_ = nullptr;
        surfaces_.clear();
        programSources_.clear();
        target_ = nullptr;
        back_ = Surface();
        presented_ = Surface();
        cache_ = States();
    }
    bool IsCreated() const override { return created_; }
    CooperativeLevel TestCooperativeLevel() const override { return level_; }
    void MarkLost(bool resettable) override
    {
        // NotReset is cleared by Reset; Lost makes Reset fail until the device is created again.
        level_ = resettable ? CooperativeLevel::NotReset : CooperativeLevel::Lost;
    }
    bool Reset(const PresentSettings& settings) override
    {
        if (!created_ || level_ == CooperativeLevel::Lost) return false;
        // A reset back buffer is cleared to opaque black again, and the bound target returns to
        // the back buffer.
        ResizeBackBuffer(settings);
        level_ = CooperativeLevel::Ok;
        return true;
    }
    void Present() override
    {
        // Without window capture Present keeps nothing, and the previous capture stays readable.
        if (created_ && captureWindowPresents_) presented_ = back_;
    }
    // The back buffer here is always an array of its own, so placement does nothing and it never
    // counts as in the window.
    void PlaceBackBuffer() override {}
    bool IsBackBufferInWindow() const override { return false; }
    void AllowBackBufferInWindow(bool) override {}
    bool KeepContextWithoutWindow() override
    {
        // No hidden window is made; the device keeps working without one and reports success only
        // when created.
        window_ = nullptr;
        return created_;
    }
    SDL_Window* Window() const override { return window_; }
    void* Context() const override { return nullptr; }

    // ---- Presents into other windows ----
    bool PresentTextureInto(const Texture* source, SDL_Window* window, int srcX, int srcY, int width, int height, int,
                            int) override
    {
        const Surface* surface = Find(source);
        // Only render targets of this device can be shown; the destination offset is not used,
        // since nothing is drawn.
        if (!surface || !window || !source->framebuffer) return false;
        if (capturePresents_) {
            presented_ = Surface();
            // The capture is the requested rectangle cut to the source's edges: width 40 from srcX
            // 80 of a 100-wide target keeps 20 columns. It replaces whatever Present captured, as
            // both share presented_.
            presented_.width = std::max(0, std::min(width, surface->width - srcX));
            presented_.height = std::max(0, std::min(height, surface->height - srcY));
            presented_.pixels.resize(size_t(presented_.width) * size_t(presented_.height));
            Copy(*surface, srcX, srcY, presented_.width, presented_.height, presented_.pixels.data(), presented_.width);
        }
        return true;
    }
    void CapturePresents(bool capture) override { capturePresents_ = capture; }
    void CaptureWindowPresents(bool capture) override { captureWindowPresents_ = capture; }
    bool ReadPresentedPixels(int x, int y, uint32_t* out) const override
    {
        // Checked against the last capture, which is 0 x 0 before any, so every read fails then.
        if (x < 0 || y < 0 || x >= presented_.width || y >= presented_.height) return false;
        *out = presented_.pixels[size_t(y) * size_t(presented_.width) + size_t(x)];
        return true;
    }

    // ---- Targets and transforms ----
    void SetRenderTargetBackBuffer() override
    {
        // Same viewport rule as SetRenderTarget: the whole surface.
        target_ = nullptr;
        SetViewport(0, 0, back_.width, back_.height);
    }
    bool SetRenderTarget(Texture* target, bool) override
    {
        Surface* surface = Find(target);
        // Refuses foreign textures, plain textures and targets whose framebuffer DestroyTexture
        // zeroed; the depth flag is not used.
        if (!surface || !target->isRenderTarget || !target->framebuffer) return false;
        target_ = target;
        SetViewport(0, 0, surface->width, surface->height);
        return true;
    }
    void Clear(uint32_t color, bool) override
    {
        if (!created_) return;
        // Clears the bound target, or the back buffer when the target's surface is gone. The
        // viewport is clipped to the surface: viewport (-10, 0, 50, 20) on a 32 x 16 surface fills
        // columns 0 to 31 of rows 0 to 15. The clear counts even when nothing is filled.
        Surface& surface = Bound();
        const int x0 = std::max(0, viewport_[0]), y0 = std::max(0, viewport_[1]);
        const int x1 = std::min(surface.width, viewport_[0] + viewport_[2]);
        const int y1 = std::min(surface.height, viewport_[1] + viewport_[3]);
        for (int y = y0; y < y1; ++y) {
            std::fill_n(surface.pixels.begin() + ptrdiff_t(y) * surface.width + x0, std::max(0, x1 - x0), color);
        }
        ++stats_.clears;
    }
    void SetViewport(int x, int y, int width, int height) override
    {
        // Stored as given, unclipped; Clear does the clipping.
        viewport_[0] = x;
        viewport_[1] = y;
        viewport_[2] = width;
        viewport_[3] = height;
    }
    void GetViewport(int* x, int* y, int* width, int* height) const override
    {
        *x = viewport_[0];
        *y = viewport_[1];
        *width = viewport_[2];
        *height = viewport_[3];
    }
    // Transforms touch no pixels here.
    void SetTransform(const float*, const float*) override {}

    // ---- States (only changes count) ----
    void SetTexture(const Texture* texture) override { Change(cache_.texture, Owns(texture) ? texture->name : 0); }
    // Each setter goes through Change, so passing the current value again counts no state change.
    void SetAdditiveBlend(bool additive) override { Change(cache_.additive, additive); }
    void SetColorAdd(bool colorAdd) override { Change(cache_.colorAdd, colorAdd); }
    void SetDepthWrite(bool enabled) override { Change(cache_.depthWrite, enabled); }
    void SetDepthTest(bool enabled) override { Change(cache_.depthTest, enabled); }
    void SetLinearFilter(bool linear) override { Change(cache_.linear, linear); }
    void SetProgram(const Program* program) override
    {
        // A null or foreign program counts as program 0, the engine's own.
        Change(cache_.program, OwnsProgram(program) ? program->name : 0u);
    }
    void BindTextureUnit(int unit, const Texture* texture, bool linear) override
    {
        // Unit 0 shares the SetTexture and SetLinearFilter cache, so a following SetTexture of the
        // same texture counts nothing. Every valid bind counts one change, even a repeat.
        if (!created_ || unit < 0 || unit >= kTextureUnits) return;
        if (unit == 0) {
            cache_.texture = Owns(texture) ? texture->name : 0;
            cache_.linear = linear;
        }
        ++stats_.stateChanges;
    }

    // ---- Drawing ----
    void Draw(Primitive primitive, const Vertex* vertices, int count) override
    {
        // Lines and triangles count one draw call whatever the count; quads are split as the index
        // table splits them.
        if (!created_ || !vertices || count < 1) return;
        if (primitive == Primitive::Quads) {
            CountQuads(count);
            return;
        }
        stats_.primitives += uint64_t(count);
        ++stats_.drawCalls;
    }
    int BatchUnits() const override { return kMaxBatchUnits; }  // as many as Mesa's GL device
    unsigned UnitEpoch() const override { return 0; }           // nothing is bound behind the batch's back
    void BindBatchUnit(int unit, const Texture*, bool) override
    {
        // Unit 0 belongs to SetTexture, so only units 1 to kMaxBatchUnits-1 count; the texture and
        // filter are not kept.
        if (created_ && unit >= 1 && unit < kMaxBatchUnits) ++stats_.stateChanges;
    }
    void DrawQuadsMultiTexture(const Vertex* vertices, const uint8_t* units, int count, uint32_t) override
    {
        // The unit mask is not read; counts match a Draw of the same quads.
        if (created_ && vertices && units && count >= 1) CountQuads(count);
    }
    StreamRing Ring() const override { return kDefaultStreamRing; }

    // ---- Programs: the sources are kept; a uniform exists when the sources name it ----
    std::unique_ptr<Program> CreateProgram(const char* vertexSource, const char* fragmentSource,
                                           std::string* errors) override
    {
        if (!created_ || !vertexSource || !fragmentSource) {
            // Appends to what errors already holds.
            if (errors) *errors += "no device";
            return nullptr;
        }
        auto program = std::make_unique<Program>();
        program->name = ++lastName_;
        program->generation = generation_;
        // Both sources are kept as one text, so UniformLocation can search it.
        programSources_[program->name] = std::string(vertexSource) + '\n' + fragmentSource;
        // uMatrix gets a location only if either source contains that text.
        program->matrixLocation = UniformLocation(program.get(), "uMatrix");
        return program;
    }
    void DestroyProgram(Program* program) override
    {
        if (!OwnsProgram(program)) return;
        // Destroying the current program falls back to the engine's own, which counts as a state
        // change.
        if (cache_.program == program->name) SetProgram(nullptr);
        programSources_.erase(program->name);
        // Zeroed name and generation make later calls refuse this program.
        program->name = 0;
        program->generation = 0;
    }
    bool OwnsProgram(const Program* program) const override
    {
        return created_ && program && program->generation == generation_;
    }
    int UniformLocation(const Program* program, const char* name) const override
    {
        // A name matches wherever it appears in the sources, even inside a longer word. Its
        // location is the name's hash masked to 0 to 32767, so never -1, and the same name gets
        // the same location in every program.
        if (!OwnsProgram(program) || !name || !*name) return -1;
        const auto found = programSources_.find(program->name);
        return found != programSources_.end() && found->second.find(name) != std::string::npos
                   ? int(std::hash<std::string>()(name) & 0x7FFF)
                   : -1;
    }
    bool SetUniformFloats(const Program* program, int, int components, int columns, int count, const float*) override
    {
        // Only the shape is checked and the values are dropped: a matrix needs columns equal to
        // components, so a 3x3 passes as components 3, columns 3, while columns 2 with components
        // 4 is refused.
        return OwnsProgram(program) && count >= 1 && components >= 1 && components <= 4 &&
               (columns <= 1 || columns == components);
    }
    bool SetUniformInts(const Program* program, int, int components, int count, const int*) override
    {
        return OwnsProgram(program) && count >= 1 && components >= 1 && components <= 4;
    }
    // Nothing is compiled here.
    void WarmUp(const Program*) override {}

    // ---- Textures ----
    std::unique_ptr<Texture> CreateTexture(int width, int height, PixelFormat format, bool renderTarget,
                                           bool depth) override
    {
        // Each side runs 1 to kNullMaxTextureSize, and compressed formats cannot be render
        // targets.
        if (!created_ || width <= 0 || height <= 0 || width > kNullMaxTextureSize || height > kNullMaxTextureSize ||
            (IsCompressed(format) && renderTarget)) {
            return nullptr;
        }
        auto texture = std::make_unique<Texture>();
        // The texture name doubles as the framebuffer and depth-buffer name, so those are non-zero
        // exactly when present.
        texture->name = ++lastName_;
        texture->framebuffer = renderTarget ? texture->name : 0;
        texture->depthBuffer = renderTarget && depth ? texture->name : 0;
        texture->width = width;
        texture->height = height;
        texture->format = format;
        texture->isRenderTarget = renderTarget;
        texture->generation = generation_;
        // Uncompressed surfaces start all zero; compressed ones hold no pixels, only what
        // UploadCompressed stores.
        Surface& surface = surfaces_[texture->name];
        surface.width = width;
        surface.height = height;
        if (!IsCompressed(format)) surface.pixels.assign(size_t(width) * size_t(height), 0);
        return texture;
    }
    void DestroyTexture(Texture* texture) override
    {
        // Clears the texture from the cache and, if it is the bound target, returns rendering to
        // the back buffer with a full viewport.
        if (!Owns(texture)) return;
        if (cache_.texture == texture->name) cache_.texture = 0;
        if (target_ == texture) SetRenderTargetBackBuffer();
        surfaces_.erase(texture->name);
        // Names start at 1, so name 0 is never a surface key and Find fails for this texture from
        // now on.
        texture->framebuffer = texture->depthBuffer = texture->name = 0;
    }
    bool OwnsTexture(const Texture* texture) const override { return Owns(texture); }
    bool UploadPixels(Texture* texture, int x, int y, int width, int height, const uint32_t* pixels,
                      int pitchPixels) override
    {
        Surface* surface = Find(texture);
        // The rectangle must lie wholly inside; pitchPixels is the distance between source rows,
        // while surface rows are packed.
        if (!surface || !pixels || IsCompressed(texture->format) || !Inside(*surface, x, y, width, height)) {
            return false;
        }
        for (int row = 0; row < height; ++row) {
            std::memcpy(&surface->pixels[size_t(y + row) * size_t(surface->width) + size_t(x)],
                        pixels + size_t(row) * size_t(pitchPixels), size_t(width) * sizeof(uint32_t));
        }
        return true;
    }
    bool UploadCompressed(Texture* texture, const void* data, size_t size) override
    {
        Surface* surface = Find(texture);
        // The bytes are kept as given and never decoded, so draws and read-backs do not use them.
        if (!surface || !data || !IsCompressed(texture->format)) return false;
        const auto* bytes = static_cast<const uint8_t*>(data);
        surface->compressed.assign(bytes, bytes + size);
        return true;
    }
    bool DownloadPixels(const Texture* texture, uint32_t* out) override
    {
        const Surface* surface = Find(texture);
        if (!surface || !out || IsCompressed(texture->format)) return false;
        // out receives width x height pixels, rows packed.
        std::copy(surface->pixels.begin(), surface->pixels.end(), out);
        return true;
    }
    bool ReadPixels(const Texture* source, int x, int y, int width, int height, uint32_t* out, int pitchPixels) override
    {
        // A null source reads the back buffer, only while created; a plain texture without
        // framebuffer is refused.
        const Surface* surface = source ? Find(source) : created_ ? &back_ : nullptr;
        if (!surface || !out || (source && !source->framebuffer) || !Inside(*surface, x, y, width, height)) {
            return false;
        }
        Copy(*surface, x, y, width, height, out, pitchPixels);
        return true;
    }
    bool CopyBackBufferTo(Texture* target, int width, int height) override
    {
        Surface* surface = Find(target);
        if (!surface || !target->framebuffer) return false;
        // Copies the top-left corner, cut to the smallest of the request, the target and the back
        // buffer: 800 x 600 requested into a 256 x 256 target from a 640 x 480 back buffer copies
        // 256 x 256. Oversized requests shrink rather than fail.
        width = std::min({width, surface->width, back_.width});
        height = std::min({height, surface->height, back_.height});
        for (int row = 0; row < height; ++row) {
            std::copy_n(back_.pixels.begin() + ptrdiff_t(row) * back_.width, std::max(0, width),
                        surface->pixels.begin() + ptrdiff_t(row) * surface->width);
        }
        return true;
    }
    void FillRenderTarget(Texture* target, uint32_t color) override
    {
        Surface* surface = Find(target);
        if (!surface || !target->framebuffer) return;
        // Fills the whole target, whatever the viewport, and counts as a clear.
        std::fill(surface->pixels.begin(), surface->pixels.end(), color);
        ++stats_.clears;
    }
    int BackBufferWidth() const override { return back_.width; }
    // Matches the hasS3tc that ReadNullAdapterCaps reports.
    bool HasS3tc() const override { return true; }

    // ---- State hand-over: there is no GL state to hand over ----
    void CaptureState(GlStateBlock* block) const override { block->captured = true; }
    // The captured block is not read back; there is no state to restore.
    void ApplyState(const GlStateBlock&) override {}

    // ---- Statistics ----
    const DrawStats& Stats() const override { return stats_; }
    // Resets the counters only; cached states stay, so a repeat setter still counts nothing.
    void ResetStats() override { stats_ = DrawStats(); }

private:
    // The values Change compares against; Destroy resets them.
    struct States {
        unsigned texture = 0, program = 0;
        bool additive = false, colorAdd = false, depthWrite = false, depthTest = false, linear = false;
    };

    template <class T>
    void Change(T& state, T value)
    {
        // A repeated value is no change and is not counted.
        if (state == value) return;
        state = value;
        ++stats_.stateChanges;
    }
    // Quads go in draws of at most kQuadsPerDraw, as the GL device's index table makes them.
    void CountQuads(int count)
    {
        stats_.quads += uint64_t(count);
        stats_.primitives += uint64_t(count) * 2;
        // Ceiling division: 1200 quads count 3 draw calls (500, 500, 200), 1200 quads and 2400
        // primitives.
        stats_.drawCalls += uint64_t((count + kQuadsPerDraw - 1) / kQuadsPerDraw);
    }
    void ResizeBackBuffer(const PresentSettings& settings)
    {
        // Negative sizes become 0; the back buffer starts opaque black, unlike textures, which
        // start at 0.
        back_.width = std::max(0, settings.width);
        back_.height = std::max(0, settings.height);
        back_.pixels.assign(size_t(back_.width) * size_t(back_.height), 0xFF000000u);
        // Rebinding makes the viewport match the new size.
        SetRenderTargetBackBuffer();
    }
    // created_ comes first, so after Destroy every object is foreign.
    bool Owns(const Texture* texture) const { return created_ && texture && texture->generation == generation_; }
    Surface* Find(const Texture* texture)
    {
        if (!Owns(texture)) return nullptr;
        const auto found = surfaces_.find(texture->name);
        return found == surfaces_.end() ? nullptr : &found->second;
    }
    Surface& Bound()
    {
        // A target whose surface has gone falls back to the back buffer.
        Surface* surface = target_ ? Find(target_) : nullptr;
        return surface ? *surface : back_;
    }
    static bool Inside(const Surface& surface, int x, int y, int width, int height)
    {
        // Empty rectangles and any part outside fail: (30, 0, 4, 4) on a 32-wide surface fails, as
        // 34 > 32.
        return x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= surface.width &&
               y + height <= surface.height;
    }
    static void Copy(const Surface& surface, int x, int y, int width, int height, uint32_t* out, int pitchPixels)
    {
        // Callers pass a rectangle already inside the surface; out rows are pitchPixels apart.
        for (int row = 0; row < height; ++row) {
            std::copy_n(surface.pixels.begin() + ptrdiff_t(y + row) * surface.width + x, width,
                        out + size_t(row) * size_t(pitchPixels));
        }
    }

    bool created_ = false;
    SDL_Window* window_ = nullptr;
    unsigned generation_ = 0;
    // One counter for texture and program names, starting at 1 and kept across Destroy.
    unsigned lastName_ = 0;
    CooperativeLevel level_ = CooperativeLevel::Ok;
    Surface back_;
    const Texture* target_ = nullptr;  // null: the back buffer
    // x, y, width, height as last set, unclipped.
    int viewport_[4] = {};
    // Keyed by texture name.
    std::unordered_map<unsigned, Surface> surfaces_;
    // Keyed by program name; Destroy and DestroyProgram erase entries.
    std::unordered_map<unsigned, std::string> programSources_;
    States cache_;
    DrawStats stats_;
    bool capturePresents_ = false, captureWindowPresents_ = false;
    // Shared by both capture kinds, so the latest present of either kind replaces the other.
    Surface presented_;
};

}  // namespace

std::unique_ptr<IGpuDevice> CreateGpuDeviceNull()
{
    // What CreateGpuDevice returns while the null provider is chosen.
    return std::make_unique<CGpuDeviceNull>();
}

void ReadNullAdapterCaps(AdapterCaps* caps)
{
    caps->description = "Null device";
    // The same size limit CreateTexture enforces.
    caps->maxTextureWidth = caps->maxTextureHeight = kNullMaxTextureSize;
    caps->pixelShaderMajor = kPixelShaderMajor;
    caps->pixelShaderMinor = kPixelShaderMinor;
    caps->ps20Caps = kPs20Caps;
    caps->hasS3tc = true;
}

}  // namespace orb::gpu
