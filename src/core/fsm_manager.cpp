// orbFsmManager: named states in a byte-ordered table, switches deferred to the next Update.
#include <orbanix/fsm.h>

#include <map>
#include <string>

#include "core/export_guard.h"

namespace orb {

// std::string compares like memcmp, so the table is in byte-wise name order.
class orbFsmManager::CStateTable : public std::map<std::string, orbFsmState*> {};

orbFsmManager::orbFsmManager() : changing_(false), current_(nullptr), previous_(nullptr), states_(new CStateTable) {}

orbFsmManager::~orbFsmManager()
{
    delete states_;
}

bool orbFsmManager::AddState(const char* name, orbFsmState* state)
{
    return GuardExport("orbFsmManager::AddState", [&] {
        if (!name || !state || state->manager) return false;
        if (!states_->emplace(name, state).second) return false;
        state->manager = this;
        return true;
    });
}

orbFsmState* orbFsmManager::GetState(const char* name)
{
    if (!name) return nullptr;
    const auto it = states_->find(name);
    return it == states_->end() ? nullptr : it->second;
}

// While a switch is pending, `previous_` is the state still shown; it stays so when the target changes
// again before the next Update, so only states that were really entered are ever left.
bool orbFsmManager::ChangeCurrentState(const char* name)
{
    orbFsmState* state = GetState(name);
    if (!state || state == current_) return false;
    if (!changing_) previous_ = current_;
    current_ = state;
    changing_ = true;
    return true;
}

bool orbFsmManager::ReturnLastState()
{
    if (!previous_) return false;
    if (changing_) {  // back to the state still shown: the pending switch is dropped
        current_ = previous_;
        return true;
    }
    orbFsmState* last = previous_;
    previous_ = current_;
    current_ = last;
    changing_ = true;
    return true;
}

orbFsmState* orbFsmManager::GetCurrentState()
{
    return changing_ ? previous_ : current_;
}

void orbFsmManager::Update(float delta)
{
    if (changing_) {
        // The switch is complete before the notifications run, so a switch they ask for is kept for the
        // next Update instead of being lost.
        changing_ = false;
        orbFsmState* entering = current_;
        orbFsmState* leaving = previous_;
        if (entering != leaving) {
            if (entering && !entering->initialised) {
                entering->OnInit();
                entering->initialised = true;
            }
            if (leaving) leaving->OnLeave();
            if (entering) entering->OnEnter();
        }
    }
    if (current_) current_->OnUpdate(delta);
}

void orbFsmManager::Render()
{
    if (orbFsmState* shown = GetCurrentState()) shown->OnRender();
}

void orbFsmManager::DelState(const char* name)
{
    if (!name) return;
    const auto it = states_->find(name);
    if (it == states_->end()) return;
    orbFsmState* state = it->second;
    const bool shown = state == GetCurrentState();
    if (state == current_) current_ = nullptr;
    if (state == previous_) previous_ = nullptr;
    if (shown) state->OnLeave();
    states_->erase(it);
    state->manager = nullptr;
    state->OnRemove();
}

void orbFsmManager::DelAllState()
{
    orbFsmState* shown = GetCurrentState();
    current_ = nullptr;
    previous_ = nullptr;
    changing_ = false;
    if (shown) shown->OnLeave();
    // Taken out of the table first, so notifications that call back into the manager see it empty.
    CStateTable removed;
    removed.swap(*states_);
    for (auto& [name, state] : removed) {
        state->manager = nullptr;
        state->OnRemove();
    }
}

}  // namespace orb
