/// @file
/// Retained GUI: rectangular controls in windows, routed by one process-wide manager. Every control
/// derives from orbGuiControl; orbGuiWindow holds an ordered child list (first drawn first, last drawn
/// last and hit first) and routes mouse and keys into it. The game calls the manager's Update once per
/// frame from its frame function and Render between Graph_BeginScene and Graph_EndScene.
/// Coordinates are absolute screen pixels, the same space as Input_GetMousePosX/Y.
#ifndef ORBANIX_GUI_H
#define ORBANIX_GUI_H

#include <orbanix/export.h>
#include <orbanix/rect.h>

namespace orb {

class orbGuiWindow;

/// The rectangle every control constructor takes.
struct orbGuiLayout {
    float x;       ///< left edge, screen pixels
    float y;       ///< top edge, screen pixels
    float width;   ///< width in pixels
    float height;  ///< height in pixels
};

/// What GetType returns (the GUI loader uses the same numbers).
enum ORB_GUI_TYPE {
    ORB_GUI_CONTROL = 0,    ///< orbGuiControl itself (or a game's control that keeps its GetType)
    ORB_GUI_WINDOW = 1,     ///< orbGuiWindow
    ORB_GUI_IMAGE = 2,      ///< orbGuiImage
    ORB_GUI_TILEIMAGE = 3,  ///< orbGuiTileImage
    ORB_GUI_TEXT = 4,       ///< orbGuiText
    ORB_GUI_BUTTON = 5,     ///< orbGuiButton
    ORB_GUI_SLIDER = 6,     ///< orbGuiSlider
    ORB_GUI_LISTBOX = 7,    ///< orbGuiListBox
    ORB_GUI_EDITBOX = 8,    ///< orbGuiEditBox
    ORB_GUI_RICHTEXT = 9,   ///< orbGuiRichText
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
    /// Left edge (rect.x1).
    virtual float GetPosX();
    /// Top edge (rect.y1).
    virtual float GetPosY();
    /// Moves the right edge to x1 + width.
    virtual void SetWidth(float width);
    /// x2 - x1.
    virtual float GetWidth();
    /// Moves the bottom edge to y1 + height.
    virtual void SetHeight(float height);
    /// y2 - y1.
    virtual float GetHeight();
    /// Draws the control; called by its window while the control is visible. Draws nothing here.
    virtual void OnRender();
    /// Once per frame while the control is enabled, with the frame time in seconds. Does nothing here.
    virtual void OnUpdate(float dt);
    /// The control received (true) or lost (false) the keyboard focus. Does nothing here.
    virtual void OnFocus(bool focus);
    /// While the control holds the left-button capture: the mouse moved by (dx, dy).
    virtual void OnDrag(float dx, float dy);
    /// The mouse entered (true) or left (false) the control. Does nothing here.
    virtual void OnMouseOver(bool over);
    /// (x, y) relative to the control's top left.
    virtual bool OnMouseMove(float x, float y);
    /// Left button pressed (true) or released (false) on the control; the press also gives it the capture until the
    /// release. False here.
    virtual bool OnMouseLButton(bool down);
    /// Right button pressed (true) or released (false) over the control. False here.
    virtual bool OnMouseRButton(bool down);
    /// Wheel turned over the control by `delta` notches, positive away from the user. False here.
    virtual bool OnMouseWheel(int delta);
    /// `key` is a virtual-key code; `text` the frame's typed characters (GBK, or UTF-8 under ORB_UTF8; may be null or
    /// empty).
    virtual bool OnKeyClick(int key, const char* text);
    /// A message offered by a window's SendChildMsg.
    virtual bool OnMessage(orbGuiControl* sender, int msg, void* data);

    /// The game's id of the control (FindCtrl, the GUI loader).
    int GetID();
    /// Changes the id.
    void SetID(int id);
    /// The rectangle in screen pixels.
    const orbRect& GetRect();
    /// A static control takes no mouse events and cannot receive the focus.
    void SetStatic(bool isStatic);
    /// True for a static control.
    bool IsStatic();
    /// A hidden control is neither drawn nor hit, and cannot receive the focus.
    void SetVisible(bool visible);
    /// True while visible.
    bool IsVisible();
    /// A disabled control is not updated, not hit and cannot receive the focus.
    void SetEnabled(bool enabled);
    /// True while enabled.
    bool IsEnabled();
    /// The next sibling (drawn after this one); null for the last or without a window.
    orbGuiControl* GetNextCtrl();
    /// The previous sibling; null for the first or without a window.
    orbGuiControl* GetPrevCtrl();
    /// The window holding the control; null when none.
    orbGuiWindow* GetParentWnd();
    /// GUI_GetGuiManager()->SetFocusCtrl(this).
    void SetFocus();
    /// Brings the control to the top of its window (drawn last, hit first).
    void SetTop();

    int id;                ///< see GetID
    orbRect rect;          ///< screen rectangle (x1, y1, x2, y2)
    bool bStatic;          ///< see SetStatic
    bool bVisible;         ///< see SetVisible
    bool bEnabled;         ///< see SetEnabled
    orbGuiControl* next;   ///< next sibling; maintained by the window
    orbGuiControl* prev;   ///< previous sibling; maintained by the window
    orbGuiWindow* parent;  ///< the window holding the control, or null
};

/// A control holding an ordered list of child controls, which it owns and deletes.
class ORB_API orbGuiWindow : public orbGuiControl {
public:
    /// An empty window with navMode 0 (clicks focus, no arrow navigation).
    orbGuiWindow(int id, const orbGuiLayout& layout);
    /// Copies the control part and navMode; the copy starts without children.
    orbGuiWindow(const orbGuiWindow& other);
    /// Takes the control part and navMode; children and links stay as they are.
    orbGuiWindow& operator=(const orbGuiWindow& other);

