/// @file
/// Cooperative processes for game logic: the game derives its processes from orbProcess, and an
/// orbProcessManager delivers queued messages to them, updates the live ones each frame and replaces dead
/// ones by their successors. Independent of the engine.
#ifndef ORBANIX_PROCESS_H
#define ORBANIX_PROCESS_H

#include <orbanix/export.h>
#include <orbanix/refcounter.h>

namespace orb {

class orbProcessManager;

/// Base class of the game's processes. Reference counted: a process starts with one reference. The order
/// of the virtual functions below is fixed; the manager calls Kill, IsDead, GetType, IsActive,
/// SetAttached, IsAttached, IsPaused, GetNext, SetNext, OnUpdate, OnInitialize and OnMessage.
class orbProcess : public orbRefCounter {
public:
    /// A live, active, unpaused process of `type`, not attached, without successor.
    explicit orbProcess(int type = 0)
        : initialised(false),
          manager(nullptr),
          type_(type),
          dead_(false),
          active_(true),
          attached_(false),
          paused_(false),
          next_(nullptr)
    {
    }
    /// A successor that never started is released with its predecessor.
    ~orbProcess() override
    {
        if (next_) next_->Release();
    }

    /// Asks the process to die; the manager removes it at its next Update.
    virtual void Kill() { dead_ = true; }
    /// True once Kill was called.
    virtual bool IsDead() { return dead_; }
    /// Changes the type.
    virtual void SetType(int type) { type_ = type; }
    /// The type the manager filters on (KillProcess, GetProcessCount, SendMsg, ...).
    virtual int GetType() { return type_; }
    /// An inactive process stays in the list and receives messages, but gets no OnUpdate.
    virtual void SetActive(bool active) { active_ = active; }
    /// Inactive processes are skipped by the manager's Update.
    virtual bool IsActive() { return active_; }
    /// Told by the manager when the process joins (true) or leaves (false) it.
    virtual void SetAttached(bool attached) { attached_ = attached; }
    /// True while a manager holds the process.
    virtual bool IsAttached() { return attached_; }
    /// A paused process stays in the list and receives messages, but gets no OnUpdate.
    virtual void SetPaused(bool paused) { paused_ = paused; }
    /// Paused processes keep their place but are skipped by the manager's Update.
    virtual bool IsPaused() { return paused_; }
    /// Flips the pause.
    virtual void TogglePause() { paused_ = !paused_; }
    /// The process started in this one's place when it dies.
    virtual orbProcess* GetNext() { return next_; }
    /// Sets the successor and takes over the reference it was created with. The manager calls
    /// SetNext(nullptr) once the successor has started; a replaced successor is not released.
    virtual void SetNext(orbProcess* next) { next_ = next; }
    /// Per-frame work of a live, active, unpaused process.
    virtual void OnUpdate(float delta) = 0;
    /// Once, before the first OnUpdate.
    virtual void OnInitialize() {}
    /// A message sent or posted to the process; true when consumed (no later process gets it).
    virtual bool OnMessage(int /*msg*/, void* /*data*/) { return false; }

    bool initialised;            ///< set by the manager after OnInitialize
    orbProcessManager* manager;  ///< the manager the process is attached to, or null

protected:
    int type_;          ///< see GetType
    bool dead_;         ///< see Kill
    bool active_;       ///< see SetActive
    bool attached_;     ///< see SetAttached
    bool paused_;       ///< see SetPaused
    orbProcess* next_;  ///< the successor (one reference owned), or null
};

/// Runs a list of processes in attach order. An attached process is owned by the manager: when it dies
/// (or the list is cleared) the manager releases both its own reference and the one the process was
/// created with.
class ORB_API orbProcessManager {
public:
    /// An empty process list and message queue.
    orbProcessManager();
    /// Clears the process list (see ClearProcessList), so no process keeps a pointer to a gone manager.
    ~orbProcessManager();

    orbProcessManager(const orbProcessManager&) = delete;
    orbProcessManager& operator=(const orbProcessManager&) = delete;

    /// Appends `p` (taking it from the manager it is attached to, if any) and adds a reference; null is
    /// ignored.
    void Attach(orbProcess* p);
    /// True when the list is not empty.
    bool HasProcesses();
    /// True when some process of `type` is alive, or is dead with a successor waiting.
    bool IsProcessActive(int type);
    /// Kills every process of `type` that is alive or dead with a successor.
    void KillProcess(int type);
    /// Number of processes of `type` in the list, dead ones not yet removed included; -1 counts all.
    int GetProcessCount(int type);
    /// Offers the message to the processes in order (with type -1 all of them, otherwise those of that
    /// type that are alive or have a successor) until one consumes it. True when one did.
    bool SendMsg(int msg, void* data, int type = -1);
    /// Queues the message for the next Update.
    void PostMsg(int msg, void* data, int type = -1);
    /// Takes every process out and releases two references of each (its successors are not started).
    void ClearProcessList();
    /// Delivers the queued messages, then walks the list: dead processes are replaced by their successors
    /// and released; live, active, unpaused ones get OnInitialize (once) and OnUpdate.
    void Update(float delta);

private:
    class CState;

    void Detach(orbProcess* p);
    void Remove(orbProcess* p);

    CState* state_;
};

}  // namespace orb

/// @file
/// Ownership: a process is created by the game with one reference; attaching hands it to the manager,
/// which drops it when it dies. Sketch:
/// @code
///     struct Fade : orb::orbProcess {
///         float left = 1.0f;
///         void OnUpdate(float dt) override { if ((left -= dt) <= 0.0f) Kill(); }
///     };
///     orb::orbProcessManager procs;
///     Fade* fade = new Fade;
///     fade->SetNext(new Fade);     // runs when the first one dies
///     procs.Attach(fade);          // the manager now owns it
///     // each frame: procs.Update(orb::Timer_GetDelta());
/// @endcode

#endif
