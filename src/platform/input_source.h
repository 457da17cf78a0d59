// Input source standing in for the keyboard and mouse devices: held keys by PC scan code, buffered
// key events without repeats, held mouse buttons and whether the pointer is over the client area.
// It keeps its own state, fed from the events the window pump takes (SDL's own keyboard state does
// not follow events that are pushed into the queue).
#pragma once

#include <orbanix/wintypes.h>

#include <cstdint>
#include <deque>

union SDL_Event;

namespace orb::platform {

/// One buffered key record: scan code and data (bit 7 set: the key went down).
struct KeyEventRecord {
    std::uint32_t offset = 0;
    std::uint32_t data = 0;
    std::uint32_t timeMs = 0;
    std::uint32_t sequence = 0;
    std::uint32_t appData = 0;
};

class CInputSource {
public:
    /// Records kept between two reads; further events are lost until the buffer is read.
    static constexpr std::size_t kBufferSize = 16;

    /// Starts feeding from the events of `window`; false for a null window.
    bool Attach(HWND window);
    /// Stops feeding from `window` (any window when null) and forgets all state.
    void Detach(HWND window);
    HWND Window() const { return window_; }

    /// Updates the state from one event of the pumped window (other windows are ignored).
    void Feed(HWND window, const SDL_Event& event);

    /// Copies the 256 key bytes (bit 7: held); false when not attached.
    bool ReadKeyState(std::uint8_t out[256]) const;
    /// Copies the 4 mouse button bytes (bit 7: held; 0 left, 1 right, 2 middle); false when not attached.
    bool ReadMouseButtons(std::uint8_t out[4]) const;
    /// Moves up to `max` buffered records into `out` and returns how many.
    std::uint32_t ReadKeyEvents(KeyEventRecord* out, std::uint32_t max);
    /// The pointer was last seen inside the client area.
    bool IsPointerInside() const { return pointerInside_; }

private:
    void Reset();
    void SetKey(std::uint8_t scanCode, bool down, std::uint32_t timeMs);

    HWND window_ = nullptr;
    std::uint8_t keys_[256] = {};
    std::uint8_t buttons_[4] = {};
    std::deque<KeyEventRecord> events_;
    std::uint32_t sequence_ = 0;
    bool pointerInside_ = false;
};

/// The process-wide input source.
CInputSource& InputSource();

}  // namespace orb::platform
