// Engine_ and System_ exports: thin entry points over the engine object.
#include <orbanix/system.h>

#include <sys/types.h>

#include "core/engine.h"
#include "platform/launcher.h"

namespace orb {

ORB_API bool Engine_Create(int version) { return CEngine::Instance().Create(version); }
ORB_API void Engine_Release() { CEngine::Instance().Release(); }
ORB_API bool System_Initiate() { return CEngine::Instance().Initiate(); }
ORB_API bool System_Start() { return CEngine::Instance().Start(); }

ORB_API bool System_Launch(const char* file)
{
    if (!file) return false;
    pid_t child = platform::Launch(file);
    if (child <= 0) return false;
    platform::ReapInBackground(child);
    return true;
}

ORB_API void System_SetState(ORB_STATE_INT state, int value) { CEngine::Instance().SetState(state, value); }
ORB_API void System_SetState(ORB_STATE_BOOL state, bool value) { CEngine::Instance().SetState(state, value); }
ORB_API void System_SetState(ORB_STATE_CHAR state, const char* value) { CEngine::Instance().SetState(state, value); }
ORB_API void System_SetState(ORB_STATE_HWND state, HWND value) { CEngine::Instance().SetState(state, value); }
ORB_API void System_SetState(ORB_STATE_BOOL_FUN state, orbBoolFunc value)
{
    CEngine::Instance().SetState(state, value);
}
ORB_API void System_SetState(ORB_STATE_MSG_FUN state, orbMsgFunc value)
{
    CEngine::Instance().SetState(state, value);
}

ORB_API int System_GetState(ORB_STATE_INT state) { return CEngine::Instance().GetState(state); }
ORB_API bool System_GetState(ORB_STATE_BOOL state) { return CEngine::Instance().GetState(state); }
ORB_API const char* System_GetState(ORB_STATE_CHAR state) { return CEngine::Instance().GetState(state); }
ORB_API HWND System_GetState(ORB_STATE_HWND state) { return CEngine::Instance().GetState(state); }
ORB_API orbBoolFunc System_GetState(ORB_STATE_BOOL_FUN state) { return CEngine::Instance().GetState(state); }
ORB_API orbMsgFunc System_GetState(ORB_STATE_MSG_FUN state) { return CEngine::Instance().GetState(state); }

}  // namespace orb
