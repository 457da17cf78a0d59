// The floor: a minimal hand-written GL 3.3 batch of the engine's design (500-quad batches, a static
// 16-bit quad index table, one buffer update by unsynchronised map-range and one glDrawElements per
// flush) in its own SDL window.
#include "peers.h"

#include "platform/gl/gl_api.h"

#include <SDL.h>

#include <cstring>

namespace bench {
namespace {

using orb::gpu::Gl;

// 24 bytes per vertex: three floats, a packed colour at byte 12 and two texture coordinates at
// byte 16. These are the stride and offsets Open hands to glVertexAttribPointer, so any change
// here must be matched there.
struct Vertex {
    float x, y, z;
    uint32_t col;
    float u, v;
};

// Maps pixel positions on a 1024x768 target to clip space, with y flipped so y 0 is the top. For
// example, x 0 gives -1, x 1024 gives 1, and (512, 384) lands at the centre.
const char* kVs = R"(#version 330 core
layout(location = 0) in vec3 p; layout(location = 1) in vec4 c; layout(location = 2) in vec2 t;
out vec4 vc; out vec2 vt;
void main() { gl_Position = vec4(p.x / 512.0 - 1.0, 1.0 - p.y / 384.0, 0.0, 1.0); vc = c; vt = t; })";
// Drops fragments whose modulated alpha is under half an 8-bit step, that is, alpha that would
// store as 0.
const char* kFs = R"(#version 330 core
uniform sampler2D s; in vec4 vc; in vec2 vt; out vec4 o;
void main() { vec4 t = texture(s, vt) * vc; if (t.a < 0.5 / 255.0) discard; o = t; })";

class MinimalBatch : public Renderer {
public:
    // The context is deleted before the window it was created on, and each only if Open got that
    // far.
    ~MinimalBatch() override
    {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
    }
    std::string Name() const override { return "minimal GL batch"; }

    // Builds the whole pipeline once: a GL 3.3 core context, one program, a VAO with a streamed
    // vertex ring and a static index buffer, and two textures. It returns false when the window,
    // the context or loading the GL entry points fails.
    bool Open() override
    {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window_ = SDL_CreateWindow("minimal", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_OPENGL);
        context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (!context_ || !Gl().Load()) return false;
        // Interval 0 turns vsync off, so frame times are not paced by the display.
        SDL_GL_SetSwapInterval(0);
        auto& gl = Gl();
        GLuint program = gl.glCreateProgram();
        for (auto [kind, source] : {std::pair{GL_VERTEX_SHADER, kVs}, std::pair{GL_FRAGMENT_SHADER, kFs}}) {
            GLuint shader = gl.glCreateShader(kind);
            gl.glShaderSource(shader, 1, &source, nullptr);
            gl.glCompileShader(shader);
            gl.glAttachShader(program, shader);
        }
        gl.glLinkProgram(program);
        gl.glUseProgram(program);
        GLuint vao, buffers[2];
        gl.glGenVertexArrays(1, &vao);
        gl.glBindVertexArray(vao);
        gl.glGenBuffers(2, buffers);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, kRingBytes, nullptr, GL_STREAM_DRAW);
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        gl.glEnableVertexAttribArray(1);
        // Size GL_BGRA with normalised unsigned bytes reads the packed colour's bytes in B, G, R,
        // A order into the vec4, with alpha from the top byte.
        gl.glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<void*>(12));
        gl.glEnableVertexAttribArray(2);
        gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(16));
        // Quad n uses vertices 4n..4n+3 as the triangles (4n, 4n+1, 4n+2) and (4n+2, 4n+3, 4n);
        // for example, n = 1 gives 4,5,6,6,7,4. The highest index, 1999, fits 16 bits. Every flush
        // reuses this table through its base vertex.
        uint16_t indices[kQuads * 6];
        for (int n = 0; n < kQuads; ++n) {
            const uint16_t b = uint16_t(4 * n);
            const uint16_t q[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 3), b};
            std::memcpy(indices + 6 * n, q, sizeof q);
        }
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
        gl.glGenTextures(2, textures_);
        for (int i = 0; i < 2; ++i) {
            const std::vector<uint32_t> pixels = MakeTexturePixels(i);
            gl.glBindTexture(GL_TEXTURE_2D, textures_[i]);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                            pixels.data());
        }
        // current_ starts at 0, so texture 0 is bound to match it before the first Frame.
        gl.glBindTexture(GL_TEXTURE_2D, textures_[current_]);
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        return true;
    }

    // Advances each sprite's angle and appends its quad, then swaps. Finish waits for the GPU, so
    // a timed frame includes drawing.
    void Frame(std::vector<Sprite>& sprites) override
    {
        auto& gl = Gl();
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        // The fraction of the texture one cell spans; for example, 16 / 256 = 0.0625.
        const float cell = float(kSpriteSize) / kTextureSize;
        for (Sprite& s : sprites) {
            s.angle += s.spin;
            // Queued quads belong to the bound texture, so they must be drawn before the binding
            // changes.
            if (s.texture != current_) {
                Flush();
                current_ = s.texture;
                gl.glBindTexture(GL_TEXTURE_2D, textures_[current_]);
            }
            const Corners k = SpriteCorners(s);
            const float u = s.cellX * cell, v = s.cellY * cell;
            Vertex* q = batch_ + 4 * count_;
            q[0] = {k.x[0], k.y[0], 0.5f, s.color, u, v};
            q[1] = {k.x[1], k.y[1], 0.5f, s.color, u + cell, v};
            q[2] = {k.x[2], k.y[2], 0.5f, s.color, u + cell, v + cell};
            q[3] = {k.x[3], k.y[3], 0.5f, s.color, u, v + cell};
            // Flushing at kQuads keeps count_ within batch_ and the index table.
            if (++count_ == kQuads) Flush();
        }
        Flush();
        SDL_GL_SwapWindow(window_);
        Finish();
    }

    void SetRasterizerDiscard(bool discard) override { SetDiscard(discard); }

