// Whether the engine runs, and whether it draws into a window the game gave it. The engine object
// (src/engine/) is the only writer; subsystems below it ask here instead of including the engine.
#pragma once

namespace orb {

/// True from a successful System_Initiate until Engine_Release.
bool IsEngineInitiated();
/// True when System_Initiate found a window set by the game (ORB_HWND) and drew into it
/// instead of making its own; stays set until the next Engine_Create.
bool IsEngineHosted();

void SetEngineInitiated(bool initiated);
void SetEngineHosted(bool hosted);

}  // namespace orb
