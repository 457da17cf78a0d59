// OpenGL 3.3 core implementation of the GPU device (see gpu_device.h), its present half: the back
// buffer, kept in the window's own framebuffer where the driver's swap copies (the window framebuffer
// is probed for that once) and in an off-screen framebuffer otherwise, moved between the two as the
// window changes; Present, which swaps the window or draws the off-screen picture scaled into it
// with black bars; presenting a target into another window (swap chains); the test hooks that keep
// what was presented. Uses SDL for windows and swaps; the window service for the letterbox.
// Sections: present program, back buffer, present, other windows.
#include "platform/gpu_device.h"

#include "platform/gl/gpu_device_impl.h"
#include "platform/window.h"

#include <SDL.h>

#include <cstring>

namespace orb::gpu {

// ---- Present program ----
namespace {

// Present: one triangle covering the window samples the back buffer (top row first) upside down into
// the window. A draw rather than a framebuffer blit, so that it is skipped like every other pixel
// work when rasterisation is discarded.
const char* const kPresentVertexShader = ORB_GLSL_HEADER R"(out vec2 vUv;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
    vUv = vec2((corner.x + 1.0) * 0.5, 1.0 - (corner.y + 1.0) * 0.5);
}
)";

const char* const kPresentFragmentShader = ORB_GLSL_HEADER R"(uniform sampler2D uTex;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uTex, vUv).)" ORB_GLSL_SCREEN_CHANNELS R"(, 1.0);
}
)";

}  // namespace

bool CGpuDeviceGl::Impl::CreatePresentProgram()
{
    presentProgram = LinkProgram(kPresentVertexShader, kPresentFragmentShader);
    return presentProgram != 0;
}

// ---- Back buffer ----
// The back buffer starts opaque black, in the window when it fits there.
bool CGpuDeviceGl::Impl::CreateBackBuffer()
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

bool CGpuDeviceGl::Impl::CreateOffscreenBackBuffer()
{
    GlApi& gl = Gl();
    gl.glGenTextures(1, &backColor);
    gl.glBindTexture(GL_TEXTURE_2D, backColor);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, settings.width, settings.height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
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
void CGpuDeviceGl::Impl::ProbeWindowFramebuffer()
{
    windowFramebufferFits = false;
    windowDepthBits = 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "offscreen") == 0) {
        return;  // a pbuffer keeps its creation size when the window is resized
    }
#ifdef __EMSCRIPTEN__
    return;  // a canvas keeps no picture once the browser has shown it, and shows it with red and blue swapped
#endif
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
        gl.glReadPixels(0, 0, 1, 1, kPixelOrder, GL_UNSIGNED_BYTE, &corners[0]);
        gl.glReadPixels(width - 1, height - 1, 1, 1, kPixelOrder, GL_UNSIGNED_BYTE, &corners[1]);
        if (corners[0] != color || corners[1] != color) {
            return;
        }
    }
    windowFramebufferFits = true;
}

bool CGpuDeviceGl::Impl::WindowCanHoldBackBuffer() const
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
void CGpuDeviceGl::Impl::MoveBackBuffer(bool intoWindow)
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
bool CGpuDeviceGl::Impl::WindowFramebufferIs(int width, int height)
{
    GlApi& gl = Gl();
    constexpr uint32_t kUntouched = 0x00C0FFEEu;
    uint32_t inside = kUntouched, right = kUntouched, above = kUntouched;
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl.glReadPixels(width - 1, height - 1, 1, 1, kPixelOrder, GL_UNSIGNED_BYTE, &inside);
    gl.glReadPixels(width, 0, 1, 1, kPixelOrder, GL_UNSIGNED_BYTE, &right);
    gl.glReadPixels(0, height, 1, 1, kPixelOrder, GL_UNSIGNED_BYTE, &above);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, currentFramebuffer);
    return inside != kUntouched && right == kUntouched && above == kUntouched;
}

void CGpuDeviceGl::PlaceBackBuffer()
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

bool CGpuDeviceGl::IsBackBufferInWindow() const
{
    return impl_->backInWindow;
}

void CGpuDeviceGl::AllowBackBufferInWindow(bool allow)
{
    impl_->windowAllowed = allow;
    PlaceBackBuffer();
}

void CGpuDeviceGl::CaptureWindowPresents(bool capture)
{
    impl_->captureWindowPresents = capture;
}

// What the bound window shows once swapped, top row first, read before the swap.
void CGpuDeviceGl::Impl::CaptureWindow(std::vector<uint32_t>* out, int* width, int* height)
{
    GlApi& gl = Gl();
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), width, height);
    out->assign(size_t(*width) * size_t(*height), 0);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.glReadBuffer(GL_BACK);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    for (int row = 0; row < *height; ++row) {
        gl.glReadPixels(0, *height - 1 - row, *width, 1, kPixelOrder, GL_UNSIGNED_BYTE,
                        out->data() + size_t(row) * size_t(*width));
    }
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, currentFramebuffer);
}

void CGpuDeviceGl::Impl::DestroyBackBuffer()
{
    GlApi& gl = Gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &backFramebuffer);
    gl.glDeleteTextures(1, &backColor);
    gl.glDeleteRenderbuffers(1, &backDepth);
    backFramebuffer = backColor = backDepth = currentFramebuffer = 0;
    backInWindow = false;
}

bool CGpuDeviceGl::KeepContextWithoutWindow()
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

// ---- Present ----
void CGpuDeviceGl::Present()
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
bool CGpuDeviceGl::CanPresentInto(SDL_Window* window)
{
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0;
}

unsigned CGpuDeviceGl::WindowId(SDL_Window* window)
{
    return window ? SDL_GetWindowID(window) : 0;
}

// A destroyed window's pointer may already name another window: the id, never reused, decides.
bool CGpuDeviceGl::WindowAlive(SDL_Window* window, unsigned id)
{
    return window && id && SDL_GetWindowFromID(id) == window;
}

bool CGpuDeviceGl::PresentTextureInto(const Texture* source, SDL_Window* window, int srcX, int srcY, int width,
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
            gl.glReadPixels(0, windowHeight - 1 - row, windowWidth, 1, kPixelOrder, GL_UNSIGNED_BYTE,
                            d.presented.data() + size_t(row) * size_t(windowWidth));
        }
    }
    SDL_GL_SwapWindow(window);
    SDL_GL_MakeCurrent(d.window, d.context);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, d.currentFramebuffer);
    return true;
}

void CGpuDeviceGl::CapturePresents(bool capture)
{
    impl_->capturePresents = capture;
}

bool CGpuDeviceGl::ReadPresentedPixels(int x, int y, uint32_t* out) const
{
    const Impl& d = *impl_;
    if (x < 0 || y < 0 || x >= d.presentedWidth || y >= d.presentedHeight) {
        return false;
    }
    *out = d.presented[size_t(y) * size_t(d.presentedWidth) + size_t(x)];
    return true;
}

}  // namespace orb::gpu
