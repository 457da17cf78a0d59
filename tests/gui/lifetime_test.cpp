// Controls deleted while the manager or a window is dispatching to them, controls forgotten by the
// manager, copies without links, and a random add/delete/move stress of the routing.
#include "gui/gui_fixture.h"

#include <random>

namespace orb::test {
namespace {

using Strings = std::vector<std::string>;

class LifetimeTest : public GuiTest {
public:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The 200 x 200 root covers every coordinate the tests click or move to, so all input
        // reaches the tree through it.
        root = new RecWnd(log, "root", {0, 0, 200, 200});
        Manager()->SetRootWnd(root);
    }
    // A raw pointer that a test may leave dangling by deleting the root; the stress test replaces
    // it when the manager has lost its root.
    RecWnd* root = nullptr;
};

// A dialog deletes itself from its own child-message handler while the button release is still
// being routed; every manager pointer into the dialog's tree must be cleared, and a later click
// must find nothing stale.
TEST_F(LifetimeTest, DialogClosingItselfInOnChildMsg)
{
    auto* dialog = new RecWnd(log, "dialog", {10, 10, 100, 100});
    root->AddCtrl(dialog, false);
    auto* ok = new RecCtrl(log, "ok", {20, 20, 30, 30});
    // The button takes the left press, so the release raises ORB_CHILD_LBUTTONUP to its window,
    // which is where the handler below deletes it.
    ok->does.lbutton = true;
    dialog->AddCtrl(ok, false);
    dialog->onChildMsg = [&](CHILD_MESSAGE_TYPE msg, orbGuiControl*) {
        if (msg == ORB_CHILD_LBUTTONUP) delete dialog;
    };
    // The point (30, 30) lies on the ok button, so the press and release are routed to it.
    input.x = input.y = 30;
    Press();
    Release();
    EXPECT_EQ(root->GetFirstCtrl(), nullptr);
    EXPECT_EQ(Manager()->GetFocusCtrl(), nullptr);
    EXPECT_EQ(orbGuiManagerImp::Instance().captureCtrl, nullptr);
    EXPECT_EQ(orbGuiManagerImp::Instance().mouseOverCtrl, nullptr);
    // A second click after the deletion runs the routing again with no leftover capture, hover or
    // focus.
    MoveTo(40, 40);
    Press();
    Release();
}

// The log shows that children are updated from the last added to the first: root, c, b, a. A
// handler that deletes the next child, or itself, must not stop the walk from reaching the
// remaining children.
TEST_F(LifetimeTest, ControlDeletingItselfOrASiblingDuringUpdate)
{
    RecCtrl* a = new RecCtrl(log, "a", {0, 0, 1, 1});
    RecCtrl* b = new RecCtrl(log, "b", {0, 0, 1, 1});
    RecCtrl* c = new RecCtrl(log, "c", {0, 0, 1, 1});
    root->AddCtrl(a, false);
    root->AddCtrl(b, false);
    root->AddCtrl(c, false);
    c->does.onUpdate = [&] { delete b; };  // c is updated first and deletes the next one
    Frame();
    // The deleted b never logs, yet a still follows, so the walk steps over a sibling deleted
    // ahead of it.
    EXPECT_EQ(Events("update"), (Strings{"root: update", "c: update", "a: update"}));
    log.clear();
    // This time c deletes itself, so after its handler the walk must not read c's own links.
    c->does.onUpdate = [&] { delete c; };
    Frame();
    EXPECT_EQ(Events("update"), (Strings{"root: update", "c: update", "a: update"}));
    // First and last are both a, so the list holds a alone and no link still points at b or c.
    EXPECT_EQ(root->GetFirstCtrl(), a);
    EXPECT_EQ(root->GetLastCtrl(), a);
}

// The deleted window is the one that is walking its children, so the walk must end once the window
// is gone.
TEST_F(LifetimeTest, ChildDeletingItsWindowDuringUpdateAndRender)
{
    auto* wnd = new RecWnd(log, "wnd", {0, 0, 50, 50});
    root->AddCtrl(wnd, false);
    auto* a = new RecCtrl(log, "a", {0, 0, 1, 1});
    auto* b = new RecCtrl(log, "b", {0, 0, 1, 1});
    wnd->AddCtrl(a, false);
    wnd->AddCtrl(b, false);
    b->does.onUpdate = [&] { delete wnd; };
    Frame();
    // The window a is missing: it would follow b in the last-added-first order, but it was
    // destroyed along with wnd.
    EXPECT_EQ(Events("update"), (Strings{"root: update", "wnd: update", "b: update"}));
    EXPECT_EQ(root->GetFirstCtrl(), nullptr);
}

// The root is deleted from inside a child's update while that child has focus and a key is
// pending. The manager must drop both root and focus, and later frames and rendering must run with
// no root at all.
TEST_F(LifetimeTest, RootDeletedWhileSetIsForgotten)
{
    auto* c = new RecCtrl(log, "c", {0, 0, 50, 50});
    root->AddCtrl(c, false);
    c->does.onUpdate = [&] { delete root; };
    // Focus and a key on c mean that, without the deletion, the key would be routed to c after the
    // update.
    Manager()->SetFocusCtrl(c);
    input.key = 'A';
    input.x = 10;
    Frame();
    EXPECT_EQ(Manager()->GetRootWnd(), nullptr);
    EXPECT_EQ(Manager()->GetFocusCtrl(), nullptr);
    // Both a further frame and a render run with a null root; they must do nothing rather than
    // touch the deleted tree.
    Frame();
    Manager()->Render();
}

TEST_F(LifetimeTest, ControlsDeletingThemselvesInEveryHandler)
{
    // Each case deletes the control (or its parent) from inside one handler reached through Update.
    struct Case {
        // Used only for the trace label and for choosing which handler below gets the kill.
        const char* name;
        // The input that reaches the chosen handler; each script starts after one settling frame
        // with the mouse on c.
        void (*script)(LifetimeTest&);
    } cases[] = {
        {"left press", [](LifetimeTest& t) { t.Press(); }},
        {"key", [](LifetimeTest& t) { t.input.key = 'K'; t.input.chars = "k"; t.Frame(); }},
        {"move while captured", [](LifetimeTest& t) { t.Press(); t.MoveTo(30, 30); }},
        {"focus", [](LifetimeTest& t) { t.Press(); }},
    };
    for (const Case& k : cases) {
        // Each case runs twice: once deleting c alone, and once deleting its window, which takes c
        // with it.
        for (bool deleteParent : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (deleteParent ? " (window)" : ""));
            auto* wnd = new RecWnd(log, "wnd", {0, 0, 100, 100});
            root->AddCtrl(wnd, false);
            auto* c = new RecCtrl(log, "c", {0, 0, 50, 50});
            wnd->AddCtrl(c, false);
            c->does.lbutton = true;
            c->does.key = true;
            Manager()->SetFocusCtrl(nullptr);
            orbGuiControl* victim = deleteParent ? static_cast<orbGuiControl*>(wnd) : c;
            // The kill clears victim before deleting, so the check below can see that the handler
            // ran, and any later call sees null.
            auto kill = [&victim] {
                orbGuiControl* gone = victim;
                victim = nullptr;
                delete gone;
            };
            const std::string name = k.name;
            if (name == "left press") c->does.onLButton = kill;
            if (name == "key") {
                Manager()->SetFocusCtrl(c);
                c->does.onKey = kill;
            }
            if (name == "move while captured") c->does.onMove = kill;
            // The guard matters because deleting c or its window also unfocuses c, which calls
            // this handler again while the deletion is under way; without it the control would be
            // deleted twice.
            if (name == "focus") c->does.onFocus = [&] {
                if (victim) kill();
            };
            // The point (10, 10) is inside c's 50 x 50 area, and the frame that follows makes c
            // the control under the mouse before the script runs.
            input.x = input.y = 10;
            Frame();
            k.script(*this);
            // The release ends any capture that a script's press left behind, even after the
            // captured control is gone.
            Release();
            EXPECT_EQ(victim, nullptr);
            // The root's list is empty only in the window-deleting run.
            EXPECT_EQ(root->GetFirstCtrl() == nullptr, deleteParent) << "the window stays unless deleted";
            // In the c-only run the window still exists; deleting it here lets each iteration
            // start from an empty root.
            if (!deleteParent) delete wnd;
            orbGuiManagerImp& m = orbGuiManagerImp::Instance();
            EXPECT_EQ(m.captureCtrl, nullptr);
            EXPECT_EQ(m.mouseOverCtrl, nullptr);
            EXPECT_EQ(m.focusCtrl, nullptr);
            // Clears this frame's input so that one case's key or press does not carry into the
            // next.
            input.EndFrame();
        }
    }
}