    /// Deletes every child (first to last), then leaves its own parent.
    ~orbGuiWindow() override;
    /// ORB_GUI_WINDOW.
    int GetType() override;
    /// Draws the window's own OnWndRender first, then every visible child from first to last.
    void OnRender() override;
    /// While enabled: updates the enabled children from last to first, then OnWndUpdate.
    void OnUpdate(float dt) override;
    /// Passes the change to the topmost child under the mouse (and tells OnChildMsg ORB_CHILD_MOUSEOVER); without
    /// one, OnWndMouseOver.
    void OnMouseOver(bool over) override;
    /// Makes the topmost child under the mouse the mouse-over control and passes it the move (OnChildMsg hears
    /// ORB_CHILD_MOUSEMOVE when it handles it); true. Without such a child, OnWndMouseMove.
    bool OnMouseMove(float x, float y) override;
    /// Offers the button to the children under the mouse from the top down; the first that handles it gets the focus
    /// (unless ORB_NAV_NOCLICKFOCUS) and OnChildMsg is told. A child window takes the button whole. Without a taker,
    /// OnWndMouseLButton.
    bool OnMouseLButton(bool down) override;
    /// Offers the button to the children under the mouse from the top down, as OnMouseLButton but without focus
    /// changes; without a taker, OnWndMouseRButton.
    bool OnMouseRButton(bool down) override;
    /// Gives the wheel to the topmost child under the mouse (true); without one, OnWndMouseWheel.
    bool OnMouseWheel(int delta) override;
    /// OnWndKeyClick first; then the arrow keys navMode enables move the focus to the previous or next focusable
    /// child (or to the first child when none of them has it), true. Other keys: false.
    bool OnKeyClick(int key, const char* text) override;

    /// @name The window's own handlers
    /// Overridden by games: events no child took, the window's own update and background.
    /// @{

    /// The window's own work once per frame, after its children were updated. Does nothing here.
    virtual void OnWndUpdate(float dt);
    /// Draws the window itself (background), before its children. Does nothing here.
    virtual void OnWndRender();
    /// A key offered to the window before its focused child (`text` is then null) and before arrow-key
    /// navigation, or as the focused control itself; true takes it. False here.
    virtual bool OnWndKeyClick(int key, const char* text);
    /// The mouse entered or left the window where no child is. Does nothing here.
    virtual void OnWndMouseOver(bool over);
    /// The mouse moved over the window where no child is; (x, y) as the window's OnMouseMove received them.
    /// False here.
    virtual bool OnWndMouseMove(float x, float y);
    /// Left button on the window itself; true also gives it the focus in its parent. False here.
    virtual bool OnWndMouseLButton(bool down);
    /// Right button on the window itself. False here.
    virtual bool OnWndMouseRButton(bool down);
    /// Wheel over the window where no child is. False here.
    virtual bool OnWndMouseWheel(int delta);
    /// A direct child handled an event or changed (CHILD_MESSAGE_TYPE); the place for a dialog's logic. Does nothing
    /// here.
    virtual void OnChildMsg(CHILD_MESSAGE_TYPE msg, orbGuiControl* child);
    /// @}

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
    /// The first child (drawn first, hit last); null when empty.
    orbGuiControl* GetFirstCtrl();
    /// The last child (drawn last, hit first); null when empty.
    orbGuiControl* GetLastCtrl();
    /// ORB_GUI_NAV bits.
    int GetNavMode();
    /// ORB_GUI_NAV bits.
    void SetNavMode(int mode);

    orbGuiControl* first;  ///< first child; maintained by the list operations
    orbGuiControl* last;   ///< last child; maintained by the list operations
    int navMode;           ///< ORB_GUI_NAV bits
};

/// The GUI manager: the root window and the capture, mouse-over and focus of the whole GUI.
class orbGuiManager {
public:
    /// Sets the root; the previous root is neither deleted nor told. The manager owns the root and
    /// deletes it at Engine_Release.
    virtual void SetRootWnd(orbGuiWindow* wnd) = 0;
    /// The root window; null when none is set (or it was deleted).
    virtual orbGuiWindow* GetRootWnd() = 0;
    /// While false, Update routes keys only.
    virtual void SetMouseEnabled(bool enabled) = 0;
    /// Focuses `ctrl` (ignored for null, the focused control, static, hidden or disabled controls).
    virtual void SetFocusCtrl(orbGuiControl* ctrl) = 0;
    /// The control with the keyboard focus; null when none.
    virtual orbGuiControl* GetFocusCtrl() = 0;
    /// One frame of event routing from the frame's input.
    virtual void Update(float dt) = 0;
    /// Draws the root tree when a root is set and visible.
    virtual void Render() = 0;
};

/// The manager, created on first use.
ORB_API orbGuiManager* GUI_GetGuiManager();

}  // namespace orb

/// @file
/// Ownership: a window owns and deletes its children; the manager owns the root once set. A control
/// deleted at any time, even while the manager is routing an event to it, is forgotten by the manager
/// and skipped by the walks in progress. Sketch:
/// @code
///     orb::orbGuiLayout full = {0, 0, 800, 600};
///     auto* root = new orb::orbGuiWindow(0, full);
///     root->AddCtrl(new MyButton(1, {10, 10, 80, 24}));
///     orb::GUI_GetGuiManager()->SetRootWnd(root);
///     // frame function: manager->Update(dt); ... Graph_BeginScene(); manager->Render(); ...
/// @endcode

#endif
