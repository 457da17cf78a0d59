// Textures, render targets, read-backs and the GL state hand-over of the GPU device.
// Sections: formats, textures, state hand-over.
#include "platform/gpu_device.h"

#include "platform/gl/gpu_device_impl.h"

#include <algorithm>
#include <vector>

namespace orb::gpu {

// ---- Formats ----
namespace {

// Pairs the internal format that glTexImage2D allocates with a compressed format enum; a nonzero
// compressed value is the one flag that keeps a texture out of pixel uploads, downloads and render
// targets.
struct GlFormat {
    GLint internalFormat;
    GLenum compressed;  // 0 for uncompressed formats
};

// Compressed formats leave internalFormat at 0, because their storage is only allocated by
// glCompressedTexImage2D in UploadCompressed, never by glTexImage2D.
GlFormat ToGl(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Argb8: return {GL_RGBA8, 0};
#ifdef __EMSCRIPTEN__
    case PixelFormat::Xrgb8: return {GL_RGBA8, 0};  // WebGL takes no RGBA pixels into RGB: uploads make them opaque
#else
    case PixelFormat::Xrgb8: return {GL_RGB8, 0};
#endif
    case PixelFormat::Dxt1: return {0, 0x83F1};  // COMPRESSED_RGBA_S3TC_DXT1
    case PixelFormat::Dxt3: return {0, 0x83F2};
    case PixelFormat::Dxt5: return {0, 0x83F3};
    }
    // Reached only by a value outside the enum's cases, which is then treated as uncompressed
    // RGBA8.
    return {GL_RGBA8, 0};
}

}  // namespace

// ---- Textures ----
std::unique_ptr<Texture> CGpuDeviceGl::CreateTexture(int width, int height, PixelFormat format, bool renderTarget,
                                                     bool depth)
{
    Impl& d = *impl_;
    GLint maxSize = 0;
    GlApi& gl = Gl();
    // Fails before any GL call when there is no context or either side is zero or negative.
    if (!d.context || width <= 0 || height <= 0) {
        return nullptr;
    }
    // Each side is checked alone against the driver's limit: with a limit of 4096, 4096x4096
    // passes and 4096x4097 is refused.
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const GlFormat glFormat = ToGl(format);
    // A compressed format cannot be a render target and also needs the S3TC capability.
    if (width > maxSize || height > maxSize || (glFormat.compressed && (renderTarget || !d.caps.hasS3tc))) {
        return nullptr;
    }
    auto texture = std::make_unique<Texture>();
    texture->width = width;
    texture->height = height;
    texture->format = format;
    texture->isRenderTarget = renderTarget;
    texture->generation = d.generation;
    // Drains errors left by earlier calls, so the later glGetError check judges only the
    // allocation made here.
    while (gl.glGetError() != GL_NO_ERROR) {
    }
    gl.glGenTextures(1, &texture->name);
    gl.glBindTexture(GL_TEXTURE_2D, texture->name);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);  // only level 0 is ever written or sampled
    // A nullptr source allocates uninitialised storage; compressed textures get none until
    // UploadCompressed, which sizes it from the stored width and height.
    if (!glFormat.compressed) {
        gl.glTexImage2D(GL_TEXTURE_2D, 0, glFormat.internalFormat, width, height, 0, kPixelOrder, GL_UNSIGNED_BYTE,
                        nullptr);
    }
    bool ok = gl.glGetError() == GL_NO_ERROR;
    // The texture's level 0 becomes the framebuffer's colour attachment, with an optional 16-bit
    // depth renderbuffer of the same size.
    if (ok && renderTarget) {
        gl.glGenFramebuffers(1, &texture->framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, texture->framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->name, 0);
        if (depth) {
            gl.glGenRenderbuffers(1, &texture->depthBuffer);
            gl.glBindRenderbuffer(GL_RENDERBUFFER, texture->depthBuffer);
            gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        }
        // Success needs both a complete framebuffer and no GL error; the framebuffer binding is
        // then put back so creating a target never redirects drawing.
        ok = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && gl.glGetError() == GL_NO_ERROR;
        gl.glBindFramebuffer(GL_FRAMEBUFFER, d.currentFramebuffer);
    }
    // Binding the new texture changed the active unit, so the cached binding (or the white texture
    // when nothing is cached) is restored to keep GL and the cache in agreement.
    gl.glBindTexture(GL_TEXTURE_2D, d.cache.texture ? d.cache.texture : d.whiteTexture);
    if (!ok) {
        // Deletes whatever names were generated before the failure; the names still zero are
        // ignored by GL.
        DestroyTexture(texture.get());
        return nullptr;
    }
    return texture;
}

