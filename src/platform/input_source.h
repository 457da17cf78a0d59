// Input source standing in for the keyboard, mouse and game controller devices: held keys by PC scan
// code, buffered key events without repeats, held mouse buttons, whether the pointer is over the client
// area, and per controller slot its held buttons with the edges since the last read, axes and name.
// It keeps its own state, fed from the events the window pump takes (SDL's own keyboard state does
// not follow events that are pushed into the queue).
#pragma once

#include <orbanix/pad.h>
#include <orbanix/wintypes.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

union SDL_Event;
struct _SDL_GameController;

namespace orb::platform {

/// One buffered key record: scan code and data (bit 7 set: the key went down).
struct KeyEventRecord {
    std::uint32_t offset = 0;
    std::uint32_t data = 0;
    std::uint32_t timeMs = 0;
    std::uint32_t sequence = 0;
    std::uint32_t appData = 0;
};

/// One controller slot as the last read found it (button bits: 1 << ORB_PAD_BUTTON).
struct PadState {
    bool connected = false;
    bool added = false;    ///< connected since the read before
    bool removed = false;  ///< removed since the read before
    bool hasRumble = false;
    std::uint32_t held = 0;
    std::uint32_t wentDown = 0;  ///< buttons that went down since the read before
    std::uint32_t wentUp = 0;    ///< buttons that went up since the read before
    /// Raw axes: sticks -32768..32767, triggers 0..32767.
    std::int16_t axes[ORB_PAD_AXIS_COUNT] = {};
    std::string name;  ///< GBK
};

class CInputSource {
public:
    /// Records kept between two reads; further events are lost until the buffer is read.
    static constexpr std::size_t kBufferSize = 16;

    /// Starts feeding from the events of `window` and opens the connected controllers; false for a null
    /// window. Controllers that cannot be started leave keyboard and mouse working (see PadError).
    bool Attach(HWND window);
    /// Stops feeding from `window` (any window when null), closes the controllers and forgets all state.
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

    // --- controllers ---
    /// Copies slot `slot` (0..ORB_PAD_SLOTS-1) into `out` and starts its edges afresh; an idle slot
    /// when not attached.
    void ReadPad(int slot, PadState& out);
    /// Starts the slot's rumble motors (0..65535) for `durationMs`; false without a rumbling device.
    bool RumblePad(int slot, std::uint16_t low, std::uint16_t high, std::uint32_t durationMs);
    /// Why controllers are unavailable ("" when they are available or not yet started).
    const std::string& PadError() const { return padError_; }

private:
    struct PadCloser {
        void operator()(_SDL_GameController* device) const;
    };
    struct PadSlot {
        PadState state;
        std::unique_ptr<_SDL_GameController, PadCloser> device;
        std::int32_t instanceId = -1;
    };

    void Reset();
    void SetKey(std::uint8_t scanCode, bool down, std::uint32_t timeMs);
    void StartPads();
    void StopPads();
    /// Opens every connected controller not yet open while slots are free.
    void OpenWaitingPads();
    void OpenPad(int deviceIndex);
    void ClosePad(std::int32_t instanceId);
    PadSlot* FindPad(std::int32_t instanceId);
    void FeedPad(const SDL_Event& event);

    HWND window_ = nullptr;
    std::uint8_t keys_[256] = {};
    std::uint8_t buttons_[4] = {};
    std::deque<KeyEventRecord> events_;
    std::uint32_t sequence_ = 0;
    bool pointerInside_ = false;
    PadSlot pads_[ORB_PAD_SLOTS];
    bool padsStarted_ = false;
    std::string padError_;
};

/// The process-wide input source.
CInputSource& InputSource();

}  // namespace orb::platform
