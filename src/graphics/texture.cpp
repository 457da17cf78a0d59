// Textures: creation, loading, locking and filling, the render-target list and its device-loss pair,
// and the Texture_ exports with their log reports.
#include "graphics/texture_imp.h"

#include "core/engine_status.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "filesystem/hot_reload.h"
#include "filesystem/load_report.h"
#include "filesystem/resource_file.h"
#include "graphics/render_device.h"
#include "platform/image_codec.h"

#include <orbanix/resource.h>

#include <algorithm>

namespace orb {

namespace {

// Every device call in this file goes through the render device's singleton, so all textures share
// the one GPU device it holds.
gpu::IGpuDevice& Gpu()
{
    return CRenderDevice::Instance().Gpu();
}

// Live render targets, held as raw pointers: CreateRenderTarget appends, the destructor erases,
// and OnDeviceLost and OnDeviceReset walk the list in creation order. An entry must leave the list
// before its texture is freed, which the destructor does.
std::vector<orbTextureImp*>& RenderTargets()
{
    static std::vector<orbTextureImp*> targets;
    return targets;
}

// Each of the three DXT layouts keeps its block format on the device; Argb8, and any layout value
// not listed, ends at Argb8.
gpu::PixelFormat FromLayout(image::PixelLayout layout)
{
    switch (layout) {
    case image::PixelLayout::Dxt1: return gpu::PixelFormat::Dxt1;
    case image::PixelLayout::Dxt3: return gpu::PixelFormat::Dxt3;
    case image::PixelLayout::Dxt5: return gpu::PixelFormat::Dxt5;
    case image::PixelLayout::Argb8: break;
    }
    return gpu::PixelFormat::Argb8;
}

// Under ORB_HOT_RELOAD, a texture loaded from a file takes the file's new picture when it changes.
void WatchTextureFile(orbTextureImp* texture, const char* name, unsigned colorKey)
{
    // The callback runs after this call has returned, so it captures its own copy of the name
    // rather than the caller's pointer.
    const std::string file = name;
    // On each change the whole file is read again and ReplaceFromFile swaps the picture in place.
    // On failure the reason goes into *why and false is returned, so the old picture stays.
    CHotReload::Instance().Watch(texture, name, ORB_RELOAD_TEXTURE, [texture, file, colorKey](std::string* why) {
        CResourceFile buffer(file.c_str());
        if (!buffer.Data()) {
            *why = DiagText(diag::WhyCannotReadFile);
            return false;
        }
        return texture->ReplaceFromFile(buffer.Data(), buffer.Size(), colorKey, why);
    });
}

}  // namespace

// ---- Creation ----
bool orbTextureImp::CreateDeviceTexture()
{
    // Reads the surface size, format and render-target and depth flags already stored on the
    // object, so every creator sets those fields before calling. A null device texture is the only
    // failure signal.
    texture_ = Gpu().CreateTexture(surfaceWidth_, surfaceHeight_, format_, isRenderTarget_, hasDepth_);
    return texture_ != nullptr;
}

orbTextureImp* orbTextureImp::CreateEmpty(int width, int height)
{
    // The object is allocated before the size check so that Release cleans up on every failure
    // path; a zero or negative size never reaches the device.
    auto* texture = new orbTextureImp;
    texture->imageWidth_ = texture->surfaceWidth_ = width;
    texture->imageHeight_ = texture->surfaceHeight_ = height;
    if (width <= 0 || height <= 0 || !texture->CreateDeviceTexture()) {
        texture->Release();
        return nullptr;
    }
    // Starts the texture as all-zero pixels, which in Argb8 is fully transparent black. The count
    // is computed in size_t, so for example 40000 x 40000 cannot overflow int.
    if (!texture->UploadPicture(std::vector<uint32_t>(size_t(width) * size_t(height), 0))) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

bool orbTextureImp::UploadPicture(const std::vector<uint32_t>& pixels)
{
    // The row pitch is the surface width in pixels, so pixels must hold surfaceWidth_ *
    // surfaceHeight_ entries packed row after row.
    return Gpu().UploadPixels(texture_.get(), 0, 0, surfaceWidth_, surfaceHeight_, pixels.data(), surfaceWidth_);
}

bool orbTextureImp::EnsureMemoryCopy()
{
    // Once made, the copy is kept and serves every later lock; ReplaceFromFile clears it so that
    // the next lock reads it back again.
    if (!shadow_.empty()) {
        return true;
    }
    if (IsCompressed()) {
        return false;  // compressed pixels have no 32-bit form to hand out
    }
    shadow_.resize(size_t(surfaceWidth_) * size_t(surfaceHeight_));
    if (!Gpu().DownloadPixels(texture_.get(), shadow_.data())) {
        // Clearing keeps an empty shadow_ meaning "no copy yet", so the next call retries the
        // download.
        shadow_.clear();
        return false;
    }
    return true;
}

bool orbTextureImp::DecodeFileImage(const void* data, size_t size, unsigned colorKey, image::Image* picture)
{
    // DDS files keep their own (compressed) format where the device has it; a colour key needs pixels.
    const bool isDds = image::DetectFileType(data, size) == image::FileType::Dds;
    // All three conditions must hold. A DDS with any nonzero colour key, or any non-DDS file, is
    // decoded to 32-bit pixels, because the key is compared pixel by pixel.
    const bool keepCompressed = isDds && colorKey == 0 && Gpu().HasS3tc();
    if (!image::DecodeImage(data, size, keepCompressed, picture)) {
        return false;
    }
    image::ApplyColorKey(picture, colorKey);
    return true;
}

bool orbTextureImp::UploadImage(const image::Image& picture)
{
    // Any layout other than Argb8 is sent as raw blocks, matching the DXT format FromLayout gave
    // the device texture.
    if (picture.layout != image::PixelLayout::Argb8) {
        return Gpu().UploadCompressed(texture_.get(), picture.blocks.data(), picture.blocks.size());
    }
    return UploadPicture(picture.pixels);
}

orbTextureImp* orbTextureImp::CreateFromFile(const void* data, size_t size, unsigned colorKey)
{
    image::Image picture;
    if (!DecodeFileImage(data, size, colorKey, &picture)) {
        return nullptr;
    }
    auto* texture = new orbTextureImp;
    // Image and surface sizes both equal the picture's, so the texture has no padding.
    texture->imageWidth_ = texture->surfaceWidth_ = picture.width;
    texture->imageHeight_ = texture->surfaceHeight_ = picture.height;
    texture->format_ = FromLayout(picture.layout);
    if (!texture->CreateDeviceTexture() || !texture->UploadImage(picture)) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

bool orbTextureImp::ReplaceFromFile(const void* data, size_t size, unsigned colorKey, std::string* why)
{
    // A render target's picture comes from drawing, and a locked texture's memory copy is in the
    // caller's hands, so both refuse replacement.
    if (isRenderTarget_ || isLocked_) {
        *why = DiagText(isLocked_ ? diag::WhyTextureLocked : diag::WhyRenderTarget);
        return false;
    }
    image::Image picture;
    if (!DecodeFileImage(data, size, colorKey, &picture)) {
        *why = DiagText(diag::WhyCannotDecodeImage);
        return false;
    }
    CRenderDevice& device = CRenderDevice::Instance();
    if (device.Batch().Uses(this)) {
        device.Flush();  // queued quads were meant to show the old picture
    }
    const gpu::PixelFormat format = FromLayout(picture.layout);
    // A change of width, height or format needs a new device texture. It is created before the old
    // one is destroyed, so a failure leaves the old texture and picture untouched.
    if (picture.width != surfaceWidth_ || picture.height != surfaceHeight_ || format != format_) {
        std::unique_ptr<gpu::Texture> created =
            Gpu().CreateTexture(picture.width, picture.height, format, false, false);
        if (!created) {
            *why = DiagText(diag::WhyCannotCreateTexture);
            return false;
        }
        // The batch drops this texture before the old device texture is destroyed, so no queued
        // quad can refer to it.
        device.Batch().ForgetTexture(this);
        Gpu().DestroyTexture(texture_.get());
        texture_ = std::move(created);
        format_ = format;
        imageWidth_ = surfaceWidth_ = picture.width;
        imageHeight_ = surfaceHeight_ = picture.height;
    }
    shadow_.clear();  // the memory copy is read back again at the next lock
    if (!UploadImage(picture)) {
        *why = DiagText(diag::WhyUploadFailed);
        return false;
    }
    return true;
}

orbTextureImp* orbTextureImp::CreateFromFileRect(const void* data, size_t size, int width, int height, int srcX,
                                                 int srcY, int srcW, int srcH, unsigned colorKey)
{
    image::Image picture;
    // The source rectangle is checked against the decoded size in 64 bits; for example srcX =
    // 2147483640 with srcW = 20 would overflow in int. The image is always decoded to pixels
    // because they are sampled one by one.
    if (srcX < 0 || srcY < 0 || srcW <= 0 || srcH <= 0 || !image::DecodeImage(data, size, false, &picture) ||
        int64_t(srcX) + srcW > picture.width || int64_t(srcY) + srcH > picture.height) {
        return nullptr;
    }
    image::ApplyColorKey(&picture, colorKey);
    orbTextureImp* texture = CreateEmpty(width, height);
    if (!texture) {
        return nullptr;
    }
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        // Point sampling truncates. For srcH = 4 and height = 8, rows 0..7 read source offsets
        // 0,0,1,1,2,2,3,3. Because y < height, the offset stays below srcH and inside the
        // rectangle.
        const int sy = srcY + int(int64_t(y) * srcH / height);
        for (int x = 0; x < width; ++x) {
            const int sx = srcX + int(int64_t(x) * srcW / width);
            pixels[size_t(y) * width + x] = picture.pixels[size_t(sy) * picture.width + sx];
        }
    }
    texture->UploadPicture(pixels);
    // The image size records the source rectangle while the surface stays width x height, so
    // GetWidth(true) reports srcW.
    texture->imageWidth_ = srcW;
    texture->imageHeight_ = srcH;
    return texture;
}

orbTextureImp* orbTextureImp::CreateRenderTarget(int width, int height, bool depth, bool lockable, bool alpha)
{
    auto* texture = new orbTextureImp;
    texture->isRenderTarget_ = true;
    texture->hasDepth_ = depth;
    // Both formats are uncompressed by IsCompressed, so render targets never take the compressed
    // paths.
    texture->format_ = alpha ? gpu::PixelFormat::Argb8 : gpu::PixelFormat::Xrgb8;
    texture->imageWidth_ = texture->surfaceWidth_ = width;
    texture->imageHeight_ = texture->surfaceHeight_ = height;
    if (width <= 0 || height <= 0 || !texture->CreateDeviceTexture()) {
        // The target was never pushed onto the list, so the flag is cleared to keep the destructor
        // from searching for it.
        texture->isRenderTarget_ = false;  // not listed yet
        texture->Release();
        return nullptr;
    }
    texture->lockable_ = lockable;
    if (lockable) {
        // A lockable target gets a zero-filled copy of the whole surface. Lock reads into it, and
        // device loss saves the picture into it.
        texture->shadow_.assign(size_t(width) * size_t(height), 0);
    }
    // For a render target, FillColor clears through the device rather than through the memory
    // copy. The target is listed only once it is fully built.
    texture->FillColor(0);
    RenderTargets().push_back(texture);
    return texture;
}

orbTextureImp::~orbTextureImp()
{
    // Removing the watch first keeps a reload callback from running on a texture being destroyed.
    CHotReload::Instance().Forget(this);
    if (isLocked_) {
        Unlock();
    }
    if (isRenderTarget_) {
        auto& targets = RenderTargets();
        targets.erase(std::remove(targets.begin(), targets.end(), this), targets.end());
    }
    CRenderDevice& device = CRenderDevice::Instance();
    device.Batch().ForgetTexture(this);
    device.ForgetTarget(this);
    if (texture_) {
        Gpu().DestroyTexture(texture_.get());
    }
}

// ---- Size, locking, filling ----
int orbTextureImp::GetWidth(bool image)
{
    // Image and surface sizes differ only for textures made by CreateFromFileRect.
    return image ? imageWidth_ : surfaceWidth_;
}
int orbTextureImp::GetHeight(bool image)
{
    return image ? imageHeight_ : surfaceHeight_;
}

unsigned* orbTextureImp::Lock(bool readOnly, int x, int y, int w, int h)
{
    // For an ordinary texture, EnsureMemoryCopy runs here, so its first lock reads the picture
    // back from the device. A render target must have been created lockable.
    if (!texture_ || isLocked_ || (isRenderTarget_ ? !lockable_ : !EnsureMemoryCopy())) {
        return nullptr;  // no device texture, already locked, compressed or an unlockable target
    }
    // A zero width or height means the whole surface. For example, Lock(false, 5, 5, 0, 10) locks
    // everything starting at (0, 0).
    if (w == 0 || h == 0) {
        x = y = 0;
        w = surfaceWidth_;
        h = surfaceHeight_;
    }
    if (x < 0 || y < 0 || w < 0 || h < 0 || int64_t(x) + w > surfaceWidth_ || int64_t(y) + h > surfaceHeight_) {
        return nullptr;
    }
    // Drawing changes a target only on the device, so every lock rereads the whole surface into
    // the copy.
    if (isRenderTarget_) {
        CRenderDevice::Instance().Flush();  // what is queued for this target belongs in the copy
        if (!Gpu().ReadPixels(texture_.get(), 0, 0, surfaceWidth_, surfaceHeight_, shadow_.data(), surfaceWidth_)) {
            return nullptr;
        }
    }
    lockX_ = x;
    lockY_ = y;
    lockW_ = w;
    lockH_ = h;
    lockReadOnly_ = readOnly;
    isLocked_ = true;
    // Points at (x, y) inside the full-surface copy, so rows stay surfaceWidth_ pixels apart, not
    // w. For example, on a 256-wide surface a lock at (10, 2) starts 2*256+10 = 522 pixels in.
    return reinterpret_cast<unsigned*>(shadow_.data() + size_t(y) * surfaceWidth_ + x);
}

void orbTextureImp::Unlock()
{
    if (!isLocked_) {
        return;
    }
    // Cleared first, so a second Unlock returns early; a read-only lock uploads nothing.
    isLocked_ = false;
    if (!lockReadOnly_) {
        UploadArea(lockX_, lockY_, lockW_, lockH_);
    }
}

void orbTextureImp::UploadArea(int x, int y, int w, int h)
{
    CRenderDevice& device = CRenderDevice::Instance();
    if (device.Batch().Uses(this)) {
        device.Flush();  // queued quads were meant to show the picture as it was
    }
    // The source starts at (x, y) with the surface width as its pitch, so only the w x h area is
    // sent.
    Gpu().UploadPixels(texture_.get(), x, y, w, h, shadow_.data() + size_t(y) * surfaceWidth_ + x, surfaceWidth_);
}

void orbTextureImp::FillColor(unsigned color)
{
    if (!texture_) {
        return;
    }
    if (isRenderTarget_) {
        Gpu().FillRenderTarget(texture_.get(), color);
        return;
    }
    if (!EnsureMemoryCopy()) {
        return;  // a compressed texture cannot be written pixel by pixel
    }
    // Only the image area of the memory copy is written, row by row; that same area is then
    // uploaded.
    for (int y = 0; y < imageHeight_; ++y) {
        std::fill_n(shadow_.begin() + ptrdiff_t(y) * surfaceWidth_, imageWidth_, color);
    }
    UploadArea(0, 0, imageWidth_, imageHeight_);
}

// ---- Device loss ----
void orbTextureImp::OnDeviceLost()
{
    // A target without a device texture is skipped, for example one whose recreation failed at the
    // last reset.
    for (orbTextureImp* target : RenderTargets()) {
        if (!target->texture_) {
            continue;
        }
        if (target->lockable_) {
            // A lockable target saves its picture into shadow_ before its device texture is
            // destroyed; this saved picture is what OnDeviceReset uploads.
            Gpu().ReadPixels(target->texture_.get(), 0, 0, target->surfaceWidth_, target->surfaceHeight_,
                             target->shadow_.data(), target->surfaceWidth_);
        }
        CRenderDevice::Instance().Batch().ForgetTexture(target);
        Gpu().DestroyTexture(target->texture_.get());
        target->texture_.reset();
    }
}

void orbTextureImp::OnDeviceReset()
{
    for (orbTextureImp* target : RenderTargets()) {
        // A failed recreation is logged and leaves texture_ null. Lock and FillColor then return
        // early, and the next OnDeviceLost skips the target.
        if (!target->CreateDeviceTexture()) {
            CLog::Instance().Error(diag::CreateTargetTextureFailed, target->imageWidth_, target->imageHeight_);
            continue;
        }
        if (target->lockable_) {
            // Only lockable targets get their picture back; the rest start the reset with whatever
            // the new device texture holds.
            target->UploadArea(0, 0, target->surfaceWidth_, target->surfaceHeight_);
        }
    }
}

// ---- Exports ----
orbTexture* Texture_Create(int width, int height)
{
    // The second callable given to GuardExport logs the same creation failure as the normal path.
    // Before the engine is initiated, null is returned with nothing logged.
    return GuardExport(
        [&]() -> orbTexture* {
            if (!IsEngineInitiated()) {
                return nullptr;
            }
            orbTextureImp* texture = orbTextureImp::CreateEmpty(width, height);
            if (!texture) {
                CLog::Instance().Error(diag::CreateTextureFailed, width, height);
                return nullptr;
            }
            CLog::Instance().WriteVerbose(diag::CreateTextureDone, width, height);
            return texture;
        },
        [&] { CLog::Instance().Error(diag::CreateTextureFailed, width, height); });
}

orbTexture* Texture_Load(const char* name, unsigned colorKey, unsigned long size)
{
    return GuardExport(
        [&]() -> orbTexture* {
            if (!IsEngineInitiated()) {
                return nullptr;
            }
            CLog& log = CLog::Instance();
            if (!name) {
                log.Error(diag::LoadTextureFailed, "");
                return nullptr;
            }
            orbTextureImp* texture = nullptr;
            // A size of 0 means name is a file name to read. Otherwise name points at size bytes
            // of an image already in memory.
            if (size == 0) {
                CResourceFile file(name);
                if (file.Data()) {
                    texture = orbTextureImp::CreateFromFile(file.Data(), file.Size(), colorKey);
                }
                if (!texture) {
                    log.Error(diag::LoadTextureFailed, name);
                    ReportPackMemberFaults(name);
                    return nullptr;
                }
                log.WriteVerbose(diag::LoadTextureDone, name);
                // Only textures loaded from files are watched for hot reload; a memory image has
                // no file to watch.
                WatchTextureFile(texture, name, colorKey);
                return texture;
            }
            texture = orbTextureImp::CreateFromFile(name, size, colorKey);
            if (!texture) {
                // The size is logged as an int.
                log.Error(diag::LoadTextureMemoryFailed, int(size));
                return nullptr;
            }
            log.WriteVerbose(diag::LoadTextureMemoryDone, int(size));
            return texture;
        },
        [&] {
            if (size == 0)
                CLog::Instance().Error(diag::LoadTextureFailed, name ? name : "");
            else
                CLog::Instance().Error(diag::LoadTextureMemoryFailed, int(size));
        });
}

orbTexture* Texture_CreateRenderTarget(int width, int height, bool zbuffer, bool lockable, bool alpha)
{
    return GuardExport(
        [&]() -> orbTexture* {
            if (!IsEngineInitiated()) {
                return nullptr;
            }
            // The zbuffer argument becomes the target's depth flag; success is logged with the
            // ordinary texture message.
            orbTextureImp* texture = orbTextureImp::CreateRenderTarget(width, height, zbuffer, lockable, alpha);
            if (!texture) {
                CLog::Instance().Error(diag::CreateRenderTargetFailed, width, height);
                return nullptr;
            }
            CLog::Instance().WriteVerbose(diag::CreateTextureDone, width, height);
            return texture;
        },
        [&] { CLog::Instance().Error(diag::CreateRenderTargetFailed, width, height); });
}

}  // namespace orb
