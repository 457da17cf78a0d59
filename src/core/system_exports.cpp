// Engine_ and System_ exports: thin entry points over the engine object.
#include <orbanix/system.h>

#include <sys/types.h>

#include "core/engine.h"
#include "core/export_guard.h"
#include "platform/launcher.h"

namespace orb {

// Forwards the caller's version to CEngine::Create, which refuses a version other than its own and
// refuses a second creation without a release in between.
ORB_API bool Engine_Create(int version)
{
    return GuardExport("Engine_Create", [&]() -> bool { return CEngine::Instance().Create(version); });
}
ORB_API void Engine_Release()
{
    GuardExport("Engine_Release", [&] { CEngine::Instance().Release(); });
}
// Returns false unless the engine was created and has not been initiated yet; see
// CEngine::Initiate for the order of steps.
ORB_API bool System_Initiate()
{
    return GuardExport("System_Initiate", [&]() -> bool { return CEngine::Instance().Initiate(); });
}
// Runs the whole frame loop, so it returns only after the loop has ended, or at once with false
// when the engine is not initiated or has no frame function.
ORB_API bool System_Start()
{
    return GuardExport("System_Start", [&]() -> bool { return CEngine::Instance().Start(); });
}

ORB_API bool System_Launch(const char* file)
{
    return GuardExport("System_Launch", [&]() -> bool {
        // A null file name returns false without launching anything.
        if (!file) return false;
        pid_t child = platform::Launch(file);
        // A process id of 0 or less counts as a failed launch. Otherwise the child is handed to
        // ReapInBackground and the call returns true without waiting for it to finish.
        if (child <= 0) return false;
        platform::ReapInBackground(child);
        return true;
    });
}

// The overload is chosen at compile time by the enum type of the state. Each overload forwards to
// the CEngine overload for the same type, which ignores states it does not know.
ORB_API void System_SetState(ORB_STATE_INT state, int value)
{
    GuardExport("System_SetState", [&] { CEngine::Instance().SetState(state, value); });
}
ORB_API void System_SetState(ORB_STATE_BOOL state, bool value)
{
    GuardExport("System_SetState", [&] { CEngine::Instance().SetState(state, value); });
}
ORB_API void System_SetState(ORB_STATE_CHAR state, const char* value)
{
    GuardExport("System_SetState", [&] { CEngine::Instance().SetState(state, value); });
}
ORB_API void System_SetState(ORB_STATE_HWND state, HWND value)
{
    GuardExport("System_SetState", [&] { CEngine::Instance().SetState(state, value); });
}
ORB_API void System_SetState(ORB_STATE_BOOL_FUN state, orbBoolFunc value)
{
    GuardExport("System_SetState", [&] { CEngine::Instance().SetState(state, value); });
}
ORB_API void System_SetState(ORB_STATE_MSG_FUN state, orbMsgFunc value)
{
    GuardExport("System_SetState", [&] { CEngine::Instance().SetState(state, value); });
}

// Unknown states come back as 0, false or null, depending on the overload.
ORB_API int System_GetState(ORB_STATE_INT state)
{
    return GuardExport("System_GetState", [&]() -> int { return CEngine::Instance().GetState(state); });
}
ORB_API bool System_GetState(ORB_STATE_BOOL state)
{
    return GuardExport("System_GetState", [&]() -> bool { return CEngine::Instance().GetState(state); });
}
ORB_API const char* System_GetState(ORB_STATE_CHAR state)
{
    return GuardExport("System_GetState", [&]() -> const char* { return CEngine::Instance().GetState(state); });
}
ORB_API HWND System_GetState(ORB_STATE_HWND state)
{
    return GuardExport("System_GetState", [&]() -> HWND { return CEngine::Instance().GetState(state); });
}
ORB_API orbBoolFunc System_GetState(ORB_STATE_BOOL_FUN state)
{
    return GuardExport("System_GetState", [&]() -> orbBoolFunc { return CEngine::Instance().GetState(state); });
}
ORB_API orbMsgFunc System_GetState(ORB_STATE_MSG_FUN state)
{
    return GuardExport("System_GetState", [&]() -> orbMsgFunc { return CEngine::Instance().GetState(state); });
}

}  // namespace orb
