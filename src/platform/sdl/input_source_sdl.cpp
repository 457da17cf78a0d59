// Input source fed from SDL events: keyboard and mouse here, controllers in input_source_pads_sdl.cpp. Keys
// held when the focus leaves are released by the key-up events SDL sends for them then.
#include "platform/input_source.h"

#include <SDL.h>

#include <cstring>

#include "platform/keymap.h"

namespace orb::platform {

// One instance serves the whole process; it is built on the first call and every caller shares its
// key, button and event state.
CInputSource& InputSource()
{
    static CInputSource source;
    return source;
}

bool CInputSource::Attach(HWND window)
{
    if (!window) return false;
    // State is cleared before the new window is adopted, so keys held for an earlier window are
    // never reported as held here. A null window fails without touching any state.
    Reset();
    window_ = window;
    StartPads();
    return true;
}

void CInputSource::Detach(HWND window)
{
    // A null window detaches whatever window is attached; any other window that is not the
    // attached one is ignored.
    if (window && window != window_) return;
    StopPads();
    Reset();
    window_ = nullptr;
}

void CInputSource::Reset()
{
    std::memset(keys_, 0, sizeof(keys_));
    std::memset(buttons_, 0, sizeof(buttons_));
    events_.clear();
    pointerInside_ = false;
}

void CInputSource::SetKey(std::uint8_t scanCode, bool down, std::uint32_t timeMs)
{
    // A key's state byte uses only the high bit, 0x80 for down. A uint8_t scan code can always
    // index the 256 entries.
    keys_[scanCode] = down ? 0x80 : 0x00;
    // Once kBufferSize events are waiting, newer transitions still update the state but are not
    // queued, and sequence_ does not advance for them.
    if (events_.size() < kBufferSize) {
        events_.push_back({scanCode, down ? 0x80u : 0x00u, timeMs, ++sequence_, 0});
    }
}

static int ButtonIndex(std::uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
    }
}

void CInputSource::Feed(HWND window, const SDL_Event& event)
{
    if (!window_ || window != window_) return;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeats are skipped, so the queue holds only real press and release transitions.
        if (event.key.repeat) break;
        KeyCodes codes = LookupKey(event.key.keysym.scancode);
        // A scan code of 0 means the key has no mapping and is ignored.
        if (codes.scanCode == 0) break;
        bool down = event.type == SDL_KEYDOWN;
        // A press of a held key or a release of a free key changes nothing and is not an event.
        if (((keys_[codes.scanCode] & 0x80) != 0) == down) break;
        SetKey(codes.scanCode, down, event.key.timestamp);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int index = ButtonIndex(event.button.button);
        if (index >= 0) buttons_[index] = event.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0x00;
        break;
    }
    case SDL_MOUSEMOTION: {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        // The bounds are half-open: with a width of 800, x = 799 is inside and x = 800 is outside.
        pointerInside_ = event.motion.x >= 0 && event.motion.y >= 0 && event.motion.x < w && event.motion.y < h;
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointerInside_ = false;
        if (event.window.event == SDL_WINDOWEVENT_ENTER) pointerInside_ = true;
        break;
    // Every other event type, including controller events, goes to FeedPad.
    default: FeedPad(event); break;
    }
}

bool CInputSource::ReadKeyState(std::uint8_t out[256]) const
{
    if (!window_) return false;
    std::memcpy(out, keys_, sizeof(keys_));
    return true;
}

bool CInputSource::ReadMouseButtons(std::uint8_t out[4]) const
{
    if (!window_) return false;
    std::memcpy(out, buttons_, sizeof(buttons_));
    return true;
}

std::uint32_t CInputSource::ReadKeyEvents(KeyEventRecord* out, std::uint32_t max)
{
    std::uint32_t count = 0;
    // Events are handed out oldest first, at most max per call, and the rest stay queued for the
    // next call.
    while (count < max && !events_.empty()) {
        out[count++] = events_.front();
        events_.pop_front();
    }
    return count;
}

}  // namespace orb::platform
