// orbGuiSlider: a value picked along the control, drawn as a thumb, a bar from the start or a bar from
// the middle. The parent hears ORB_CHILD_VALUECHANGE on every move while dragging.
#include <orbanix/gui_widgets.h>
#include <orbanix/sprite.h>

#include <algorithm>

#include "gui/gui_math.h"
#include "gui/gui_support.h"

namespace orb {

// EnsureSprite makes the sprite here, but it stays null when the slider is built before the engine
// is initiated; OnRender then makes it. The range starts at 0..0, so the value stays 0 until
// SetRange.
orbGuiSlider::orbGuiSlider(int id_, const orbGuiLayout& layout)
    : orbGuiControl(id_, layout),
      mouseOver(false),
      dragging(false),
      vertical(false),
      mode(ORB_SLIDER_THUMB),
      minValue(0),
      maxValue(0),
      value(0),
      halfWidth(0),
      halfHeight(0),
      texRect(),
      sprite(nullptr)
{
    EnsureSprite(sprite);
}

// A copy starts neither hovered nor dragging, and it gets its own sprite from CloneSprite, so two
// sliders never share one.
orbGuiSlider::orbGuiSlider(const orbGuiSlider& o)
    : orbGuiControl(o),
      mouseOver(false),
      dragging(false),
      vertical(o.vertical),
      mode(o.mode),
      minValue(o.minValue),
      maxValue(o.maxValue),
      value(o.value),
      halfWidth(o.halfWidth),
      halfHeight(o.halfHeight),
      texRect(o.texRect),
      sprite(CloneSprite(o.sprite))
{
}

orbGuiSlider& orbGuiSlider::operator=(const orbGuiSlider& o)
{
    if (this == &o) return *this;
    orbGuiControl::operator=(o);
    vertical = o.vertical;
    mode = o.mode;
    minValue = o.minValue, maxValue = o.maxValue, value = o.value;
    halfWidth = o.halfWidth, halfHeight = o.halfHeight;
    texRect = o.texRect;
    // The clone is made before the old reference is dropped, so `sprite` never points at a sprite
    // that was already released.
    orbSprite* copy = CloneSprite(o.sprite);
    DropRef(sprite);
    sprite = copy;
    return *this;
}

orbGuiSlider::~orbGuiSlider()
{
    DropRef(sprite);
}

int orbGuiSlider::GetType()
{
    return ORB_GUI_SLIDER;
}

void orbGuiSlider::OnRender()
{
    // A sprite made only now never received the hot spot from SetTextureRect, so it gets one from
    // the stored half sizes.
    const bool fresh = !sprite;  // made only now: the slider was built before System_Initiate
    orbSprite* s = EnsureSprite(sprite);
    if (fresh && s) s->SetHotSpot(float(SaturateToInt(halfWidth)), float(SaturateToInt(halfHeight)));
    if (!s || !s->GetTexture()) return;
    float range = maxValue - minValue;
    // An empty, reversed or NaN range is replaced by a tiny positive one so the divisions below
    // stay finite.
    if (!(range > 0)) range = 0.000001f;
    const float width = GetWidth(), height = GetHeight();
    // This is the value's position across the control. For example, rect.x1=100, width 200, range
    // 0..10 and value 5 give tx=200.
    const float tx = rect.x1 + width * (value - minValue) / range;
    const float ty = rect.y1 + height * (value - minValue) / range;
    float hx = 0, hy = 0;
    s->GetHotSpot(&hx, &hy);
    // texRect holds width and height in x2/y2, as SetTextureRect stores them, not a right or
    // bottom corner.
    const float tw = texRect.x2, th = texRect.y2;

    orbRect r;
    switch (mode) {
    case ORB_SLIDER_THUMB:
        if (vertical) {
            r.x1 = float(SaturateToInt(rect.x1 + width / 2));
            r.y1 = float(SaturateToInt(ty));
            r.x2 = r.x1 + tw;
            r.y2 = r.y1 + th;
            if (rect.y1 + hy > r.y1) {
                r.y1 = rect.y1 + hy;
                r.y2 = r.y1 + th;
            } else if (rect.y1 + height + hy < r.y2) {
                r.y2 = rect.y1 + height + hy;
                r.y1 = r.y2 - th;
            }
        } else {
            r.x1 = float(SaturateToInt(tx));
            r.y1 = float(SaturateToInt(rect.y1 + height / 2));
            r.x2 = r.x1 + tw;
            r.y2 = r.y1 + th;
            // The thumb is clamped so that r.x1 >= rect.x1+hx and r.x2 <= rect.x1+width+hx; the
            // vertical branch does the same with hy. For example, x1=100, width 200, tw 20 and hx
            // 10 keep r.x1 within 110..290.
            if (rect.x1 + hx > r.x1) {
                r.x1 = rect.x1 + hx;
                r.x2 = r.x1 + tw;
            } else if (rect.x1 + width + hx < r.x2) {
                r.x2 = rect.x1 + width + hx;
                r.x1 = r.x2 - tw;
            }
        }
        break;
    // Bar mode fills from the start edge to the value. Centre-bar mode (default) fills from the
    // middle to the value, so a value below the middle gives a rectangle whose far corner lies
    // before its near one.
    case ORB_SLIDER_BAR:
        if (vertical)
            r.Set(rect.x1, rect.y1, rect.x2, ty);
        else
            r.Set(rect.x1, rect.y1, tx, rect.y2);
        break;
    default:
        if (vertical)
            r.Set(rect.x1, (rect.y1 + rect.y2) / 2, rect.x2, ty);
        else
            r.Set((rect.x1 + rect.x2) / 2, rect.y1, tx, rect.y2);
        break;
    }
    r.clean = false;

    // The mouse is shifted by the hot spot before the test, the same offset the thumb clamp uses.
    // While highlighted, the texture frame one width to the right of texRect is used.
    const bool highlight = bEnabled && (dragging || (mouseOver && r.TestPoint(GuiMouseX() + hx, GuiMouseY() + hy)));
    s->SetTextureRect(texRect.x1 + (highlight ? tw : 0), texRect.y1, tw, th);
    if (mode == ORB_SLIDER_THUMB) {
        // The thumb is drawn unfiltered at its position. The bars are stretched with filtering
        // between integer corners.
        s->SetTextureFilter(false);
        s->Render(r.x1, r.y1);
    } else {
        s->SetTextureFilter(true);
        s->RenderStretch(float(SaturateToInt(r.x1)), float(SaturateToInt(r.y1)), float(SaturateToInt(r.x2)),
                         float(SaturateToInt(r.y2)));
    }
}

bool orbGuiSlider::OnMouseLButton(bool down)
{
    // A press starts a drag and moves the value to the mouse at once, and a release ends the drag.
    // Only a press is reported as handled.
    dragging = down;
    if (down) OnMouseMove(GuiMouseX() - rect.x1, GuiMouseY() - rect.y1);  // may delete this slider
    return down;
}

bool orbGuiSlider::OnMouseMove(float x, float y)
{
    if (!dragging) return false;
    const float length = vertical ? GetHeight() : GetWidth();
    float along = vertical ? y : x;
    // The position is clamped to [0, length]. For example, range 0..10 and width 200 give value
    // 2.5 at x=50, and any x beyond 200 gives 10.
    along = std::min(std::max(along, 0.0f), std::max(length, 0.0f));
    // A track without length (or a NaN size) has only its minimum.
    value = length > 0 ? (maxValue - minValue) * along / length + minValue : minValue;
    // The parent is told on every move while dragging, even when the value did not change.
    if (parent) parent->OnChildMsg(ORB_CHILD_VALUECHANGE, this);
    return true;
}

void orbGuiSlider::OnMouseOver(bool over)
{
    mouseOver = over;
}
void orbGuiSlider::SetVertical(bool v)
{
    vertical = v;
}
bool orbGuiSlider::IsVertical()
{
    return vertical;
}

void orbGuiSlider::SetMode(int m)
{
    // Any other mode value is ignored, and the current mode stays.
    if (m == ORB_SLIDER_THUMB || m == ORB_SLIDER_BAR || m == ORB_SLIDER_CENTERBAR) mode = m;
}

int orbGuiSlider::GetMode()
{
    return mode;
}

// A reversed range is accepted, and the current value is not clamped again here.
void orbGuiSlider::SetRange(float min, float max)
{
    minValue = min;
    maxValue = max;
}

void orbGuiSlider::GetRange(float* min, float* max)
{
    if (min) *min = minValue;
    if (max) *max = maxValue;
}

void orbGuiSlider::SetValue(float v)
{
    // The bounds are ordered first, so a reversed range still clamps. For example, SetRange(10, 0)
    // followed by SetValue(15) gives 10.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value = v < lo ? lo : v > hi ? hi : v;
}

float orbGuiSlider::GetValue()
{
    return value;
}

void orbGuiSlider::SetTexture(orbTexture* tex)
{
    if (orbSprite* s = EnsureSprite(sprite)) s->SetTexture(tex);
}

orbTexture* orbGuiSlider::GetTexture()
{
    orbSprite* s = EnsureSprite(sprite);
    return s ? s->GetTexture() : nullptr;
}

void orbGuiSlider::SetTextureRect(float x, float y, float w, float h)
{
    texRect.Set(x, y, w, h);
    // The half sizes are kept so that a sprite made later in OnRender gets the same hot spot.
    halfWidth = w / 2;
    halfHeight = h / 2;
    if (orbSprite* s = EnsureSprite(sprite)) s->SetHotSpot(float(SaturateToInt(w / 2)), float(SaturateToInt(h / 2)));
}

void orbGuiSlider::GetTextureRect(float* x, float* y, float* w, float* h)
{
    if (x) *x = texRect.x1;
    if (y) *y = texRect.y1;
    // w and h are read from x2/y2, which hold the width and height.
    if (w) *w = texRect.x2;
    if (h) *h = texRect.y2;
}

orbSprite* orbGuiSlider::GetSprite()
{
    return EnsureSprite(sprite);
}

}  // namespace orb
