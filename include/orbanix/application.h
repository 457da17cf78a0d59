/// @file
/// Application framework: a base class that runs the whole engine life cycle (create, configure,
/// initiate, frame loop, release) around a game's overridable steps, with a frame-rate display (F11),
/// a screenshot key (F12), a simulated full-screen mode and a drop-down console (F10) with command
/// history and clipboard paste (Ctrl+V).
#ifndef ORBANIX_APPLICATION_H
#define ORBANIX_APPLICATION_H

#include <orbanix/export.h>

namespace orb {

class orbFont;

/// Base class of a game. Derive, override OnUpdate and OnRender (and the other steps as needed), make
/// one instance and call Start. One instance per process is registered: a second one shows the warning
/// "orbApplication被重复实例化！" and its Start does nothing. Destroying the registered instance
/// unregisters it, so a later instance can register.
class ORB_API orbApplication {
public:
    orbApplication();
    /// Copies the six flags and holds its own reference to the font. The copy is another instance
    /// and registers (or warns) like any other.
    orbApplication(const orbApplication& other);
    /// Copies the six flags and the font (one reference held); registration stays as it is.
    orbApplication& operator=(const orbApplication& other);
    virtual ~orbApplication();

    /// Before System_Initiate: the place to set system states. False ends Start at once and leaves
    /// the engine created (no Engine_Release).
    virtual bool OnConfig();
    /// After a successful initiation; false skips the frame loop.
    virtual bool OnInitiate();
    /// After the loop (or a failed initiation), before Engine_Release.
    virtual void OnRelease();
    /// Once per frame with the frame length in seconds.
    virtual void OnUpdate(float delta) = 0;
    /// Before the scene begins (for drawing into render targets).
    virtual void OnPreRender();
    /// Inside the scene.
    virtual void OnRender() = 0;
    /// A command line entered in the console (GBK, or UTF-8 under ORB_UTF8).
    virtual void OnCommand(const char* command);
    /// Called by the crash writer with the dump folder (`dump/<seconds>`, relative to the working
    /// folder) after the report and the log copy are written (after EnableMiniDump). It runs inside
    /// the crash signal handler, on its own small stack, while other threads may hold locks: use only
    /// async-signal-safe calls (open, write, close, rename, stat and the like), never stdio, memory
    /// allocation, locks or engine calls. The process ends with exit code 0 when it returns.
    virtual void OnMiniDump(const char* folder);

    /// Runs the application: Engine_Create(37), frame function, OnConfig, System_Initiate, the console
    /// font ("宋体", 16), OnInitiate, System_Start, then font release, OnRelease and Engine_Release.
    /// Does nothing unless this is the registered instance. May be called again after it returns.
    void Start();
    /// The frame function returns true at the start of the next frame (this frame still renders).
    void Exit();
    /// True once Exit was called (until the next Start).
    bool IsExit();
    /// Simulated full screen: the engine's window covers the desktop without a display-mode change,
    /// the back buffer keeps its size and is shown scaled; mouse positions stay in back-buffer pixels.
    /// Nothing in real full screen (ORB_FULLSCREEN), for a window the game handed in, or before
    /// the engine window exists.
    void SwitchSimFullScreen(bool full);
    /// True while simulated full screen is on.
    bool IsSimFullScreen();
    /// F12 writes "snapshot.png" (the back buffer, overwritten each time).
    void EnableSnapshot(bool on);
    /// F10 shows and hides the console. Switching off also hides a shown console.
    void EnableConsole(bool on);
    /// True while the console is shown.
    bool IsConsoleShow();
    /// Adds a line to the console output (null is ignored). The output keeps the last 15 lines and
    /// at most 8192 bytes.
    void WriteConsoleLog(const char* text);
    /// Installs the crash writer (`dump/<seconds>/minidump.dmp` and a log copy); it calls OnMiniDump of
    /// the registered application.
    void EnableMiniDump();

    bool exit;             ///< Exit was called
    bool simFullScreen;    ///< simulated full screen is on
    bool showFps;          ///< "FPS:%d" is printed at the top left
    bool consoleShow;      ///< the console is shown
    bool consoleEnabled;   ///< the console key works
    bool snapshotEnabled;  ///< the screenshot key works
    orbFont* font;         ///< made by Start for the frame rate and the console; null outside Start

private:
    /// The frame function's work; true ends the loop.
    bool Update(float delta);
    /// The engine's frame function: the registered application's Update (true when none is left).
    static bool FrameFunc();
    /// The crash writer's hook: the registered application's OnMiniDump.
    static void MiniDumpHook(const char* folder);
};

}  // namespace orb

/// @file
/// Lifetime: the application object belongs to the game; Start runs everything inside the call and
/// releases the engine before it returns. The console (one per process) keeps its output and history
/// across Start calls. Sketch:
/// @code
///     class Game : public orb::orbApplication {
///         void OnUpdate(float) override { if (orb::Input_IsKeyPress(0x01)) Exit(); }
///         void OnRender() override { orb::Graph_Clear(0xFF000000); }
///         void OnCommand(const char* line) override { WriteConsoleLog(line); }
///     };
///     int main() { Game game; game.EnableConsole(true); game.Start(); }
/// @endcode

#endif