// Textures the device does not own are ignored; the Texture object itself stays alive with zeroed
// names, which the other methods' name and framebuffer checks then reject.
void CGpuDeviceGl::DestroyTexture(Texture* texture)
{
    Impl& d = *impl_;
    if (!d.Owns(texture)) {
        return;
    }
    GlApi& gl = Gl();
    // The name check stops a zero cache entry from matching a texture already destroyed; rebinding
    // the white texture keeps the cache from naming a deleted texture.
    if (d.cache.texture == texture->name && texture->name) {
        d.cache.texture = 0;
        gl.glBindTexture(GL_TEXTURE_2D, d.whiteTexture);
    }
    ++d.unitEpoch;  // GL unbinds a deleted texture from every unit
    // GL falls back to the default framebuffer when a bound one is deleted, so the device rebinds
    // its back framebuffer first to keep currentFramebuffer correct.
    if (texture->framebuffer && d.currentFramebuffer == texture->framebuffer) {
        d.BindFramebuffer(d.backFramebuffer, d.settings.width, d.settings.height);
    }
    // GL skips zero names, so these run unchanged for textures without a framebuffer or depth
    // buffer.
    gl.glDeleteFramebuffers(1, &texture->framebuffer);
    gl.glDeleteRenderbuffers(1, &texture->depthBuffer);
    gl.glDeleteTextures(1, &texture->name);
    // With every name zeroed, a second call deletes nothing.
    texture->framebuffer = texture->depthBuffer = texture->name = 0;
}

bool CGpuDeviceGl::UploadPixels(Texture* texture, int x, int y, int width, int height, const uint32_t* pixels,
                                int pitchPixels)
{
    Impl& d = *impl_;
    // The region must lie wholly inside the texture: a 256-wide texture takes x = 200 with width
    // 56, but not width 57.
    if (!d.Owns(texture) || !texture->name || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x + width > texture->width || y + height > texture->height || ToGl(texture->format).compressed) {
        return false;
    }
    GlApi& gl = Gl();
    gl.glBindTexture(GL_TEXTURE_2D, texture->name);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The row length lets pixels be a sub-rectangle of a wider image; GL reads 0 as tightly packed
    // rows.
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, pitchPixels);
#ifdef __EMSCRIPTEN__
    // On WebGL, Xrgb8 is stored as RGBA8, so each pixel's top byte is forced to 0xFF (0x00336699
    // becomes 0xFF336699) in a tightly packed copy, whose pitch is then the width.
    std::vector<uint32_t> opaque;
    if (texture->format == PixelFormat::Xrgb8) {
        opaque.resize(size_t(width) * size_t(height));
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                opaque[size_t(row) * size_t(width) + size_t(column)] =
                    pixels[size_t(row) * size_t(pitchPixels) + size_t(column)] | 0xFF000000u;
            }
        }
        pixels = opaque.data();
        pitchPixels = width;
    }
#endif
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, kPixelOrder, GL_UNSIGNED_BYTE, pixels);
    // Resets the unpack row length so later uploads that never set it are not read with this
    // pitch.
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.glBindTexture(GL_TEXTURE_2D, d.cache.texture ? d.cache.texture : d.whiteTexture);
    return true;
}

