// The GL state behind CGpuDevice, shared by its implementation files (internal to the GPU layer).
#pragma once

#include "platform/gl/gl_api.h"
#include "platform/gpu_device.h"

#include <SDL.h>

#include <cstddef>
#include <vector>

namespace orb::gpu {

// ---- State cache ----
// What GL currently has for every state the renderer sets; `known` false forces the next set.
struct StateCache {
    bool known = false;
    GLuint texture = 0;
    const Program* program = nullptr;  // null: the engine's own
    bool additive = false, colorAdd = false, depthWrite = false, depthTest = false, linear = false;
};

struct CGpuDevice::Impl {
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
    GLuint CurrentProgramName() const { return cache.program ? cache.program->name : program; }
    bool OwnsProgram(const Program* p) const { return p && context && p->generation == generation; }

    StateCache cache;
    DrawStats stats;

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
    void CountState() { ++stats.stateChanges; }
    bool Owns(const Texture* texture) const { return texture && context && texture->generation == generation; }
};

}  // namespace orb::gpu
