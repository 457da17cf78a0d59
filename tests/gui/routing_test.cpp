// Event routing of the GUI manager and windows: hit order, capture, hover, focus, navigation and keys.
#include "gui/gui_fixture.h"

#include <orbanix/wintypes.h>

namespace orb::test {
namespace {

using Strings = std::vector<std::string>;

// Every test starts with a 200x200 RecWnd named "root" set as the manager's root window. Log
// entries that begin with "root:" come from it, and every point used below lies inside it.
class RoutingTest : public GuiTest {
public:
    void SetUp() override
    {
        GuiTest::SetUp();
        root = new RecWnd(log, "root", {0, 0, 200, 200});
        Manager()->SetRootWnd(root);
    }
    // Creates a recording control that writes into the shared log under the given name and adds it
    // with relative set to false, so the layout is taken as given. If AddCtrl refuses it, the test
    // fails but the control is still returned.
    RecCtrl* Add(orbGuiWindow* wnd, const std::string& name, orbGuiLayout layout)
    {
        auto* c = new RecCtrl(log, name, layout);
        EXPECT_TRUE(wnd->AddCtrl(c, false));
        return c;
    }
    RecWnd* root = nullptr;
};

// --- mouse --------------------------------------------------------------------------------------

TEST_F(RoutingTest, OverlappingControlsAreTriedTopmostFirstAndCaptureStaysOnTheLastTried)
{
    // "below" spans 10..60 and "above" spans 30..80, so the point (40,40) hits both. Because
    // "above" is added later, it is tried first.
    RecCtrl* below = Add(root, "below", {10, 10, 50, 50});
    RecCtrl* above = Add(root, "above", {30, 30, 50, 50});
    input.x = input.y = 40;
    Press();
    // Neither control has set does.lbutton, so both are asked, the topmost first. The click then
    // ends in root's own window handler.
    EXPECT_EQ(Events("ldown"), (Strings{"root: ldown", "above: ldown", "below: ldown", "root: wnd ldown"}));
    // Capture is left on "below", the last control tried, even though it declined the click.
    EXPECT_EQ(orbGuiManagerImp::Instance().captureCtrl, below);

    // The one on top takes the click when it answers true; the one below is not asked.
    Release();
    // Clearing the log keeps the first press out of the next Events check.
    log.clear();
    above->does.lbutton = true;
    Press();
    EXPECT_EQ(Events("ldown"), (Strings{"root: ldown", "above: ldown"}));
    EXPECT_EQ(orbGuiManagerImp::Instance().captureCtrl, above);
    EXPECT_EQ(Manager()->GetFocusCtrl(), above);
}

TEST_F(RoutingTest, ClickOnChildWindowNeverReachesOuterControlsBelowIt)
{
    // "outer" accepts clicks and covers the whole child window, so reaching it would add a line to
    // the log.
    RecCtrl* outer = Add(root, "outer", {0, 0, 100, 100});
    outer->does.lbutton = true;
    auto* child = new RecWnd(log, "child", {20, 20, 60, 60});
    root->AddCtrl(child, false);
    Add(child, "inner", {60, 60, 10, 10});
    // The point (30,30) lies inside "child" (20..80) and "outer", but outside "inner" (60..70).
    // The child window handles the click itself, and "outer" is never asked.
    input.x = input.y = 30;  // inside the child window, outside its only child
    Press();
    EXPECT_EQ(Events("ldown"), (Strings{"root: ldown", "child: ldown", "child: wnd ldown"}));
    EXPECT_EQ(orbGuiManagerImp::Instance().captureCtrl, child);
}

TEST_F(RoutingTest, HiddenDisabledAndStaticControlsAreNotHit)
{
    // Each case applies one flag to a control that covers "below" exactly, so the click can only
    // reach "below" when the flagged control is skipped.
    struct Case {
        const char* flag;
        void (*apply)(orbGuiControl*);
    } cases[] = {
        {"hidden", [](orbGuiControl* c) { c->SetVisible(false); }},
        {"disabled", [](orbGuiControl* c) { c->SetEnabled(false); }},
        {"static", [](orbGuiControl* c) { c->SetStatic(true); }},
    };
    RecCtrl* below = Add(root, "below", {0, 0, 100, 100});
    below->does.lbutton = true;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flag);
        // A new "top" is added in each pass with the same rectangle as "below", and it is deleted
        // at the end of the pass.
        RecCtrl* top = Add(root, "top", {0, 0, 100, 100});
        k.apply(top);
        log.clear();
        input.x = input.y = 50;
        Press();
        Release();
        EXPECT_EQ(Events("ldown"), (Strings{"root: ldown", "below: ldown"}));
        delete top;
    }
}

