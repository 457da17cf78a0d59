// Sprites: texture coordinates from the texture rectangle, mirroring by swapping corner coordinates,
// hot-spot placement, rotation and scaling, and hand-over of the quad to the batch renderer.
#include "objects/sprite_imp.h"

#include "core/export_guard.h"
#include "graphics/render_device.h"
#include "objects/object_refs.h"

#include <orbanix/texture.h>

#include <cmath>
#include <utility>

namespace orb {

namespace {

// Every corner starts with this color and with z = kDefaultZ. They stay that way until SetColor or
// SetZ changes them.
constexpr unsigned kWhite = 0xFFFFFFFF;
constexpr float kDefaultZ = 0.5f;

// Corner indices run from 0 to 3. SetColor and SetZ ignore any other index except -1, and GetColor
// and GetZ return 0 for one.
bool ValidCorner(int i)
{
    return i >= 0 && i < 4;
}

// Only the texture coordinates move, while position, color and z stay with their corner. Swapping
// them mirrors which part of the texture each corner shows.
void SwapTexCoords(orbVertex& a, orbVertex& b)
{
    std::swap(a.tx, b.tx);
    std::swap(a.ty, b.ty);
}

}  // namespace

// ---- Creation and copies ----

orbSpriteImp::orbSpriteImp(orbTexture* tex, float x, float y, float w, float h) : texX(x), texY(y), width(w), height(h)
{
    // Zeroing the quad first means quad.tex is null before HoldRef is handed the new texture.
    quad = orbQuad{};
    HoldRef(quad.tex, tex);
    quad.blend = BLEND_DEFAULT;
    quad.filter = false;
    for (orbVertex& v : quad.v) {
        v.col = kWhite;
        v.z = kDefaultZ;
    }
    // Without a texture, texWidth and texHeight stay 1, so texture coordinates equal pixel values.
    // With one, GetWidth(true) only fills in a zero rectangle size, while GetWidth(false) is the
    // divisor in SetTexCoords.
    if (tex) {
        if (w == 0.0f) width = float(tex->GetWidth(true));
        if (h == 0.0f) height = float(tex->GetHeight(true));
        texWidth = float(tex->GetWidth(false));
        texHeight = float(tex->GetHeight(false));
    }
    // SetTexCoords is called directly. SetTextureRect would return early here, because the stored
    // rectangle already equals these arguments.
    SetTexCoords(texX, texY, width, height);
}

orbSpriteImp::~orbSpriteImp()
{
    // Drops the references taken by HoldRef in the constructor, Copy, SetTexture and SetShader.
    DropRef(quad.tex);
    DropRef(shader);
}

void orbSpriteImp::Copy(orbSprite* src)
{
    // Relies on src being an orbSpriteImp. Copying a sprite onto itself does nothing.
    orbSpriteImp* other = static_cast<orbSpriteImp*>(src);
    if (!other || other == this) return;
    HoldRef(quad.tex, other->quad.tex);  // then the copied quad holds the same texture
    HoldRef(shader, other->shader);
    texX = other->texX, texY = other->texY, width = other->width, height = other->height;
    texWidth = other->texWidth, texHeight = other->texHeight;
    hotX = other->hotX, hotY = other->hotY;
    xFlip = other->xFlip, yFlip = other->yFlip, hotSpotFlip = other->hotSpotFlip;
    // The whole quad is copied, including blend, filter, colors, z and the last vertex positions.
    // quad.tex receives the same pointer HoldRef just stored.
    quad = other->quad;
}

orbSprite* orbSpriteImp::Clone()
{
    // Starts from an empty sprite; Copy then replaces every field and takes the references.
    orbSpriteImp* copy = new orbSpriteImp(nullptr, 0, 0, 0, 0);
    copy->Copy(this);
    return copy;
}

// ---- Drawing ----

void orbSpriteImp::Draw()
{
    // Sends whatever corner positions the calling render method last wrote.
    CRenderDevice::Instance().Batch().RenderQuad(quad, shader);
}

void orbSpriteImp::Render(float x, float y)
{
    // Corners go 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left. For example, hot spot
    // (16, 8) and size 32x32 drawn at (100, 100) gives left 84, top 92, right 116, bottom 124.
    const float left = x - hotX, top = y - hotY;
    const float right = x + width - hotX, bottom = y + height - hotY;
    quad.v[0].x = left, quad.v[0].y = top;
    quad.v[1].x = right, quad.v[1].y = top;
    quad.v[2].x = right, quad.v[2].y = bottom;
    quad.v[3].x = left, quad.v[3].y = bottom;
    Draw();
}

// Offsets are measured from the hot spot. For example, hot spot (16, 8), size 32x32 and scale 2
// give a = -32, b = -16, c = 32, d = 48.
void orbSpriteImp::ScaledCorners(float hscale, float vscale, float* a, float* b, float* c, float* d) const
{
    *a = -hotX * hscale;
    *b = -hotY * vscale;
    *c = (width - hotX) * hscale;
    *d = (height - hotY) * vscale;
}

namespace {

// Places the four corners (p, q) relative to (x, y), rotated by rot unless it is exactly 0.
void PlaceCorners(float x, float y, float rot, const float (&p)[4], const float (&q)[4], float (&outX)[4],
                  float (&outY)[4])
{
    // A rotation of zero skips cos and sin and just translates the corners.
    if (rot == 0.0f) {
        for (int i = 0; i < 4; ++i) outX[i] = x + p[i], outY[i] = y + q[i];
        return;
    }
    // Rotates each offset about (x, y). For example, offset (10, 0) at rot = pi/2 lands near (x, y
    // + 10).
    const float c = std::cos(rot), s = std::sin(rot);
    for (int i = 0; i < 4; ++i) {
        outX[i] = x + p[i] * c - q[i] * s;
        outY[i] = y + p[i] * s + q[i] * c;
    }
}

}  // namespace

void orbSpriteImp::RenderEx(float x, float y, float rot, float hscale, float vscale)
{
    // A vscale of 0 means uniform scaling by hscale.
    if (vscale == 0.0f) vscale = hscale;
    float a, b, c, d;
    ScaledCorners(hscale, vscale, &a, &b, &c, &d);
    float px[4], py[4];
    // The two lists pair up as (a,b), (c,b), (c,d), (a,d), which is vertex order 0 to 3.
    PlaceCorners(x, y, rot, {a, c, c, a}, {b, b, d, d}, px, py);
    for (int i = 0; i < 4; ++i) quad.v[i].x = px[i], quad.v[i].y = py[i];
    Draw();
}

// Ignores the hot spot and the sprite size; the rectangle alone sets the corners.
void orbSpriteImp::RenderStretch(float x1, float y1, float x2, float y2)
{
    quad.v[0].x = x1, quad.v[0].y = y1;
    quad.v[1].x = x2, quad.v[1].y = y1;
    quad.v[2].x = x2, quad.v[2].y = y2;
    quad.v[3].x = x1, quad.v[3].y = y2;
    Draw();
}

// The third point is stored in corner 3 and the fourth in corner 2.
void orbSpriteImp::Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    quad.v[0].x = x0, quad.v[0].y = y0;
    quad.v[1].x = x1, quad.v[1].y = y1;
    quad.v[3].x = x2, quad.v[3].y = y2;
    quad.v[2].x = x3, quad.v[2].y = y3;
    Draw();
}

