#include "support/activation_filter.h"

namespace orb::test {
namespace {
int gPushed = 0;  // activation messages pushed by tests and not seen yet
}  // namespace

void PushFocusEvent(SDL_Window* window, SDL_WindowEventID id)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    event.window.windowID = SDL_GetWindowID(window);
    if (SDL_PushEvent(&event) == 1) ++gPushed;
}

bool DropForeignActivation(UINT msg)
{
    if (msg != WM_ACTIVATEAPP) return false;
    if (gPushed > 0) {
        --gPushed;
        return false;
    }
    return true;
}

}  // namespace orb::test