bool CGpuDeviceGl::UploadCompressed(Texture* texture, const void* data, size_t size)
{
    Impl& d = *impl_;
    // The format is looked up only for a non-null pointer, since the dereference comes before the
    // ownership check.
    const GlFormat glFormat = texture ? ToGl(texture->format) : GlFormat{0, 0};
    if (!d.Owns(texture) || !texture->name || !glFormat.compressed) {
        return false;
    }
    GlApi& gl = Gl();
    // Clears stale errors so the result reflects only this compressed upload.
    while (gl.glGetError() != GL_NO_ERROR) {
    }
    gl.glBindTexture(GL_TEXTURE_2D, texture->name);
    // Always replaces all of level 0 at the texture's size; size is the byte count of data.
    gl.glCompressedTexImage2D(GL_TEXTURE_2D, 0, glFormat.compressed, texture->width, texture->height, 0, GLsizei(size),
                              data);
    bool ok = gl.glGetError() == GL_NO_ERROR;
    gl.glBindTexture(GL_TEXTURE_2D, d.cache.texture ? d.cache.texture : d.whiteTexture);
    return ok;
}

// out must hold width * height pixels in tight rows, since the pack row length is set to 0.
bool CGpuDeviceGl::DownloadPixels(const Texture* texture, uint32_t* out)
{
    Impl& d = *impl_;
    if (!d.Owns(texture) || !texture->name || ToGl(texture->format).compressed) {
        return false;
    }
    GlApi& gl = Gl();
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
#ifdef __EMSCRIPTEN__
    // WebGL reads textures only through a framebuffer.
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->name, 0);
    // The whole texture is read through a temporary read framebuffer, and then the device's
    // current framebuffer is bound for reading again.
    gl.glReadPixels(0, 0, texture->width, texture->height, kPixelOrder, GL_UNSIGNED_BYTE, out);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, d.currentFramebuffer);
    gl.glDeleteFramebuffers(1, &framebuffer);
#else
    gl.glBindTexture(GL_TEXTURE_2D, texture->name);
    gl.glGetTexImage(GL_TEXTURE_2D, 0, kPixelOrder, GL_UNSIGNED_BYTE, out);
    gl.glBindTexture(GL_TEXTURE_2D, d.cache.texture ? d.cache.texture : d.whiteTexture);
#endif
    return true;
}

bool CGpuDeviceGl::ReadPixels(const Texture* source, int x, int y, int width, int height, uint32_t* out,
                              int pitchPixels)
{
    Impl& d = *impl_;
    // A null source reads the back buffer; a texture source must be a render target with a
    // framebuffer.
    if (!d.context || (source && (!d.Owns(source) || !source->framebuffer))) {
        return false;
    }
    const int sourceWidth = source ? source->width : d.settings.width;
    const int sourceHeight = source ? source->height : d.settings.height;
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > sourceWidth || y + height > sourceHeight) {
        return false;
    }
    GlApi& gl = Gl();
    const bool mirrored = !source && d.backInWindow;  // the window's rows run bottom up
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, source ? source->framebuffer : d.backFramebuffer);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, pitchPixels);
    // Window rows run bottom up, so the request is mirrored: with a 600-row back buffer, y = 10
    // and height 100 read from GL row 490.
    gl.glReadPixels(x, mirrored ? sourceHeight - y - height : y, width, height, kPixelOrder, GL_UNSIGNED_BYTE, out);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, d.currentFramebuffer);
    if (mirrored) {
        // Swaps row pairs so row 0 of out is the topmost row; only width pixels per row move, and
        // any pitch padding stays untouched.
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(out + size_t(top) * size_t(pitchPixels), out + size_t(top) * size_t(pitchPixels) + width,
                             out + size_t(bottom) * size_t(pitchPixels));
        }
    }
    return true;
}

bool CGpuDeviceGl::CopyBackBufferTo(Texture* target, int width, int height)
{
    Impl& d = *impl_;
    if (!d.Owns(target) || !target->framebuffer) {
        return false;
    }
    // Clamps to the smallest of request, target and back buffer: a 1024x768 request into a 512x512
    // target from an 800x600 back buffer copies 512x512.
    width = std::min({width, target->width, d.settings.width});
    height = std::min({height, target->height, d.settings.height});
    GlApi& gl = Gl();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, d.backFramebuffer);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->framebuffer);
    if (d.backInWindow) {
        // The window's top rows, turned over into the target's top-first rows.
        const int top = d.settings.height;
        // The destination rows run from height down to 0, which flips the image; with top 600 and
        // height 512, the source is window rows 88 to 600.
        gl.glBlitFramebuffer(0, top - height, width, top, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Binding GL_FRAMEBUFFER sets both draw and read bindings back in one call.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, d.currentFramebuffer);
    return true;
}

