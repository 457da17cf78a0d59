// orbGuiWindow: the child list, hit testing from the topmost child down, capture and focus on clicks,
// arrow-key navigation and the window's own handlers for events no child took.
//
// Any handler may delete controls, this window included. Walks over all children work on a snapshot
// of the list; after each call, when the structure counter moved, the window checks that it still
// exists and skips snapshot entries that were destroyed or left it.
#include <orbanix/gui.h>

#include <orbanix/wintypes.h>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/gui_input.h"
#include "gui/gui_lifetime.h"
#include "gui/gui_manager.h"

namespace orb {
namespace {

orbGuiManagerImp& Manager() { return orbGuiManagerImp::Instance(); }

bool IsCandidate(orbGuiControl* c, float mx, float my)
{
    return c->bVisible && c->bEnabled && !c->bStatic && c->rect.TestPoint(mx, my);
}

/// The topmost candidate at or below `from` (walking towards `first`).
orbGuiControl* CandidateFrom(orbGuiControl* from, float mx, float my)
{
    for (orbGuiControl* c = from; c; c = c->prev) {
        if (IsCandidate(c, mx, my)) return c;
    }
    return nullptr;
}

/// True when `child` is still alive and still a child of the (alive) window `wnd`.
bool StillChild(orbGuiWindow* wnd, orbGuiControl* child)
{
    return GuiAlive(wnd) && GuiAlive(child) && child->parent == wnd;
}

/// Calls visit(child) for each child in list order (or reversed), skipping those destroyed or moved to
/// another window since the walk began; returns false as soon as the window itself is destroyed.
template <class Visit>
bool WalkChildren(orbGuiWindow* wnd, bool lastToFirst, Visit visit)
{
    CGuiLifetime& life = CGuiLifetime::Instance();
    CGuiScope scope;
    // One buffer per nesting level; nested walks use deeper levels, and the deque keeps this one in place.
    std::vector<orbGuiControl*>& snapshot = life.SnapshotBuffer(life.Depth());
    snapshot.clear();
    if (lastToFirst) {
        for (orbGuiControl* c = wnd->last; c; c = c->prev) snapshot.push_back(c);
    } else {
        for (orbGuiControl* c = wnd->first; c; c = c->next) snapshot.push_back(c);
    }
    const std::uint64_t structure = life.Structure();
    bool changed = false;
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        orbGuiControl* c = snapshot[i];
        if (!changed && life.Structure() != structure) changed = true;
        if (changed) {
            if (!GuiAlive(wnd)) return false;
            if (!StillChild(wnd, c)) continue;
        }
        visit(c);
    }
    if (!changed && life.Structure() != structure) changed = true;
    return !changed || GuiAlive(wnd);
}

int NavDirection(int key, int mode)
{
    if ((key == VK_LEFT && (mode & ORB_NAV_HORIZONTAL)) || (key == VK_UP && (mode & ORB_NAV_VERTICAL))) return -1;
    if ((key == VK_RIGHT && (mode & ORB_NAV_HORIZONTAL)) || (key == VK_DOWN && (mode & ORB_NAV_VERTICAL))) return 1;
    return 0;
}

}  // namespace

// --- construction -------------------------------------------------------------------------------

orbGuiWindow::orbGuiWindow(int id_, const orbGuiLayout& layout)
    : orbGuiControl(id_, layout), first(nullptr), last(nullptr), navMode(0)
{
}

orbGuiWindow::orbGuiWindow(const orbGuiWindow& other)
    : orbGuiControl(other), first(nullptr), last(nullptr), navMode(other.navMode)
{
}

orbGuiWindow& orbGuiWindow::operator=(const orbGuiWindow& other)
{
    orbGuiControl::operator=(other);
    navMode = other.navMode;
    return *this;
}

orbGuiWindow::~orbGuiWindow()
{
    // Each child is unlinked (the manager forgets it) before it is deleted, so a child whose own
    // destructor touches the list finds a consistent one. Forgetting calls OnFocus / OnMouseOver,
    // which may already have deleted the child.
    // The window leaves its own parent first: a handler run during the teardown must not reach the
    // half-destroyed window through its parent's list (and delete it a second time).
    CGuiScope scope;
    if (parent) parent->RemoveCtrl(this);
    while (orbGuiControl* child = first) {
        RemoveCtrl(child);
        if (GuiAlive(child)) delete child;
    }
}

int orbGuiWindow::GetType() { return ORB_GUI_WINDOW; }

// --- list ---------------------------------------------------------------------------------------

bool orbGuiWindow::AddCtrl(orbGuiControl* ctrl, bool relative)
{
    if (!ctrl || ctrl->parent || ctrl == this) return false;
    for (orbGuiWindow* up = parent; up; up = up->parent) {
        if (up == ctrl) return false;  // an ancestor would make the tree a cycle
    }
    ctrl->parent = this;
    ctrl->prev = last;
    ctrl->next = nullptr;
    if (last) last->next = ctrl; else first = ctrl;
    last = ctrl;
    CGuiLifetime::Instance().NoteChanged();
    if (relative) ctrl->SetPos(ctrl->rect.x1 + rect.x1, ctrl->rect.y1 + rect.y1);
    return true;
}

