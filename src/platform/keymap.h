// Keyboard map: SDL scancode to the PC set-1 scan code (the key code of the input queries; keys with
// the E0 prefix carry 0x80) and to the virtual-key code that key messages carry (US layout).
#pragma once

#include <cstdint>

namespace orb::platform {

struct KeyCodes {
    std::uint8_t scanCode = 0;    ///< 0 when the key has no PC scan code
    std::uint8_t virtualKey = 0;  ///< 0 when the key has no virtual-key code
};

/// Codes of SDL scancode `sdlScancode`; both 0 for keys outside the map.
KeyCodes LookupKey(int sdlScancode);

}  // namespace orb::platform