TEST_F(RoutingTest, DragOutsideAndReleaseStillReachTheCapture)
{
    RecCtrl* button = Add(root, "button", {10, 10, 20, 20});
    button->does.lbutton = true;
    // The press lands inside the button (10..30), so the button takes the click and the capture.
    MoveTo(15, 15);
    Press();
    log.clear();
    MoveTo(25, 15);
    MoveTo(60, 70);
    Release();
    std::vector<std::string> seen;
    for (const auto& e : Events("button")) {
        // Entries for update are left out so that only the input events are compared.
        if (e.find("update") == std::string::npos) seen.push_back(e);
    }
    // The drag values are deltas from the last pointer position: (25-15, 15-15) = 10,0 and (60-25,
    // 70-15) = 35,55. The move values are relative to the button's corner: (25-10, 15-10) = 15,5
    // and (60-10, 70-10) = 50,60. Leaving the button's area gives "out", and the release still
    // goes to the captured button.
    EXPECT_EQ(seen, (Strings{"button: drag 10,0", "button: move 15,5", "button: drag 35,55", "button: move 50,60",
                             "button: out", "button: lup", "root: child 3 button"}));
    EXPECT_EQ(Events("child 3"), (Strings{"root: child 3 button"}));
    // The release clears the capture.
    EXPECT_EQ(orbGuiManagerImp::Instance().captureCtrl, nullptr);
}

TEST_F(RoutingTest, MouseOverFollowsTheTopmostControlAndLeavesAtTheRoot)
{
    // "a" spans x 0..50 and "b" spans x 60..110. The point (150,150) lies over root alone.
    RecCtrl* a = Add(root, "a", {0, 0, 50, 50});
    RecCtrl* b = Add(root, "b", {60, 0, 50, 50});
    MoveTo(10, 10);
    MoveTo(70, 10);
    MoveTo(150, 150);
    EXPECT_EQ(Events("over"), (Strings{"a: over", "b: over"}));
    EXPECT_EQ(Events("out"), (Strings{"a: out", "b: out"}));
    // When only the root is under the pointer, no control is recorded as hovered.
    EXPECT_EQ(orbGuiManagerImp::Instance().mouseOverCtrl, nullptr);
    (void)a;
    (void)b;
}

TEST_F(RoutingTest, ClickFocusSendsSetFocusBeforeButtonDownUnlessNoClickFocus)
{
    RecCtrl* c = Add(root, "c", {0, 0, 50, 50});
    c->does.lbutton = true;
    input.x = input.y = 10;
    Press();
    // The same code 7 that follows "a: focus" in the SetFocus test below arrives before code 2,
    // the press notice.
    EXPECT_EQ(Events("child"), (Strings{"root: child 7 c", "root: child 2 c"}));
    Release();

    // The focus is cleared and Forget is called on c, so the second press cannot reuse state from
    // the first press.
    Manager()->SetFocusCtrl(nullptr);
    orbGuiManagerImp::Instance().Forget(c);
    // With ORB_NAV_NOCLICKFOCUS set on the root, only the press notice remains and no focus is
    // given.
    root->SetNavMode(ORB_NAV_NOCLICKFOCUS);
    log.clear();
    Press();
    EXPECT_EQ(Events("child"), (Strings{"root: child 2 c"}));
    EXPECT_EQ(Manager()->GetFocusCtrl(), nullptr);
}