// Deleting a window whose child is focused and hovered must send that child "out" and then
// "unfocus", and must clear both manager pointers.
TEST_F(LifetimeTest, DestroyingAWindowUnfocusesItsFocusedChild)
{
    auto* wnd = new RecWnd(log, "wnd", {0, 0, 100, 100});
    root->AddCtrl(wnd, false);
    auto* c = new RecCtrl(log, "c", {0, 0, 50, 50});
    wnd->AddCtrl(c, false);
    c->SetFocus();
    // Moving onto c makes it the mouse-over control, so the window's destruction also has to clear
    // mouseOverCtrl.
    MoveTo(10, 10);
    // The log is cleared so that only the events caused by the deletion are left to check.
    log.clear();
    delete wnd;
    EXPECT_EQ(Events("c:"), (Strings{"c: out", "c: unfocus"}));
    EXPECT_EQ(Manager()->GetFocusCtrl(), nullptr);
    EXPECT_EQ(orbGuiManagerImp::Instance().mouseOverCtrl, nullptr);
}

TEST_F(LifetimeTest, FocusedControlOutsideAnyWindowIsForgottenWhenDeleted)
{
    // This control is never added to any window, so only its own destructor can tell the manager
    // to drop it from focus.
    auto* loose = new orbGuiControl(1, {0, 0, 10, 10});
    loose->SetFocus();
    EXPECT_EQ(Manager()->GetFocusCtrl(), loose);
    delete loose;
    EXPECT_EQ(Manager()->GetFocusCtrl(), nullptr);
}

