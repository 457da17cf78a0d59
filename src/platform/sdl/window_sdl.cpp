// SDL implementation of the window and message layer.
// Index: class registry · window records · event translation · pump · default procedure · cursor ·
// placement.
#include "platform/window.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/input_source.h"
#include "platform/keymap.h"
#include "platform/text_encoding.h"

namespace orb::platform {
namespace {

// Events of other windows (and window-less ones) left in the queue by one pump, at most.
constexpr std::size_t kMaxKeptEvents = 4096;

// The desktop of the null window kind: Xvfb's default screen.
constexpr DisplayMode kNullDesktop{1280, 1024, 60, DisplayFormat::X8R8G8B8};
std::atomic<WindowKind> g_windowKind{WindowKind::Sdl};

bool IsWindowless()
{
    return g_windowKind == WindowKind::Null;
}

// --- class registry and window records ---------------------------------------------------------

struct WindowClass {
    std::string name;
    WindowProc proc = nullptr;
};

struct WindowRecord {
    SDL_Window* window = nullptr;
    WindowProc proc = nullptr;
    bool destroyNotified = false;  // WM_DESTROY sent (closed by the default procedure)
    // Simulated full screen: the back buffer's size, which mouse positions are mapped to (0: unmapped).
    int bufferWidth = 0;
    int bufferHeight = 0;
};

std::vector<WindowClass>& Classes()
{
    static std::vector<WindowClass> classes;
    return classes;
}

std::vector<WindowRecord>& Records()
{
    static std::vector<WindowRecord> records;
    return records;
}

WindowRecord* FindRecord(HWND window)
{
    for (WindowRecord& record : Records()) {
        if (record.window == window) return &record;
    }
    return nullptr;
}

// Window point -> back-buffer pixel for a window in simulated full screen (floor division, so points
// in the bars left or above map below 0 and are clamped by the input object like any outside point).
void MapToBackBuffer(const WindowRecord& record, int& x, int& y)
{
    if (record.bufferWidth <= 0 || record.bufferHeight <= 0) return;
    int vx = 0, vy = 0, vw = 0, vh = 0;
    GetBackBufferViewport(record.window, record.bufferWidth, record.bufferHeight, &vx, &vy, &vw, &vh);
    if (vw <= 0 || vh <= 0) return;
    auto floorDiv = [](std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    x = static_cast<int>(floorDiv(std::int64_t(x - vx) * record.bufferWidth, vw));
    y = static_cast<int>(floorDiv(std::int64_t(y - vy) * record.bufferHeight, vh));
}

// Back-buffer pixel -> window point (the centre of the pixel's area).
void MapToWindow(const WindowRecord& record, int& x, int& y)
{
    if (record.bufferWidth <= 0 || record.bufferHeight <= 0) return;
    int vx = 0, vy = 0, vw = 0, vh = 0;
    GetBackBufferViewport(record.window, record.bufferWidth, record.bufferHeight, &vx, &vy, &vw, &vh);
    x = vx + static_cast<int>((std::int64_t(x) * 2 + 1) * vw / (2 * std::int64_t(record.bufferWidth)));
    y = vy + static_cast<int>((std::int64_t(y) * 2 + 1) * vh / (2 * std::int64_t(record.bufferHeight)));
}

// --- event translation -------------------------------------------------------------------------

WPARAM MouseKeyFlags(std::uint32_t buttons)
{
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    SDL_Keymod mods = SDL_GetModState();
    if (mods & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mods & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

void TranslateKey(const SDL_KeyboardEvent& key, std::vector<Message>& out)
{
    KeyCodes codes = LookupKey(key.keysym.scancode);
    if (codes.virtualKey == 0) return;
    bool down = key.type == SDL_KEYDOWN;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    bool isAltKey = codes.virtualKey == VK_MENU;
    // Keys pressed with Alt held, Alt itself and F10 arrive as system keys.
    bool system = alt || isAltKey || codes.virtualKey == VK_F10;

    std::uint32_t lParam = 1u | (static_cast<std::uint32_t>(codes.scanCode & 0x7F) << 16);
    if (codes.scanCode & 0x80) lParam |= 1u << 24;
    if (alt) lParam |= 1u << 29;
    if (!down || key.repeat) lParam |= 1u << 30;
    if (!down) lParam |= 1u << 31;

    UINT code = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    out.push_back({code, static_cast<WPARAM>(codes.virtualKey), static_cast<LPARAM>(lParam)});

    // Keys whose character is a control code produce it after the key-down, as typed text does not
    // carry them.
    if (down && !system) {
        switch (codes.virtualKey) {
        case VK_BACK:
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE:
            out.push_back({WM_CHAR, static_cast<WPARAM>(codes.virtualKey), static_cast<LPARAM>(lParam)});
            break;
        default: break;
        }
    }
}

// Whether the event translated last was a key-down. Typed text follows its key-down directly; text
// an input method commits arrives alone (the method consumed the keys), and is then announced with a
// key-down of VK_PROCESSKEY, as Windows does, so the frame's first key routes it to the focused control.
bool g_lastWasKeyDown = false;

void TranslateText(const SDL_TextInputEvent& text, std::vector<Message>& out)
{
    if (!g_lastWasKeyDown) out.push_back({WM_KEYDOWN, static_cast<WPARAM>(VK_PROCESSKEY), 1});
    const std::string typed = Utf8ToApi(std::string_view(text.text, strnlen(text.text, sizeof(text.text))));
    for (char c : typed) out.push_back({WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1});
}

void TranslateButton(const SDL_MouseButtonEvent& button, std::vector<Message>& out)
{
    UINT base = 0;
    switch (button.button) {
    case SDL_BUTTON_LEFT: base = WM_LBUTTONDOWN; break;
    case SDL_BUTTON_RIGHT: base = WM_RBUTTONDOWN; break;
    case SDL_BUTTON_MIDDLE: base = WM_MBUTTONDOWN; break;
    default: return;
    }
    // The engine's window class asks for no double clicks, so a second click is a plain press.
    UINT code = button.type == SDL_MOUSEBUTTONDOWN ? base : base + 1;
    std::uint32_t held = SDL_GetMouseState(nullptr, nullptr);
    out.push_back({code, MouseKeyFlags(held), MAKE_LPARAM(button.x, button.y)});
}

void TranslateWheel(const SDL_MouseWheelEvent& wheel, std::vector<Message>& out)
{
    float notches = wheel.preciseY != 0.0f ? wheel.preciseY : static_cast<float>(wheel.y);
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    int delta = static_cast<int>(std::lround(notches * WHEEL_DELTA));
    WPARAM wParam = (static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16) |
                    MouseKeyFlags(SDL_GetMouseState(nullptr, nullptr));
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    out.push_back({WM_MOUSEWHEEL, wParam, MAKE_LPARAM(x, y)});
}

void TranslateWindowEvent(const SDL_WindowEvent& window, std::vector<Message>& out)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back({WM_ACTIVATEAPP, 1, 0}); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back({WM_ACTIVATEAPP, 0, 0}); break;
    case SDL_WINDOWEVENT_CLOSE: out.push_back({WM_SYSCOMMAND, SC_CLOSE, 0}); break;
    case SDL_WINDOWEVENT_ENTER: out.push_back({WM_SETCURSOR, 0, MAKE_LPARAM(HTCLIENT, WM_MOUSEMOVE)}); break;
    default: break;
    }
}

// The window an event belongs to; 0 for window-less events.
std::uint32_t EventWindowId(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_TEXTEDITING: return event.edit.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    default: return 0;
    }
}

bool IsInputEvent(const SDL_Event& event)
{
    // Joystick and controller events belong to the input source; the joystick ones it leaves unused
    // (the controller layer has translated them already), so they are taken and dropped.
    if (event.type >= SDL_JOYAXISMOTION && event.type < SDL_FINGERDOWN) return true;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return true;
    default: return false;
    }
}

}  // namespace

