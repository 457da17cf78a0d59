// orbGuiRichText: the control around a CRichText (layout engine in rich_text.cpp).
#include <orbanix/gui_richtext.h>

#include "core/export_guard.h"
#include "gui/gui_math.h"
#include "gui/rich_text.h"

namespace orb {

// The control owns its CRichText through a pointer made with new here. The copy constructor gives
// each copy its own CRichText, and the destructor deletes it.
orbGuiRichText::orbGuiRichText(int id_, const orbGuiLayout& layout)
    : orbGuiControl(id_, layout), richText(new CRichText)
{
    // Static controls fail IsCandidate in gui_window.cpp, so a window never picks this control for
    // mouse events, and arrow-key navigation skips it.
    bStatic = true;
}

orbGuiRichText::orbGuiRichText(const orbGuiRichText& o) : orbGuiControl(o), richText(new CRichText(*o.richText)) {}

// Assignment copies the layout contents into the existing CRichText instead of replacing the
// pointer, so richText keeps its address; self-assignment returns before any copying.
orbGuiRichText& orbGuiRichText::operator=(const orbGuiRichText& o)
{
    if (this == &o) return *this;
    orbGuiControl::operator=(o);
    *richText = *o.richText;
    return *this;
}

orbGuiRichText::~orbGuiRichText()
{
    delete richText;
}

int orbGuiRichText::GetType()
{
    return ORB_GUI_RICHTEXT;
}

void orbGuiRichText::OnRender()
{
    // The layout is drawn at the control's top-left corner. SaturateToInt turns a NaN position
    // into 0 and a huge one into an int limit.
    richText->Render(SaturateToInt(GetPosX()), SaturateToInt(GetPosY()));
}

void orbGuiRichText::OnUpdate(float dt)
{
    richText->Update(dt);
}

void orbGuiRichText::CopyFont(orbFont* font)
{
    // The calls that change the layout (font, text, line width, sprites, animations) run inside
    // GuardExport under their own name, while the getters and the Remove calls go straight to
    // richText.
    GuardExport("orbGuiRichText::CopyFont", [&] { richText->CopyFont(font); });
}

orbFont* orbGuiRichText::GetFont()
{
    return richText->font;
}

void orbGuiRichText::SetText(const char* text)
{
    GuardExport("orbGuiRichText::SetText", [&] { richText->SetText(text); });
}

const char* orbGuiRichText::GetText()
{
    // The pointer points into richText->text and is only valid while that string stays unchanged.
    return richText->text.c_str();
}

void orbGuiRichText::SetTextWidth(unsigned short width)
{
    GuardExport("orbGuiRichText::SetTextWidth", [&] { richText->SetLineWidth(width); });
}

unsigned short orbGuiRichText::GetTextWidth()
{
    return richText->TextWidth();
}

unsigned short orbGuiRichText::GetTextHeigth()
{
    return richText->TextHeight();
}

bool orbGuiRichText::CopySprite(unsigned short id_, orbSprite* sprite)
{
    return GuardExport("orbGuiRichText::CopySprite", [&] { return richText->CopySprite(id_, sprite); });
}

void orbGuiRichText::RemoveSprite(unsigned short id_)
{
    richText->RemoveSprite(id_);
}

bool orbGuiRichText::CopyAnimation(unsigned short id_, orbAnimation* anim)
{
    return GuardExport("orbGuiRichText::CopyAnimation", [&] { return richText->CopyAnimation(id_, anim); });
}

void orbGuiRichText::RemoveAnimation(unsigned short id_)
{
    richText->RemoveAnimation(id_);
}

}  // namespace orb