TEST_F(RoutingTest, WheelAndRightButtonGoToTheTopmostCandidate)
{
    RecCtrl* c = Add(root, "c", {0, 0, 50, 50});
    c->does.wheel = c->does.rbutton = true;
    MoveTo(10, 10);
    input.wheel = -2;
    Frame();
    Press(1);
    Release(1);
    // The three notices follow the order of the calls: the wheel, then the right press, then the
    // right release.
    EXPECT_EQ(Events("root: child"), (Strings{"root: child 6 c", "root: child 4 c", "root: child 5 c"}));
    EXPECT_EQ(Events("c: wheel"), (Strings{"c: wheel -2"}));
    // The release goes to the target (the root), which hands it on and reports RBUTTONUP.
    EXPECT_EQ(Events("rup"), (Strings{"root: rup", "c: rup"}));
}

TEST_F(RoutingTest, NoRootOrDisabledRootRoutesNothingAndHiddenRootIsUpdatedNotDrawn)
{
    RecCtrl* c = Add(root, "c", {0, 0, 50, 50});
    Manager()->SetFocusCtrl(c);
    log.clear();
    root->SetEnabled(false);
    // A key and a pointer position are both set, so a disabled root that routed either one would
    // leave entries in the log.
    input.key = 'A';
    input.x = 10;
    Frame();
    EXPECT_TRUE(log.empty());
    root->SetEnabled(true);
    root->SetVisible(false);
    Frame();
    // A hidden root still gets update calls but draws nothing.
    Manager()->Render();
    EXPECT_TRUE(Events("render").empty());
    EXPECT_FALSE(Events("update").empty());
    // After the root is detached, a key is routed nowhere. The test deletes the root itself.
    Manager()->SetRootWnd(nullptr);
    log.clear();
    input.key = 'A';
    Frame();
    EXPECT_TRUE(log.empty());
    delete root;
}

TEST_F(RoutingTest, UpdateWalksLastToFirstAndRenderFirstToLast)
{
    Add(root, "a", {0, 0, 1, 1});
    Add(root, "b", {0, 0, 1, 1});
    Frame();
    Manager()->Render();
    // The root comes first in both passes. Its children are updated in reverse order (b before a)
    // and drawn in the order they were added.
    EXPECT_EQ(Events(), (Strings{"root: update", "b: update", "a: update", "root: render", "a: render", "b: render"}));
}

// --- keys and navigation ------------------------------------------------------------------------

TEST_F(RoutingTest, KeysGoToTheParentFirstThenToTheFocusWithTheFrameText)
{
    RecCtrl* c = Add(root, "c", {0, 0, 50, 50});
    c->does.key = true;
    Manager()->SetFocusCtrl(c);
    log.clear();
    input.key = 'A';
    input.chars = "a";
    Frame();
    // 'A' is 65. The parent gets the key first, with null text, and then runs its wnd key handler.
    // After that the focused control gets the key with the frame's text "a".
    EXPECT_EQ(Events("key"), (Strings{"root: key 65 null", "root: wnd key 65", "c: key 65 'a'"}));
    EXPECT_EQ(Events("child"), (Strings{"root: child 8 c"}));

    root->wndKey = true;  // the window keeps the key: the text stays unread
    log.clear();
    input.key = 'B';
    input.chars = "b";
    // Because the window keeps the key, the focus is never asked, and the fixture's fetched flag
    // shows the text was not read.
    Manager()->Update(0);
    EXPECT_FALSE(input.fetched);
    EXPECT_EQ(Events("key"), (Strings{"root: key 66 null", "root: wnd key 66"}));
}

struct NavCase {
    const char* name;
    // This is the value given to SetNavMode on the test window.
    int mode;
    const char* flags;  // per child: '.' normal, 's' static, 'h' hidden, 'd' disabled
    int focus;          // -1 for none
    int key;
    // This is the index of the child expected to hold the focus afterwards, or -1 for none.
    int expectFocus;
    // This is the return value expected from OnKeyClick.
    bool handled;
};

