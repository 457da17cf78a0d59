// orbGuiButton: push or toggle button drawn from a 2 x 2 block of faces with an outlined caption.
#include <orbanix/font.h>
#include <orbanix/gui_widgets.h>
#include <orbanix/sprite.h>

#include "core/export_guard.h"
#include "gui/gui_math.h"
#include "gui/gui_support.h"

namespace orb {

// The text starts as a copy of an empty string, the same form SetText leaves it in. OnRender,
// SetTexture and GetSprite call EnsureSprite again and accept a null result.
orbGuiButton::orbGuiButton(int id_, const orbGuiLayout& layout)
    : orbGuiControl(id_, layout),
      text(DuplicateText("")),
      mode(false),
      state(false),
      pressed(false),
      mouseOver(false),
      sprite(nullptr),
      font(nullptr),
      textColor(0xFFFFFFFF),
      pressColor(0xFFFFFFFF),
      disableColor(0xFF404040),
      mouseOverColor(0xFFFFFFFF),
      borderColor(0xFF000000),
      texX(0),
      texY(0)
{
    EnsureSprite(sprite);
}

// pressed and mouseOver start false because they describe live input on the source button. The
// copy gets its own sprite from CloneSprite and holds a reference to the same font; font starts
// null, so HoldRef has nothing to drop.
orbGuiButton::orbGuiButton(const orbGuiButton& o)
    : orbGuiControl(o),
      text(DuplicateText(o.text)),
      mode(o.mode),
      state(o.state),
      pressed(false),
      mouseOver(false),
      sprite(CloneSprite(o.sprite)),
      font(nullptr),
      textColor(o.textColor),
      pressColor(o.pressColor),
      disableColor(o.disableColor),
      mouseOverColor(o.mouseOverColor),
      borderColor(o.borderColor),
      texX(o.texX),
      texY(o.texY)
{
    HoldRef(font, o.font);
}

orbGuiButton& orbGuiButton::operator=(const orbGuiButton& o)
{
    if (this == &o) return *this;
    orbGuiControl::operator=(o);
    AssignText(text, o.text);
    mode = o.mode;
    state = o.state;
    // The new sprite is cloned before the old one is dropped.
    orbSprite* copy = CloneSprite(o.sprite);
    DropRef(sprite);
    sprite = copy;
    HoldRef(font, o.font);
    textColor = o.textColor;
    pressColor = o.pressColor;
    disableColor = o.disableColor;
    mouseOverColor = o.mouseOverColor;
    borderColor = o.borderColor;
    texX = o.texX;
    texY = o.texY;
    return *this;
}

orbGuiButton::~orbGuiButton()
{
    DropRef(sprite);
    DropRef(font);
    delete[] text;
}

int orbGuiButton::GetType()
{
    return ORB_GUI_BUTTON;
}

void orbGuiButton::OnRender()
{
    orbSprite* s = EnsureSprite(sprite);
    if (!s || !s->GetTexture()) return;
    const float w = GetWidth(), h = GetHeight();
    // Faces sit in a 2 x 2 block of button-sized cells from (texX, texY): normal top-left, pressed
    // or toggled-on top-right, hovered bottom-left, disabled bottom-right. The checks run in
    // priority order. For example, a hovered 80 x 24 button at texture (0, 0) draws cell (0, 24).
    float dx = 0, dy = 0;
    unsigned color = textColor;
    if (!bEnabled) {
        dx = w, dy = h, color = disableColor;
    } else if (pressed) {
        dx = w, color = pressColor;
    } else if (mouseOver) {
        dy = h, color = mouseOverColor;
    } else if (mode && state) {
        dx = w, color = pressColor;
    }
    s->SetTextureRect(texX + dx, texY + dy, w, h);
    s->Render(rect.x1, rect.y1);
    if (font && text[0]) {
        // The shared font's alignment is saved and restored, so other users keep their setting.
        // The caption is centred horizontally, and vertically by half the leftover height.
        const int align = font->GetAlign();
        font->SetAlign(ORB_TEXT_CENTER);
        font->SetColor(color);
        font->SetBorderColor(borderColor);
        font->Print(float(SaturateToInt(rect.x1 + w / 2)),
                    float(SaturateToInt(rect.y1 + (h - font->GetFontSize(false)) / 2)), text);
        font->SetAlign(align);
    }
}

bool orbGuiButton::OnMouseLButton(bool down)
{
    pressed = down;
    if (down) {
        // A toggle flips its state on press, and a push button arms its state. A release reports
        // true for a toggle always, and for a push button only if the pointer is still over it.
        state = mode ? !state : true;
        return false;
    }
    return mode || mouseOver;
}

void orbGuiButton::OnMouseOver(bool over)
{
    mouseOver = over;
    // A push button loses its armed click when the pointer leaves.
    if (!over && !mode) state = false;
}

void orbGuiButton::SetMode(bool toggle)
{
    mode = toggle;
}
bool orbGuiButton::GetMode()
{
    return mode;
}
void orbGuiButton::SetState(bool s)
{
    state = s;
}

bool orbGuiButton::GetState()
{
    // A toggle reports its state. A push button reports true once, after the press has ended, and
    // then clears, so it reads as a one-shot click.
    if (mode) return state;
    if (state && !pressed) {
        state = false;
        return true;
    }
    return false;
}

void orbGuiButton::SetText(const char* t)
{
    GuardExport("orbGuiButton::SetText", [&] { AssignText(text, t); });
}
const char* orbGuiButton::GetText()
{
    return text;
}
void orbGuiButton::SetFont(orbFont* f)
{
    HoldRef(font, f);
}
orbFont* orbGuiButton::GetFont()
{
    return font;
}

void orbGuiButton::SetTexture(orbTexture* tex)
{
    if (orbSprite* s = EnsureSprite(sprite)) s->SetTexture(tex);
}

void orbGuiButton::SetTexturePos(float x, float y)
{
    texX = x;
    texY = y;
}

void orbGuiButton::GetTexturePos(float* x, float* y)
{
    if (x) *x = texX;
    if (y) *y = texY;
}

void orbGuiButton::SetTextColor(unsigned int c)
{
    textColor = c;
}
unsigned int orbGuiButton::GetTextColor()
{
    return textColor;
}
void orbGuiButton::SetPressColor(unsigned int c)
{
    pressColor = c;
}
unsigned int orbGuiButton::GetPressColor()
{
    return pressColor;
}
void orbGuiButton::SetMouseOverColor(unsigned int c)
{
    mouseOverColor = c;
}
unsigned int orbGuiButton::GetMouseOverColor()
{
    return mouseOverColor;
}
void orbGuiButton::SetDisableColor(unsigned int c)
{
    disableColor = c;
}
unsigned int orbGuiButton::GetDisableColor()
{
    return disableColor;
}
void orbGuiButton::SetBorderColor(unsigned int c)
{
    borderColor = c;
}
unsigned int orbGuiButton::GetBorderColor()
{
    return borderColor;
}
orbSprite* orbGuiButton::GetSprite()
{
    return EnsureSprite(sprite);
}

}  // namespace orb
