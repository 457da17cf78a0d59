// System clipboard as text in the API's encoding (the console pastes with it). The clipboard holds
// UTF-8; under GBK a character GBK lacks becomes one '?'.
#pragma once

#include <string>

namespace orb::platform {

/// The clipboard's text in the API's encoding; false (and `out` empty) when there is none or no display.
bool ReadClipboard(std::string& out);
/// Puts text in the API's encoding on the clipboard; false without a display.
bool WriteClipboard(const char* text);

}  // namespace orb::platform