void SetWindowKind(WindowKind kind)
{
    g_windowKind = kind;
}
WindowKind GetWindowKind()
{
    return g_windowKind;
}

bool StartVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Closing the engine window is the engine's business, not a reason for SDL to post a quit event.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Interrupt and terminate signals keep their usual meaning instead of becoming quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void TranslateEvent(const SDL_Event& event, std::vector<Message>& out)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(event.key, out); break;
    case SDL_TEXTINPUT: TranslateText(event.text, out); break;
    case SDL_MOUSEMOTION:
        out.push_back({WM_SETCURSOR, 0, MAKE_LPARAM(HTCLIENT, WM_MOUSEMOVE)});
        out.push_back({WM_MOUSEMOVE, MouseKeyFlags(event.motion.state), MAKE_LPARAM(event.motion.x, event.motion.y)});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: TranslateButton(event.button, out); break;
    case SDL_MOUSEWHEEL: TranslateWheel(event.wheel, out); break;
    case SDL_WINDOWEVENT: TranslateWindowEvent(event.window, out); break;
    default: break;
    }
    g_lastWasKeyDown = event.type == SDL_KEYDOWN;
}

// --- classes and windows -----------------------------------------------------------------------

bool RegisterWindowClass(const char* className, WindowProc proc)
{
    if (!className || !proc || !StartVideo()) return false;
    for (const WindowClass& c : Classes()) {
        if (c.name == className) return false;
    }
    Classes().push_back({className, proc});
    return true;
}

