// Test helper for activation messages. Without a window manager every window that is shown takes
// the keyboard focus, so test processes sharing one display steal it from each other and the engine
// window receives activation changes nobody in the test asked for. Tests that care push their own
// focus events through PushFocusEvent and let their message function drop all others.
#pragma once

#include <orbanix/wintypes.h>

#include <SDL.h>

namespace orb::test {

/// Pushes a focus event for `window` and lets the activation message it becomes through.
void PushFocusEvent(SDL_Window* window, SDL_WindowEventID id);

/// For a message function: true (handled, so dropped) for an activation message no test pushed.
bool DropForeignActivation(UINT msg);

}  // namespace orb::test
