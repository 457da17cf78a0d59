/// @file
/// Engine entry points and system states: create the engine, configure it, initiate it, run the frame
/// loop and release it. Everything runs on the thread that calls System_Start.
#ifndef ORBANIX_SYSTEM_H
#define ORBANIX_SYSTEM_H

#include <orbanix/export.h>
#include <orbanix/wintypes.h>

namespace orb {

/// Integer states.
enum ORB_STATE_INT {
    ORB_ICON = 0,              ///< icon id of the window (-1: the engine's own icon)
    ORB_FPS = 1,               ///< frame-rate limit in frames per second; <= 0 removes the limit
    ORB_SCREEN_WIDTH = 2,      ///< back-buffer and client width in pixels (640)
    ORB_SCREEN_HEIGHT = 3,     ///< back-buffer and client height in pixels (480)
    ORB_SCREEN_BPP = 4,        ///< full-screen colour depth, 16 or 32 (32)
    ORB_MAX_TEXTURE_SIZE = 5,  ///< read only: the device's maximum texture width
    ORB_AUDIO_BITS = 6,        ///< audio bits per sample, before initiation only (16)
    ORB_AUDIO_FREQUENCY = 7,   ///< audio sample rate in Hz, before initiation only (44100)
    ORB_PIXEL_SHADER = 8,      ///< read only: highest pixel shader version the device runs
};

/// Boolean states.
enum ORB_STATE_BOOL {
    ORB_FULLSCREEN = 0,      ///< full screen instead of windowed (false)
    ORB_HIDE_CURSOR = 1,     ///< hide the cursor over the client area while active (true)
    ORB_DEBUG_LOG = 2,       ///< write verbose log lines (true)
    ORB_PAUSE_INACTIVE = 3,  ///< run no frames while the application is inactive (false)
    ORB_ZBUFFER = 4,         ///< 16-bit depth buffer, depth clearing and depth test (false)
    ORB_AUDIO = 5,           ///< audio on (true); clearing it stops all sounds and music
    ORB_VSYNC = 6,           ///< present on the vertical retrace (false)
    ORB_LINEAR_FILTER = 7,   ///< force linear texture filtering (false)
    ORB_HOT_RELOAD = 8,      ///< reload resources whose plain files change while the game runs (false);
                             ///< resources loaded while it is on are followed, clearing it stops all watching
    ORB_UTF8 = 9,            ///< every text crossing the API is UTF-8 instead of GBK (false): texts passed in
                             ///< (printing, captions, names, file names, messages) and handed back (edit box
                             ///< text, typed text, log lines, message-box texts); set it before anything holds
                             ///< a text. Data files keep their own encoding and reach the game converted
    /// Log lines, error boxes and the start-up report in English instead of Chinese (false). Kept across
    /// Engine_Create like ORB_DEBUG_LOG: a game that sets it first has a wrong version reported in English too.
    ORB_ENGLISH_DIAGNOSTICS = 10,
};

/// Text states (GBK, or UTF-8 under ORB_UTF8).
enum ORB_STATE_CHAR {
    ORB_TITLE = 0,    ///< window title ("Orbanix Game Engine"); used when the window is created
    ORB_LOGFILE = 1,  ///< log file path, at most 511 characters ("orbanix.log"); opened by System_Initiate
};

/// Window state: set before System_Initiate to make the engine draw into the game's own window.
enum ORB_STATE_HWND {
    ORB_HWND = 0,  ///< the game's window to draw into (null: the engine makes its own)
};

/// Callbacks without arguments.
enum ORB_STATE_BOOL_FUN {
    ORB_FRAMEFUNC = 0,      ///< called once per frame (required); true ends the loop
    ORB_EXITFUNC = 1,       ///< called on the close command; true lets the window close
    ORB_FOCUSLOSTFUNC = 2,  ///< called when the application loses the activation
    ORB_FOCUSGAINFUNC = 3,  ///< called when the application regains the activation
};

/// Message callback: sees every message of the engine window first; true means handled.
enum ORB_STATE_MSG_FUN {
    ORB_MSGFUNC = 0,  ///< the message function (orbMsgFunc; null for none)
};

/// A callback without arguments (ORB_STATE_BOOL_FUN).
using orbBoolFunc = bool (*)();
/// A message function (ORB_MSGFUNC): window, message code (WM_ in wintypes.h) and its two parameters; true means
/// handled.
using orbMsgFunc = bool (*)(HWND, UINT, WPARAM, LPARAM);

/// Creates the engine for interface `version` (ORB_VERSION, 37). A wrong version shows a message box
/// and fails; a second call after success fails.
ORB_API bool Engine_Create(int version);

/// Releases every subsystem and writes the last log line. Does nothing unless created.
ORB_API void Engine_Release();

/// Opens the log, writes the start-up report, creates the window (unless the game handed one in),
/// the render device, audio and input. False on failure (reported in the log and a message box), and
/// without a report when the engine is not created or already initiated.
ORB_API bool System_Initiate();

/// Runs the frame loop until the frame function returns true or the window is closed, then destroys
/// the window (a window handed in with ORB_HWND too). False when the engine is not initiated or no
/// frame function is set.
ORB_API bool System_Start();

/// Opens `file` (a document, folder or address) with the desktop's default application.
/// True when the launcher could be started; null gives false.
ORB_API bool System_Launch(const char* file);

/// The folder of the running program's file: absolute, with a trailing '/', for example
/// "/opt/mygame/". Works before Engine_Create and on any thread; the text stays valid until the process
/// ends. Data installed beside the program is found through it whatever the working folder is:
/// `Resource_AttachPack((std::string(System_GetProgramFolder()) + "data.zip").c_str(), nullptr)`.
/// Gives "" when the system cannot tell (names relative to "" are relative to the working folder).
ORB_API const char* System_GetProgramFolder();

/// Sets a state; values outside the enumerations and null strings are ignored.
/// @{
ORB_API void System_SetState(ORB_STATE_INT state, int value);
ORB_API void System_SetState(ORB_STATE_BOOL state, bool value);
ORB_API void System_SetState(ORB_STATE_CHAR state, const char* value);
ORB_API void System_SetState(ORB_STATE_HWND state, HWND value);
ORB_API void System_SetState(ORB_STATE_BOOL_FUN state, orbBoolFunc value);
ORB_API void System_SetState(ORB_STATE_MSG_FUN state, orbMsgFunc value);
/// @}

/// Kinds of resources the engine reloads under ORB_HOT_RELOAD.
enum ORB_RELOAD_KIND {
    ORB_RELOAD_TEXTURE = 0,  ///< a texture's pixels, replaced in place
    ORB_RELOAD_RESFILE = 1,  ///< a resource definition file; its definitions replaced
    ORB_RELOAD_SHADER = 2,   ///< a pixel shader, recompiled in place
    ORB_RELOAD_SOUND = 3,    ///< a sound's data, used from its next play
    ORB_RELOAD_MUSIC = 4,    ///< a music's data, used from its next play
    ORB_RELOAD_GUIFILE = 5,  ///< a GUI editor file; nothing is rebuilt by the engine, the game rebuilds its controls
};

/// Called on the engine thread at the start of a frame, once per resource reloaded under ORB_HOT_RELOAD:
/// `name` is the file name the resource was loaded by (GBK, or UTF-8 under ORB_UTF8), `kind` what it is.
using orbReloadFunc = void (*)(const char* name, ORB_RELOAD_KIND kind);

/// Installs the function told about every reload under ORB_HOT_RELOAD (null removes it). Games that
/// cache data derived from resources refresh it there; GUI editor files are only reported, so the game
/// rebuilds their controls in it. Engine_Create removes the handler.
ORB_API void System_SetReloadHandler(orbReloadFunc handler);

/// Reads a state; values outside the enumerations answer 0, false or null.
/// @{
ORB_API int System_GetState(ORB_STATE_INT state);
ORB_API bool System_GetState(ORB_STATE_BOOL state);
ORB_API const char* System_GetState(ORB_STATE_CHAR state);
ORB_API HWND System_GetState(ORB_STATE_HWND state);
ORB_API orbBoolFunc System_GetState(ORB_STATE_BOOL_FUN state);
ORB_API orbMsgFunc System_GetState(ORB_STATE_MSG_FUN state);
/// @}

}  // namespace orb

/// @file
/// Lifetime: one engine per process; Engine_Create may follow Engine_Release again. Strings passed
/// as states are copied. Sketch:
/// @code
///     bool Frame() { return orb::Input_IsKeyDown(orb::DIK_ESCAPE); }   // Escape ends the loop
///     int main() {
///         if (!orb::Engine_Create(ORB_VERSION)) return 1;
///         orb::System_SetState(orb::ORB_FRAMEFUNC, Frame);
///         orb::System_SetState(orb::ORB_SCREEN_WIDTH, 800);
///         if (orb::System_Initiate()) orb::System_Start();
///         orb::Engine_Release();
///     }
/// @endcode

#endif
