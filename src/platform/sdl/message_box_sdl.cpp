// Message boxes through SDL, converted from the API's encoding to UTF-8; falls back to standard error so that a
// headless process never blocks on a box nobody can close.
#include "platform/message_box.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/text_encoding.h"

namespace orb::platform {
namespace {

std::atomic<bool> g_headless{false};  // boxes may be shown from worker threads

void DefaultHandler(const char* text, const char* caption)
{
    std::string utf8Text = ApiToUtf8(text ? text : "");
    std::string utf8Caption = ApiToUtf8(caption ? caption : "");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool hasDisplay = (display && *display) || (wayland && *wayland);
    if (hasDisplay && !g_headless &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, utf8Caption.c_str(), utf8Text.c_str(), nullptr) == 0) {
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", utf8Caption.c_str(), utf8Text.c_str());
}

MessageBoxHandler& CurrentHandler()
{
    static MessageBoxHandler handler = DefaultHandler;
    return handler;
}

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    CurrentHandler() = handler ? handler : DefaultHandler;
}

void SetMessageBoxesHeadless(bool headless)
{
    g_headless = headless;
}

void ShowMessageBox(const char* text, const char* caption)
{
    CurrentHandler()(text, caption);
}

// Linux has no system-wide debugger channel; trace lines are silent unless a game or tool asks for them.
void SetDebugOutputHandler(DebugOutputHandler handler)
{
    detail::DebugOutputSlot() = handler;
}

}  // namespace orb::platform
