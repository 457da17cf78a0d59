// Render-object tree: absolute positions, drawing order by layer and z-order, kills and removals during
// the update walk, refused links, teardown, and random changes made by hooks while the tree is walked.
#include <gtest/gtest.h>

#include <orbanix/renderobj.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace orb {
namespace {

// Log of hook calls, appended to by Node and read and emptied by Joined.
std::vector<std::string> gEvents;
// Rises with each Node or Reaper constructed and falls with each destroyed; TearDown and several
// tests expect it back at 0.
int gAlive = 0;
// The random test picks from this list, so it sees every live node, whether attached to the tree
// or not.
std::vector<orbRenderObj*> gNodes;  // every Node alive, in creation order

/// A node that records its hooks and can run an action inside OnUpdate.
class Node : public orbRenderObj {
public:
    // The layer is set before any AddChild, so a parent sorts the node by it from the first
    // Update.
    explicit Node(std::string name, int layer = 0, int zOrder = 0) : zOrder_(zOrder), name_(std::move(name))
    {
        SetLayer(layer);
        ++gAlive;
        gNodes.push_back(this);
    }
    ~Node() override
    {
        --gAlive;
        gNodes.erase(std::find(gNodes.begin(), gNodes.end(), this));
    }
    void OnUpdate(float) override
    {
        gEvents.push_back("u:" + name_);
        // The hook runs after the "u:" entry is logged, so anything it causes appears after that
        // node's own update.
        if (onUpdate) onUpdate(this);
    }
    // Only a nonzero render parameter is appended: Render(7) logs "name:7", while Render(0) logs
    // just "name".
    void OnRender(int param) override { gEvents.push_back(name_ + (param ? ":" + std::to_string(param) : "")); }
    // The log entry is written before the base OnDestroy runs, so the "d:" entries show the order
    // in which nodes are torn down, parents before their children.
    void OnDestroy() override
    {
        gEvents.push_back("d:" + name_);
        orbRenderObj::OnDestroy();
    }
    // The sort key is read through this override, so the random test's rewrite of zOrder_ changes
    // the order at the next sort.
    int GetZOrder() override { return zOrder_; }

    std::function<void(Node*)> onUpdate;
    int zOrder_;

private:
    std::string name_;
};

// Joins the events with single spaces and empties the log, so each call returns only what happened
// since the previous one.
std::string Joined()
{
    std::string text;
    for (const std::string& event : gEvents) text += (text.empty() ? "" : " ") + event;
    gEvents.clear();
    return text;
}

class RenderObjTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gEvents.clear();
        gAlive = 0;
    }
    void TearDown() override { EXPECT_EQ(gAlive, 0) << "nodes leaked or deleted twice"; }
};

// ---------------------------------------------------------------------------------------------------
// Positions

