// Images: a picture of any size cut into a grid of textures no larger than the device allows, drawn
// as one picture through a source rectangle with mirroring, and locked as a whole for pixel access.
// The file is decoded once; each tile is filled from the decoded picture.
#include "graphics/image_imp.h"

#include "core/engine_status.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "filesystem/load_report.h"
#include "filesystem/resource_file.h"
#include "graphics/render_device.h"
#include "graphics/texture_imp.h"
#include "platform/image_codec.h"

#include <orbanix/graph.h>
#include <orbanix/image.h>
#include <orbanix/resource.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace orb {

namespace {

// Tiles needed for `size` pixels with tiles of at most `limit`.
int TileCount(int size, int limit)
{
    // For example, 1000 pixels with a limit of 256 gives (1000 + 255) / 256 = 4 tiles; any size up
    // to the limit, zero included, gives 1.
    return size > limit ? (size + limit - 1) / limit : 1;
}

}  // namespace

// ---- Loading ----

bool orbImageImp::Load(const void* data, size_t size, unsigned colorKey)
{
    image::Image picture;
    if (!image::DecodeImage(data, size, false, &picture)) return false;
    // The colour key changes the decoded pixels once, before any tile is filled from them.
    image::ApplyColorKey(&picture, colorKey);
    width_ = picture.width;
    height_ = picture.height;
    const CRenderDevice& device = CRenderDevice::Instance();
    const int maxW = device.MaxTextureWidth(), maxH = device.MaxTextureHeight();
    // A zero limit would divide by zero in TileCount.
    if (maxW <= 0 || maxH <= 0) return false;
    cols_ = TileCount(width_, maxW);
    rows_ = TileCount(height_, maxH);
    // Tiles are stored row by row, so tile (r, c) sits at index r * cols_ + c, as TileAt computes.
    tiles_.assign(size_t(rows_) * cols_, ImageTile{});
    lockBits_.assign(tiles_.size(), nullptr);

    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < cols_; ++c) {
            const int x0 = c * maxW, y0 = r * maxH;
            // Edge tiles are smaller: for width 1000 and maxW 256, the last column starts at 768
            // and is 232 wide.
            const int w = std::min(maxW, width_ - x0), h = std::min(maxH, height_ - y0);
            orbTextureImp* tex = orbTextureImp::CreateEmpty(w, h);
            // Tiles created before a failure stay in tiles_, where the destructor releases them.
            if (!tex) return false;
            ImageTile& tile = TileAt(r, c);
            // The texture's own size is kept; it is the row pitch of the copy below and the
            // divisor of the texture coordinates in Render.
            tile = {tex, tex->GetWidth(false), tex->GetHeight(false)};
            unsigned* bits = tex->Lock(false, 0, 0, 0, 0);
            if (!bits) return false;
            for (int j = 0; j < h; ++j) {
                std::memcpy(bits + size_t(j) * tile.surfaceWidth, picture.pixels.data() + size_t(y0 + j) * width_ + x0,
                            size_t(w) * sizeof(unsigned));
            }
            tex->Unlock();
        }
    }
    srcX_ = srcY_ = 0;
    // A fresh load draws the whole picture.
    srcW_ = width_, srcH_ = height_;
    return true;
}

// ---- Drawing ----

void orbImageImp::Render(float x, float y)
{
    if (tiles_.empty()) return;
    int left = srcX_, top = srcY_;
    int right = left + srcW_, bottom = top + srcH_;
    // A negative source origin moves the drawing right or down by the same amount, so the shown
    // part stays in place. For srcX -10 and srcW 100: x grows by 10, left becomes 0 and right
    // stays 90.
    if (left < 0) x -= float(left), left = 0;
    if (top < 0) y -= float(top), top = 0;
    // A start exactly at the edge is refused by the empty-rectangle test below.
    if (left > width_ || top > height_) return;
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    if (right <= left || bottom <= top) return;

    const float w = float(right - left), h = float(bottom - top);
    // The grid step is taken from the first tile's surface size.
    const int pw = tiles_[0].surfaceWidth, ph = tiles_[0].surfaceHeight;
    CBatchRenderer& batch = CRenderDevice::Instance().Batch();
    // Only tiles that overlap the visible rectangle are visited: for top 300, bottom 700 and ph
    // 256, rows 1 and 2.
    for (int r = top / ph; r <= (bottom - 1) / ph; ++r) {
        for (int c = left / pw; c <= (right - 1) / pw; ++c) {
            const ImageTile& tile = TileAt(r, c);
            const int partL = std::max(left, c * pw), partR = std::min(right, (c + 1) * pw);
            const int partT = std::max(top, r * ph), partB = std::min(bottom, (r + 1) * ph);
            float sl = float(partL - left) + x, sr = float(partR - left) + x;
            float st = float(partT - top) + y, sb = float(partB - top) + y;
            // Mirroring reflects each edge about the middle of the drawn area (x + w / 2), so left
            // and right swap and the texture reads backwards.
            if (flipH_) sl = 2 * x + w - sl, sr = 2 * x + w - sr;
            if (flipV_) st = 2 * y + h - st, sb = 2 * y + h - sb;
            // Coordinates are fractions of the tile's surface, so the quad samples only the pixels
            // copied into it.
            const float ul = float(partL - c * pw) / float(tile.surfaceWidth);
            const float ur = float(partR - c * pw) / float(tile.surfaceWidth);
            const float vt = float(partT - r * ph) / float(tile.surfaceHeight);
            const float vb = float(partB - r * ph) / float(tile.surfaceHeight);
            const float corners[4][4] = {{sl, st, ul, vt}, {sr, st, ur, vt}, {sr, sb, ur, vb}, {sl, sb, ul, vb}};
            for (int i = 0; i < 4; ++i) {
                quad_.v[i].x = corners[i][0], quad_.v[i].y = corners[i][1];
                quad_.v[i].tx = corners[i][2], quad_.v[i].ty = corners[i][3];
            }
            quad_.tex = tile.tex;
            // Every tile goes out with the same quad_ colour, z, blend and filter. A null shader
            // lets the batch put tiles of different textures into one draw.
            batch.RenderQuad(quad_, nullptr);
        }
    }
}

