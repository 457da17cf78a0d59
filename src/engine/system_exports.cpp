// Engine_ and System_ exports: thin entry points over the engine object.
#include <orbanix/system.h>

#include <sys/types.h>

#include <cstring>
#include <type_traits>

#include "core/export_guard.h"
#include "engine/engine.h"
#include "platform/launcher.h"

namespace orb {

namespace {

// The last value of each state family: a state added to a family moves its entry here.
constexpr ORB_STATE_INT LastState(ORB_STATE_INT)
{
    return ORB_PIXEL_SHADER;
}
constexpr ORB_STATE_BOOL LastState(ORB_STATE_BOOL)
{
    return ORB_UTF8;
}
constexpr ORB_STATE_CHAR LastState(ORB_STATE_CHAR)
{
    return ORB_LOGFILE;
}
constexpr ORB_STATE_HWND LastState(ORB_STATE_HWND)
{
    return ORB_HWND;
}
constexpr ORB_STATE_BOOL_FUN LastState(ORB_STATE_BOOL_FUN)
{
    return ORB_FOCUSGAINFUNC;
}
constexpr ORB_STATE_MSG_FUN LastState(ORB_STATE_MSG_FUN)
{
    return ORB_MSGFUNC;
}

// A game may cast any number to a state enumeration. The argument's raw value is read and checked
// against the enumeration's last value before it is used as a state, so a value outside the
// enumeration is never loaded as one: an unknown state is ignored by Set and reads as the result
// type's default (0, false, null) from Get.
template <typename State>
bool IsKnownState(const State& state)
{
    std::underlying_type_t<State> raw;
    std::memcpy(&raw, &state, sizeof raw);
    return static_cast<long long>(raw) >= 0 && raw <= static_cast<std::underlying_type_t<State>>(LastState(State{}));
}

// Runs `body` when `state` is known; otherwise returns the default result.
template <typename State, typename Body>
auto WithKnownState(const char* exportName, const State& state, Body&& body) -> decltype(body())
{
    return GuardExport(exportName, [&]() -> decltype(body()) {
        if (!IsKnownState(state)) return decltype(body())();
        return body();
    });
}

}  // namespace

ORB_API bool Engine_Create(int version)
{
    return GuardExport("Engine_Create", [&]() -> bool { return CEngine::Instance().Create(version); });
}
ORB_API void Engine_Release()
{
    GuardExport("Engine_Release", [&] { CEngine::Instance().Release(); });
}
ORB_API bool System_Initiate()
{
    return GuardExport("System_Initiate", [&]() -> bool { return CEngine::Instance().Initiate(); });
}
ORB_API bool System_Start()
{
    return GuardExport("System_Start", [&]() -> bool { return CEngine::Instance().Start(); });
}

ORB_API bool System_Launch(const char* file)
{
    return GuardExport("System_Launch", [&]() -> bool {
        if (!file) return false;
        pid_t child = platform::Launch(file);
        if (child <= 0) return false;
        platform::ReapInBackground(child);
        return true;
    });
}

ORB_API void System_SetState(ORB_STATE_INT state, int value)
{
    WithKnownState("System_SetState", state, [&] { CEngine::Instance().SetState(state, value); });
}
ORB_API void System_SetState(ORB_STATE_BOOL state, bool value)
{
    WithKnownState("System_SetState", state, [&] { CEngine::Instance().SetState(state, value); });
}
ORB_API void System_SetState(ORB_STATE_CHAR state, const char* value)
{
    WithKnownState("System_SetState", state, [&] { CEngine::Instance().SetState(state, value); });
}
ORB_API void System_SetState(ORB_STATE_HWND state, HWND value)
{
    WithKnownState("System_SetState", state, [&] { CEngine::Instance().SetState(state, value); });
}
ORB_API void System_SetState(ORB_STATE_BOOL_FUN state, orbBoolFunc value)
{
    WithKnownState("System_SetState", state, [&] { CEngine::Instance().SetState(state, value); });
}
ORB_API void System_SetState(ORB_STATE_MSG_FUN state, orbMsgFunc value)
{
    WithKnownState("System_SetState", state, [&] { CEngine::Instance().SetState(state, value); });
}

ORB_API int System_GetState(ORB_STATE_INT state)
{
    return WithKnownState("System_GetState", state, [&]() -> int { return CEngine::Instance().GetState(state); });
}
ORB_API bool System_GetState(ORB_STATE_BOOL state)
{
    return WithKnownState("System_GetState", state, [&]() -> bool { return CEngine::Instance().GetState(state); });
}
ORB_API const char* System_GetState(ORB_STATE_CHAR state)
{
    return WithKnownState("System_GetState", state,
                          [&]() -> const char* { return CEngine::Instance().GetState(state); });
}
ORB_API HWND System_GetState(ORB_STATE_HWND state)
{
    return WithKnownState("System_GetState", state, [&]() -> HWND { return CEngine::Instance().GetState(state); });
}
ORB_API orbBoolFunc System_GetState(ORB_STATE_BOOL_FUN state)
{
    return WithKnownState("System_GetState", state,
                          [&]() -> orbBoolFunc { return CEngine::Instance().GetState(state); });
}
ORB_API orbMsgFunc System_GetState(ORB_STATE_MSG_FUN state)
{
    return WithKnownState("System_GetState", state,
                          [&]() -> orbMsgFunc { return CEngine::Instance().GetState(state); });
}

}  // namespace orb