void orbGuiWindow::RemoveCtrl(orbGuiControl* ctrl)
{
    if (!ctrl || ctrl->parent != this) return;
    if (ctrl->prev) ctrl->prev->next = ctrl->next; else first = ctrl->next;
    if (ctrl->next) ctrl->next->prev = ctrl->prev; else last = ctrl->prev;
    ctrl->parent = nullptr;
    ctrl->next = ctrl->prev = nullptr;
    CGuiLifetime::Instance().NoteChanged();
    Manager().Forget(ctrl);
}

orbGuiControl* orbGuiWindow::FindCtrl(int wantedId)
{
    for (orbGuiControl* c = first; c; c = c->next) {
        if (c->id == wantedId) return c;
    }
    return nullptr;
}

bool orbGuiWindow::IsChild(orbGuiControl* ctrl) { return ctrl && ctrl->parent == this; }

void orbGuiWindow::SetTopCtrl(orbGuiControl* ctrl)
{
    if (!IsChild(ctrl) || ctrl == last) return;
    if (ctrl->prev) ctrl->prev->next = ctrl->next; else first = ctrl->next;
    ctrl->next->prev = ctrl->prev;
    ctrl->prev = last;
    ctrl->next = nullptr;
    last->next = ctrl;
    last = ctrl;
    CGuiLifetime::Instance().NoteChanged();
}

void orbGuiWindow::MoveWnd(float x, float y)
{
    const float ox = rect.x1, oy = rect.y1;
    WalkChildren(this, true, [&](orbGuiControl* c) { c->SetPos(x + c->rect.x1 - ox, y + c->rect.y1 - oy); });
    if (GuiAlive(this)) SetPos(x, y);
}

bool orbGuiWindow::SendChildMsg(int msg, void* data)
{
    CGuiScope scope;
    for (orbGuiControl* c = last; c;) {
        const std::uint64_t structure = CGuiLifetime::Instance().Structure();
        if (c->OnMessage(this, msg, data)) return true;
        if (CGuiLifetime::Instance().Structure() != structure && !StillChild(this, c)) return false;
        c = c->prev;
    }
    return false;
}

orbGuiControl* orbGuiWindow::GetFirstCtrl() { return first; }
orbGuiControl* orbGuiWindow::GetLastCtrl() { return last; }
int orbGuiWindow::GetNavMode() { return navMode; }
void orbGuiWindow::SetNavMode(int mode) { navMode = mode; }

// --- update and render --------------------------------------------------------------------------

void orbGuiWindow::OnUpdate(float dt)
{
    if (!bEnabled) return;
    CGuiScope scope;
    if (!WalkChildren(this, true, [&](orbGuiControl* c) {
            if (c->bEnabled) c->OnUpdate(dt);
        })) {
        return;
    }
    OnWndUpdate(dt);
}

void orbGuiWindow::OnRender()
{
    CGuiScope scope;
    OnWndRender();
    if (!GuiAlive(this)) return;
    WalkChildren(this, false, [&](orbGuiControl* c) {
        if (c->bVisible) c->OnRender();
    });
}

// --- mouse --------------------------------------------------------------------------------------

bool orbGuiWindow::OnMouseMove(float x, float y)
{
    CGuiInput& input = GuiInput();
    const float mx = input.MouseX(), my = input.MouseY();
    CGuiScope scope;
    if (orbGuiControl* c = CandidateFrom(last, mx, my)) {
        Manager().ChangeMouseOver(c);
        if (!StillChild(this, c)) return true;
        if (c->OnMouseMove(mx - c->GetPosX(), my - c->GetPosY()) && StillChild(this, c)) {
            OnChildMsg(ORB_CHILD_MOUSEMOVE, c);
        }
        return true;
    }
    orbGuiManagerImp& manager = Manager();
    if (this == manager.rootWnd && manager.mouseOverCtrl) {
        orbGuiControl* old = manager.mouseOverCtrl;
        manager.mouseOverCtrl = nullptr;
        old->OnMouseOver(false);
        if (!GuiAlive(this)) return true;
    }
    return OnWndMouseMove(x, y);
}

