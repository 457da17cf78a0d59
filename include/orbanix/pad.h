/// @file
/// Game controllers ("pads") in the standard layout: two sticks, two triggers, the d-pad, four face
/// buttons, two shoulder buttons, the stick clicks and Start / Back / Guide. Controllers are read once
/// per frame together with the held keys, so the queries inside a frame function answer from the read
/// at the end of the previous frame. Up to ORB_PAD_SLOTS controllers are used at once; a controller
/// keeps its slot from connection to removal (player two stays player two when player one unplugs),
/// and a controller connected while all slots are taken waits for a free one. A device is used when SDL
/// knows its layout (its built-in list, or a mapping in the environment variable
/// SDL_GAMECONTROLLERCONFIG). Presses and stick movements made while the engine window is in the
/// background are not seen; releases are.
#ifndef ORBANIX_PAD_H
#define ORBANIX_PAD_H

#include <orbanix/export.h>

namespace orb {

/// Controller slots numbered 0..ORB_PAD_SLOTS-1.
enum { ORB_PAD_SLOTS = 4 };

/// Buttons of the standard layout, named by their place (A is the bottom face button).
enum ORB_PAD_BUTTON {
    ORB_PAD_A = 0,               ///< bottom face button
    ORB_PAD_B = 1,               ///< right face button
    ORB_PAD_X = 2,               ///< left face button
    ORB_PAD_Y = 3,               ///< top face button
    ORB_PAD_BACK = 4,            ///< Back (Select, View)
    ORB_PAD_GUIDE = 5,           ///< Guide (the maker's logo button)
    ORB_PAD_START = 6,           ///< Start (Menu)
    ORB_PAD_LEFTSTICK = 7,       ///< left stick clicked
    ORB_PAD_RIGHTSTICK = 8,      ///< right stick clicked
    ORB_PAD_LEFTSHOULDER = 9,    ///< left shoulder button
    ORB_PAD_RIGHTSHOULDER = 10,  ///< right shoulder button
    ORB_PAD_DPAD_UP = 11,        ///< d-pad up
    ORB_PAD_DPAD_DOWN = 12,      ///< d-pad down
    ORB_PAD_DPAD_LEFT = 13,      ///< d-pad left
    ORB_PAD_DPAD_RIGHT = 14,     ///< d-pad right
    ORB_PAD_BUTTON_COUNT = 15,   ///< number of buttons (not a button)
};

/// Axes of the standard layout. Sticks give -1..1 (x positive right, y positive down); triggers 0..1.
enum ORB_PAD_AXIS {
    ORB_PAD_LEFTX = 0,         ///< left stick, horizontal
    ORB_PAD_LEFTY = 1,         ///< left stick, vertical
    ORB_PAD_RIGHTX = 2,        ///< right stick, horizontal
    ORB_PAD_RIGHTY = 3,        ///< right stick, vertical
    ORB_PAD_TRIGGERLEFT = 4,   ///< left trigger
    ORB_PAD_TRIGGERRIGHT = 5,  ///< right trigger
    ORB_PAD_AXIS_COUNT = 6,    ///< number of axes (not an axis)
};

/// Number of connected controllers (0..ORB_PAD_SLOTS). Connected slots need not be the first ones.
ORB_API int Input_GetPadCount();
/// True if a controller is connected in slot `pad`; false for an empty slot or a pad outside the slots.
ORB_API bool Input_IsPadConnected(int pad);
/// True in the frame after a controller was connected in slot `pad` (hot plugging).
ORB_API bool Input_IsPadAdded(int pad);
/// True in the frame after the controller of slot `pad` was removed. Its held buttons report their
/// release (Input_IsPadUp) in the same frame.
ORB_API bool Input_IsPadRemoved(int pad);
/// Name of the controller (GBK, or UTF-8 under ORB_UTF8) in slot `pad` ("" for an empty slot). Valid until the next
/// frame.
ORB_API const char* Input_GetPadName(int pad);

/// The button (ORB_PAD_BUTTON) is held. `pad` -1 means any slot. False outside the slots and buttons.
ORB_API bool Input_IsPadPress(int pad, int button);
/// The button went down between the last two reads, even when it was released again before the read
/// (a tap shorter than a frame). `pad` -1: any slot; `button` -1: any button. Held buttons do not repeat.
ORB_API bool Input_IsPadDown(int pad, int button);
/// The button went up between the last two reads, also when it went down in the same interval, and
/// when its controller was removed while it was held. `pad` -1 means any slot.
ORB_API bool Input_IsPadUp(int pad, int button);
/// Axis (ORB_PAD_AXIS) of the controller in slot `pad` after the dead zone: 0 inside it, rising from 0
/// at its edge to 1 at full deflection. 0 for an empty slot or an axis outside the layout.
ORB_API float Input_GetPadAxis(int pad, int axis);

/// Sets the dead zone as a fraction of full deflection, 0 to below 1 (default 0.2). Sticks use it
/// radially (a stick's distance from the centre), triggers on their own value. Returns false and keeps
/// the zone for a value outside 0 <= zone < 1 (NaN included).
ORB_API bool Input_SetPadDeadZone(float zone);
/// The dead zone in use.
ORB_API float Input_GetPadDeadZone();

/// True if the controller in slot `pad` can rumble.
ORB_API bool Input_HasPadRumble(int pad);
/// Rumbles the controller in slot `pad`: low- and high-frequency motors at 0..1 (clamped) for
/// `durationMs` milliseconds (at most 65535); a new call replaces the running one, strengths 0 or a
/// duration of 0 stop it. False for an empty slot, a controller without rumble, a negative duration or
/// a failed request.
ORB_API bool Input_RumblePad(int pad, float low0to1, float high0to1, int durationMs);

/// Lets controllers drive the GUI's keyboard navigation (off by default): while on, a d-pad direction
/// that went down on any controller acts as the matching arrow key and the A button as Enter, in a
/// frame in which no key message arrived.
ORB_API void GUI_SetPadNavigation(bool enabled);

}  // namespace orb

/// @file
/// The engine owns the controllers: it opens them when they are connected and closes them when they are
/// removed or the engine window closes. Sketch:
/// @code
///     for (int p = 0; p < orb::ORB_PAD_SLOTS; ++p) {
///         if (!orb::Input_IsPadConnected(p)) continue;
///         player[p].Move(orb::Input_GetPadAxis(p, orb::ORB_PAD_LEFTX), orb::Input_GetPadAxis(p, orb::ORB_PAD_LEFTY));
///         if (orb::Input_IsPadDown(p, orb::ORB_PAD_A)) player[p].Jump();
///     }
/// @endcode

#endif
