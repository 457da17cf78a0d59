// orbGuiText: static text wrapped at the control's width.
#include <orbanix/font.h>
#include <orbanix/gui_widgets.h>

#include "core/export_guard.h"
#include "gui/gui_math.h"
#include "gui/gui_support.h"

namespace orb {

// text always holds an owned new[] buffer and is never null, because DuplicateText turns null into
// an empty string. This is what lets OnRender read text[0].
orbGuiText::orbGuiText(int id_, const orbGuiLayout& layout)
    : orbGuiControl(id_, layout),
      text(DuplicateText("")),
      font(nullptr),
      mode(ORB_TEXT_LEFT),
      textColor(0xFFFFFFFF),
      borderColor(0xFF000000)
{
    // As a static control it fails the window's hit test, so clicks and arrow-key focus pass over
    // it.
    bStatic = true;
}

orbGuiText::orbGuiText(const orbGuiText& o)
    : orbGuiControl(o),
      text(DuplicateText(o.text)),
      font(nullptr),
      mode(o.mode),
      textColor(o.textColor),
      borderColor(o.borderColor)
{
    // Both copies hold a reference to the same font through HoldRef, and each destructor drops its
    // own reference.
    HoldRef(font, o.font);
}

orbGuiText& orbGuiText::operator=(const orbGuiText& o)
{
    if (this == &o) return *this;
    orbGuiControl::operator=(o);
    AssignText(text, o.text);
    HoldRef(font, o.font);
    mode = o.mode;
    textColor = o.textColor;
    borderColor = o.borderColor;
    return *this;
}

orbGuiText::~orbGuiText()
{
    DropRef(font);
    delete[] text;
}

int orbGuiText::GetType()
{
    return ORB_GUI_TEXT;
}

void orbGuiText::OnRender()
{
    // Nothing is drawn without a font or with empty text.
    if (!font || !text[0]) return;
    // The font may be shared, so only its alignment is saved and restored afterwards; the line
    // width and colours set below stay on the font.
    const int align = font->GetAlign();
    const float w = GetWidth();
    font->SetLineWidth(SaturateToInt(w));
    font->SetColor(textColor);
    font->SetBorderColor(borderColor);
    font->SetAlign(mode);
    // The print position is anchored at the side that matches the alignment. For example, x1=10
    // and w=100 print at 110 for right alignment, at 60 for centre and at 10 for left.
    const float offset = mode == ORB_TEXT_RIGHT ? w : mode == ORB_TEXT_CENTER ? w / 2 : 0;
    font->Print(rect.x1 + offset, rect.y1, text);
    font->SetAlign(align);
}

void orbGuiText::SetText(const char* t)
{
    // AssignText copies before it frees the old buffer, so passing this control's own GetText()
    // back in works.
    GuardExport("orbGuiText::SetText", [&] { AssignText(text, t); });
}
const char* orbGuiText::GetText()
{
    return text;
}
void orbGuiText::SetFont(orbFont* f)
{
    HoldRef(font, f);
}
orbFont* orbGuiText::GetFont()
{
    return font;
}
void orbGuiText::SetMode(int align)
{
    mode = align;
}
int orbGuiText::GetMode()
{
    return mode;
}
void orbGuiText::SetTextColor(unsigned int c)
{
    textColor = c;
}
unsigned int orbGuiText::GetTextColor()
{
    return textColor;
}
void orbGuiText::SetBorderColor(unsigned int c)
{
    borderColor = c;
}
unsigned int orbGuiText::GetBorderColor()
{
    return borderColor;
}

}  // namespace orb
