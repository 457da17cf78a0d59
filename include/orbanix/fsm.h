/// @file
/// Finite-state machine for game logic: named states supplied by the game (orbFsmState), switched by an
/// orbFsmManager with one-time initialisation, enter and leave notifications, and a way back to the
/// previous state. A switch takes effect at the manager's next Update. Independent of the engine.
#ifndef ORBANIX_FSM_H
#define ORBANIX_FSM_H

#include <orbanix/export.h>

namespace orb {

class orbFsmManager;

/// Base class of the game's states. Override the notifications you need; the manager calls them in the
/// order of the virtual functions below (destructor first), which is fixed.
class orbFsmState {
public:
    orbFsmState() : initialised(false), manager(nullptr) {}
    virtual ~orbFsmState() {}

    /// Once in the state's life, the first time it becomes current (before its first OnEnter).
    virtual void OnInit() {}
    /// When the state is taken out of its manager (DelState, DelAllState).
    virtual void OnRemove() {}
    /// Each time the state becomes current.
    virtual void OnEnter() {}
    /// When the state stops being current.
    virtual void OnLeave() {}
    /// Each manager Update while current.
    virtual void OnUpdate(float /*delta*/) {}
    /// Each manager Render while shown.
    virtual void OnRender() {}

    bool initialised;        ///< set by the manager after OnInit
    orbFsmManager* manager;  ///< the manager the state belongs to, or null
};

/// A state machine over named states. States are not owned: the game keeps them alive while they are
/// added, and deletes them itself.
class ORB_API orbFsmManager {
public:
    /// No states, no current state, nothing pending.
    orbFsmManager();
    /// Frees the name table only; the states are not notified.
    ~orbFsmManager();

    // A manager is not copied: two managers would share one name table and free it twice.
    orbFsmManager(const orbFsmManager&) = delete;
    orbFsmManager& operator=(const orbFsmManager&) = delete;

    /// Adds `state` under `name`. False when the name is null or taken, `state` is null, or the state
    /// already belongs to a manager.
    bool AddState(const char* name, orbFsmState* state);
    /// The state added under `name` (names compare byte for byte), or null.
    orbFsmState* GetState(const char* name);
    /// Asks to switch to the state `name` at the next Update. False when there is no such state or it
    /// is already the current one (or the one already asked for). Asking again before the Update only
    /// changes the target: the state shown until then is the one that will be left.
    bool ChangeCurrentState(const char* name);
    /// Asks to switch back to the previous state at the next Update. False when there is none. With a
    /// switch pending, drops it instead: the state still shown stays current.
    bool ReturnLastState();
    /// The state that is shown: the old one while a switch is pending.
    orbFsmState* GetCurrentState();
    /// Completes a pending switch (OnInit once, old state's OnLeave, new state's OnEnter), then calls the
    /// current state's OnUpdate.
    void Update(float delta);
    /// Calls OnRender of the shown state (see GetCurrentState).
    void Render();
    /// Takes the state `name` out (OnLeave first if it is shown, then OnRemove); if it was current or the
    /// target of a pending switch, no state is current afterwards. Unknown names are ignored.
    void DelState(const char* name);
    /// Leaves the shown state and takes every state out, calling OnRemove in name order.
    void DelAllState();

private:
    class CStateTable;

    bool changing_;
    orbFsmState* current_;
    orbFsmState* previous_;
    CStateTable* states_;
};

}  // namespace orb

/// @file
/// Ownership: the manager never deletes states; remove them (DelState/DelAllState) or destroy the manager
/// before deleting them. Sketch:
/// @code
///     struct Menu : orb::orbFsmState { void OnUpdate(float dt) override { /* ... */ } };
///     Menu menu; orb::orbFsmManager fsm;
///     fsm.AddState("menu", &menu);
///     fsm.ChangeCurrentState("menu");
///     // each frame: fsm.Update(orb::Timer_GetDelta()); fsm.Render();
/// @endcode

#endif