private:
    static constexpr int kQuads = 500;
    // A full batch is 500 × 4 × 24 = 48 000 bytes, so the ring holds 64 batches (3 072 000 bytes).
    static constexpr size_t kRingBytes = size_t(kQuads) * 4 * sizeof(Vertex) * 64;

    // Appends the batch at offset_ in the ring. When it would not fit, glBufferData with null data
    // gives fresh storage and writing restarts at 0. Only bytes past offset_ are written, which no
    // draw since that restart has used, so the unsynchronised map does not wait. The base vertex
    // is offset_ / 24; after one full batch that is 48 000 / 24 = 2000.
    void Flush()
    {
        if (!count_) return;
        auto& gl = Gl();
        const size_t bytes = size_t(count_) * 4 * sizeof(Vertex);
        if (offset_ + bytes > kRingBytes) {
            gl.glBufferData(GL_ARRAY_BUFFER, kRingBytes, nullptr, GL_STREAM_DRAW);
            offset_ = 0;
        }
        void* dst = gl.glMapBufferRange(GL_ARRAY_BUFFER, offset_, bytes,
                                        GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        std::memcpy(dst, batch_, bytes);
        gl.glUnmapBuffer(GL_ARRAY_BUFFER);
        gl.glDrawElementsBaseVertex(GL_TRIANGLES, count_ * 6, GL_UNSIGNED_SHORT, nullptr,
                                    GLint(offset_ / sizeof(Vertex)));
        offset_ += bytes;
        count_ = 0;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint textures_[2] = {};
    // Index of the bound texture; Frame compares each sprite's texture against it.
    int current_ = 0;
    Vertex batch_[kQuads * 4];
    // Quads waiting in batch_.
    int count_ = 0;
    // Byte offset of the next write in the ring; always a whole number of vertices.
    size_t offset_ = 0;
};

}  // namespace

std::unique_ptr<Renderer> MakeMinimalBatchRenderer()
{
    return std::make_unique<MinimalBatch>();
}

// The peers' own contexts are current here; GL entry points are the same for every context of the
// process, so they are loaded once, through SDL, whichever renderer runs first.
static orb::gpu::GlApi& LoadedGl()
{
    // Loaded once per process; when Load fails, loaded stays false and the next call tries again.
    static bool loaded = false;
    if (!loaded) {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_LoadLibrary(nullptr);
        loaded = Gl().Load();
    }
    return Gl();
}

// Acts on whichever GL context is current, so each renderer makes its own current first.
void SetDiscard(bool discard)
{
    if (discard) {
        LoadedGl().glEnable(GL_RASTERIZER_DISCARD);
    } else {
        LoadedGl().glDisable(GL_RASTERIZER_DISCARD);
    }
}

// glFinish blocks until every command issued in the current context has completed.
void Finish()
{
    LoadedGl().glFinish();
}

}  // namespace bench
