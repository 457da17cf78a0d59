// Retained GUI: rectangular controls in windows, routed by one process-wide manager. Every control
// derives from orbGuiControl; orbGuiWindow holds an ordered child list (first drawn first, last drawn
// last and hit first) and routes mouse and keys into it. The game calls the manager's Update once per
// frame from its frame function and Render between Graph_BeginScene and Graph_EndScene.
// Coordinates are absolute screen pixels, the same space as Input_GetMousePosX/Y.
#ifndef ORBANIX_GUI_H
#define ORBANIX_GUI_H

#include <orbanix/export.h>
#include <orbanix/rect.h>

namespace orb {

class orbGuiWindow;

/// The rectangle every control constructor takes.
struct orbGuiLayout {
    float x;
    float y;
    float width;
    float height;
};

/// What GetType returns (the GUI loader uses the same numbers).
enum ORB_GUI_TYPE {
    ORB_GUI_CONTROL = 0,
    ORB_GUI_WINDOW = 1,
    ORB_GUI_IMAGE = 2,
    ORB_GUI_TILEIMAGE = 3,
    ORB_GUI_TEXT = 4,
    ORB_GUI_BUTTON = 5,
    ORB_GUI_SLIDER = 6,
    ORB_GUI_LISTBOX = 7,
    ORB_GUI_EDITBOX = 8,
    ORB_GUI_RICHTEXT = 9,
};

/// Bits of a window's navMode.
enum ORB_GUI_NAV {
    ORB_NAV_NOCLICKFOCUS = 1,  ///< a child that takes a left click does not receive the focus
    ORB_NAV_HORIZONTAL = 2,    ///< Left / Right move the focus to the previous / next child
    ORB_NAV_VERTICAL = 4,      ///< Up / Down move the focus to the previous / next child
    ORB_NAV_WRAP = 8,          ///< navigation continues at the other end of the list
};

/// What a window is told about one of its children through OnChildMsg.
enum CHILD_MESSAGE_TYPE {
    ORB_CHILD_MOUSEOVER = 0,    ///< the window passed a mouse-over change to the child
    ORB_CHILD_MOUSEMOVE = 1,    ///< the child handled a mouse move
    ORB_CHILD_LBUTTONDOWN = 2,  ///< the child handled a left-button press
    ORB_CHILD_LBUTTONUP = 3,    ///< the child handled a left-button release
    ORB_CHILD_RBUTTONDOWN = 4,  ///< the child handled a right-button press
    ORB_CHILD_RBUTTONUP = 5,    ///< the child handled a right-button release
    ORB_CHILD_MOUSEWHEEL = 6,   ///< the child handled a wheel turn
    ORB_CHILD_SETFOCUS = 7,     ///< the child received the focus
    ORB_CHILD_KEYCLICK = 8,     ///< the child handled a key
    ORB_CHILD_VALUECHANGE = 9,  ///< a slider child changed its value
    ORB_CHILD_SELCHANGE = 10,   ///< a list box child changed its selection
};

/// Base of every GUI element. Event operations returning bool answer "handled".
class ORB_API orbGuiControl {
public:
    /// rect = (x, y, x + width, y + height); not static, visible, enabled; no links.
    orbGuiControl(int id, const orbGuiLayout& layout);
    /// Copies id, rectangle and flags; the copy belongs to no window (links are not copied).
    orbGuiControl(const orbGuiControl& other);
    /// Takes id, rectangle and flags; keeps this control's own place in its window.
    orbGuiControl& operator=(const orbGuiControl& other);

    /// Leaves the parent window; the manager forgets the control (focus, capture, mouse-over, root).
    virtual ~orbGuiControl();
    /// ORB_GUI_CONTROL.
    virtual int GetType();
    /// Moves the top left to (x, y), keeping the size.
    virtual void SetPos(float x, float y);
    /// Copies the rectangle, empty flag included.
    virtual void SetRect(const orbRect& rect);
    virtual float GetPosX();
    virtual float GetPosY();
    virtual void SetWidth(float width);
    virtual float GetWidth();
    virtual void SetHeight(float height);
    virtual float GetHeight();
    virtual void OnRender();
    virtual void OnUpdate(float dt);
    virtual void OnFocus(bool focus);
    /// While the control holds the left-button capture: the mouse moved by (dx, dy).
    virtual void OnDrag(float dx, float dy);
    virtual void OnMouseOver(bool over);
    /// (x, y) relative to the control's top left.
    virtual bool OnMouseMove(float x, float y);
    virtual bool OnMouseLButton(bool down);
    virtual bool OnMouseRButton(bool down);
    virtual bool OnMouseWheel(int delta);
    /// `key` is a virtual-key code; `text` the frame's typed GBK characters (may be null or empty).
    virtual bool OnKeyClick(int key, const char* text);
    /// A message offered by a window's SendChildMsg.
    virtual bool OnMessage(orbGuiControl* sender, int msg, void* data);