TEST_F(RenderObjTest, AbsolutePositionsAddUpLevelByLevel)
{
    // The root is a plain object on the stack. When it goes out of scope, its heap children must
    // be freed with it, or TearDown sees gAlive above 0.
    orbRenderObj root;
    root.SetPos(100, 50);
    Node* child = new Node("c");
    Node* grandchild = new Node("g");
    root.AddChild(child);
    child->AddChild(grandchild);
    struct Case {
        const char* what;
        std::function<void()> act;
        orbRenderObj* node;
        float x, y, absX, absY;
    };
    // The positions are traced step by step. Placing the child at absolute (130, 60) under a root
    // at (100, 50) stores (30, 10) relative to the root. The grandchild at (0.5, -0.25) then lands
    // at (130.5, 59.75). After the root moves to (-100.25, 0), the grandchild's absolute position
    // becomes -100.25 + 30 + 0.5 = -69.75 and 0 + 10 - 0.25 = 9.75.
    const Case cases[] = {
        {"root", [] {}, &root, 100, 50, 100, 50},
        {"child placed absolutely", [&] { child->SetAbsolutePos(130, 60); }, child, 30, 10, 130, 60},
        {"grandchild relative", [&] { grandchild->SetPos(0.5f, -0.25f); }, grandchild, 0.5f, -0.25f, 130.5f, 59.75f},
        {"root moves the subtree", [&] { root.SetPos(-100.25f, 0); }, grandchild, 0.5f, -0.25f, -69.75f, 9.75f},
        {"root placed absolutely", [&] { root.SetAbsolutePos(7, 8); }, &root, 7, 8, 7, 8},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(c.node->GetPosX(), c.x) << c.what;
        EXPECT_EQ(c.node->GetPosY(), c.y) << c.what;
        EXPECT_EQ(c.node->GetAbsolutePosX(), c.absX) << c.what;
        EXPECT_EQ(c.node->GetAbsolutePosY(), c.absY) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------------
// Drawing order

TEST_F(RenderObjTest, DrawsByLayerThenZOrderWithTheParentBetweenNegativeAndOtherLayers)
{
    struct Child {
        const char* name;
        int layer, zOrder;
    };
    struct Case {
        const char* what;
        std::vector<Child> children;
        const char* order;
    };
    // Negative layers draw before the parent, and layers 0 and up draw after it, in ascending
    // order. Within a layer, z-order rises, and equal keys keep their insertion order. INT32_MIN
    // and INT32_MAX must compare without overflowing.
    const Case cases[] = {
        {"no children", {}, "self:7"},
        {"layers -1, 0 and 2", {{"two", 2, 0}, {"zero", 0, 0}, {"minus", -1, 0}}, "minus:7 self:7 zero:7 two:7"},
        {"only negative layers", {{"a", -1, 0}, {"b", -2, 0}}, "b:7 a:7 self:7"},
        {"z-order within a layer", {{"z3", 1, 3}, {"z-1", 1, -1}, {"z0", 1, 0}}, "self:7 z-1:7 z0:7 z3:7"},
        {"equal keys keep their order", {{"p", 0, 0}, {"q", 0, 0}, {"r", 0, 0}}, "self:7 p:7 q:7 r:7"},
        {"extreme layers", {{"max", INT32_MAX, 0}, {"min", INT32_MIN, 0}}, "min:7 self:7 max:7"},
    };
    for (const Case& c : cases) {
        Node root("self");
        for (const Child& child : c.children) root.AddChild(new Node(child.name, child.layer, child.zOrder));
        // The drawing order comes from the last Update's sort, so Update runs first; its "u:"
        // entries are then cleared so only render entries are compared.
        root.Update(0);
        gEvents.clear();
        root.Render(7);
        EXPECT_EQ(Joined(), c.order) << c.what;
    }
}

TEST_F(RenderObjTest, RenderUsesTheLastUpdatesOrderAndSkipsInvisibleSubtrees)
{
    Node root("root");
    Node* a = new Node("a", 1);
    Node* b = new Node("b", 0);
    root.AddChild(a);
    root.AddChild(b);
    // With no Update yet, children draw in insertion order even though a has a higher layer than
    // b.
    root.Render(0);
    EXPECT_EQ(Joined(), "root a b") << "not sorted before the first Update";
    a->AddChild(new Node("a1", -1));
    root.Update(0);
    gEvents.clear();
    root.Render(0);
    // b (layer 0) draws before a (layer 1). Inside a's subtree, a1 on layer -1 draws before its
    // parent a.
    EXPECT_EQ(Joined(), "root b a1 a");
    // An invisible node hides its whole subtree, so a1 is not drawn either.
    a->SetVisible(false);
    root.Render(0);
    EXPECT_EQ(Joined(), "root b");
    // Kill marks the node but leaves it listed, so once it is visible again it is still drawn, as
    // the last check shows.
    a->Kill();
    root.Render(0);
    EXPECT_EQ(Joined(), "root b") << "a killed child is drawn until an Update drops it";
    a->SetVisible(true);
    root.Render(0);
    EXPECT_EQ(Joined(), "root b a1 a");
}

TEST_F(RenderObjTest, InvisibleNodeUpdatesAndDropsChildrenWithoutSorting)
{
    Node root("root");
    Node* late = new Node("late", 5);
    Node* early = new Node("early", -5);
    Node* dead = new Node("dead");
    root.AddChild(late);
    root.AddChild(dead);
    root.AddChild(early);
    dead->Kill();
    root.SetVisible(false);
    // An invisible root still updates itself and its children in stored order. The killed child is
    // destroyed at its place in the walk, and the list is not sorted. Becoming visible again lets
    // the next Update move early (layer -5) to the front.
    root.Update(0);
    EXPECT_EQ(Joined(), "u:root u:late d:dead u:early");
    EXPECT_EQ(root.GetChildNum(), 2u);
    EXPECT_EQ(root.GetChild(0), late) << "not re-sorted";
    // Asking for an index past the end returns null; here that index is 2, with 2 children left.
    EXPECT_EQ(root.GetChild(2), nullptr);
    root.SetVisible(true);
    root.Update(0);
    EXPECT_EQ(root.GetChild(0), early);
}

// ---------------------------------------------------------------------------------------------------
// Kills and removals during the update walk

TEST_F(RenderObjTest, ChangesMadeByHooksDuringTheUpdateWalk)
{
    struct Case {
        const char* what;
        // Acts inside the OnUpdate of "a" (the first child); b and c are its siblings, root their parent.
        std::function<void(Node* root, Node* a, Node* b, Node* c)> act;
        const char* firstPass;
        const char* secondPass;
    };
    const Case cases[] = {
        {"kills a later sibling", [](Node*, Node*, Node* b, Node*) { b->Kill(); }, "u:root u:a u:a1 d:b u:c",
         "u:root u:a u:a1 u:c"},
        {"kills itself", [](Node*, Node* a, Node*, Node*) { a->Kill(); }, "u:root u:a u:a1 u:b u:c",
         "u:root d:a d:a1 u:b u:c"},
        {"deletes itself through its parent", [](Node* root, Node* a, Node*, Node*) { root->DelChild(a); },
         "u:root u:a d:a d:a1 u:b u:c", "u:root u:b u:c"},
        {"deletes a later sibling", [](Node* root, Node*, Node* b, Node*) { root->DelChild(b); },
         "u:root u:a d:b u:a1 u:c", "u:root u:a u:a1 u:c"},
        {"deletes an earlier-walked sibling and adds one",
         [](Node* root, Node* a, Node*, Node* c) {
             // c is destroyed at once ("d:c" comes before "u:a1"). The new child n is not reached
             // in this walk; it is updated only on the second pass.
             root->DelChild(c);
             root->AddChild(new Node("n"));
             (void)a;
         },
         "u:root u:a d:c u:a1 u:b", "u:root u:a u:a1 u:b u:n"},
        {"deletes every sibling and itself", [](Node* root, Node*, Node*, Node*) { root->DelAllChild(); },
         "u:root u:a d:a d:b d:c d:a1", "u:root"},
        {"deletes its own parent's children and its child", [](Node*, Node* a, Node*, Node*) { a->DelAllChild(); },
         "u:root u:a d:a1 u:b u:c", "u:root u:a u:b u:c"},
    };
    // Each case builds its tree in its own scope. The stack root's destructor frees whatever is
    // left before gAlive is checked.
    for (const Case& c : cases) {
        gEvents.clear();
        {
            Node root("root");
            Node* a = new Node("a");
            Node* b = new Node("b");
            Node* cc = new Node("c");
            root.AddChild(a);
            root.AddChild(b);
            root.AddChild(cc);
            a->AddChild(new Node("a1"));
            bool done = false;
            // The action runs only once, in a's first update. The second pass shows the state the
            // tree settled into, for example that a killed node goes at the start of the next
            // walk, together with its child.
            a->onUpdate = [&](Node* self) {
                if (done) return;
                done = true;
                c.act(&root, self, b, cc);
            };
            root.Update(0);
            EXPECT_EQ(Joined(), c.firstPass) << c.what;
            root.Update(0);
            EXPECT_EQ(Joined(), c.secondPass) << c.what;
        }
        gEvents.clear();
        EXPECT_EQ(gAlive, 0) << c.what;
    }
}

// DelAllChild must cope with the list shrinking under it: each Reaper's OnDestroy deletes the
// parent's first remaining child before freeing itself. The list must still end empty, with all
// four objects freed.
TEST_F(RenderObjTest, DelAllChildWhileOnDestroyChangesTheList)
{
    // Each child's OnDestroy deletes its next sibling and adds a new child to the parent.
    struct Reaper : orbRenderObj {
        Reaper(orbRenderObj* parent) : parent_(parent) { ++gAlive; }
        ~Reaper() override { --gAlive; }
        void OnDestroy() override
        {
            if (parent_->GetChildNum() > 0) parent_->DelChild(parent_->GetChild(0));
            // Reaper does not call the base OnDestroy and frees itself instead; gAlive reaching 0
            // shows that each one went exactly once.
            delete this;
        }
        orbRenderObj* parent_;
    };
    orbRenderObj root;
    for (int i = 0; i < 4; ++i) root.AddChild(new Reaper(&root));
    root.DelAllChild();
    EXPECT_EQ(root.GetChildNum(), 0u);
    EXPECT_EQ(gAlive, 0);
}

// ---------------------------------------------------------------------------------------------------
// Links

TEST_F(RenderObjTest, RefusesLinksThatWouldBreakTheTree)
{
    orbRenderObj root;
    Node* a = new Node("a");
    Node* b = new Node("b");
    root.AddChild(a);
    a->AddChild(b);
    // After each refused call, the links must be exactly as built: root has a, a has b, and b has
    // no children.
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"null", [&] { root.AddChild(nullptr); }},
        {"itself", [&] { root.AddChild(&root); }},
        {"its parent", [&] { b->AddChild(a); }},
        {"its root", [&] { b->AddChild(&root); }},
        {"a node with a parent", [&] { root.AddChild(b); }},
        {"a child twice", [&] { root.AddChild(a); }},
    };
    for (const auto& [what, act] : refused) {
        act();
        EXPECT_EQ(root.GetChildNum(), 1u) << what;
        EXPECT_EQ(a->GetChildNum(), 1u) << what;
        EXPECT_EQ(b->GetChildNum(), 0u) << what;
        EXPECT_EQ(b->GetParentObj(), a) << what;
    }
    // The top of the tree reports no root of its own, while every node below it reports the top.
    EXPECT_EQ(root.GetRootObj(), nullptr);
    EXPECT_EQ(a->GetRootObj(), &root);
    EXPECT_EQ(b->GetRootObj(), &root);
    EXPECT_EQ(root.GetChild(root.GetChildNum()), nullptr);

    Node stranger("stranger");
    // Removing a node that is not a child, or null, changes nothing and runs no hooks, so the log
    // stays empty.
    root.DelChild(&stranger);
    root.DelChild(nullptr);
    EXPECT_EQ(root.GetChildNum(), 1u);
    EXPECT_TRUE(gEvents.empty());

    // A node deleted directly leaves its parent's list.
    delete b;
    EXPECT_EQ(a->GetChildNum(), 0u);
    root.Update(0);
}