TEST_F(RoutingTest, ArrowKeysMoveTheFocus)
{
    const NavCase cases[] = {
        {"down wraps past a static first", ORB_NAV_VERTICAL | ORB_NAV_WRAP, "s..", 2, VK_DOWN, 1, true},
        {"up from the second wraps to last", ORB_NAV_VERTICAL | ORB_NAV_WRAP, "s..", 1, VK_UP, 2, true},
        {"only a static sibling", ORB_NAV_VERTICAL | ORB_NAV_WRAP, "s.", 1, VK_DOWN, 1, true},
        {"no wrap keeps the last", ORB_NAV_VERTICAL, "...", 2, VK_DOWN, 2, true},
        {"skips hidden and disabled", ORB_NAV_HORIZONTAL, ".hd.", 0, VK_RIGHT, 3, true},
        {"horizontal ignores down", ORB_NAV_HORIZONTAL, "...", 0, VK_DOWN, 0, false},
        {"no focus focuses first", ORB_NAV_VERTICAL, "...", -1, VK_UP, 0, true},
        {"no focus, static first", ORB_NAV_VERTICAL, "s..", -1, VK_DOWN, -1, true},
        {"other key", ORB_NAV_VERTICAL | ORB_NAV_HORIZONTAL, "...", 0, VK_RETURN, 0, false},
    };
    for (const NavCase& k : cases) {
        SCOPED_TRACE(k.name);
        auto* wnd = new RecWnd(log, "wnd", {0, 0, 100, 100});
        wnd->SetNavMode(k.mode);
        std::vector<orbGuiControl*> kids;
        for (const char* f = k.flags; *f; ++f) {
            // The children are named A, B, C and so on, by their index.
            auto* c = new RecCtrl(log, std::string(1, char('A' + (f - k.flags))), {0, 0, 10, 10});
            wnd->AddCtrl(c, false);
            kids.push_back(c);
        }
        // The focus is set before the flags are applied, because SetFocusCtrl ignores a static
        // control (see the next test).
        if (k.focus >= 0) Manager()->SetFocusCtrl(kids[k.focus]);
        for (size_t i = 0; i < kids.size(); ++i) {
            const char f = k.flags[i];
            kids[i]->SetStatic(f == 's');
            kids[i]->SetVisible(f != 'h');
            kids[i]->SetEnabled(f != 'd');
        }
        // In the first case the flags are "s..", the focus is on index 2 and the key is down.
        // Navigation wraps to A, which is static and skipped, so it lands on index 1.
        EXPECT_EQ(wnd->OnKeyClick(k.key, nullptr), k.handled);
        EXPECT_EQ(Manager()->GetFocusCtrl(), k.expectFocus < 0 ? nullptr : kids[k.expectFocus]);
        // Deleting the window also clears the manager's focus, so the next case starts with no
        // focus.
        delete wnd;
        EXPECT_EQ(Manager()->GetFocusCtrl(), nullptr);
    }
}

TEST_F(RoutingTest, SetFocusIgnoresStaticHiddenDisabledAndRepeats)
{
    RecCtrl* a = Add(root, "a", {0, 0, 1, 1});
    RecCtrl* b = Add(root, "b", {0, 0, 1, 1});
    Manager()->SetFocusCtrl(a);
    Manager()->SetFocusCtrl(a);
    b->SetStatic(true);
    Manager()->SetFocusCtrl(b);
    b->SetStatic(false);
    b->SetFocus();
    // The repeated SetFocusCtrl(a) logs nothing, and the attempt on the static b logs nothing
    // either. The later SetFocus sends "a: unfocus" before "b: focus".
    EXPECT_EQ(Events(), (Strings{"a: focus", "root: child 7 a", "a: unfocus", "b: focus", "root: child 7 b"}));
}

// --- list ---------------------------------------------------------------------------------------

TEST_F(RoutingTest, AddCtrlRefusesNullOwnedSelfAndAncestors)
{
    auto* mid = new RecWnd(log, "mid", {0, 0, 10, 10});
    auto* leaf = new RecWnd(log, "leaf", {0, 0, 10, 10});
    auto* other = new RecWnd(log, "other", {0, 0, 10, 10});
    ASSERT_TRUE(root->AddCtrl(mid, false));
    ASSERT_TRUE(mid->AddCtrl(leaf, false));
    EXPECT_FALSE(leaf->AddCtrl(nullptr, false));
    EXPECT_FALSE(leaf->AddCtrl(leaf, false));
    EXPECT_FALSE(other->AddCtrl(leaf, false)) << "already in a window";
    mid->RemoveCtrl(leaf);
    EXPECT_TRUE(other->AddCtrl(leaf, false)) << "free again after RemoveCtrl";
    other->RemoveCtrl(leaf);
    mid->AddCtrl(leaf, false);
    // The root is detached first, so the refusal below can come only from the ancestor check.
    Manager()->SetRootWnd(nullptr);
    EXPECT_FALSE(leaf->AddCtrl(root, false)) << "the grandparent would become a child";
    // The refused call leaves the root without a parent.
    EXPECT_EQ(root->GetParentWnd(), nullptr);
    delete other;
    delete root;
}

