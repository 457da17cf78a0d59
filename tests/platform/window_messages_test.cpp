// Event translation: SDL events become the Windows messages the engine's window procedure and a
// game's message function expect, with the published codes and parameter layouts.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/keymap.h"
#include "platform/window.h"

namespace orb::platform {
namespace {

// Collects every message TranslateEvent appends for one event; an event that maps to nothing
// yields an empty vector, as the unknown-scancode key case expects.
std::vector<Message> Translate(const SDL_Event& event)
{
    std::vector<Message> out;
    TranslateEvent(event, out);
    return out;
}

// Builds a bare keyboard event; everything not set here stays zero from the value initialisation,
// so the window ID and keycode play no part in the translation under test.
SDL_Event Key(SDL_Scancode code, bool down, Uint16 mod = 0, bool repeat = false)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST(KeymapTest, KnownKeys)
{
    struct Case {
        SDL_Scancode sdl;
        int scanCode, virtualKey;
    };
    // Each row pairs an SDL scancode with a set-1 scan code and a virtual-key code; keys of the
    // extended block carry 0x80 on the scan code, so RCTRL is LCTRL's 0x1D plus 0x80 = 0x9D while
    // both share virtual key 0x11.
    const Case cases[] = {{SDL_SCANCODE_ESCAPE, 0x01, 0x1B}, {SDL_SCANCODE_LCTRL, 0x1D, 0x11},
                          {SDL_SCANCODE_V, 0x2F, 0x56},      {SDL_SCANCODE_F10, 0x44, 0x79},
                          {SDL_SCANCODE_F11, 0x57, 0x7A},    {SDL_SCANCODE_F12, 0x58, 0x7B},
                          {SDL_SCANCODE_RCTRL, 0x9D, 0x11},  {SDL_SCANCODE_KP_ENTER, 0x9C, 0x0D},
                          {SDL_SCANCODE_DELETE, 0xD3, 0x2E}, {SDL_SCANCODE_UNKNOWN, 0, 0}};
    for (const Case& c : cases) {
        KeyCodes codes = LookupKey(c.sdl);
        EXPECT_EQ(codes.scanCode, c.scanCode) << SDL_GetScancodeName(c.sdl);
        EXPECT_EQ(codes.virtualKey, c.virtualKey) << SDL_GetScancodeName(c.sdl);
    }
    // Scancodes outside the table, negative or far past its end, come back as zero codes, like
    // SDL_SCANCODE_UNKNOWN.
    EXPECT_EQ(LookupKey(-1).scanCode, 0);
    EXPECT_EQ(LookupKey(100000).scanCode, 0);
}

TEST(WindowMessagesTest, Keys)
{
    struct Case {
        SDL_Event event;
        std::vector<Message> expected;
    };
    // lParam follows the Windows key-message layout: repeat count 1 in the low word, scan code in
    // bits 16-23 (0x1E for A), bit 24 for extended keys (RIGHT gives 0x014D0001), bit 29 when Alt
    // is held, bit 30 for a key already down (the repeat) and bits 30 and 31 on release. Alt
    // combinations and F10 go out as WM_SYSKEYDOWN; Backspace and Return add a WM_CHAR with the
    // same lParam.
    const Case cases[] = {
        {Key(SDL_SCANCODE_A, true), {{WM_KEYDOWN, 0x41, 0x001E0001}}},
        {Key(SDL_SCANCODE_A, true, 0, true), {{WM_KEYDOWN, 0x41, 0x401E0001}}},
        {Key(SDL_SCANCODE_A, false), {{WM_KEYUP, 0x41, static_cast<LPARAM>(0xC01E0001u)}}},
        {Key(SDL_SCANCODE_RIGHT, true), {{WM_KEYDOWN, 0x27, 0x014D0001}}},
        {Key(SDL_SCANCODE_X, true, KMOD_LALT), {{WM_SYSKEYDOWN, 0x58, 0x202D0001}}},
        {Key(SDL_SCANCODE_F10, true), {{WM_SYSKEYDOWN, 0x79, 0x00440001}}},
        {Key(SDL_SCANCODE_BACKSPACE, true), {{WM_KEYDOWN, 0x08, 0x000E0001}, {WM_CHAR, 0x08, 0x000E0001}}},
        {Key(SDL_SCANCODE_RETURN, true), {{WM_KEYDOWN, 0x0D, 0x001C0001}, {WM_CHAR, 0x0D, 0x001C0001}}},
        {Key(SDL_SCANCODE_UNKNOWN, true), {}},
    };
    for (const Case& c : cases) {
        std::vector<Message> got = Translate(c.event);
        ASSERT_EQ(got.size(), c.expected.size()) << SDL_GetScancodeName(c.event.key.keysym.scancode);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].code, c.expected[i].code);
            EXPECT_EQ(got[i].wParam, c.expected[i].wParam);
            // Compared as 32-bit values, since LPARAM may be 64 bits wide and the key-up constant
            // has its top bit set.
            EXPECT_EQ(static_cast<std::uint32_t>(got[i].lParam), static_cast<std::uint32_t>(c.expected[i].lParam))
                << SDL_GetScancodeName(c.event.key.keysym.scancode);
        }
    }
}

