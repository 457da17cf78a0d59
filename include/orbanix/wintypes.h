// Window-system types and codes the engine's interface shares with games: window handle, message
// parameters, the message codes the engine window receives, the close command, cursor hit-test code
// and virtual-key codes. Numeric values are the published Windows ones, so message functions written
// for them work unchanged. On Linux a window handle is an SDL window (forward-declared here).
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

/// Low and high 16-bit words of a message parameter.
inline unsigned LOWORD_OF(std::uintptr_t v) { return static_cast<unsigned>(v & 0xFFFF); }
inline unsigned HIWORD_OF(std::uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFF); }
/// Packs two 16-bit values into an LPARAM (low word first), as mouse messages carry x and y.
inline LPARAM MAKE_LPARAM(int low, int high)
{
    return static_cast<LPARAM>((static_cast<std::uint32_t>(low) & 0xFFFF) |
                               ((static_cast<std::uint32_t>(high) & 0xFFFF) << 16));
}

// Message codes.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;

// System command, hit-test code, wheel unit and button flags of mouse messages.
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr unsigned HTCLIENT = 1;
constexpr int WHEEL_DELTA = 120;
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Virtual-key codes (wParam of key messages, Input_GetKey). Letters and digits are their
// upper-case ASCII codes ('A' = 0x41, '0' = 0x30).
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

}  // namespace orb

// Ownership: none; these are plain values. Sketch of a message function:
//     bool OnMessage(orb::HWND, orb::UINT msg, orb::WPARAM wp, orb::LPARAM) {
//         return msg == orb::WM_KEYDOWN && wp == orb::VK_ESCAPE;  // swallow Escape
//     }

#endif
