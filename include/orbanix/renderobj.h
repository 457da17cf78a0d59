/// @file
/// Render-object tree: nodes positioned relative to their parent, drawn in layer order (negative layers
/// below the parent, the others above it), updated depth first, and removed at the parent's next Update
/// once killed. Games derive from orbRenderObj and fill in OnUpdate, OnRender and OnDestroy.
#ifndef ORBANIX_RENDEROBJ_H
#define ORBANIX_RENDEROBJ_H

#include <orbanix/export.h>

namespace orb {

/// A node of a scene tree. A node owns its children: they must be heap objects (made with new), since
/// the default OnDestroy deletes them. The tree only reaches nodes through the virtual operations
/// below, so overriding one changes the tree's behaviour.
///
/// Safe during a walk: a hook may kill, add or remove any node, itself included. A node removed while
/// its own Update or Render is running is deleted when that call returns; children added during an
/// Update are first updated by the next one.
class ORB_API orbRenderObj {
public:
    /// A valid, visible node at (0, 0) on layer 0, without parent or children.
    orbRenderObj();
    /// Destroys every child (DelAllChild) and leaves the parent's list when it still has a parent.
    virtual ~orbRenderObj();

    /// Called by Update before the children are updated.
    virtual void OnUpdate(float delta);
    /// Draws the node itself; `param` is the game's, passed unchanged down the tree.
    virtual void OnRender(int param);
    /// Called when the parent drops the node (killed, DelChild, DelAllChild); deletes it by default.
    /// An override takes over the node's lifetime.
    virtual void OnDestroy();
    /// Position relative to the parent's absolute position.
    virtual void SetPos(float x, float y);
    /// Relative x position.
    virtual float GetPosX();
    /// Relative y position.
    virtual float GetPosY();
    /// Sets the relative position that puts the node at (x, y) on the screen.
    virtual void SetAbsolutePos(float x, float y);
    /// Own position plus the parent's absolute position (single-precision sums, level by level).
    virtual float GetAbsolutePosX();
    /// Own y plus the parent's absolute y.
    virtual float GetAbsolutePosY();
    /// False once killed.
    virtual bool IsValid();
    /// Marks the node: its parent's next Update destroys it and drops it.
    virtual void Kill();
    /// Draw layer among the siblings; negative layers are drawn below the parent.
    virtual void SetLayer(int layer);
    /// The draw layer (0 until set).
    virtual int GetLayer();
    /// Order within a layer (0 here); siblings are sorted by (layer, z-order), equal keys keep their order.
    virtual int GetZOrder();
    /// An invisible node draws nothing of its subtree (its children are still updated).
    virtual void SetVisible(bool visible);
    /// True while visible.
    virtual bool IsVisible();

    /// OnUpdate, then (when visible) the children sorted by layer and z-order, then each valid child's
    /// Update in list order; killed children are destroyed and dropped, even by an invisible node.
    void Update(float delta);
    /// When visible: the children below layer 0, OnRender, then the others, in the order of the last
    /// Update (children added since then at the end).
    void Render(int param);
    /// Appends `obj`. Nothing happens for null, this node, an ancestor of this node (a cycle), or a
    /// node that already has a parent.
    void AddChild(orbRenderObj* obj);
    /// Unlinks the child `obj` and calls its OnDestroy; nothing when it is not a child.
    void DelChild(orbRenderObj* obj);
    /// Unlinks every child and calls its OnDestroy, in list order.
    void DelAllChild();
    /// The child at `index`, or null when index is not below GetChildNum().
    orbRenderObj* GetChild(unsigned int index);
    /// Number of children.
    unsigned int GetChildNum();
    /// The parent; null for a root or a removed node.
    orbRenderObj* GetParentObj();
    /// The top-most ancestor; null for a node without parent.
    orbRenderObj* GetRootObj();

    orbRenderObj(const orbRenderObj&) = delete;
    orbRenderObj& operator=(const orbRenderObj&) = delete;

protected:
    bool valid;    ///< false once killed
    int layer;     ///< see SetLayer
    bool visible;  ///< see SetVisible
    /// @{
    float posX, posY;  ///< position relative to the parent
    /// @}

private:
    struct Walk;
    friend struct Walk;

    orbRenderObj** children_;  // owned array; null slots are children removed during a walk
    unsigned int childCount_;  // slots in use, null slots included
    unsigned int childCapacity_;
    unsigned int holes_;  // null slots
    orbRenderObj* parent_;
    int walkDepth_;        // Update/Render calls of this node in progress
    bool destroyPending_;  // OnDestroy came during a walk: delete when the walk ends
};

}  // namespace orb

/// @file
/// Ownership: the game owns the root and deletes it, which destroys the whole tree; every other node
/// is owned by its parent and ends through Kill, DelChild or DelAllChild. Sketch:
/// @code
///     struct Ship : orb::orbRenderObj {
///         void OnRender(int) override { sprite->Render(GetAbsolutePosX(), GetAbsolutePosY()); }
///     };
///     orb::orbRenderObj scene;
///     Ship* ship = new Ship;
///     ship->SetPos(100, 50);
///     scene.AddChild(ship);
///     // each frame: scene.Update(orb::Timer_GetDelta()); scene.Render(0);
/// @endcode

#endif