// A copy takes the settings but none of the links. Assignment also keeps the target's own children
// and leaves the source's tree and links alone.
TEST_F(LifetimeTest, CopiesBelongToNoWindowAndOwnNoChildren)
{
    auto* wnd = new orbGuiWindow(3, {5, 6, 7, 8});
    root->AddCtrl(wnd, false);
    wnd->AddCtrl(new orbGuiControl(4, {0, 0, 1, 1}), false);
    wnd->SetNavMode(ORB_NAV_WRAP);
    wnd->SetStatic(true);
    // The source has a parent and a child, so any copied link would show up in the checks below.
    orbGuiWindow copy(*wnd);
    EXPECT_EQ(copy.GetParentWnd(), nullptr);
    EXPECT_EQ(copy.GetFirstCtrl(), nullptr);
    EXPECT_EQ(copy.GetNextCtrl(), nullptr);
    EXPECT_EQ(copy.GetNavMode(), ORB_NAV_WRAP);
    EXPECT_TRUE(copy.IsStatic());
    EXPECT_EQ(copy.GetID(), 3);
    // The value 7 is the width from the layout {5, 6, 7, 8}.
    EXPECT_FLOAT_EQ(copy.GetWidth(), 7);

    // This window owns child 10 before the assignment, which is what lets the check after the
    // assignment show that it was kept.
    orbGuiWindow other(9, {0, 0, 1, 1});
    other.AddCtrl(new orbGuiControl(10, {0, 0, 1, 1}), false);
    other = *wnd;
    EXPECT_EQ(other.GetID(), 3);
    ASSERT_NE(other.GetFirstCtrl(), nullptr);
    EXPECT_EQ(other.GetFirstCtrl()->GetID(), 10) << "assignment keeps the window's own children";
    // The source's child still points back at the source, so the assignment did not move or relink
    // it.
    EXPECT_EQ(wnd->GetFirstCtrl()->GetParentWnd(), wnd);
}