// ---- Pixel access ----

bool orbImageImp::Lock(bool readOnly)
{
    // A second Lock without Unlock fails and leaves the first lock in place.
    if (locked_) return false;
    for (size_t i = 0; i < tiles_.size(); ++i) {
        lockBits_[i] = tiles_[i].tex->Lock(readOnly, 0, 0, 0, 0);
        if (!lockBits_[i]) {
            // Unlike a partial lock that stays behind, the tiles locked so far are given back.
            for (size_t k = 0; k < i; ++k) tiles_[k].tex->Unlock(), lockBits_[k] = nullptr;
            return false;
        }
    }
    locked_ = true;
    return true;
}

unsigned* orbImageImp::LockedPixel(int x, int y)
{
    if (!locked_ || tiles_.empty()) return nullptr;
    // Negative coordinates are clamped to the first row or column rather than refused: (-5, 3)
    // reaches pixel (0, 3).
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x >= width_ || y >= height_) return nullptr;
    const int pw = tiles_[0].surfaceWidth, ph = tiles_[0].surfaceHeight;
    const int col = x / pw, row = y / ph;
    const size_t index = size_t(row) * cols_ + col;
    // For x 300 with pw 256: column 1, offset 44 in that tile's row, whose pitch is its
    // surfaceWidth.
    return lockBits_[index] + size_t(y % ph) * tiles_[index].surfaceWidth + (x % pw);
}

unsigned orbImageImp::GetPixel(int x, int y)
{
    const unsigned* pixel = LockedPixel(x, y);
    // Yields 0 both outside the picture and when the image is not locked.
    return pixel ? *pixel : 0;
}

void orbImageImp::SetPixel(int x, int y, unsigned color)
{
    if (unsigned* pixel = LockedPixel(x, y)) *pixel = color;
}

void orbImageImp::Unlock()
{
    // Unlock without a lock does nothing.
    if (!locked_) return;
    for (size_t i = 0; i < tiles_.size(); ++i) {
        tiles_[i].tex->Unlock();
        lockBits_[i] = nullptr;
    }
    locked_ = false;
}

// ---- Export ----

orbImage* Image_Load(const char* name, unsigned colorKey, unsigned long size)
{
    return GuardExport(
        [&]() -> orbImage* {
            // Before the engine is initiated, null comes back with nothing logged.
            if (!IsEngineInitiated()) return nullptr;
            CLog& log = CLog::Instance();
            orbImageImp* picture = new orbImageImp();
            bool loaded = false;
            // A size of 0 means `name` is a resource file name; otherwise `name` points to `size`
            // bytes of an image in memory.
            if (size == 0) {
                if (name) {
                    CResourceFile file(name);
                    loaded = file.Data() && picture->Load(file.Data(), file.Size(), colorKey);
                }
                if (!loaded) {
                    picture->Release();
                    log.Error(diag::LoadImageFailed, name ? name : "");
                    // Only the file path reports pack member faults.
                    ReportPackMemberFaults(name);
                    return nullptr;
                }
                log.WriteVerbose(diag::LoadImageDone, name);
                return picture;
            }
            loaded = name && picture->Load(name, size, colorKey);
            if (!loaded) {
                picture->Release();
                log.Error(diag::LoadImageMemoryFailed, int(size));
                return nullptr;
            }
            log.WriteVerbose(diag::LoadImageMemoryDone, int(size));
            return picture;
        },
        [&] {
            // The second callable given to GuardExport writes the same error as the matching
            // failure path above, chosen by whether a size was given.
            if (size == 0)
                CLog::Instance().Error(diag::LoadImageFailed, name ? name : "");
            else
                CLog::Instance().Error(diag::LoadImageMemoryFailed, int(size));
        });
}

}  // namespace orb
