/// @file
/// Sprites: a textured rectangle cut from a texture, drawn as one quad through the batch renderer,
/// with a hot spot (the point placed at the drawing position, about which it rotates and scales),
/// per-corner colour and depth, blend mode, filtering, an optional pixel shader and mirroring.
#ifndef ORBANIX_SPRITE_H
#define ORBANIX_SPRITE_H

#include <orbanix/export.h>
#include <orbanix/graph.h>
#include <orbanix/rect.h>
#include <orbanix/refcounter.h>

namespace orb {

class orbTexture;
class orbShader;

/// A sprite. Corners are numbered 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
class orbSprite : public orbRefCounter {
public:
    /// Becomes a copy of `src` (rectangle, hot spot, mirroring, corners, texture, blend, filter, shader).
    virtual void Copy(orbSprite* src) = 0;
    /// A new sprite (one reference) that is a copy of this one.
    virtual orbSprite* Clone() = 0;
    /// Draws unscaled and unrotated with the hot spot at (x, y).
    virtual void Render(float x, float y) = 0;
    /// Draws rotated by `rot` radians and scaled about the hot spot; vscale 0 means hscale.
    virtual void RenderEx(float x, float y, float rot, float hscale = 1.0f, float vscale = 0.0f) = 0;
    /// Draws into the rectangle (x1, y1)-(x2, y2), ignoring the hot spot.
    virtual void RenderStretch(float x1, float y1, float x2, float y2) = 0;
    /// Draws with four free corners given row by row: top-left, top-right, bottom-left, bottom-right.
    virtual void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) = 0;
    /// Changes the texture (null allowed) and shows the whole picture of a new one.
    virtual void SetTexture(orbTexture* tex) = 0;
    /// Changes the texture rectangle, in texture pixels; mirroring is kept.
    virtual void SetTextureRect(float x, float y, float w, float h) = 0;
    /// Linear filtering (on) or point sampling (off).
    virtual void SetTextureFilter(bool on) = 0;
    /// Packed 0xAARRGGBB colour of corner i, or of all four when i is -1.
    virtual void SetColor(unsigned int col, int i = -1) = 0;
    /// Depth of corner i, or of all four when i is -1.
    virtual void SetZ(float z, int i = -1) = 0;
    /// BLEND_MODE bits.
    virtual void SetBlendMode(int blend) = 0;
    /// Hot spot in pixels from the rectangle's top-left corner (stored as given).
    virtual void SetHotSpot(float x, float y) = 0;
    /// Mirrors the picture horizontally / vertically; `hotSpot` mirrors the hot spot with it.
    virtual void SetFlip(bool x, bool y, bool hotSpot = false) = 0;
    /// Pixel shader to draw with (null for none).
    virtual void SetShader(orbShader* shader) = 0;
    /// The texture (no reference added).
    virtual orbTexture* GetTexture() = 0;
    /// The texture rectangle; null pointers are skipped.
    virtual void GetTextureRect(float* x, float* y, float* w, float* h) = 0;
    /// True for linear filtering.
    virtual bool GetTextureFilter() = 0;
    /// Colour of corner i (0 for an index outside 0..3).
    virtual unsigned int GetColor(int i = 0) = 0;
    /// Depth of corner i (0 for an index outside 0..3).
    virtual float GetZ(int i = 0) = 0;
    /// BLEND_MODE bits.
    virtual int GetBlendMode() = 0;
    /// The hot spot as stored (mirrored or not); null pointers are skipped.
    virtual void GetHotSpot(float* x, float* y) = 0;
    /// The mirroring; null pointers are skipped.
    virtual void GetFlip(bool* x, bool* y) = 0;
    /// The shader (no reference added).
    virtual orbShader* GetShader() = 0;
    /// Width of the texture rectangle in pixels.
    virtual float GetWidth() = 0;
    /// Height of the texture rectangle in pixels.
    virtual float GetHeight() = 0;
    /// The box Render(x, y) covers.
    virtual orbRect GetBoundingBox(float x, float y) = 0;
    /// The box of the rotated and scaled quad (vscale 0 is taken literally here).
    virtual orbRect GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale) = 0;
};

/// A sprite showing the rectangle (x, y, w, h) of `tex`; w or h 0 take the picture's size. Without a
/// texture the coordinates stay in pixels. Null before System_Initiate.
ORB_API orbSprite* Sprite_Create(orbTexture* tex, float x, float y, float w, float h);

}  // namespace orb

/// @file
/// Ownership: a sprite holds one reference to its texture and shader; Release gives back the sprite's
/// own. Sketch:
/// @code
///     orb::orbSprite* hero = orb::Sprite_Create(tex, 0, 0, 32, 32);
///     hero->SetHotSpot(16, 16);
///     hero->RenderEx(320, 240, 0.5f, 2.0f);
///     hero->Release();
/// @endcode

#endif
