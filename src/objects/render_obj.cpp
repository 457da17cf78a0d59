// Render-object tree. Update, Render and destruction walk the tree with explicit stacks, so a chain of
// any depth costs heap, not call stack. Hooks may change the tree while it is walked: a node being
// walked never shrinks its child array (removed children leave null slots, squeezed out when its walk
// ends) and is never deleted before its walk ends.
//
// Index: [storage] [walk state] [construction] [update] [render] [children] [position and flags]
#include <orbanix/renderobj.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "core/export_guard.h"

namespace orb {

struct orbRenderObj::Walk {
    struct UpdateFrame {
        orbRenderObj* node;
        unsigned int next, end;
    };
    struct RenderFrame {
        orbRenderObj* node;
        unsigned int next, end;
        bool selfDrawn;
    };
    struct SortKey {
        int layer, zOrder;
        orbRenderObj* node;
    };

    // [walk state] One engine thread walks trees; nested walks (a hook updating another tree) stack up.
    static std::vector<UpdateFrame>& UpdateStack()
    {
        thread_local std::vector<UpdateFrame> stack;
        return stack;
    }
    static std::vector<RenderFrame>& RenderStack()
    {
        thread_local std::vector<RenderFrame> stack;
        return stack;
    }
    static std::vector<SortKey>& SortScratch()
    {
        thread_local std::vector<SortKey> scratch;
        return scratch;
    }
    /// Children waiting for OnDestroy while an outer destruction is running.
    static std::deque<orbRenderObj*>& PendingDestroy()
    {
        thread_local std::deque<orbRenderObj*> pending;
        return pending;
    }
    static int& DestroyDepth()
    {
        thread_local int depth = 0;
        return depth;
    }

    // [storage]
    static void Append(orbRenderObj* node, orbRenderObj* child)
    {
        if (node->childCount_ == node->childCapacity_) {
            unsigned int capacity = node->childCapacity_ ? node->childCapacity_ * 2 : 4;
            orbRenderObj** grown = new orbRenderObj*[capacity];
            if (node->childCount_) std::memcpy(grown, node->children_, node->childCount_ * sizeof(orbRenderObj*));
            delete[] node->children_;
            node->children_ = grown;
            node->childCapacity_ = capacity;
        }
        node->children_[node->childCount_++] = child;
    }

    static void RemoveAt(orbRenderObj* node, unsigned int index)
    {
        if (node->walkDepth_ > 0) {
            node->children_[index] = nullptr;
            ++node->holes_;
            return;
        }
        std::memmove(node->children_ + index, node->children_ + index + 1,
                     (node->childCount_ - index - 1) * sizeof(orbRenderObj*));
        --node->childCount_;
    }

    static void Compact(orbRenderObj* node)
    {
        if (node->holes_ == 0) return;
        orbRenderObj** end = std::remove(node->children_, node->children_ + node->childCount_, nullptr);
        node->childCount_ = unsigned(end - node->children_);
        node->holes_ = 0;
    }

    static int Find(orbRenderObj* node, orbRenderObj* child)
    {
        for (unsigned int i = 0; i < node->childCount_; ++i) {
            if (node->children_[i] == child) return int(i);
        }
        return -1;
    }

    /// Ends one walk of `node`; the last one squeezes the list or deletes a node destroyed meanwhile.
    static void Leave(orbRenderObj* node)
    {
        if (--node->walkDepth_ > 0) return;
        if (node->destroyPending_) {
            delete node;
            return;
        }
        Compact(node);
    }

