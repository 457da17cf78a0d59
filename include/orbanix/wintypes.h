/// @file
/// Window-system types and codes the engine's interface shares with games: window handle, message
/// parameters, the message codes the engine window receives, the close command, cursor hit-test code
/// and virtual-key codes. Numeric values are the published Windows ones, so message functions written
/// for them work unchanged. On Linux a window handle is an SDL window (forward-declared here).
#ifndef ORBANIX_WINTYPES_H
#define ORBANIX_WINTYPES_H

#include <cstdint>

struct SDL_Window;

namespace orb {

using HWND = SDL_Window*;       ///< engine or game window
using UINT = unsigned int;      ///< message code
using WPARAM = std::uintptr_t;  ///< first message parameter
using LPARAM = std::intptr_t;   ///< second message parameter
using LRESULT = std::intptr_t;  ///< result of a window procedure

/// Low 16-bit word of a message parameter.
inline unsigned LOWORD_OF(std::uintptr_t v)
{
    return static_cast<unsigned>(v & 0xFFFF);
}
/// High 16-bit word of a message parameter (bits 16 to 31).
inline unsigned HIWORD_OF(std::uintptr_t v)
{
    return static_cast<unsigned>((v >> 16) & 0xFFFF);
}
/// Packs two 16-bit values into an LPARAM (low word first), as mouse messages carry x and y.
inline LPARAM MAKE_LPARAM(int low, int high)
{
    return static_cast<LPARAM>((static_cast<std::uint32_t>(low) & 0xFFFF) |
                               ((static_cast<std::uint32_t>(high) & 0xFFFF) << 16));
}

/// @name Message codes
/// What a message function (ORB_MSGFUNC) receives as `msg`, with its parameters.
/// @{
constexpr UINT WM_CREATE = 0x0001;  ///< the window was created (wParam and lParam 0)
/// The window is being destroyed (wParam and lParam 0).
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;  ///< close request sent by the default handling of SC_CLOSE; destroys the window
constexpr UINT WM_QUIT = 0x0012;   ///< Windows' quit message; the engine window never receives it
constexpr UINT WM_ACTIVATEAPP = 0x001C;  ///< wParam 1: the application gained the activation, 0: lost it
constexpr UINT WM_SETCURSOR = 0x0020;    ///< the mouse moved over the window; LOWORD_OF(lParam) is HTCLIENT
/// A key went down or repeats; wParam: virtual-key code, lParam bits 16-23: scan code.
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;  ///< a key went up; wParam: virtual-key code
constexpr UINT WM_CHAR =
    0x0102;  ///< one byte of typed text (GBK, or UTF-8 under ORB_UTF8) (or Backspace, Tab, Enter, Escape) in wParam
constexpr UINT WM_SYSKEYDOWN = 0x0104;   ///< WM_KEYDOWN of Alt, F10 or a key pressed with Alt held
constexpr UINT WM_SYSKEYUP = 0x0105;     ///< WM_KEYUP of Alt, F10 or a key released with Alt held
constexpr UINT WM_SYSCOMMAND = 0x0112;   ///< system command; wParam SC_CLOSE when the user closes the window
constexpr UINT WM_MOUSEMOVE = 0x0200;    ///< the mouse moved; wParam: MK_ flags, lParam: client x and y (MAKE_LPARAM)
constexpr UINT WM_LBUTTONDOWN = 0x0201;  ///< left button pressed; wParam: MK_ flags, lParam: client x and y
constexpr UINT WM_LBUTTONUP = 0x0202;    ///< left button released; wParam: MK_ flags, lParam: client x and y
/// Left double click; never sent (a second click arrives as WM_LBUTTONDOWN), read like it.
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;    ///< right button pressed; as WM_LBUTTONDOWN
constexpr UINT WM_RBUTTONUP = 0x0205;      ///< right button released; as WM_LBUTTONUP
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;  ///< right double click; never sent, read like WM_RBUTTONDOWN
constexpr UINT WM_MBUTTONDOWN = 0x0207;    ///< middle button pressed; as WM_LBUTTONDOWN
constexpr UINT WM_MBUTTONUP = 0x0208;      ///< middle button released; as WM_LBUTTONUP
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;  ///< middle double click; never sent, read like WM_MBUTTONDOWN
constexpr UINT WM_MOUSEWHEEL = 0x020A;     ///< wheel turned; HIWORD_OF(wParam): signed delta, WHEEL_DELTA
                                           ///< per notch; low word MK_ flags; lParam: screen x and y
/// @}

/// @name Message parameters
/// System command, hit-test code, wheel unit and button flags of mouse messages.
/// @{
constexpr WPARAM SC_CLOSE = 0xF060;    ///< WM_SYSCOMMAND wParam: close the window
constexpr unsigned HTCLIENT = 1;       ///< hit-test code of the client area (low word of WM_SETCURSOR's lParam)
constexpr int WHEEL_DELTA = 120;       ///< wheel delta of one notch
constexpr WPARAM MK_LBUTTON = 0x0001;  ///< left button held
constexpr WPARAM MK_RBUTTON = 0x0002;  ///< right button held
constexpr WPARAM MK_SHIFT = 0x0004;    ///< Shift held
constexpr WPARAM MK_CONTROL = 0x0008;  ///< Ctrl held
constexpr WPARAM MK_MBUTTON = 0x0010;  ///< middle button held
/// @}

/// @name Virtual-key codes
/// The wParam of key messages and the result of Input_GetKey. Letters and digits are their
/// upper-case ASCII codes ('A' = 0x41, '0' = 0x30).
/// @{

/// Virtual-key code of the key the name gives.
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_PROCESSKEY = 0xE5;  ///< text committed by an input method
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
/// @}

/// @name Keyboard scan codes
/// The key of Input_IsKeyPress, Input_IsKeyDown, Input_IsKeyUp: the PC set-1 codes with the published
/// DirectInput names. Keys sent with the E0 prefix (arrows, the right-hand Ctrl and Alt, keypad Enter and
/// Divide, Home, End, ...) carry 0x80. Scan codes name keys by place, not by the letter the layout gives
/// them: DIK_Q is the key right of Tab on any layout.
/// @{

/// Scan code of the key the name gives on a US layout.
constexpr int DIK_ESCAPE = 0x01;
constexpr int DIK_1 = 0x02;
constexpr int DIK_2 = 0x03;
constexpr int DIK_3 = 0x04;
constexpr int DIK_4 = 0x05;
constexpr int DIK_5 = 0x06;
constexpr int DIK_6 = 0x07;
constexpr int DIK_7 = 0x08;
constexpr int DIK_8 = 0x09;
constexpr int DIK_9 = 0x0A;
constexpr int DIK_0 = 0x0B;
constexpr int DIK_MINUS = 0x0C;
constexpr int DIK_EQUALS = 0x0D;
constexpr int DIK_BACK = 0x0E;
constexpr int DIK_TAB = 0x0F;
constexpr int DIK_Q = 0x10;
constexpr int DIK_W = 0x11;
constexpr int DIK_E = 0x12;
constexpr int DIK_R = 0x13;
constexpr int DIK_T = 0x14;
constexpr int DIK_Y = 0x15;
constexpr int DIK_U = 0x16;
constexpr int DIK_I = 0x17;
constexpr int DIK_O = 0x18;
constexpr int DIK_P = 0x19;
constexpr int DIK_LBRACKET = 0x1A;
constexpr int DIK_RBRACKET = 0x1B;
constexpr int DIK_RETURN = 0x1C;
constexpr int DIK_LCONTROL = 0x1D;
constexpr int DIK_A = 0x1E;
constexpr int DIK_S = 0x1F;
constexpr int DIK_D = 0x20;
constexpr int DIK_F = 0x21;
constexpr int DIK_G = 0x22;
constexpr int DIK_H = 0x23;
constexpr int DIK_J = 0x24;
constexpr int DIK_K = 0x25;
constexpr int DIK_L = 0x26;
constexpr int DIK_SEMICOLON = 0x27;
constexpr int DIK_APOSTROPHE = 0x28;
constexpr int DIK_GRAVE = 0x29;
constexpr int DIK_LSHIFT = 0x2A;
constexpr int DIK_BACKSLASH = 0x2B;
constexpr int DIK_Z = 0x2C;
constexpr int DIK_X = 0x2D;
constexpr int DIK_C = 0x2E;
constexpr int DIK_V = 0x2F;
constexpr int DIK_B = 0x30;
constexpr int DIK_N = 0x31;
constexpr int DIK_M = 0x32;
constexpr int DIK_COMMA = 0x33;
constexpr int DIK_PERIOD = 0x34;
constexpr int DIK_SLASH = 0x35;
constexpr int DIK_RSHIFT = 0x36;
constexpr int DIK_MULTIPLY = 0x37;
constexpr int DIK_LMENU = 0x38;
constexpr int DIK_SPACE = 0x39;
constexpr int DIK_CAPITAL = 0x3A;
constexpr int DIK_F1 = 0x3B;
constexpr int DIK_F2 = 0x3C;
constexpr int DIK_F3 = 0x3D;
constexpr int DIK_F4 = 0x3E;
constexpr int DIK_F5 = 0x3F;
constexpr int DIK_F6 = 0x40;
constexpr int DIK_F7 = 0x41;
constexpr int DIK_F8 = 0x42;
constexpr int DIK_F9 = 0x43;
constexpr int DIK_F10 = 0x44;
constexpr int DIK_NUMLOCK = 0x45;
constexpr int DIK_SCROLL = 0x46;
constexpr int DIK_NUMPAD7 = 0x47;
constexpr int DIK_NUMPAD8 = 0x48;
constexpr int DIK_NUMPAD9 = 0x49;
constexpr int DIK_SUBTRACT = 0x4A;
constexpr int DIK_NUMPAD4 = 0x4B;
constexpr int DIK_NUMPAD5 = 0x4C;
constexpr int DIK_NUMPAD6 = 0x4D;
constexpr int DIK_ADD = 0x4E;
constexpr int DIK_NUMPAD1 = 0x4F;
constexpr int DIK_NUMPAD2 = 0x50;
constexpr int DIK_NUMPAD3 = 0x51;
constexpr int DIK_NUMPAD0 = 0x52;
constexpr int DIK_DECIMAL = 0x53;
constexpr int DIK_OEM_102 = 0x56;
constexpr int DIK_F11 = 0x57;
constexpr int DIK_F12 = 0x58;
constexpr int DIK_F13 = 0x64;
constexpr int DIK_F14 = 0x65;
constexpr int DIK_F15 = 0x66;
constexpr int DIK_KANA = 0x70;
constexpr int DIK_ABNT_C1 = 0x73;
constexpr int DIK_CONVERT = 0x79;
constexpr int DIK_NOCONVERT = 0x7B;
constexpr int DIK_YEN = 0x7D;
constexpr int DIK_NUMPADEQUALS = 0x8D;
constexpr int DIK_NUMPADENTER = 0x9C;
constexpr int DIK_RCONTROL = 0x9D;
constexpr int DIK_DIVIDE = 0xB5;
constexpr int DIK_SYSRQ = 0xB7;
constexpr int DIK_RMENU = 0xB8;
constexpr int DIK_PAUSE = 0xC5;
constexpr int DIK_HOME = 0xC7;
constexpr int DIK_UP = 0xC8;
constexpr int DIK_PRIOR = 0xC9;
constexpr int DIK_LEFT = 0xCB;
constexpr int DIK_RIGHT = 0xCD;
constexpr int DIK_END = 0xCF;
constexpr int DIK_DOWN = 0xD0;
constexpr int DIK_NEXT = 0xD1;
constexpr int DIK_INSERT = 0xD2;
constexpr int DIK_DELETE = 0xD3;
constexpr int DIK_LWIN = 0xDB;
constexpr int DIK_RWIN = 0xDC;
constexpr int DIK_APPS = 0xDD;
/// @}

/// @name Other published names of the same keys
/// @{

/// Another published name of the same key.
constexpr int DIK_BACKSPACE = DIK_BACK;
constexpr int DIK_NUMPADSTAR = DIK_MULTIPLY;
constexpr int DIK_LALT = DIK_LMENU;
constexpr int DIK_CAPSLOCK = DIK_CAPITAL;
constexpr int DIK_NUMPADMINUS = DIK_SUBTRACT;
constexpr int DIK_NUMPADPLUS = DIK_ADD;
constexpr int DIK_NUMPADPERIOD = DIK_DECIMAL;
constexpr int DIK_NUMPADSLASH = DIK_DIVIDE;
constexpr int DIK_RALT = DIK_RMENU;
constexpr int DIK_UPARROW = DIK_UP;
constexpr int DIK_PGUP = DIK_PRIOR;
constexpr int DIK_LEFTARROW = DIK_LEFT;
constexpr int DIK_RIGHTARROW = DIK_RIGHT;
constexpr int DIK_DOWNARROW = DIK_DOWN;
constexpr int DIK_PGDN = DIK_NEXT;
/// @}

}  // namespace orb

/// @file
/// Ownership: none; these are plain values. Key messages carry virtual-key codes, key queries take
/// scan codes. Sketch of a message function and a frame function:
/// @code
///     bool OnMessage(orb::HWND, orb::UINT msg, orb::WPARAM wp, orb::LPARAM) {
///         return msg == orb::WM_KEYDOWN && wp == orb::VK_ESCAPE;  // swallow Escape
///     }
///     bool Frame() { return orb::Input_IsKeyDown(orb::DIK_ESCAPE); }  // Escape went down: end the loop
/// @endcode

#endif