void UnregisterWindowClass(const char* className)
{
    if (!className) return;
    auto& classes = Classes();
    classes.erase(
        std::remove_if(classes.begin(), classes.end(), [&](const WindowClass& c) { return c.name == className; }),
        classes.end());
}

HWND CreateClassWindow(const char* className, const char* titleText, int x, int y, int width, int height)
{
    WindowProc proc = nullptr;
    for (const WindowClass& c : Classes()) {
        if (className && c.name == className) proc = c.proc;
    }
    if (!proc) return nullptr;
    std::string title = ApiToUtf8(titleText ? titleText : "");
    SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, width, height,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    if (!window) return nullptr;
    Records().push_back({window, proc, false, 0, 0});
    proc(window, WM_CREATE, 0, 0);
    return window;
}

bool IsClassWindow(HWND window)
{
    WindowRecord* record = FindRecord(window);
    return record && !record->destroyNotified;
}

void DestroyClassWindow(HWND window)
{
    if (!window) return;
    if (WindowRecord* record = FindRecord(window)) {
        WindowProc proc = record->proc;
        bool notify = !record->destroyNotified;
        auto& records = Records();
        records.erase(records.begin() + (record - records.data()));
        if (notify) proc(window, WM_DESTROY, 0, 0);
    }
    InputSource().Detach(window);
    SDL_DestroyWindow(window);
}

// --- messages ----------------------------------------------------------------------------------

void PumpWindowMessages(HWND window)
{
    if (!IsClassWindow(window)) return;
#ifdef __EMSCRIPTEN__
    // Once per frame the browser has its turn: it shows the last frame and queues input events.
    emscripten_sleep(0);
#endif
    const std::uint32_t id = SDL_GetWindowID(window);
    SDL_PumpEvents();

    std::vector<SDL_Event> keep;
    std::vector<Message> messages;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        std::uint32_t owner = EventWindowId(event);
        bool ours = owner == id || (owner == 0 && IsInputEvent(event));
        if (!ours) {
            keep.push_back(event);
            continue;
        }
        InputSource().Feed(window, event);
        if (WindowRecord* record = FindRecord(window); record && record->bufferWidth > 0) {
            if (event.type == SDL_MOUSEMOTION) MapToBackBuffer(*record, event.motion.x, event.motion.y);
            if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
                MapToBackBuffer(*record, event.button.x, event.button.y);
        }
        messages.clear();
        TranslateEvent(event, messages);
        for (const Message& m : messages) {
            if (!IsClassWindow(window)) break;
            SendWindowMessage(window, m.code, m.wParam, m.lParam);
        }
    }
    // Events nobody takes must not fill SDL's bounded queue and crowd out this window's events:
    // only the newest of them stay.
    if (keep.size() > kMaxKeptEvents) keep.erase(keep.begin(), keep.end() - kMaxKeptEvents);
    if (!keep.empty()) SDL_PeepEvents(keep.data(), static_cast<int>(keep.size()), SDL_ADDEVENT, 0, 0);
}

LRESULT SendWindowMessage(HWND window, UINT code, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = FindRecord(window);
    if (!record || record->destroyNotified) return 0;
    return record->proc(window, code, wParam, lParam);
}

LRESULT DefaultWindowProc(HWND window, UINT code, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (code == WM_SYSCOMMAND && wParam == SC_CLOSE) {
        return SendWindowMessage(window, WM_CLOSE, 0, 0);
    }
    if (code == WM_CLOSE) {
        // Closing destroys the window as far as the application can tell: it disappears and its
        // procedure receives WM_DESTROY. The SDL window itself goes when its owner destroys it.
        if (WindowRecord* record = FindRecord(window); record && !record->destroyNotified) {
            SDL_HideWindow(window);
            WindowProc proc = record->proc;
            record->destroyNotified = true;
            proc(window, WM_DESTROY, 0, 0);
        }
    }
    return 0;
}