TEST(WindowMessagesTest, TextBecomesOneCharacterMessagePerGbkByte)
{
    // Without this key-down the text would be preceded by a VK_PROCESSKEY key-down, as the next
    // test shows, and there would be one more message than the four expected.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    Translate(key);  // typed text follows its key-down directly
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, u8"a中😀", sizeof(e.text.text));
    std::vector<Message> got = Translate(e);
    // 'a' is one GBK byte, 中 two and the emoji a single '?', so four WM_CHAR messages arrive, each
    // carrying one byte as an unsigned value.
    const std::string expected = "a中?";  // GBK; one '?' for the character GBK lacks
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].code, WM_CHAR);
        EXPECT_EQ(got[i].wParam, static_cast<unsigned char>(expected[i]));
    }
}

TEST(WindowMessagesTest, TextWithoutKeyDownIsAnnouncedByTheProcessKey)
{
    // An input method consumes the keys and commits its text alone, as Windows announces with VK_PROCESSKEY.
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, u8"中", sizeof(e.text.text));
    std::vector<Message> got = Translate(e);
    // One VK_PROCESSKEY key-down, then one WM_CHAR for each of the two GBK bytes of 中.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].code, WM_KEYDOWN);
    EXPECT_EQ(got[0].wParam, WPARAM(VK_PROCESSKEY));
    EXPECT_EQ(got[1].code, WM_CHAR);
    EXPECT_EQ(got[2].code, WM_CHAR);
}

TEST(WindowMessagesTest, MouseAndWindowEvents)
{
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = -3;
    motion.motion.y = 700;
    motion.motion.state = SDL_BUTTON_LMASK;
    // Every motion is preceded by WM_SETCURSOR with HTCLIENT in the low word of lParam; the
    // coordinates then travel as signed 16-bit halves, so x = -3 survives as 0xFFFD in the low
    // word.
    std::vector<Message> got = Translate(motion);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, WM_SETCURSOR);
    EXPECT_EQ(LOWORD_OF(static_cast<std::uintptr_t>(got[0].lParam)), HTCLIENT);
    EXPECT_EQ(got[1].code, WM_MOUSEMOVE);
    EXPECT_EQ(got[1].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(static_cast<std::int16_t>(got[1].lParam & 0xFFFF), -3);
    EXPECT_EQ(static_cast<std::int16_t>((got[1].lParam >> 16) & 0xFFFF), 700);

    struct ButtonCase {
        Uint8 button;
        bool down;
        UINT code;
    };
    const ButtonCase buttons[] = {{SDL_BUTTON_LEFT, true, WM_LBUTTONDOWN},  {SDL_BUTTON_LEFT, false, WM_LBUTTONUP},
                                  {SDL_BUTTON_RIGHT, true, WM_RBUTTONDOWN}, {SDL_BUTTON_RIGHT, false, WM_RBUTTONUP},
                                  {SDL_BUTTON_MIDDLE, true, WM_MBUTTONDOWN}, {SDL_BUTTON_MIDDLE, false, WM_MBUTTONUP}};
    for (const ButtonCase& b : buttons) {
        SDL_Event e{};
        e.type = b.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = b.button;
        e.button.clicks = 2;  // no double-click messages: the window class does not ask for them
        e.button.x = 5;
        e.button.y = 6;
        got = Translate(e);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].code, b.code);
        EXPECT_EQ(got[0].lParam, MAKE_LPARAM(5, 6));
    }

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = -2.0f;
    wheel.wheel.y = -2;
    got = Translate(wheel);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, WM_MOUSEWHEEL);
    // Two notches down become -2 x 120 = -240 in the high word of wParam, 120 being the Windows
    // wheel delta.
    EXPECT_EQ(static_cast<std::int16_t>((got[0].wParam >> 16) & 0xFFFF), -240);

    struct WindowCase {
        SDL_WindowEventID id;
        UINT code;
        WPARAM wParam;
    };
    // Focus changes become WM_ACTIVATEAPP with wParam 1 or 0, and a close request becomes
    // WM_SYSCOMMAND with SC_CLOSE rather than WM_CLOSE, leaving the window procedure to turn it
    // into a close.
    const WindowCase windows[] = {{SDL_WINDOWEVENT_FOCUS_GAINED, WM_ACTIVATEAPP, 1},
                                  {SDL_WINDOWEVENT_FOCUS_LOST, WM_ACTIVATEAPP, 0},
                                  {SDL_WINDOWEVENT_CLOSE, WM_SYSCOMMAND, SC_CLOSE}};
    for (const WindowCase& w : windows) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(w.id);
        got = Translate(e);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].code, w.code);
        EXPECT_EQ(got[0].wParam, w.wParam);
    }
}

}  // namespace
}  // namespace orb::platform