void CGpuDeviceGl::FillRenderTarget(Texture* target, uint32_t color)
{
    Impl& d = *impl_;
    if (!d.Owns(target) || !target->framebuffer) {
        return;
    }
    GlApi& gl = Gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    // Leaves the clear colour set to this colour; the target is unbound again afterwards, and the
    // clear is counted in the device's statistics.
    SetClearColor(color);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, d.currentFramebuffer);
    ++d.stats.clears;
}

// ---- State hand-over ----
void CGpuDeviceGl::CaptureState(GlStateBlock* block) const
{
    // Records the GL state another renderer may change, so that ApplyState can put it back.
    GlApi& gl = Gl();
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &block->program);
    gl.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &block->vertexArray);
    gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &block->arrayBuffer);
    gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &block->activeTexture);
    // The texture and sampler are read on unit 0, and the caller's active unit is then made
    // current again.
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &block->texture2D);
    gl.glGetIntegerv(GL_SAMPLER_BINDING, &block->sampler);
    gl.glActiveTexture(GLenum(block->activeTexture));
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &block->drawFramebuffer);
    gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &block->readFramebuffer);
    gl.glGetIntegerv(GL_BLEND_SRC_RGB, &block->blendSrcRgb);
    gl.glGetIntegerv(GL_BLEND_DST_RGB, &block->blendDstRgb);
    gl.glGetIntegerv(GL_BLEND_SRC_ALPHA, &block->blendSrcAlpha);
    gl.glGetIntegerv(GL_BLEND_DST_ALPHA, &block->blendDstAlpha);
    gl.glGetIntegerv(GL_DEPTH_FUNC, &block->depthFunc);
    gl.glGetIntegerv(GL_VIEWPORT, block->viewport);
    GLint mask = 0;
    gl.glGetIntegerv(GL_DEPTH_WRITEMASK, &mask);
    block->depthMask = mask != 0;
    block->blend = gl.glIsEnabled(GL_BLEND);
    block->depthTest = gl.glIsEnabled(GL_DEPTH_TEST);
    block->cullFace = gl.glIsEnabled(GL_CULL_FACE);
    block->scissorTest = gl.glIsEnabled(GL_SCISSOR_TEST);
    block->captured = true;
}

// Maps a captured flag to glEnable or glDisable for one capability.
static void SetEnabled(GLenum cap, bool enabled)
{
    if (enabled) {
        Gl().glEnable(cap);
    } else {
        Gl().glDisable(cap);
    }
}

void CGpuDeviceGl::ApplyState(const GlStateBlock& block)
{
    // A block that was never captured restores nothing.
    if (!block.captured) {
        return;
    }
    GlApi& gl = Gl();
    gl.glUseProgram(GLuint(block.program));
    gl.glBindVertexArray(GLuint(block.vertexArray));
    gl.glBindBuffer(GL_ARRAY_BUFFER, GLuint(block.arrayBuffer));
    // The unit 0 bindings are restored first, then the captured unit is made active again,
    // mirroring the order CaptureState reads them in.
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, GLuint(block.texture2D));
    gl.glBindSampler(0, GLuint(block.sampler));
    gl.glActiveTexture(GLenum(block.activeTexture));
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(block.drawFramebuffer));
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(block.readFramebuffer));
    gl.glBlendFunc(GLenum(block.blendSrcRgb), GLenum(block.blendDstRgb));
    gl.glDepthFunc(GLenum(block.depthFunc));
    gl.glDepthMask(block.depthMask ? GL_TRUE : GL_FALSE);
    gl.glViewport(block.viewport[0], block.viewport[1], block.viewport[2], block.viewport[3]);
    SetEnabled(GL_BLEND, block.blend);
    SetEnabled(GL_DEPTH_TEST, block.depthTest);
    SetEnabled(GL_CULL_FACE, block.cullFace);
    SetEnabled(GL_SCISSOR_TEST, block.scissorTest);
    impl_->MatrixChanged();  // a 3D renderer may have changed the program's uniform
    ++impl_->unitEpoch;      // and the bindings of units other than 0
}

}  // namespace orb::gpu
