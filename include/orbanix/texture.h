/// @file
/// Textures: reference-counted pictures in video memory that sprites, fonts and the GUI draw from,
/// and render targets that Graph_BeginScene can draw into.
#ifndef ORBANIX_TEXTURE_H
#define ORBANIX_TEXTURE_H

#include <orbanix/export.h>
#include <orbanix/refcounter.h>

namespace orb {

/// A texture. Pixels are 32-bit 0xAARRGGBB; texture coordinates run 0 to 1 across the surface.
class orbTexture : public orbRefCounter {
public:
    /// Locks the picture (or the area x, y, w, h when w and h are both non-zero) and returns its
    /// first pixel; rows are GetWidth(false) pixels apart. Null when the texture cannot be locked
    /// (a render target made without `lockable`, a compressed texture).
    virtual unsigned* Lock(bool readOnly = false, int x = 0, int y = 0, int w = 0, int h = 0) = 0;
    /// Ends a lock; written pixels reach the texture.
    virtual void Unlock() = 0;
    /// Width of the picture (`image` true) or of the allocated surface (false).
    virtual int GetWidth(bool image = false) = 0;
    /// Height of the picture (`image` true) or of the allocated surface (false).
    virtual int GetHeight(bool image = false) = 0;
    /// Fills the picture with one colour.
    virtual void FillColor(unsigned color) = 0;
};

/// An empty w x h texture, or null (also before System_Initiate).
ORB_API orbTexture* Texture_Create(int width, int height);
/// Loads a PNG, JPEG, BMP, TGA or DDS picture: by resource name (size 0) or from `size` bytes at
/// `name`. Opaque pixels of `colorKey` become transparent (0 keys nothing). Null on failure.
ORB_API orbTexture* Texture_Load(const char* name, unsigned colorKey = 0, unsigned long size = 0);
/// A render-target texture, with its own 16-bit depth buffer when `zbuffer`, lockable through a
/// system-memory copy when `lockable` (then its picture also survives a device reset). Null on failure.
ORB_API orbTexture* Texture_CreateRenderTarget(int width, int height, bool zbuffer = false, bool lockable = false,
                                               bool alpha = true);

}  // namespace orb

/// @file
/// Ownership: each creator returns one reference; Release gives it back. Textures must be released
/// before Engine_Release. Sketch:
/// @code
///     orb::orbTexture* tex = orb::Texture_Load("hero.png", 0xFFFF00FF);
///     unsigned* pixels = tex->Lock(false);  pixels[0] = 0xFF00FF00;  tex->Unlock();
///     tex->Release();
/// @endcode

#endif
