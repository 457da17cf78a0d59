// orbTextureImp: a texture in video memory. An ordinary texture gets a memory copy of its picture at
// its first lock (read back once, then kept), so locking is a pointer into it and unlocking uploads
// the locked area; textures that are never locked cost no memory beyond the GPU's.
// Render targets draw through their own framebuffer; lockable ones keep a system-memory copy that
// locks read into and that carries their picture through a device reset. Every live render target is
// listed, in creation order, for the reset.
#pragma once

#include "platform/gpu_device.h"
#include "platform/image_codec.h"

#include <orbanix/texture.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orb {

class orbTextureImp final : public orbTexture {
public:
    /// An empty texture; null when the device refuses it. Creators do not log.
    static orbTextureImp* CreateEmpty(int width, int height);
    /// A texture from a file image in memory, at the image's exact size, with a colour key.
    static orbTextureImp* CreateFromFile(const void* data, size_t size, unsigned colorKey);
    static orbTextureImp* CreateRenderTarget(int width, int height, bool depth, bool lockable, bool alpha);
    /// A w x h texture holding the source rectangle of a file image (point-scaled when sizes differ).
    static orbTextureImp* CreateFromFileRect(const void* data, size_t size, int width, int height, int srcX, int srcY,
                                             int srcW, int srcH, unsigned colorKey);

    ~orbTextureImp() override;

    /// Replaces the picture by a file image in memory, in place (holders of the texture show the new
    /// picture); a new size recreates the device texture. False with the reason in `why` keeps the old
    /// picture.
    bool ReplaceFromFile(const void* data, size_t size, unsigned colorKey, std::string* why);

    unsigned* Lock(bool readOnly, int x, int y, int w, int h) override;
    void Unlock() override;
    int GetWidth(bool image) override;
    int GetHeight(bool image) override;
    void FillColor(unsigned color) override;

    gpu::Texture* GpuTexture() const { return texture_.get(); }
    bool IsRenderTarget() const { return isRenderTarget_; }
    bool HasDepth() const { return hasDepth_; }

    /// Device loss: lockable targets save their picture; every target releases its device objects.
    static void OnDeviceLost();
    /// Device reset: targets are recreated and lockable ones refilled.
    static void OnDeviceReset();

private:
    orbTextureImp() = default;
    bool CreateDeviceTexture();
    bool IsCompressed() const { return format_ != gpu::PixelFormat::Argb8 && format_ != gpu::PixelFormat::Xrgb8; }
    /// Makes sure the memory copy of an ordinary texture exists; false for compressed textures.
    bool EnsureMemoryCopy();
    /// Uploads the area (x, y, w, h) of the memory copy.
    void UploadArea(int x, int y, int w, int h);
    /// Decodes a file image into the picture and format of this texture; false when it cannot.
    static bool DecodeFileImage(const void* data, size_t size, unsigned colorKey, image::Image* picture);
    /// Uploads a decoded picture into the device texture (already of the picture's size and format).
    bool UploadImage(const image::Image& picture);
    /// Uploads a whole picture of the surface size (rows packed) without keeping it.
    bool UploadPicture(const std::vector<uint32_t>& pixels);

    std::unique_ptr<gpu::Texture> texture_;
    std::vector<uint32_t> shadow_;  // memory copy (ordinary, after the first lock) or system-memory copy
                                    // (lockable target)
    gpu::PixelFormat format_ = gpu::PixelFormat::Argb8;
    int imageWidth_ = 0, imageHeight_ = 0;
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
    bool isRenderTarget_ = false, hasDepth_ = false, lockable_ = false;
    bool isLocked_ = false, lockReadOnly_ = false;
    int lockX_ = 0, lockY_ = 0, lockW_ = 0, lockH_ = 0;  // the area of the current lock
};

}  // namespace orb