bool orbGuiWindow::OnMouseLButton(bool down)
{
    CGuiInput& input = GuiInput();
    const float mx = input.MouseX(), my = input.MouseY();
    CGuiScope scope;
    CGuiLifetime& life = CGuiLifetime::Instance();
    const CHILD_MESSAGE_TYPE msg = down ? ORB_CHILD_LBUTTONDOWN : ORB_CHILD_LBUTTONUP;
    for (orbGuiControl* c = CandidateFrom(last, mx, my); c;) {
        Manager().captureCtrl = c;
        if (c->GetType() == ORB_GUI_WINDOW) return c->OnMouseLButton(down);
        const std::uint64_t structure = life.Structure();
        const bool handled = c->OnMouseLButton(down);
        const bool changed = life.Structure() != structure;
        if (handled) {
            if (changed && !GuiAlive(this)) return true;
            if (!(navMode & ORB_NAV_NOCLICKFOCUS) && StillChild(this, c)) Manager().SetFocusCtrl(c);
            if (StillChild(this, c)) OnChildMsg(msg, c);
            return true;
        }
        // The search goes on below c; if c left the list the position below it is unknown.
        if (changed && !StillChild(this, c)) return false;
        c = CandidateFrom(c->prev, mx, my);
    }
    if (OnWndMouseLButton(down)) {
        if (GuiAlive(this) && parent) {
            orbGuiWindow* p = parent;
            if (!(p->navMode & ORB_NAV_NOCLICKFOCUS)) Manager().SetFocusCtrl(this);
            if (StillChild(p, this)) p->OnChildMsg(msg, this);
        }
        return true;
    }
    return false;
}

bool orbGuiWindow::OnMouseRButton(bool down)
{
    CGuiInput& input = GuiInput();
    const float mx = input.MouseX(), my = input.MouseY();
    CGuiScope scope;
    CGuiLifetime& life = CGuiLifetime::Instance();
    const CHILD_MESSAGE_TYPE msg = down ? ORB_CHILD_RBUTTONDOWN : ORB_CHILD_RBUTTONUP;
    for (orbGuiControl* c = CandidateFrom(last, mx, my); c;) {
        if (c->GetType() == ORB_GUI_WINDOW) return c->OnMouseRButton(down);
        const std::uint64_t structure = life.Structure();
        const bool handled = c->OnMouseRButton(down);
        const bool changed = life.Structure() != structure;
        if (handled) {
            if (StillChild(this, c)) OnChildMsg(msg, c);
            return true;
        }
        if (changed && !StillChild(this, c)) return false;
        c = CandidateFrom(c->prev, mx, my);
    }
    if (OnWndMouseRButton(down)) {
        if (GuiAlive(this) && parent && StillChild(parent, this)) parent->OnChildMsg(msg, this);
        return true;
    }
    return false;
}

bool orbGuiWindow::OnMouseWheel(int delta)
{
    CGuiInput& input = GuiInput();
    CGuiScope scope;
    if (this != Manager().captureCtrl) {
        if (orbGuiControl* c = CandidateFrom(last, input.MouseX(), input.MouseY())) {
            if (c->OnMouseWheel(delta) && StillChild(this, c)) OnChildMsg(ORB_CHILD_MOUSEWHEEL, c);
            return true;
        }
    }
    return OnWndMouseWheel(delta);
}

void orbGuiWindow::OnMouseOver(bool over)
{
    CGuiInput& input = GuiInput();
    CGuiScope scope;
    if (this != Manager().captureCtrl) {
        if (orbGuiControl* c = CandidateFrom(last, input.MouseX(), input.MouseY())) {
            c->OnMouseOver(over);
            if (StillChild(this, c)) OnChildMsg(ORB_CHILD_MOUSEOVER, c);
            return;
        }
    }
    OnWndMouseOver(over);
}

// --- keys ---------------------------------------------------------------------------------------

bool orbGuiWindow::OnKeyClick(int key, const char* text)
{
    CGuiScope scope;
    if (OnWndKeyClick(key, text)) return true;
    if (!GuiAlive(this)) return true;
    const int step = NavDirection(key, navMode);
    if (step == 0) return false;
    orbGuiManagerImp& manager = Manager();
    orbGuiControl* focus = manager.focusCtrl;
    if (focus && focus->parent == this) {
        const bool wrap = (navMode & ORB_NAV_WRAP) != 0;
        for (orbGuiControl* c = focus;;) {
            c = step < 0 ? c->prev : c->next;
            if (!c) {
                if (!wrap) break;
                c = step < 0 ? last : first;
            }
            if (c == focus) break;
            if (c->bEnabled && c->bVisible && !c->bStatic) {
                manager.SetFocusCtrl(c);
                break;
            }
        }
        return true;
    }
    if (!first) return false;
    manager.SetFocusCtrl(first);
    return true;
}

// --- the window's own handlers ------------------------------------------------------------------

void orbGuiWindow::OnWndUpdate(float) {}
void orbGuiWindow::OnWndRender() {}
bool orbGuiWindow::OnWndKeyClick(int, const char*) { return false; }
void orbGuiWindow::OnWndMouseOver(bool) {}
bool orbGuiWindow::OnWndMouseMove(float, float) { return false; }
bool orbGuiWindow::OnWndMouseLButton(bool) { return false; }
bool orbGuiWindow::OnWndMouseRButton(bool) { return false; }
bool orbGuiWindow::OnWndMouseWheel(int) { return false; }
void orbGuiWindow::OnChildMsg(CHILD_MESSAGE_TYPE, orbGuiControl*) {}

}  // namespace orb
