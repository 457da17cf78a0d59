// Clipboard through SDL: UTF-8 on the system side, the API's encoding inside the engine.
#include "platform/clipboard.h"

#include <SDL.h>

#include "platform/text_encoding.h"

namespace orb::platform {

bool ReadClipboard(std::string& out)
{
    out.clear();
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return false;
    char* utf8 = SDL_GetClipboardText();
    if (!utf8) return false;
    out = Utf8ToApi(utf8);
    SDL_free(utf8);
    return !out.empty();
}

bool WriteClipboard(const char* text)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_SetClipboardText(ApiToUtf8(text ? text : "").c_str()) == 0;
}

}  // namespace orb::platform
