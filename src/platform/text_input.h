// Text input placement: where the input method shows its candidate window (near the caret of the
// focused edit box), in client pixels of the engine window.
#pragma once

namespace orb::platform {

/// Places the candidate window at the rectangle; repeated calls with the same rectangle cost nothing.
void SetTextInputRect(int x, int y, int width, int height);
/// Forgets the placement (no edit box is focused).
void ClearTextInputRect();

}  // namespace orb::platform
