// GUI manager: per-frame routing of keys, movement, wheel and buttons into the window tree.
// Every handler may delete controls; after each call the pointers still needed are checked against
// the lifetime scope (gui_lifetime.h) and the manager's own fields are cleared by Forget.
#include "gui/gui_manager.h"

#include <orbanix/gui.h>
#include <orbanix/pad.h>
#include <orbanix/wintypes.h>

#include "core/export_guard.h"
#include "gui/gui_input.h"
#include "gui/gui_lifetime.h"

namespace orb {

namespace {

// The keys a controller stands in for while it drives the keyboard navigation; the first button of
// the table that went down wins.
constexpr struct {
    int button;
    int key;
} kPadNavigationKeys[] = {
    {ORB_PAD_DPAD_UP, VK_UP},       {ORB_PAD_DPAD_DOWN, VK_DOWN}, {ORB_PAD_DPAD_LEFT, VK_LEFT},
    {ORB_PAD_DPAD_RIGHT, VK_RIGHT}, {ORB_PAD_A, VK_RETURN},
};

}  // namespace

orbGuiManagerImp& orbGuiManagerImp::Instance()
{
    // Never destroyed: controls of a game's static objects may be deleted after our statics.
    static orbGuiManagerImp* manager = new orbGuiManagerImp();
    return *manager;
}

void orbGuiManagerImp::Release()
{
    // rootWnd is cleared before the delete, so anything the deletion triggers that asks for the
    // root already finds none.
    orbGuiWindow* root = rootWnd;
    rootWnd = nullptr;
    delete root;
    captureCtrl = mouseOverCtrl = focusCtrl = nullptr;
    lastMouseX = lastMouseY = 0;
    lButtonDown = rButtonDown = false;
    // After Release, mouse routing is on again and pad navigation is off.
    mouseEnabled = true;
    padNavigation = false;
}

// --- state --------------------------------------------------------------------------------------

void orbGuiManagerImp::SetRootWnd(orbGuiWindow* wnd)
{
    rootWnd = wnd;
}
orbGuiWindow* orbGuiManagerImp::GetRootWnd()
{
    return rootWnd;
}
void orbGuiManagerImp::SetMouseEnabled(bool enabled)
{
    mouseEnabled = enabled;
}
orbGuiControl* orbGuiManagerImp::GetFocusCtrl()
{
    return focusCtrl;
}

void orbGuiManagerImp::SetFocusCtrl(orbGuiControl* ctrl)
{
    // Null, the current focus, and static, hidden or disabled controls are all refused, and the
    // focus stays as it was.
    if (!ctrl || ctrl == focusCtrl || ctrl->IsStatic() || !ctrl->IsVisible() || !ctrl->IsEnabled()) return;
    // The scope lets GuiAlive tell whether a handler deleted a control during this call.
    CGuiScope scope;
    orbGuiControl* old = focusCtrl;
    // The old control's OnFocus(false) may delete ctrl, so ctrl is checked before it becomes the
    // focus.
    if (old) old->OnFocus(false);
    if (!GuiAlive(ctrl)) return;
    focusCtrl = ctrl;
    ctrl->OnFocus(true);
    // The parent hears of the new focus only if ctrl survived its own OnFocus(true).
    if (GuiAlive(ctrl) && ctrl->parent) ctrl->parent->OnChildMsg(ORB_CHILD_SETFOCUS, ctrl);
}

void orbGuiManagerImp::Forget(orbGuiControl* ctrl)
{
    if (!ctrl) return;
    // Every field that still points at ctrl is cleared before ctrl's handlers run, so those
    // handlers no longer find it in the manager.
    if (ctrl == rootWnd) rootWnd = nullptr;
    if (ctrl == captureCtrl) captureCtrl = nullptr;
    if (ctrl == mouseOverCtrl) {
        mouseOverCtrl = nullptr;
        ctrl->OnMouseOver(false);
    }
    if (ctrl == focusCtrl) {
        focusCtrl = nullptr;
        ctrl->OnFocus(false);
    }
}

void orbGuiManagerImp::ChangeMouseOver(orbGuiControl* ctrl)
{
    if (ctrl == mouseOverCtrl) return;
    orbGuiControl* old = mouseOverCtrl;
    if (old) {
        old->OnMouseOver(false);
        if (!GuiAlive(ctrl)) return;
    }
    mouseOverCtrl = ctrl;
    if (ctrl) ctrl->OnMouseOver(true);
}

// --- frame --------------------------------------------------------------------------------------

void orbGuiManagerImp::Update(float dt)
{
    // A disabled root stops both the per-frame update and all input routing.
    if (!rootWnd || !rootWnd->IsEnabled()) return;
    CGuiScope scope;
    rootWnd->OnUpdate(dt);
    RouteKeys();
    // OnUpdate or a key handler may have released the root, so it is checked again before any
    // mouse routing.
    if (!mouseEnabled || !rootWnd) return;
    RouteMouse();
}

int orbGuiManagerImp::FrameKey()
{
    CGuiInput& input = GuiInput();
    const int key = input.Key();
    // A real key always wins. The pad is read only when no key came and pad navigation is on; for
    // example, with D-pad up and A both down, VK_UP is returned.
    if (key != -1 || !padNavigation) return key;
    for (const auto& entry : kPadNavigationKeys) {
        if (input.IsPadDown(entry.button)) return entry.key;
    }
    return -1;
}

void orbGuiManagerImp::RouteKeys()
{
    CGuiInput& input = GuiInput();
    const int key = FrameKey();
    orbGuiControl* focus = focusCtrl;
    if (key == -1 || !focus) return;
    orbGuiWindow* parent = focus->parent;
    // The parent gets the key first, with no text; if the parent handles it, the focused control
    // never sees the key and no characters are fetched.
    if (parent && parent->OnKeyClick(key, nullptr)) return;
    const char* text = input.FetchChars();
    if (!GuiAlive(focus)) return;
    // The parent is told only if the handler reports the key as handled and both controls survived
    // with the same parent link.
    if (focus->OnKeyClick(key, text) && GuiAlive(parent) && GuiAlive(focus) && focus->parent == parent && parent) {
        parent->OnChildMsg(ORB_CHILD_KEYCLICK, focus);
    }
}

void orbGuiManagerImp::RouteMouse()
{
    CGuiInput& input = GuiInput();
    const float mx = input.MouseX(), my = input.MouseY();
    const int wheel = input.Wheel();
    // Whether a control has captured the mouse is decided once per frame; later checks compare
    // against this choice.
    const bool captured = captureCtrl != nullptr;
    orbGuiControl* target = captured ? captureCtrl : rootWnd;
    // The target may be deleted by any handler: it is re-checked before each use.
    auto targetAlive = [&] { return GuiAlive(target) && (captured ? target == captureCtrl : target == rootWnd); };

    if (mx != lastMouseX || my != lastMouseY) {
        const float dx = mx - lastMouseX, dy = my - lastMouseY;
        // OnDrag gets the movement since the last frame; for example, a move from (10,10) to
        // (13,8) gives (3,-2).
        if (captured) target->OnDrag(dx, dy);
        lastMouseX = mx;
        lastMouseY = my;
        if (captured) {
            if (targetAlive()) {
                orbGuiWindow* parent = target->parent;
                // The captured control gets the pointer position relative to its own position.
                if (target->OnMouseMove(mx - target->GetPosX(), my - target->GetPosY()) && GuiAlive(target) &&
                    GuiAlive(parent) && target->parent == parent && parent) {
                    parent->OnChildMsg(ORB_CHILD_MOUSEMOVE, target);
                }
            }
            if (targetAlive()) {
                // While the mouse is captured, mouse-over follows only whether the pointer is
                // inside the captured control; leaving it clears mouse-over without picking
                // another control.
                if (target->GetRect().TestPoint(mx, my)) {
                    ChangeMouseOver(target);
                } else if (mouseOverCtrl) {
                    orbGuiControl* old = mouseOverCtrl;
                    mouseOverCtrl = nullptr;
                    old->OnMouseOver(false);
                }
            }
        } else if (rootWnd) {
            // Without capture, the root gets absolute coordinates and passes the movement down its
            // tree.
            rootWnd->OnMouseMove(mx, my);
        }
    }

    if (wheel != 0 && targetAlive()) target->OnMouseWheel(wheel);

    // IsMouseDown catches the press, and the release is taken once IsMousePress no longer holds;
    // the flag keeps each press and each release to one handler call.
    if (!rButtonDown && input.IsMouseDown(1)) {
        rButtonDown = true;
        if (targetAlive()) target->OnMouseRButton(true);
    } else if (rButtonDown && !input.IsMousePress(1)) {
        rButtonDown = false;
        if (targetAlive()) {
            orbGuiWindow* parent = target->parent;
            if (target->OnMouseRButton(false) && GuiAlive(target) && GuiAlive(parent) && parent &&
                target->parent == parent) {
                parent->OnChildMsg(ORB_CHILD_RBUTTONUP, target);
            }
        }
    }

    if (!lButtonDown) {
        if (input.IsMouseDown(0)) {
            lButtonDown = true;
            if (targetAlive()) target->OnMouseLButton(true);
        }
    } else if (!input.IsMousePress(0)) {
        lButtonDown = false;
        // The left release goes to the capture control, not to the target; without capture, the
        // release only clears the flag.
        if (orbGuiControl* capture = captureCtrl) {
            orbGuiWindow* parent = capture->parent;
            if (capture->OnMouseLButton(false) && GuiAlive(capture) && GuiAlive(parent) && parent &&
                capture->parent == parent) {
                parent->OnChildMsg(ORB_CHILD_LBUTTONUP, capture);
            }
            // The root then gets the last pointer position in its own coordinates, before capture
            // is dropped.
            if (rootWnd) rootWnd->OnMouseMove(lastMouseX - rootWnd->GetPosX(), lastMouseY - rootWnd->GetPosY());
            captureCtrl = nullptr;
        }
    }
}

void orbGuiManagerImp::Render()
{
    if (rootWnd && rootWnd->IsVisible()) {
        // The scope covers the whole render pass, so controls deleted while rendering can be
        // detected.
        CGuiScope scope;
        rootWnd->OnRender();
    }
}

// --- export -------------------------------------------------------------------------------------

ORB_API orbGuiManager* GUI_GetGuiManager()
{
    // GuardExport runs the lambda under the name of the exported function.
    return GuardExport("GUI_GetGuiManager", [&]() -> orbGuiManager* { return &orbGuiManagerImp::Instance(); });
}

ORB_API void GUI_SetPadNavigation(bool enabled)
{
    // FrameKey reads this flag each frame, so the change takes effect from the next Update.
    GuardExport("GUI_SetPadNavigation", [&] { orbGuiManagerImp::Instance().padNavigation = enabled; });
}

}  // namespace orb
