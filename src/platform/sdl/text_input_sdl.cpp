// Text input placement through SDL_SetTextInputRect, which moves the input method's candidate window.
#include "platform/text_input.h"

#include <SDL.h>

namespace orb::platform {
namespace {

SDL_Rect g_lastRect = {-1, -1, -1, -1};

}  // namespace

void SetTextInputRect(int x, int y, int width, int height)
{
    const SDL_Rect rect = {x, y, width, height};
    if (rect.x == g_lastRect.x && rect.y == g_lastRect.y && rect.w == g_lastRect.w && rect.h == g_lastRect.h) return;
    g_lastRect = rect;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetTextInputRect(&rect);
}

void ClearTextInputRect()
{
    g_lastRect = {-1, -1, -1, -1};
}

}  // namespace orb::platform
