// orbGuiImage and orbGuiTileImage: a picture drawn 1:1 or stretched, and a nine-part frame whose
// edges and middle are repeated tiles. Tile geometry is computed in 64-bit integers and only tiles
// that meet the render target are drawn, so wild sizes cost nothing and never overflow.
#include <orbanix/gui_widgets.h>
#include <orbanix/sprite.h>

#include <algorithm>
#include <cstdint>

#include "gui/gui_math.h"
#include "gui/gui_support.h"

namespace orb {

// --- image --------------------------------------------------------------------------------------

orbGuiImage::orbGuiImage(int id_, const orbGuiLayout& layout)
    : orbGuiControl(id_, layout), sprite(nullptr), texX(0), texY(0), texW(0), texH(0), extend(false)
{
    bStatic = true;
    // Created up front; every later use calls EnsureSprite again and checks for null, so a failed
    // creation here only means nothing is drawn.
    EnsureSprite(sprite);
}

orbGuiImage::orbGuiImage(const orbGuiImage& o)
    : orbGuiControl(o),
      sprite(CloneSprite(o.sprite)),
      texX(o.texX),
      texY(o.texY),
      texW(o.texW),
      texH(o.texH),
      extend(o.extend)
{
}

orbGuiImage& orbGuiImage::operator=(const orbGuiImage& o)
{
    if (this == &o) return *this;
    orbGuiControl::operator=(o);
    // The clone is made before the old sprite is dropped, so the member never points at a released
    // sprite.
    orbSprite* copy = CloneSprite(o.sprite);
    DropRef(sprite);
    sprite = copy;
    texX = o.texX, texY = o.texY, texW = o.texW, texH = o.texH;
    extend = o.extend;
    return *this;
}

orbGuiImage::~orbGuiImage()
{
    DropRef(sprite);
}

int orbGuiImage::GetType()
{
    return ORB_GUI_IMAGE;
}

// The sprite's texture rect is set on every render, so rect and extend changes show on the next
// frame. Example: rect (10, 20, 64, 64) on a 100 x 50 control draws those 64 x 64 texels scaled to
// 100 x 50 when extended. Otherwise texW and texH are ignored and texels (10, 20) to (110, 70) are
// drawn 1:1.
void orbGuiImage::OnRender()
{
    orbSprite* s = EnsureSprite(sprite);
    if (!s || !s->GetTexture()) return;
    if (extend) {
        s->SetTextureFilter(true);
        s->SetTextureRect(texX, texY, texW, texH);
        s->RenderStretch(rect.x1, rect.y1, rect.x2, rect.y2);
    } else {
        s->SetTextureRect(texX, texY, GetWidth(), GetHeight());
        s->Render(rect.x1, rect.y1);
    }
}

void orbGuiImage::SetTexture(orbTexture* tex)
{
    if (orbSprite* s = EnsureSprite(sprite)) s->SetTexture(tex);
}

void orbGuiImage::SetTextureRect(float x, float y, float w, float h)
{
    texX = x, texY = y, texW = w, texH = h;
}

void orbGuiImage::GetTextureRect(float* x, float* y, float* w, float* h)
{
    if (x) *x = texX;
    if (y) *y = texY;
    if (w) *w = texW;
    if (h) *h = texH;
}

void orbGuiImage::SetExtend(bool e)
{
    extend = e;
}
bool orbGuiImage::IsExtend()
{
    return extend;
}
orbSprite* orbGuiImage::GetSprite()
{
    return EnsureSprite(sprite);
}

// --- tile image ---------------------------------------------------------------------------------

namespace {

using i64 = std::int64_t;

// Rounds toward negative infinity where C++ division truncates, because tiles left of the target
// give negative offsets: FloorDiv(-7, 4) is -1 - 1 = -2, while -7 / 4 is -1.
i64 FloorDiv(i64 a, i64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

/// Indices i in [0, count) of tiles at origin + i * step (each `step` wide) that meet [lo, hi).
void VisibleTiles(i64 origin, i64 step, i64 count, i64 lo, i64 hi, i64* first, i64* last)
{
    *first = std::max<i64>(0, FloorDiv(lo - origin, step));
    *last = std::min<i64>(count - 1, FloorDiv(hi - 1 - origin, step));
}

/// Draws pieces through one sprite, skipping pieces outside the target.
struct PieceDrawer {
    orbSprite* sprite;
    i64 targetW, targetH;
    void Draw(i64 tx, i64 ty, i64 w, i64 h, i64 x, i64 y) const
    {
        // Pieces with no area, or lying wholly outside [0, targetW) x [0, targetH), are dropped
        // before the 64-bit values are narrowed to float.
        if (w <= 0 || h <= 0 || x >= targetW || y >= targetH || x + w <= 0 || y + h <= 0) return;
        sprite->SetTextureRect(float(tx), float(ty), float(w), float(h));
        sprite->Render(float(x), float(y));
    }
};

}  // namespace

orbGuiTileImage::orbGuiTileImage(int id_, const orbGuiLayout& layout)
    : orbGuiControl(id_, layout), sprite(nullptr), texX(0), texY(0), cornerWidth(0), centerWidth(0), centerHeight(0)
{
    bStatic = true;
    EnsureSprite(sprite);
}

orbGuiTileImage::orbGuiTileImage(const orbGuiTileImage& o)
    : orbGuiControl(o),
      sprite(CloneSprite(o.sprite)),
      texX(o.texX),
      texY(o.texY),
      cornerWidth(o.cornerWidth),
      centerWidth(o.centerWidth),
      centerHeight(o.centerHeight)
{
}

orbGuiTileImage& orbGuiTileImage::operator=(const orbGuiTileImage& o)
{
    if (this == &o) return *this;
    orbGuiControl::operator=(o);
    orbSprite* copy = CloneSprite(o.sprite);
    DropRef(sprite);
    sprite = copy;
    texX = o.texX, texY = o.texY;
    cornerWidth = o.cornerWidth, centerWidth = o.centerWidth, centerHeight = o.centerHeight;
    return *this;
}

orbGuiTileImage::~orbGuiTileImage()
{
    DropRef(sprite);
}

int orbGuiTileImage::GetType()
{
    return ORB_GUI_TILEIMAGE;
}

void orbGuiTileImage::OnRender()
{
    orbSprite* s = EnsureSprite(sprite);
    i64 W = SaturateToInt(GetWidth()), H = SaturateToInt(GetHeight());
    if (cornerWidth == 0 || W <= 0 || H <= 0 || !s || !s->GetTexture()) return;
    // Copied into signed 64-bit values so that 2 * C and differences that go negative neither wrap
    // as unsigned nor overflow.
    const i64 C = cornerWidth, CW = centerWidth, CH = centerHeight, TX = texX, TY = texY;
    const i64 PX = SaturateToInt(rect.x1), PY = SaturateToInt(rect.y1);
    int targetW = 0, targetH = 0;
    RenderTargetSize(&targetW, &targetH);
    const PieceDrawer d{s, targetW, targetH};

    // A control narrower or shorter than two corners shrinks the corner pieces to half of it: C =
    // 8 and W = 10 give c = 5 and mw = 0, and the corners meet at PX + 5.
    const i64 c = std::min(C, W / 2), e = std::min(C, H / 2);
    i64 mw = 0, mh = 0, fx = 0, fy = 0;
    // mw is the width left between full corners. An odd width too small for that loses a pixel and
    // sets fx: C = 8, CW = 4, W = 11 give c = 5, W = 10, fx = 1, and rightTx = TX + 14.
    if (W > 2 * C)
        mw = W - 2 * C;
    else if (W % 2)
        W -= 1, fx = 1;
    if (H > 2 * C)
        mh = H - 2 * C;
    else if (H % 2)
        H -= 1, fy = 1;

    // Right and bottom pieces are cut from the far end of the texture frame, which is 2C + CW
    // wide. With W > 2C, rightX = PX + C + mw = PX + W - C, the same x the top-right corner uses.
    const i64 rightTx = TX + 2 * C + CW - c - fx, bottomTy = TY + 2 * C + CH - e - fy;
    const i64 rightX = PX + c + mw, bottomY = PY + e + mh;
    d.Draw(TX, TY, c, e, PX, PY);
    d.Draw(rightTx, TY, c, e, PX + W - c, PY);
    d.Draw(TX, bottomTy, c, e, PX, bottomY);
    d.Draw(rightTx, bottomTy, c, e, rightX, bottomY);

    i64 first = 0, last = -1;
    if (CW > 0) {
        const i64 n = mw / CW, rest = mw % CW;
        // Only the full tiles meeting [0, targetW) are looped over, so a huge mw costs no more
        // than what is visible. Example: mw = 10, CW = 4 give n = 2 tiles at PX + C and PX + C +
        // 4, with rest = 2.
        VisibleTiles(PX + C, CW, n, 0, targetW, &first, &last);
        for (i64 i = first; i <= last; ++i) {
            d.Draw(TX + C, TY, CW, e, PX + C + i * CW, PY);
            d.Draw(TX + C, bottomTy, CW, e, PX + C + i * CW, bottomY);
        }
        // The partial tile uses the first rest texels of the middle column and ends at PX + W - C,
        // right after the full tiles.
        if (rest > 0) {
            d.Draw(TX + C, TY, rest, e, PX + W - C - rest, PY);
            d.Draw(TX + C, bottomTy, rest, e, PX + W - C - rest, bottomY);
        }
    }
    if (CH > 0) {
        const i64 m = mh / CH, rest = mh % CH;
        VisibleTiles(PY + C, CH, m, 0, targetH, &first, &last);
        for (i64 j = first; j <= last; ++j) {
            d.Draw(TX, TY + C, c, CH, PX, PY + C + j * CH);
            d.Draw(rightTx, TY + C, c, CH, rightX, PY + C + j * CH);
        }
        if (rest > 0) {
            d.Draw(TX, TY + C, c, rest, PX, PY + H - C - rest);
            d.Draw(rightTx, TY + C, c, rest, rightX, PY + H - C - rest);
        }
    }
    // One extra column and row cover the partial tile at the end. Its size is mw % CW, skipped
    // when 0: mw = 10 and CW = 4 give widths 4, 4, 2, while mw = 8 gives 4, 4, 0.
    if (CW > 0 && CH > 0 && mw > 0 && mh > 0) {
        i64 i0, i1, j0, j1;
        VisibleTiles(PX + C, CW, mw / CW + 1, 0, targetW, &i0, &i1);
        VisibleTiles(PY + C, CH, mh / CH + 1, 0, targetH, &j0, &j1);
        for (i64 j = j0; j <= j1; ++j) {
            const i64 th = mh - j * CH < CH ? mh % CH : CH;
            for (i64 i = i0; i <= i1; ++i) {
                const i64 tw = mw - i * CW < CW ? mw % CW : CW;
                if (tw > 0 && th > 0) d.Draw(TX + C, TY + C, tw, th, PX + C + i * CW, PY + C + j * CH);
            }
        }
    }
}

void orbGuiTileImage::SetTexture(orbTexture* tex)
{
    if (orbSprite* s = EnsureSprite(sprite)) s->SetTexture(tex);
}

void orbGuiTileImage::SetTextureRect(float x, float y, float w, float h)
{
    // w and h span the whole frame; only the middle is kept, as size minus two corners, clamped to
    // 0. Example: w = 32 with cornerWidth 8 gives centerWidth 16. The doubling is done in long
    // long so it cannot wrap.
    const long long tw = std::max(0, SaturateToInt(w)), th = std::max(0, SaturateToInt(h));
    texX = SaturateToInt(x);
    texY = SaturateToInt(y);
    const long long twoC = 2LL * cornerWidth;
    centerWidth = tw > twoC ? static_cast<unsigned>(tw - twoC) : 0;
    centerHeight = th > twoC ? static_cast<unsigned>(th - twoC) : 0;
}

void orbGuiTileImage::GetTextureRect(float* x, float* y, float* w, float* h)
{
    if (x) *x = float(texX);
    if (y) *y = float(texY);
    if (w) *w = float(2.0 * cornerWidth + centerWidth);
    if (h) *h = float(2.0 * cornerWidth + centerHeight);
}

// The frame is read with the old corner width and stored with the new one, so its size holds while
// two corners still fit. Example: w = 32 with corner 8 changed to 20 gives centerWidth 0, after
// which w reads 40.
void orbGuiTileImage::SetCornerWidth(unsigned int width)
{
    float x, y, w, h;
    GetTextureRect(&x, &y, &w, &h);
    cornerWidth = width;
    SetTextureRect(x, y, w, h);
}

unsigned int orbGuiTileImage::GetCornerWidth()
{
    return cornerWidth;
}
orbSprite* orbGuiTileImage::GetSprite()
{
    return EnsureSprite(sprite);
}

}  // namespace orb