void PostQuitMessage(int exitCode)
{
    (void)exitCode;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// --- cursor and mouse --------------------------------------------------------------------------

void SetCursorHidden(bool hidden)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (!hidden) SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

void SetMouseCapture(HWND window, bool capture)
{
    if (!window) return;
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void WarpMouse(HWND window, int x, int y)
{
    if (!window) return;
    if (const WindowRecord* record = FindRecord(window)) MapToWindow(*record, x, y);
    SDL_WarpMouseInWindow(window, x, y);
}

bool GetCursorClientPos(HWND window, int* x, int* y)
{
    if (!window || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window, &wx, &wy);
    *x = gx - wx;
    *y = gy - wy;
    if (const WindowRecord* record = FindRecord(window)) MapToBackBuffer(*record, *x, *y);
    return true;
}

// --- placement ---------------------------------------------------------------------------------

void GetScreenSize(int* width, int* height)
{
    if (IsWindowless()) {
        *width = kNullDesktop.width;
        *height = kNullDesktop.height;
        return;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = mode.h = 0;
    *width = mode.w;
    *height = mode.h;
}

namespace {
DisplayFormat FromSdlFormat(Uint32 format)
{
    switch (format) {
    case SDL_PIXELFORMAT_ARGB8888: return DisplayFormat::A8R8G8B8;
    case SDL_PIXELFORMAT_RGB888: return DisplayFormat::X8R8G8B8;
    case SDL_PIXELFORMAT_ARGB1555: return DisplayFormat::A1R5G5B5;
    case SDL_PIXELFORMAT_RGB555: return DisplayFormat::X1R5G5B5;
    case SDL_PIXELFORMAT_RGB565: return DisplayFormat::R5G6B5;
    default: return SDL_BITSPERPIXEL(format) >= 24 ? DisplayFormat::X8R8G8B8 : DisplayFormat::Unknown;
    }
}
}  // namespace

bool GetDesktopMode(DisplayMode* mode)
{
    if (IsWindowless()) {
        *mode = kNullDesktop;
        return true;
    }
    SDL_DisplayMode sdlMode;
    if (SDL_GetDesktopDisplayMode(0, &sdlMode) != 0) {
        return false;
    }
    *mode = {sdlMode.w, sdlMode.h, sdlMode.refresh_rate, FromSdlFormat(sdlMode.format)};
    return mode->format != DisplayFormat::Unknown;
}

std::vector<DisplayMode> ListModes(DisplayFormat format)
{
    std::vector<DisplayMode> modes;
    if (IsWindowless()) {
        if (format == kNullDesktop.format) modes.push_back(kNullDesktop);
        return modes;
    }
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode sdlMode;
        if (SDL_GetDisplayMode(0, i, &sdlMode) == 0 && FromSdlFormat(sdlMode.format) == format) {
            modes.push_back({sdlMode.w, sdlMode.h, sdlMode.refresh_rate, format});
        }
    }
    return modes;
}

namespace {
bool g_windowsHidden = false;

void ShowUnlessHidden(SDL_Window* window)
{
    if (!g_windowsHidden) SDL_ShowWindow(window);
}
}  // namespace

void SetWindowsHidden(bool hidden)
{
    g_windowsHidden = hidden;
}

void ApplyWindowedStyle(HWND window, int width, int height)
{
    if (!window) return;
    if (WindowRecord* record = FindRecord(window)) record->bufferWidth = record->bufferHeight = 0;
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, width, height);
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    int screenW = 0, screenH = 0;
    GetScreenSize(&screenW, &screenH);
    int outerW = width + left + right, outerH = height + top + bottom;
    SDL_SetWindowPosition(window, (screenW - outerW) / 2 + left, (screenH - outerH) / 2 + top);
    ShowUnlessHidden(window);
}

void ApplyFullscreenStyle(HWND window, int width, int height)
{
    if (!window) return;
    if (WindowRecord* record = FindRecord(window)) record->bufferWidth = record->bufferHeight = 0;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, 0, 0);
    SDL_SetWindowSize(window, width, height);
    ShowUnlessHidden(window);
}

void ApplySimulatedFullscreen(HWND window, bool on, int width, int height)
{
    WindowRecord* record = FindRecord(window);
    if (!record) return;  // a game's own window is the game's business
    if (!on) {
        ApplyWindowedStyle(window, width, height);
        return;
    }
    // The desktop's own mode: the display is never switched, so nothing needs restoring after a crash.
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    record->bufferWidth = width;
    record->bufferHeight = height;
    ShowUnlessHidden(window);
}

void GetBackBufferViewport(HWND window, int bufferWidth, int bufferHeight, int* x, int* y, int* width, int* height)
{
    int ww = 0, wh = 0;
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    *x = *y = 0;
    *width = ww;
    *height = wh;
    if (bufferWidth <= 0 || bufferHeight <= 0 || ww <= 0 || wh <= 0) return;
    // The wider of the two shapes decides: bars above and below, or left and right.
    if (std::int64_t(ww) * bufferHeight <= std::int64_t(wh) * bufferWidth) {
        *height = static_cast<int>(std::int64_t(ww) * bufferHeight / bufferWidth);
    } else {
        *width = static_cast<int>(std::int64_t(wh) * bufferWidth / bufferHeight);
    }
    *x = (ww - *width) / 2;
    *y = (wh - *height) / 2;
}

}  // namespace orb::platform