    int GetID();
    void SetID(int id);
    const orbRect& GetRect();
    void SetStatic(bool isStatic);
    bool IsStatic();
    void SetVisible(bool visible);
    bool IsVisible();
    void SetEnabled(bool enabled);
    bool IsEnabled();
    orbGuiControl* GetNextCtrl();
    orbGuiControl* GetPrevCtrl();
    orbGuiWindow* GetParentWnd();
    /// GUI_GetGuiManager()->SetFocusCtrl(this).
    void SetFocus();
    /// Brings the control to the top of its window (drawn last, hit first).
    void SetTop();

    int id;
    orbRect rect;
    bool bStatic;
    bool bVisible;
    bool bEnabled;
    orbGuiControl* next;
    orbGuiControl* prev;
    orbGuiWindow* parent;
};

/// A control holding an ordered list of child controls, which it owns and deletes.
class ORB_API orbGuiWindow : public orbGuiControl {
public:
    orbGuiWindow(int id, const orbGuiLayout& layout);
    /// Copies the control part and navMode; the copy starts without children.
    orbGuiWindow(const orbGuiWindow& other);
    /// Takes the control part and navMode; children and links stay as they are.
    orbGuiWindow& operator=(const orbGuiWindow& other);

    /// Deletes every child (first to last), then leaves its own parent.
    ~orbGuiWindow() override;
    /// ORB_GUI_WINDOW.
    int GetType() override;
    void OnRender() override;
    void OnUpdate(float dt) override;
    void OnMouseOver(bool over) override;
    bool OnMouseMove(float x, float y) override;
    bool OnMouseLButton(bool down) override;
    bool OnMouseRButton(bool down) override;
    bool OnMouseWheel(int delta) override;
    bool OnKeyClick(int key, const char* text) override;

    /// Overridden by games: events no child took, the window's own update and background.
    virtual void OnWndUpdate(float dt);
    virtual void OnWndRender();
    virtual bool OnWndKeyClick(int key, const char* text);
    virtual void OnWndMouseOver(bool over);
    virtual bool OnWndMouseMove(float x, float y);
    virtual bool OnWndMouseLButton(bool down);
    virtual bool OnWndMouseRButton(bool down);
    virtual bool OnWndMouseWheel(int delta);
    virtual void OnChildMsg(CHILD_MESSAGE_TYPE msg, orbGuiControl* child);

    /// Appends `ctrl` as the topmost child; with `relative` its position is taken as relative to the
    /// window's top left. False for null, a control that has a parent, the window itself or one of its
    /// ancestors (which would make a cycle).
    bool AddCtrl(orbGuiControl* ctrl, bool relative = false);
    /// Unlinks a direct child (the manager forgets it); anything else is ignored.
    void RemoveCtrl(orbGuiControl* ctrl);
    /// The first direct child, from `first` on, with this id; null if none.
    orbGuiControl* FindCtrl(int id);
    /// True when `ctrl` is a direct child (false for null).
    bool IsChild(orbGuiControl* ctrl);
    /// Moves a child to the end of the list.
    void SetTopCtrl(orbGuiControl* ctrl);
    /// Moves the window to (x, y) and its direct children with it.
    void MoveWnd(float x, float y);
    /// Offers OnMessage(this, msg, data) to the children from last to first; true once one takes it.
    bool SendChildMsg(int msg, void* data);
    orbGuiControl* GetFirstCtrl();
    orbGuiControl* GetLastCtrl();
    int GetNavMode();
    /// ORB_GUI_NAV bits.
    void SetNavMode(int mode);

    orbGuiControl* first;
    orbGuiControl* last;
    int navMode;
};

/// The GUI manager: the root window and the capture, mouse-over and focus of the whole GUI.
class orbGuiManager {
public:
    /// Sets the root; the previous root is neither deleted nor told. The manager owns the root and
    /// deletes it at Engine_Release.
    virtual void SetRootWnd(orbGuiWindow* wnd) = 0;
    virtual orbGuiWindow* GetRootWnd() = 0;
    /// While false, Update routes keys only.
    virtual void SetMouseEnabled(bool enabled) = 0;
    /// Focuses `ctrl` (ignored for null, the focused control, static, hidden or disabled controls).
    virtual void SetFocusCtrl(orbGuiControl* ctrl) = 0;
    virtual orbGuiControl* GetFocusCtrl() = 0;
    /// One frame of event routing from the frame's input.
    virtual void Update(float dt) = 0;
    /// Draws the root tree when a root is set and visible.
    virtual void Render() = 0;
};

/// The manager, created on first use.
ORB_API orbGuiManager* GUI_GetGuiManager();

}  // namespace orb

// Ownership: a window owns and deletes its children; the manager owns the root once set. A control
// deleted at any time, even while the manager is routing an event to it, is forgotten by the manager
// and skipped by the walks in progress. Sketch:
//     orb::orbGuiLayout full = {0, 0, 800, 600};
//     auto* root = new orb::orbGuiWindow(0, full);
//     root->AddCtrl(new MyButton(1, {10, 10, 80, 24}));
//     orb::GUI_GetGuiManager()->SetRootWnd(root);
//     // frame function: manager->Update(dt); ... Graph_BeginScene(); manager->Render(); ...

#endif
