// orbGuiControl: the rectangle, the flags and the default (empty) event handlers every control has.
#include <orbanix/gui.h>

#include "gui/gui_lifetime.h"
#include "gui/gui_manager.h"

namespace orb {

// The layout's position and size become corners. For example, layout (10, 20, 100, 30) gives (10,
// 20)-(110, 50).
orbGuiControl::orbGuiControl(int id_, const orbGuiLayout& layout)
    : id(id_), rect(layout.x, layout.y, layout.x + layout.width, layout.y + layout.height), bStatic(false),
      bVisible(true), bEnabled(true), next(nullptr), prev(nullptr), parent(nullptr)
{
}

// The copy takes no links; it starts outside any window's list.
orbGuiControl::orbGuiControl(const orbGuiControl& other)
    : id(other.id), rect(other.rect), bStatic(other.bStatic), bVisible(other.bVisible), bEnabled(other.bEnabled),
      next(nullptr), prev(nullptr), parent(nullptr)
{
}

// Assignment keeps the target's own next, prev and parent, so it stays where it is in its window.
orbGuiControl& orbGuiControl::operator=(const orbGuiControl& other)
{
    id = other.id;
    rect = other.rect;
    bStatic = other.bStatic;
    bVisible = other.bVisible;
    bEnabled = other.bEnabled;
    return *this;
}

orbGuiControl::~orbGuiControl()
{
    // The control leaves its parent window first, then the manager and the lifetime tracker are
    // told it is gone.
    if (parent) parent->RemoveCtrl(this);
    orbGuiManagerImp::Instance().Forget(this);
    CGuiLifetime::Instance().NoteDestroyed(this);
}

int orbGuiControl::GetType() { return ORB_GUI_CONTROL; }
void orbGuiControl::SetPos(float x, float y) { rect.Move(x, y); }
void orbGuiControl::SetRect(const orbRect& r) { rect = r; }
float orbGuiControl::GetPosX() { return rect.x1; }
float orbGuiControl::GetPosY() { return rect.y1; }
// Width and height are stored as the right and bottom corners, so SetWidth and SetHeight keep the
// left and top edges fixed.
void orbGuiControl::SetWidth(float width) { rect.x2 = rect.x1 + width; }
float orbGuiControl::GetWidth() { return rect.x2 - rect.x1; }
void orbGuiControl::SetHeight(float height) { rect.y2 = rect.y1 + height; }
float orbGuiControl::GetHeight() { return rect.y2 - rect.y1; }
// The base handlers do nothing; every handler that returns bool returns false.
void orbGuiControl::OnRender() {}
void orbGuiControl::OnUpdate(float) {}
void orbGuiControl::OnFocus(bool) {}
void orbGuiControl::OnDrag(float, float) {}
void orbGuiControl::OnMouseOver(bool) {}
bool orbGuiControl::OnMouseMove(float, float) { return false; }
bool orbGuiControl::OnMouseLButton(bool) { return false; }
bool orbGuiControl::OnMouseRButton(bool) { return false; }
bool orbGuiControl::OnMouseWheel(int) { return false; }
bool orbGuiControl::OnKeyClick(int, const char*) { return false; }
bool orbGuiControl::OnMessage(orbGuiControl*, int, void*) { return false; }

int orbGuiControl::GetID() { return id; }
void orbGuiControl::SetID(int newId) { id = newId; }
const orbRect& orbGuiControl::GetRect() { return rect; }
void orbGuiControl::SetStatic(bool isStatic) { bStatic = isStatic; }
bool orbGuiControl::IsStatic() { return bStatic; }
void orbGuiControl::SetVisible(bool visible) { bVisible = visible; }
bool orbGuiControl::IsVisible() { return bVisible; }
void orbGuiControl::SetEnabled(bool enabled) { bEnabled = enabled; }
bool orbGuiControl::IsEnabled() { return bEnabled; }
orbGuiControl* orbGuiControl::GetNextCtrl() { return next; }
orbGuiControl* orbGuiControl::GetPrevCtrl() { return prev; }
orbGuiWindow* orbGuiControl::GetParentWnd() { return parent; }
// Focus is set through the manager; SetTop acts only while the control has a parent window.
void orbGuiControl::SetFocus() { orbGuiManagerImp::Instance().SetFocusCtrl(this); }

void orbGuiControl::SetTop()
{
    if (parent) parent->SetTopCtrl(this);
}

}  // namespace orb