// --- stress -------------------------------------------------------------------------------------

// The stress's random source and its list of live controls. Handlers below read only these after
// calling anything, since the call may have deleted the control they run in.
std::mt19937 g_rng(1234);
// Entries are set to null rather than erased, so the list never shrinks under a handler that is
// running; Act skips the null ones.
std::vector<orbGuiControl*> g_all;

// Called from the destructors of Chaos and Plain, including when a window deletes its children, so
// the list never keeps a freed pointer.
void Untrack(orbGuiControl* gone)
{
    for (auto& p : g_all) {
        if (p == gone) p = nullptr;
    }
}

/// Deletes a random live control (maybe the caller, maybe an ancestor) one time in eight.
void Act()
{
    // The first draw happens on every call; only when it fires does a second draw pick the index.
    if (g_rng() % 8 != 0 || g_all.empty()) return;
    const size_t i = g_rng() % g_all.size();
    if (orbGuiControl* victim = g_all[i]) {
        // The entry is cleared before the delete, so Untrack in the destructor finds nothing, and
        // an Act nested in the destruction cannot pick the same control again.
        g_all[i] = nullptr;
        delete victim;
    }
}

/// A window that deletes random controls from inside its handlers.
class Chaos : public orbGuiWindow {
public:
    explicit Chaos(const orbGuiLayout& l) : orbGuiWindow(0, l) {}
    // This runs before the base destructor deletes the children, and their own destructors untrack
    // them.
    ~Chaos() override { Untrack(this); }
    void OnUpdate(float dt) override
    {
        // The base handler runs before Act, because Act may delete this window or an ancestor of
        // it.
        orbGuiWindow::OnUpdate(dt);
        if (g_rng() % 4 == 0) Act();
    }
    bool OnMouseLButton(bool down) override
    {
        // The result is saved before Act, since once this may be gone only the saved value and
        // g_rng can be read.
        const bool r = orbGuiWindow::OnMouseLButton(down);
        Act();
        return r || g_rng() % 2;
    }
    bool OnMouseMove(float x, float y) override
    {
        orbGuiWindow::OnMouseMove(x, y);
        Act();
        return g_rng() % 2;
    }
    void OnMouseOver(bool over) override
    {
        orbGuiWindow::OnMouseOver(over);
        Act();
    }
    // There is no base call here, only the random deletion.
    void OnFocus(bool) override { Act(); }
    bool OnKeyClick(int key, const char* text) override
    {
        orbGuiWindow::OnKeyClick(key, text);
        Act();
        return g_rng() % 2;
    }
    void OnChildMsg(CHILD_MESSAGE_TYPE, orbGuiControl*) override { Act(); }
};

/// A plain control that leaves the list when it is destroyed (also by its window).
class Plain : public orbGuiControl {
public:
    explicit Plain(const orbGuiLayout& l) : orbGuiControl(0, l) {}
    ~Plain() override { Untrack(this); }
    // The result is drawn before Act for the same reason, because the call may delete this
    // control.
    bool OnMouseLButton(bool) override
    {
        const bool r = g_rng() % 2;
        Act();
        return r;
    }
};

