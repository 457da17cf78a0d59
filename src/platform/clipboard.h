// System clipboard as GBK text (the console pastes with it). Text the clipboard holds in UTF-8 is
// converted at this edge; a character GBK lacks becomes one '?'.
#pragma once

#include <string>

namespace orb::platform {

/// The clipboard's text in GBK; false (and `out` empty) when there is none or no display.
bool ReadClipboardGbk(std::string& out);
/// Puts GBK text on the clipboard; false without a display.
bool WriteClipboardGbk(const char* gbk);

}  // namespace orb::platform
