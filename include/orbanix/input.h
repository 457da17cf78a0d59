/// @file
/// Keyboard, mouse and typed-character input, one picture per frame. Key state queries take PC
/// keyboard scan codes (DIK_ in wintypes.h, 0..255; keys with the E0 prefix add 0x80: DIK_ESCAPE 0x01,
/// DIK_LCONTROL 0x1D, DIK_UP 0xC8); Input_GetKey returns virtual-key codes (VK_ in wintypes.h). Buttons: 0 left, 1
/// right, 2 middle.
#ifndef ORBANIX_INPUT_H
#define ORBANIX_INPUT_H

#include <orbanix/export.h>
#include <orbanix/wintypes.h>

namespace orb {

/// Mouse x in client pixels, 0..ORB_SCREEN_WIDTH.
ORB_API float Input_GetMousePosX();
/// Mouse y in client pixels, 0..ORB_SCREEN_HEIGHT.
ORB_API float Input_GetMousePosY();
/// Moves the cursor to client point (x, y), clamped to the client area; the getters follow at once.
ORB_API void Input_SetMousePos(float x, float y);
/// Wheel notches of the last completed frame, positive away from the user.
ORB_API int Input_GetMouseWheel();
/// True while the cursor is over the client area (or a button press holds the mouse).
ORB_API bool Input_IsMouseOver();

/// The key (scan code) is held.
ORB_API bool Input_IsKeyPress(int key);
/// The key (scan code) was released between the last two reads, also when it was pressed again or
/// pressed first in the same interval (a tap shorter than a frame gives both Down and Up).
ORB_API bool Input_IsKeyUp(int key);
/// The key (scan code) went down; -1 means any key. Held keys do not repeat.
ORB_API bool Input_IsKeyDown(int key);

/// The button is held.
ORB_API bool Input_IsMousePress(int button);
/// The button was released this frame. A click shorter than a frame gives both Down and Up.
ORB_API bool Input_IsMouseUp(int button);
/// The button went down this frame, even if it was released again before the frame; -1 means any
/// button.
ORB_API bool Input_IsMouseDown(int button);

/// Virtual-key code of the first key pressed this frame; 0 if the first key message was a release;
/// -1 if none. Held keys repeat.
ORB_API int Input_GetKey();
/// Text typed this frame (GBK, or UTF-8 under ORB_UTF8; at most 1021 bytes); characters arriving after this call in the
/// same frame are dropped. The text stays valid until the next frame.
ORB_API const char* Input_GetChar();

}  // namespace orb

/// @file
/// The engine owns all input state; the returned text belongs to the engine. Sketch:
/// @code
///     if (orb::Input_IsKeyDown(orb::DIK_SPACE)) Jump();    // Space went down (a short tap counts too)
///     if (orb::Input_IsKeyPress(orb::DIK_LEFT)) x -= step; // Left is held
///     if (orb::Input_IsMouseDown(0)) Click(orb::Input_GetMousePosX(), orb::Input_GetMousePosY());
/// @endcode

#endif
