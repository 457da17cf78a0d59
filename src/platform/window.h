// Window and message layer: window classes, windows, the message pump and the default window
// procedure, cursor, mouse capture and window placement. SDL events of a window are translated into
// the Windows message codes of <orbanix/wintypes.h> and handed to the window procedure, so the
// engine's procedure and a game's message function see the messages they were written for.
#pragma once

#include <orbanix/wintypes.h>

#include <vector>

union SDL_Event;

namespace orb::platform {

using WindowProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

/// One translated message.
struct Message {
    UINT code = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// --- classes and windows ---------------------------------------------------------------------

/// Which windows there are: SDL windows, or none (tests without a display, with the null GPU
/// device). With Null the engine makes no window of its own and runs its frame loop windowless, input
/// from a window is absent, and the display answers as one fixed desktop (1280x1024, 32-bit) without
/// asking SDL. Sdl unless a test says otherwise.
enum class WindowKind { Sdl, Null };
void SetWindowKind(WindowKind kind);
WindowKind GetWindowKind();

/// Starts SDL's video subsystem once, with the engine's hints (no quit event when the last window closes,
/// interrupt and terminate signals keep their usual meaning). Every service that needs video calls this.
bool StartVideo();

/// Registers `className` with its window procedure; starts the display connection on first use.
/// False when the display cannot be opened or the class exists already.
bool RegisterWindowClass(const char* className, WindowProc proc);
void UnregisterWindowClass(const char* className);

/// Creates a hidden window of a registered class (OpenGL-capable, no border), sends it WM_CREATE.
/// `title` is in the API's encoding. Null on failure.
HWND CreateClassWindow(const char* className, const char* title, int x, int y, int width, int height);

/// Destroys a window: WM_DESTROY to its procedure (unless already sent by a close), then the window.
/// Works on windows of other origins too (a game's own SDL window).
void DestroyClassWindow(HWND window);

/// Whether `window` is one of ours and still alive (no WM_DESTROY yet).
bool IsClassWindow(HWND window);

// --- messages --------------------------------------------------------------------------------

/// Dispatches every waiting event of `window` (and window-less input events) to its procedure as
/// messages. Events of other windows and the quit event stay queued.
void PumpWindowMessages(HWND window);

/// Sends a message straight to the window's procedure; 0 for windows without one.
LRESULT SendWindowMessage(HWND window, UINT code, WPARAM wParam, LPARAM lParam);

/// Default handling: the close command closes (destroys) the window; everything else gives 0.
LRESULT DefaultWindowProc(HWND window, UINT code, WPARAM wParam, LPARAM lParam);

/// Queues the application's quit event (SDL_QUIT).
void PostQuitMessage(int exitCode);

/// Translates one SDL event of a window into messages (appended to `out`).
void TranslateEvent(const SDL_Event& event, std::vector<Message>& out);

// --- cursor and mouse ------------------------------------------------------------------------

/// SetCursor(null) when `hidden`, else the standard arrow. Ignored before a display is open.
void SetCursorHidden(bool hidden);

/// Takes (`capture` true) or releases the mouse capture for `window`.
void SetMouseCapture(HWND window, bool capture);

/// Moves the system cursor to client point (x, y) of `window`.
void WarpMouse(HWND window, int x, int y);

/// Cursor position in client coordinates of `window` (not clamped); false when unknown.
bool GetCursorClientPos(HWND window, int* x, int* y);

// --- placement -------------------------------------------------------------------------------

/// Size of the desktop in pixels (0 when unknown).
void GetScreenSize(int* width, int* height);

/// Display-mode pixel formats a full-screen mode can be listed under.
enum class DisplayFormat { Unknown, A8R8G8B8, X8R8G8B8, A1R5G5B5, X1R5G5B5, R5G6B5 };

struct DisplayMode {
    int width = 0, height = 0, refreshRate = 0;
    DisplayFormat format = DisplayFormat::Unknown;
};

/// The desktop's current mode; false when it cannot be read or its format is unknown.
bool GetDesktopMode(DisplayMode* mode);

/// Full-screen modes the display lists for one pixel format.
std::vector<DisplayMode> ListModes(DisplayFormat format);

/// Headless runs (capture mode): windows of ours stay hidden whatever style is applied to them; they
/// still render and can be read back. Off by default.
void SetWindowsHidden(bool hidden);

/// Windowed style: caption and border, client area width x height, centred on the screen, shown.
void ApplyWindowedStyle(HWND window, int width, int height);

/// Full-screen style: no border, at (0, 0), width x height, shown.
void ApplyFullscreenStyle(HWND window, int width, int height);

/// Simulated full screen. On: the window covers the whole desktop without a display-mode change (a
/// crash leaves the desktop as it was) while the back buffer stays width x height; mouse positions
/// are mapped from the window back to back-buffer pixels through GetBackBufferViewport. Off: the
/// windowed style with a width x height client area, positions unmapped again.
void ApplySimulatedFullscreen(HWND window, bool on, int width, int height);

/// Where a back buffer of `bufferWidth` x `bufferHeight` is shown in the window's drawable area (top
/// left origin): the whole area when the sizes match, otherwise the largest centred rectangle with the
/// back buffer's aspect. Presenting and mouse mapping both use this rectangle.
void GetBackBufferViewport(HWND window, int bufferWidth, int bufferHeight, int* x, int* y, int* width, int* height);

}  // namespace orb::platform