// ---------------------------------------------------------------------------------------------------
// Size and random changes

TEST_F(RenderObjTest, ChainOfTenThousandNodes)
{
    // The root is a plain object and logs nothing, so each pass yields exactly one entry for each
    // of the 10000 Nodes.
    auto* root = new orbRenderObj;
    orbRenderObj* tail = root;
    for (int i = 0; i < 10000; ++i) {
        auto* node = new Node("n");
        node->SetPos(1, 0.5f);
        tail->AddChild(node);
        tail = node;
    }
    gEvents.reserve(20000);
    root->Update(0.5f);
    EXPECT_EQ(gEvents.size(), 10000u);
    gEvents.clear();
    root->Render(0);
    EXPECT_EQ(gEvents.size(), 10000u);
    gEvents.clear();
    // Each link adds 1 to x, so the tail, 10000 levels down, sits at x = 10000 × 1.
    EXPECT_EQ(tail->GetAbsolutePosX(), 10000.0f);
    EXPECT_EQ(tail->GetRootObj(), root);
    // Deleting the root must free the whole chain, taking gAlive back to 0.
    delete root;
    EXPECT_EQ(gAlive, 0);
    gEvents.clear();
}

TEST_F(RenderObjTest, RandomAddKillAndDeleteDuringUpdates)
{
    // A fixed seed makes any failure repeat on every run.
    std::mt19937 random(1234);
    Node* root = new Node("root");
    // Any node alive, attached or not, even one whose deletion waits for its walk to end.
    auto pick = [&]() -> Node* { return static_cast<Node*>(gNodes[random() % gNodes.size()]); };
    std::function<void(Node*)> chaos = [&](Node* self) {
        switch (random() % 6) {
        case 0:
        case 1: {
            // The cap at 400 live nodes keeps the tree from growing without bound over 3000
            // passes.
            if (gAlive > 400) break;
            // The layer is -1, 0 or 1, so new children land before, among or after the existing
            // ones.
            Node* child = new Node("x", int(random() % 3) - 1);
            child->onUpdate = chaos;
            pick()->AddChild(child);
            if (!child->GetParentObj()) delete child;  // refused (a dying node or a cycle)
            break;
        }
        case 2: pick()->Kill(); break;
        case 3:
            if (Node* victim = pick(); victim->GetParentObj()) victim->GetParentObj()->DelChild(victim);
            break;
        // The node picked may be an ancestor of the hook's own node, so the walk in progress can
        // lose its own branch.
        case 4: pick()->DelAllChild(); break;
        default:
            if (self->GetParentObj()) self->GetParentObj()->DelChild(self);
            break;
        }
        self->zOrder_ = int(random() % 5);
    };
    root->onUpdate = chaos;
    std::function<int(orbRenderObj*)> count = [&](orbRenderObj* node) {
        int total = 1;
        for (unsigned i = 0; i < node->GetChildNum(); ++i) total += count(node->GetChild(i));
        return total;
    };
    // The loop stops at the first failure so that one broken state does not flood the output with
    // 3000 reports.
    for (int pass = 0; pass < 3000 && !HasFailure(); ++pass) {
        root->Update(0.016f);
        root->Render(pass);
        // The count walks the tree through GetChild. Matching gAlive means no live node is left
        // outside the tree at the end of a pass.
        EXPECT_EQ(count(root), gAlive) << "pass " << pass << ": every node alive is in the tree";
        gEvents.clear();
    }
    delete root;
    gEvents.clear();
}

}  // namespace
}  // namespace orb