TEST_F(RoutingTest, ListOperationsKeepLinksConsistent)
{
    RecCtrl* a = Add(root, "a", {0, 0, 1, 1});
    RecCtrl* b = Add(root, "b", {0, 0, 1, 1});
    RecCtrl* c = Add(root, "c", {0, 0, 1, 1});
    a->SetID(7);
    c->SetID(7);
    // FindCtrl returns the first control in list order that matches, so a wins over c, which
    // shares the ID 7.
    EXPECT_EQ(root->FindCtrl(7), a);
    EXPECT_EQ(root->FindCtrl(9), nullptr);
    // SetTop moves a to the end of the list, which the routing tests show is the topmost position.
    a->SetTop();
    EXPECT_EQ(root->GetFirstCtrl(), b);
    EXPECT_EQ(root->GetLastCtrl(), a);
    EXPECT_EQ(b->GetNextCtrl(), c);
    EXPECT_EQ(c->GetNextCtrl(), a);
    EXPECT_EQ(a->GetPrevCtrl(), c);
    root->RemoveCtrl(c);
    EXPECT_EQ(b->GetNextCtrl(), a);
    EXPECT_EQ(a->GetPrevCtrl(), b);
    EXPECT_FALSE(root->IsChild(c));
    EXPECT_FALSE(root->IsChild(nullptr));
    // A control added again after removal goes to the end of the list.
    EXPECT_TRUE(root->AddCtrl(c, false));
    EXPECT_EQ(root->GetLastCtrl(), c);
}

TEST_F(RoutingTest, MoveWndKeepsChildOffsetsAndRelativeAddOffsetsByTheWindow)
{
    auto* wnd = new RecWnd(log, "wnd", {10, 10, 100, 100});
    root->AddCtrl(wnd, false);
    RecCtrl* c = Add(wnd, "c", {20, 30, 5, 5});
    // The window moves from (10,10) to (100,50). c keeps its offset of (10,20), so it ends at
    // (110,70) with its size unchanged.
    wnd->MoveWnd(100, 50);
    EXPECT_FLOAT_EQ(c->GetPosX(), 110);
    EXPECT_FLOAT_EQ(c->GetPosY(), 70);
    EXPECT_FLOAT_EQ(c->GetWidth(), 5);
    auto* r = new RecCtrl(log, "r", {1, 2, 3, 4});
    // With relative set to true, r's layout (1,2) is offset by the window's position (100,50),
    // giving (101,52).
    wnd->AddCtrl(r, true);
    EXPECT_FLOAT_EQ(r->GetPosX(), 101);
    EXPECT_FLOAT_EQ(r->GetPosY(), 52);
}

TEST_F(RoutingTest, SendChildMsgStopsAtTheFirstTaker)
{
    RecCtrl* a = Add(root, "a", {0, 0, 1, 1});
    RecCtrl* b = Add(root, "b", {0, 0, 1, 1});
    RecCtrl* c = Add(root, "c", {0, 0, 1, 1});
    b->does.message = true;
    EXPECT_TRUE(root->SendChildMsg(5, nullptr));
    // The walk goes from last to first, so c is asked and then b. b takes the message, so a is
    // never asked.
    EXPECT_EQ(Events(), (Strings{"c: message 5", "b: message 5"}));
    b->does.message = false;
    EXPECT_FALSE(root->SendChildMsg(5, nullptr));
    (void)a;
    (void)c;
}

TEST_F(RoutingTest, TypeInformationCrossesTheLibrary)
{
    orbGuiControl* c = root;
    // The dynamic_cast must find the orbGuiWindow type information even though the root object was
    // created through the library.
    EXPECT_NE(dynamic_cast<orbGuiWindow*>(c), nullptr);
    EXPECT_EQ(c->GetType(), ORB_GUI_WINDOW);
}

}  // namespace
}  // namespace orb::test
