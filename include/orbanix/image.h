/// @file
/// Images: pictures of any size, also larger than the device's largest texture, cut into a grid of
/// texture tiles and drawn as one picture with a source rectangle, mirroring, colour, depth, blend
/// mode and filter; lockable for per-pixel access across all tiles.
#ifndef ORBANIX_IMAGE_H
#define ORBANIX_IMAGE_H

#include <orbanix/export.h>
#include <orbanix/refcounter.h>

namespace orb {

/// An image.
class orbImage : public orbRefCounter {
public:
    /// Draws the source rectangle with its top-left corner at (x, y).
    virtual void Render(float x, float y) = 0;
    /// Locks every tile; false when one cannot be locked.
    virtual bool Lock(bool readOnly = true) = 0;
    /// Pixel of the whole picture while locked (negative coordinates read 0; beyond the size, or
    /// unlocked, gives 0).
    virtual unsigned GetPixel(int x, int y) = 0;
    /// Sets a pixel while locked; coordinates beyond the size change nothing.
    virtual void SetPixel(int x, int y, unsigned color) = 0;
    /// Unlocks every tile.
    virtual void Unlock() = 0;
    /// Source rectangle; w <= 0 or beyond the width means the picture width, likewise h.
    virtual void SetTextureRect(int x, int y, int w, int h) = 0;
    /// Colour of all four corners.
    virtual void SetColor(unsigned color) = 0;
    /// Depth of all four corners.
    virtual void SetZ(float z) = 0;
    /// BLEND_MODE bits.
    virtual void SetBlendMode(int blend) = 0;
    /// Linear filtering (on) or point sampling (off).
    virtual void SetTextureFilter(bool on) = 0;
    /// Mirrors horizontally / vertically within the drawn rectangle.
    virtual void SetFlip(bool h, bool v) = 0;
    /// The source rectangle; null pointers are skipped.
    virtual void GetTextureRect(float* x, float* y, float* w, float* h) = 0;
    /// Colour of the corners (0xAARRGGBB).
    virtual unsigned GetColor() = 0;
    /// Depth of the corners.
    virtual float GetZ() = 0;
    /// BLEND_MODE bits.
    virtual int GetBlendMode() = 0;
    /// True for linear filtering.
    virtual bool GetTextureFilter() = 0;
    /// Null pointers are skipped.
    virtual void GetFlip(bool* h, bool* v) = 0;
    /// Width of the whole picture in pixels.
    virtual int GetWidth() = 0;
    /// Height of the whole picture in pixels.
    virtual int GetHeight() = 0;
};

/// Loads a picture by resource name (size 0) or from `size` bytes at `name`; opaque pixels of
/// `colorKey` become transparent (0 keys nothing). Null before System_Initiate or on failure (logged).
ORB_API orbImage* Image_Load(const char* name, unsigned colorKey = 0, unsigned long size = 0);

}  // namespace orb

/// @file
/// Ownership: the image owns its tiles; Release gives back the caller's reference. Sketch:
/// @code
///     orb::orbImage* map = orb::Image_Load("world.png");
///     map->SetTextureRect(camX, camY, 640, 480);
///     map->Render(0, 0);
///     map->Release();
/// @endcode

#endif