// ---- Texture, rectangle and mirroring ----

void orbSpriteImp::SetTexCoords(float x, float y, float w, float h)
{
    // For example, a 256-pixel-wide texture with x = 64 and w = 32 gives u0 = 0.25 and u1 = 0.375.
    const float u0 = x / texWidth, v0 = y / texHeight;
    const float u1 = (x + w) / texWidth, v1 = (y + h) / texHeight;
    quad.v[0].tx = u0, quad.v[0].ty = v0;
    quad.v[1].tx = u1, quad.v[1].ty = v0;
    quad.v[2].tx = u1, quad.v[2].ty = v1;
    quad.v[3].tx = u0, quad.v[3].ty = v1;
}

void orbSpriteImp::ReapplyFlip()
{
    // SetTexCoords has just written unmirrored coordinates, so the flags are cleared to match
    // before the mirroring is redone.
    const bool x = xFlip, y = yFlip, hotSpot = hotSpotFlip;
    // Clearing the hot-spot flag as well keeps SetFlip from mirroring the hot spot a second time.
    xFlip = yFlip = hotSpotFlip = false;
    // With every flag false, SetFlip leaves the hot spot alone and swaps once for each requested
    // flag.
    SetFlip(x, y, false);
    // Restored so that a later SetFlip knows whether the hot spot is currently mirrored.
    hotSpotFlip = hotSpot;
}

void orbSpriteImp::SetTexture(orbTexture* tex)
{
    HoldRef(quad.tex, tex);
    // Without a texture the divisor becomes 1, so coordinates turn into pixel values.
    const float newWidth = tex ? float(tex->GetWidth(false)) : 1.0f;
    const float newHeight = tex ? float(tex->GetHeight(false)) : 1.0f;
    if (newWidth != texWidth || newHeight != texHeight) {
        // Rebuilds all four corners from opposite corners 0 and 2 so the same pixels stay selected
        // and any mirroring is kept. For example, u = 0.5 on a 128-wide texture (pixel 64) becomes
        // 0.25 on a 256-wide one.
        const float u = quad.v[0].tx * texWidth / newWidth, v = quad.v[0].ty * texHeight / newHeight;
        const float u2 = quad.v[2].tx * texWidth / newWidth, v2 = quad.v[2].ty * texHeight / newHeight;
        quad.v[0].tx = u, quad.v[0].ty = v;
        quad.v[1].tx = u2, quad.v[1].ty = v;
        quad.v[2].tx = u2, quad.v[2].ty = v2;
        quad.v[3].tx = u, quad.v[3].ty = v2;
        texWidth = newWidth;
        texHeight = newHeight;
    }
    // With a texture, the rectangle then becomes the whole texture. If it already is,
    // SetTextureRect returns early and the rescaled coordinates remain.
    if (tex) SetTextureRect(0, 0, float(tex->GetWidth(true)), float(tex->GetHeight(true)));
}

