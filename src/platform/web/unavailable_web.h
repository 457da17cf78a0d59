// Services whose libraries the web build does not have yet (MIDI music, compressed WAV, pixel
// shaders): their web providers fail every load, and say once on the browser's console why.
#pragma once

namespace orb::platform {

/// Writes "orbanix: <what> is not available in the web build" to standard error, once per `what`
/// (a string that lives as long as the program, such as a literal: its address identifies it).
void ReportUnavailableOnce(const char* what);

}  // namespace orb::platform