    /// Sorts the children by (layer, z-order), asking each child once; equal keys keep their order. A
    /// list that is already in order (the usual frame) is left untouched.
    static void Sort(orbRenderObj* node)
    {
        if (node->walkDepth_ > 1) return;  // an outer walk of this node is using the order
        std::vector<SortKey> keys;
        keys.swap(SortScratch());  // the hooks below may sort another tree
        keys.clear();
        const unsigned int count = node->childCount_, holes = node->holes_;
        bool sorted = holes == 0;
        for (unsigned int i = 0; i < count; ++i) {
            orbRenderObj* child = node->children_[i];
            if (!child) continue;
            SortKey key{child->GetLayer(), child->GetZOrder(), child};
            if (sorted && !keys.empty()) {
                const SortKey& last = keys.back();
                if (key.layer < last.layer || (key.layer == last.layer && key.zOrder < last.zOrder)) sorted = false;
            }
            keys.push_back(key);
        }
        // A hook that changed the list while being asked: keep the order for this frame.
        const bool unchanged = node->childCount_ == count && node->holes_ == holes;
        if (!sorted && unchanged) {
            std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
                return a.layer < b.layer || (a.layer == b.layer && a.zOrder < b.zOrder);
            });
            for (unsigned int i = 0; i < keys.size(); ++i) node->children_[i] = keys[i].node;
            node->childCount_ = unsigned(keys.size());
            node->holes_ = 0;
        }
        keys.swap(SortScratch());
    }

    static void EnterUpdate(orbRenderObj* node, float delta, std::vector<UpdateFrame>& stack)
    {
        ++node->walkDepth_;
        node->OnUpdate(delta);
        if (!node->destroyPending_ && node->childCount_ > node->holes_ && node->IsVisible()) Sort(node);
        stack.push_back(UpdateFrame{node, 0, node->childCount_});
    }

    /// Unlinks every child and calls its OnDestroy in list order. Inside another destruction the
    /// children wait in a queue that the outermost destruction works off, so depth costs no stack.
    static void DestroyChildren(orbRenderObj* node)
    {
        std::vector<orbRenderObj*> children;
        children.reserve(node->childCount_ - node->holes_);
        for (unsigned int i = 0; i < node->childCount_; ++i) {
            if (orbRenderObj* child = node->children_[i]) {
                children.push_back(child);
                child->parent_ = nullptr;
            }
        }
        if (node->walkDepth_ > 0) {
            for (unsigned int i = 0; i < node->childCount_; ++i) node->children_[i] = nullptr;
            node->holes_ = node->childCount_;
        } else {
            node->childCount_ = 0;
            node->holes_ = 0;
        }
        std::deque<orbRenderObj*>& pending = PendingDestroy();
        if (DestroyDepth() > 0) {
            pending.insert(pending.end(), children.begin(), children.end());
            return;
        }
        ++DestroyDepth();
        for (orbRenderObj* child : children) child->OnDestroy();
        while (!pending.empty()) {
            orbRenderObj* child = pending.front();
            pending.pop_front();
            child->OnDestroy();
        }
        --DestroyDepth();
    }
};

// [construction]
orbRenderObj::orbRenderObj()
    : valid(true),
      layer(0),
      visible(true),
      posX(0),
      posY(0),
      children_(nullptr),
      childCount_(0),
      childCapacity_(0),
      holes_(0),
      parent_(nullptr),
      walkDepth_(0),
      destroyPending_(false)
{
}

orbRenderObj::~orbRenderObj()
{
    // A node deleted directly while it still has a parent leaves the parent's list instead of dangling.
    if (parent_) {
        int index = Walk::Find(parent_, this);
        if (index >= 0) Walk::RemoveAt(parent_, unsigned(index));
        parent_ = nullptr;
    }
    Walk::DestroyChildren(this);
    delete[] children_;
}

void orbRenderObj::OnUpdate(float) {}
void orbRenderObj::OnRender(int) {}

void orbRenderObj::OnDestroy()
{
    if (walkDepth_ > 0) {
        destroyPending_ = true;  // its own Update or Render is running: deleted when that returns
        return;
    }
    delete this;
}

// [update]
void orbRenderObj::Update(float delta)
{
    if (destroyPending_) return;
    std::vector<Walk::UpdateFrame>& stack = Walk::UpdateStack();
    const std::size_t base = stack.size();
    Walk::EnterUpdate(this, delta, stack);
    while (stack.size() > base) {
        Walk::UpdateFrame& frame = stack.back();
        orbRenderObj* node = frame.node;
        if (frame.next >= frame.end || node->destroyPending_) {
            stack.pop_back();
            Walk::Leave(node);
            continue;
        }
        const unsigned int index = frame.next++;
        orbRenderObj* child = node->children_[index];
        if (!child) continue;
        if (child->IsValid()) {
            Walk::EnterUpdate(child, delta, stack);
        } else if (node->children_[index] == child) {  // IsValid may have removed it already
            child->parent_ = nullptr;
            Walk::RemoveAt(node, index);
            child->OnDestroy();
        }
    }
}