// Ten thousand frames of random adds, deletes, moves, focus changes and input, with handlers that
// delete random controls while they run.
TEST_F(LifetimeTest, RandomAddDeleteMoveStress)
{
    // These are references to the globals, so the handlers and the test share one seeded sequence
    // and every run repeats the same path.
    std::mt19937& rng = g_rng;
    std::vector<orbGuiControl*>& all = g_all;
    // Each rectangle has a position from 0 to 149 and a size from 10 to 69 on each side.
    auto rect = [&] {
        return orbGuiLayout{float(rng() % 150), float(rng() % 150), float(10 + rng() % 60), float(10 + rng() % 60)};
    };
    for (int frame = 0; frame < 10000; ++frame) {
        // Forget the entries whose owner tree went away with a deleted window.
        std::vector<orbGuiControl*> live;
        // Walks the tree depth first, descending into every window, to collect each control that
        // is still linked.
        std::function<void(orbGuiWindow*)> collect = [&](orbGuiWindow* w) {
            for (orbGuiControl* c = w->GetFirstCtrl(); c; c = c->GetNextCtrl()) {
                live.push_back(c);
                if (c->GetType() == ORB_GUI_WINDOW) collect(static_cast<orbGuiWindow*>(c));
            }
        };
        // A handler may have deleted the root in the last frame, so a new one is made and root is
        // updated for the tear-down.
        if (!Manager()->GetRootWnd()) {
            root = new RecWnd(log, "root", {0, 0, 200, 200});
            Manager()->SetRootWnd(root);
        }
        collect(Manager()->GetRootWnd());
        // The list is rebuilt from the live tree, which drops null entries and controls that were
        // deleted along with an ancestor.
        all = live;
        // A control is always added while there are fewer than 40, and otherwise in about one
        // frame in three.
        if (all.size() < 40 || rng() % 3 == 0) {
            // The root plus every window in the tree are the candidate parents for the new
            // control.
            std::vector<orbGuiWindow*> windows{Manager()->GetRootWnd()};
            for (orbGuiControl* c : all) {
                if (c->GetType() == ORB_GUI_WINDOW) windows.push_back(static_cast<orbGuiWindow*>(c));
            }
            orbGuiControl* made = rng() % 2 ? static_cast<orbGuiControl*>(new Chaos(rect())) : new Plain(rect());
            windows[rng() % windows.size()]->AddCtrl(made, false);
            all.push_back(made);
        }
        if (!all.empty()) {
            // The list holds no null here, since it was rebuilt from the tree and the new control
            // was appended after that.
            orbGuiControl* c = all[rng() % all.size()];
            switch (rng() % 4) {
            case 0: c->SetTop(); break;
            case 1: c->SetFocus(); break;
            case 2:
                if (c->GetType() == ORB_GUI_WINDOW) static_cast<orbGuiWindow*>(c)->MoveWnd(float(rng() % 150), float(rng() % 150));
                break;
            default: c->SetPos(float(rng() % 150), float(rng() % 150));
            }
        }
        input.x = float(rng() % 200);
        input.y = float(rng() % 200);
        // Setting wentDown together with held makes a new press, and clearing held alone releases
        // the button; index 0 and index 1 are the two buttons.
        if (rng() % 5 == 0) input.wentDown[0] = input.held[0] = true;
        else if (rng() % 4 == 0) input.held[0] = false;
        if (rng() % 6 == 0) input.wentDown[1] = input.held[1] = true;
        else if (rng() % 4 == 0) input.held[1] = false;
        // The key is one of four consecutive key codes starting at 0x25.
        if (rng() % 5 == 0) input.key = int(0x25 + rng() % 4);
        // The wheel takes one of -1, 0 or 1.
        input.wheel = int(rng() % 3) - 1;
        Frame();
        // Rendering every frame also exercises drawing over a tree that the frame has just
        // changed.
        Manager()->Render();
        // Clearing the log each frame stops it from growing over ten thousand frames.
        log.clear();
    }
    all.clear();  // the fixture's tear-down deletes the root with the rest of the tree
}

}  // namespace
}  // namespace orb::test
