// GUI manager: the root window, the left-button capture, the control under the mouse and the focus.
// Update turns the frame's input (gui_input.h) into control events; Render draws the root tree.
// The engine releases it at Engine_Release, deleting the root tree.
#pragma once

#include <orbanix/gui.h>

namespace orb {

class orbGuiManagerImp : public orbGuiManager {
public:
    static orbGuiManagerImp& Instance();

    void SetRootWnd(orbGuiWindow* wnd) override;
    orbGuiWindow* GetRootWnd() override;
    void SetMouseEnabled(bool enabled) override;
    void SetFocusCtrl(orbGuiControl* ctrl) override;
    orbGuiControl* GetFocusCtrl() override;
    void Update(float dt) override;
    void Render() override;

    /// Deletes the root tree and returns to the initial values.
    void Release();
    /// Clears every reference the manager holds to `ctrl` (root, capture, mouse-over, focus); the
    /// mouse-over control is told OnMouseOver(false) and the focus OnFocus(false).
    void Forget(orbGuiControl* ctrl);
    /// Makes `ctrl` the mouse-over control, telling the previous one and the new one.
    void ChangeMouseOver(orbGuiControl* ctrl);

    orbGuiControl* captureCtrl = nullptr;
    orbGuiControl* mouseOverCtrl = nullptr;
    orbGuiControl* focusCtrl = nullptr;
    orbGuiWindow* rootWnd = nullptr;
    float lastMouseX = 0;
    float lastMouseY = 0;
    bool lButtonDown = false;
    bool rButtonDown = false;
    bool mouseEnabled = true;
    bool padNavigation = false;  ///< controllers stand in for the navigation keys

private:
    orbGuiManagerImp() = default;
    /// The frame's key: the first key message, else (with padNavigation) a controller's stand-in.
    int FrameKey();
    void RouteKeys();
    void RouteMouse();
};

}  // namespace orb