// [render]
void orbRenderObj::Render(int param)
{
    if (destroyPending_ || !IsVisible()) return;
    if (GetChildNum() == 0) {
        OnRender(param);
        return;
    }
    std::vector<Walk::RenderFrame>& stack = Walk::RenderStack();
    const std::size_t base = stack.size();
    ++walkDepth_;
    stack.push_back(Walk::RenderFrame{this, 0, childCount_, false});
    while (stack.size() > base) {
        Walk::RenderFrame& frame = stack.back();
        orbRenderObj* node = frame.node;
        if (frame.next >= frame.end || node->destroyPending_) {
            const bool drawn = frame.selfDrawn;
            stack.pop_back();
            if (!drawn && !node->destroyPending_) node->OnRender(param);
            Walk::Leave(node);
            continue;
        }
        orbRenderObj* child = node->children_[frame.next];
        if (!child) {
            ++frame.next;
            continue;
        }
        if (!frame.selfDrawn && child->GetLayer() >= 0) {
            stack.back().selfDrawn = true;  // `frame` may dangle after a hook: index again
            node->OnRender(param);
            continue;
        }
        ++stack.back().next;
        if (!child->IsVisible()) continue;
        if (child->GetChildNum() == 0) {
            child->OnRender(param);
            continue;
        }
        ++child->walkDepth_;
        stack.push_back(Walk::RenderFrame{child, 0, child->childCount_, false});
    }
}

// [children]
void orbRenderObj::AddChild(orbRenderObj* obj)
{
    if (!obj || obj == this || obj->parent_ || obj->destroyPending_) return;
    for (orbRenderObj* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        if (ancestor == obj) return;  // would make a cycle
    }
    GuardExport("orbRenderObj::AddChild", [&] {
        Walk::Append(this, obj);  // grows the list first: a failure leaves both nodes as they were
        obj->parent_ = this;
    });
}

void orbRenderObj::DelChild(orbRenderObj* obj)
{
    if (!obj) return;
    const int index = Walk::Find(this, obj);
    if (index < 0) return;
    obj->parent_ = nullptr;
    Walk::RemoveAt(this, unsigned(index));
    obj->OnDestroy();
}

void orbRenderObj::DelAllChild()
{
    Walk::DestroyChildren(this);
}

orbRenderObj* orbRenderObj::GetChild(unsigned int index)
{
    if (holes_ == 0) return index < childCount_ ? children_[index] : nullptr;
    for (unsigned int i = 0; i < childCount_; ++i) {
        if (children_[i] && index-- == 0) return children_[i];
    }
    return nullptr;
}

unsigned int orbRenderObj::GetChildNum()
{
    return childCount_ - holes_;
}

orbRenderObj* orbRenderObj::GetParentObj()
{
    return parent_;
}

orbRenderObj* orbRenderObj::GetRootObj()
{
    orbRenderObj* root = parent_;
    while (root && root->parent_) root = root->parent_;
    return root;
}

// [position and flags]
void orbRenderObj::SetPos(float x, float y)
{
    posX = x;
    posY = y;
}
float orbRenderObj::GetPosX()
{
    return posX;
}
float orbRenderObj::GetPosY()
{
    return posY;
}

void orbRenderObj::SetAbsolutePos(float x, float y)
{
    if (parent_) {
        SetPos(x - parent_->GetAbsolutePosX(), y - parent_->GetAbsolutePosY());
    } else {
        SetPos(x, y);
    }
}

float orbRenderObj::GetAbsolutePosX()
{
    float x = GetPosX();
    if (parent_) x += parent_->GetAbsolutePosX();
    return x;
}

float orbRenderObj::GetAbsolutePosY()
{
    float y = GetPosY();
    if (parent_) y += parent_->GetAbsolutePosY();
    return y;
}

bool orbRenderObj::IsValid()
{
    return valid;
}
void orbRenderObj::Kill()
{
    valid = false;
}
void orbRenderObj::SetLayer(int newLayer)
{
    layer = newLayer;
}
int orbRenderObj::GetLayer()
{
    return layer;
}
int orbRenderObj::GetZOrder()
{
    return 0;
}
void orbRenderObj::SetVisible(bool show)
{
    visible = show;
}
bool orbRenderObj::IsVisible()
{
    return visible;
}

}  // namespace orb
