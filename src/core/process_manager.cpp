// orbProcessManager: the process list, the message queue and the per-frame walk.
// Callbacks may attach, detach, kill or clear while the list is being walked: entries removed during a
// walk become empty slots that are swept out when the outermost walk ends, and appended entries are
// visited by the walk in progress.
#include <orbanix/process.h>

#include "core/export_guard.h"
#include "core/object_ref.h"

#include <algorithm>
#include <vector>

namespace orb {

class orbProcessManager::CState {
public:
    struct Message {
        int msg;
        void* data;
        int type;
    };

    std::vector<orbProcess*> list;  // attach order; null = removed during a walk
    std::vector<Message> queue;     // post order
    int walks = 0;                  // nesting depth of walks over `list`
    bool delivering = false;

    void Sweep()
    {
        if (walks == 0) list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    }

    // Marks a walk over the process list for its lifetime.
    class Walk {
    public:
        explicit Walk(CState* state) : state_(state) { ++state_->walks; }
        ~Walk()
        {
            --state_->walks;
            state_->Sweep();
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        CState* state_;
    };
};

namespace {

// Keeps a process alive while its own callbacks run, even if they make the manager drop it.
CRef<orbProcess> Hold(orbProcess* p)
{
    return CRef<orbProcess>::Share(p);
}

// Tells `p` that it no longer belongs to a manager.
void Orphan(orbProcess* p)
{
    p->SetAttached(false);
    p->manager = nullptr;
}

// Alive, or dead with a successor still to start.
bool IsLiveOrPending(orbProcess* p)
{
    return !p->IsDead() || p->GetNext() != nullptr;
}

}  // namespace

orbProcessManager::orbProcessManager() : state_(new CState) {}

orbProcessManager::~orbProcessManager()
{
    // Processes are owned by the manager; leaving them with a pointer to a destroyed manager would make
    // their next Attach elsewhere touch freed memory.
    ClearProcessList();
    delete state_;
}

void orbProcessManager::Remove(orbProcess* p)
{
    for (orbProcess*& entry : state_->list) {
        if (entry == p) entry = nullptr;
    }
    state_->Sweep();
}

void orbProcessManager::Detach(orbProcess* p)
{
    Remove(p);
    Orphan(p);
    p->Release();
}

void orbProcessManager::Attach(orbProcess* p)
{
    if (!p) return;
    // Room first: once the process is detached from its old manager nothing below can fail.
    if (!GuardExport("orbProcessManager::Attach", [&] {
            state_->list.reserve(state_->list.size() + 1);
            return true;
        })) {
        return;
    }
    p->AddRef();  // taken first, so detaching from the old manager cannot delete it on the way
    if (p->IsAttached() && p->manager) p->manager->Detach(p);
    state_->list.push_back(p);
    p->SetAttached(true);
    p->manager = this;
}

bool orbProcessManager::HasProcesses()
{
    return std::any_of(state_->list.begin(), state_->list.end(), [](orbProcess* p) { return p != nullptr; });
}

bool orbProcessManager::IsProcessActive(int type)
{
    for (orbProcess* p : state_->list) {
        if (p && p->GetType() == type && IsLiveOrPending(p)) return true;
    }
    return false;
}

void orbProcessManager::KillProcess(int type)
{
    CState::Walk walk(state_);
    for (std::size_t i = 0; i < state_->list.size(); ++i) {
        orbProcess* p = state_->list[i];
        if (p && p->GetType() == type && IsLiveOrPending(p)) p->Kill();
    }
}

int orbProcessManager::GetProcessCount(int type)
{
    int count = 0;
    for (orbProcess* p : state_->list) {
        if (p && (type == -1 || p->GetType() == type)) ++count;
    }
    return count;
}

bool orbProcessManager::SendMsg(int msg, void* data, int type)
{
    CState::Walk walk(state_);
    for (std::size_t i = 0; i < state_->list.size(); ++i) {
        orbProcess* p = state_->list[i];
        if (!p) continue;
        if (type != -1 && (p->GetType() != type || !IsLiveOrPending(p))) continue;
        const CRef<orbProcess> hold = Hold(p);
        if (p->OnMessage(msg, data)) return true;
    }
    return false;
}

void orbProcessManager::PostMsg(int msg, void* data, int type)
{
    GuardExport("orbProcessManager::PostMsg", [&] { state_->queue.push_back({msg, data, type}); });
}

void orbProcessManager::ClearProcessList()
{
    std::vector<orbProcess*> taken;
    for (orbProcess*& entry : state_->list) {
        if (entry) taken.push_back(entry);
        entry = nullptr;
    }
    state_->Sweep();
    for (orbProcess* p : taken) {
        Orphan(p);
        p->Release();  // the manager's reference
        p->Release();  // the reference the process was created with
    }
}

void orbProcessManager::Update(float delta)
{
    // Messages posted while the queue is delivered are delivered in the same pass.
    if (!state_->delivering) {
        state_->delivering = true;
        for (std::size_t i = 0; i < state_->queue.size(); ++i) {
            const CState::Message m = state_->queue[i];
            SendMsg(m.msg, m.data, m.type);
        }
        state_->queue.clear();
        state_->delivering = false;
    }

    CState::Walk walk(state_);
    for (std::size_t i = 0; i < state_->list.size(); ++i) {
        orbProcess* p = state_->list[i];
        if (!p) continue;
        if (p->IsDead()) {
            orbProcess* next = p->GetNext();
            if (next && next != p) Attach(next);  // appended: started later in this same walk
            Remove(p);
            Orphan(p);
            p->SetNext(nullptr);
            p->Release();  // the manager's reference
            p->Release();  // the reference the process was created with
            continue;
        }
        if (!p->IsActive() || p->IsPaused()) continue;
        const CRef<orbProcess> hold = Hold(p);
        if (!p->initialised) {
            p->OnInitialize();
            p->initialised = true;
        }
        p->OnUpdate(delta);
    }
}

}  // namespace orb