void orbSpriteImp::SetTextureRect(float x, float y, float w, float h)
{
    // An unchanged rectangle leaves the coordinates and the mirroring untouched.
    if (x == texX && y == texY && w == width && h == height) return;
    texX = x, texY = y, width = w, height = h;
    SetTexCoords(x, y, w, h);
    // SetTexCoords dropped the mirroring, and ReapplyFlip swaps it back in.
    ReapplyFlip();
}

void orbSpriteImp::SetFlip(bool x, bool y, bool hotSpot)
{
    // Both blocks read xFlip and yFlip before they are updated below. Any earlier hot-spot
    // mirroring is undone, then redone when hotSpot is set. For example, hotX 10 with width 32
    // becomes 22.
    if (hotSpotFlip) {
        if (xFlip) hotX = width - hotX;
        if (yFlip) hotY = height - hotY;
    }
    hotSpotFlip = hotSpot;
    if (hotSpot) {
        if (xFlip) hotX = width - hotX;
        if (yFlip) hotY = height - hotY;
    }
    // Horizontal mirroring swaps pairs 0-1 and 3-2. Toggling twice restores the original.
    if (x != xFlip) {
        xFlip = !xFlip;
        SwapTexCoords(quad.v[0], quad.v[1]);
        SwapTexCoords(quad.v[3], quad.v[2]);
    }
    // Vertical mirroring swaps pairs 0-3 and 1-2.
    if (y != yFlip) {
        yFlip = !yFlip;
        SwapTexCoords(quad.v[0], quad.v[3]);
        SwapTexCoords(quad.v[1], quad.v[2]);
    }
}

// ---- Corner properties ----

void orbSpriteImp::SetColor(unsigned int col, int i)
{
    // -1 sets all four corners.
    if (i == -1) {
        for (orbVertex& v : quad.v) v.col = col;
    } else if (ValidCorner(i)) {
        quad.v[i].col = col;
    }
}

void orbSpriteImp::SetZ(float z, int i)
{
    if (i == -1) {
        for (orbVertex& v : quad.v) v.z = z;
    } else if (ValidCorner(i)) {
        quad.v[i].z = z;
    }
}

unsigned int orbSpriteImp::GetColor(int i)
{
    // An invalid index reads as 0, the same as a real color of 0.
    return ValidCorner(i) ? quad.v[i].col : 0;
}
float orbSpriteImp::GetZ(int i)
{
    return ValidCorner(i) ? quad.v[i].z : 0.0f;
}

void orbSpriteImp::SetShader(orbShader* newShader)
{
    HoldRef(shader, newShader);
}

// ---- Queries ----

void orbSpriteImp::GetTextureRect(float* x, float* y, float* w, float* h)
{
    // Null pointers are skipped, so callers can ask for only some values.
    if (x) *x = texX;
    if (y) *y = texY;
    if (w) *w = width;
    if (h) *h = height;
}

void orbSpriteImp::GetHotSpot(float* x, float* y)
{
    if (x) *x = hotX;
    if (y) *y = hotY;
}

void orbSpriteImp::GetFlip(bool* x, bool* y)
{
    if (x) *x = xFlip;
    if (y) *y = yFlip;
}

orbRect orbSpriteImp::GetBoundingBox(float x, float y)
{
    orbRect box;
    // Uses the unscaled size and ignores rotation and mirroring.
    box.Set(x - hotX, y - hotY, x - hotX + width, y - hotY + height);
    return box;
}

orbRect orbSpriteImp::GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale)
{
    float a, b, c, d;
    ScaledCorners(hscale, vscale, &a, &b, &c, &d);
    float px[4], py[4];
    PlaceCorners(x, y, rot, {a, c, c, a}, {b, b, d, d}, px, py);
    orbRect box;
    box.Clear();
    // The box is cleared first, then grows to enclose all four rotated corners that RenderEx would
    // draw.
    for (int i = 0; i < 4; ++i) box.Encapsulate(px[i], py[i]);
    return box;
}

// ---- Export ----

orbSprite* Sprite_Create(orbTexture* tex, float x, float y, float w, float h)
{
    // Gives null while the engine is not initiated.
    return GuardExport("Sprite_Create", [&]() -> orbSprite* {
        if (!EngineInitiated()) return nullptr;
        return new orbSpriteImp(tex, x, y, w, h);
    });
}

}  // namespace orb
