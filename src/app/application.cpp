// orbApplication: the engine life cycle around a game's overridable steps, the framework keys (F10
// console, F11 frame rate, F12 screenshot) and simulated full screen. One instance is registered per
// process; the frame function and the crash hook reach the game through it.
// Index: registration · life cycle · frame · settings.
#include <orbanix/application.h>
#include <orbanix/font.h>
#include <orbanix/graph.h>
#include <orbanix/input.h>
#include <orbanix/system.h>
#include <orbanix/timer.h>

#include "app/console.h"
#include "core/crash_dump.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "core/object_ref.h"
#include "engine/engine.h"
#include "platform/message_box.h"
#include "platform/text_encoding.h"
#include "platform/window.h"

namespace orb {
namespace {

constexpr int kScanF10 = 68, kScanF11 = 87, kScanF12 = 88;  // keyboard scan codes

orbApplication* gRegistered = nullptr;

void Register(orbApplication* app)
{
    if (!gRegistered) {
        gRegistered = app;
        return;
    }
    platform::ShowMessageBox(DiagText(diag::ApplicationTwice), DiagText(diag::WarningCaption));
}

}  // namespace

// --- registration -------------------------------------------------------------------------------

orbApplication::orbApplication()
    : exit(false),
      simFullScreen(false),
      showFps(false),
      consoleShow(false),
      consoleEnabled(false),
      snapshotEnabled(false),
      font(nullptr)
{
    Register(this);
}

orbApplication::orbApplication(const orbApplication& o)
    : exit(o.exit),
      simFullScreen(o.simFullScreen),
      showFps(o.showFps),
      consoleShow(o.consoleShow),
      consoleEnabled(o.consoleEnabled),
      snapshotEnabled(o.snapshotEnabled),
      font(nullptr)
{
    HoldRef(font, o.font);
    Register(this);
}

orbApplication& orbApplication::operator=(const orbApplication& o)
{
    if (this == &o) return *this;
    exit = o.exit;
    simFullScreen = o.simFullScreen;
    showFps = o.showFps;
    consoleShow = o.consoleShow;
    consoleEnabled = o.consoleEnabled;
    snapshotEnabled = o.snapshotEnabled;
    HoldRef(font, o.font);
    return *this;
}

orbApplication::~orbApplication()
{
    // Unregistered, so that neither the frame function nor the crash hook reaches a dead object and
    // a later instance can register.
    if (gRegistered == this) gRegistered = nullptr;
    DropRef(font);
}

bool orbApplication::OnConfig()
{
    return true;
}
bool orbApplication::OnInitiate()
{
    return true;
}
void orbApplication::OnRelease() {}
void orbApplication::OnPreRender() {}
void orbApplication::OnCommand(const char*) {}
void orbApplication::OnMiniDump(const char*) {}

bool orbApplication::FrameFunc()
{
    return gRegistered ? gRegistered->Update(Timer_GetDelta()) : true;
}

void orbApplication::MiniDumpHook(const char* folder)
{
    if (gRegistered) gRegistered->OnMiniDump(folder);
}

// --- life cycle ---------------------------------------------------------------------------------

void orbApplication::Start()
{
    if (gRegistered != this) return;
    exit = false;  // an Exit of the previous run must not end this one
    if (!Engine_Create(ORB_VERSION)) return;
    System_SetState(ORB_FRAMEFUNC, &orbApplication::FrameFunc);
    if (!OnConfig()) return;

    orbConsole& console = orbConsole::Instance();
    if (System_Initiate()) {
        font = Font_Create(platform::GbkToApi("宋体").c_str(), 16, false, false);  // OnConfig may set ORB_UTF8
        if (!font) {
            // Released below like any failed initiation: the engine must not stay initiated.
            CLog::Instance().Write(diag::ApplicationFontFailed);
        } else {
            font->SetLineSpacing(4);
            console.SetFont(font);
            console.OnFocus(true);
            if (OnInitiate()) System_Start();
        }
    }
    DropRef(font);
    console.SetFont(nullptr);
    OnRelease();
    if (simFullScreen) {
        // The desktop's mode was never changed; the window that covered it is gone with the loop.
        simFullScreen = false;
    }
    Engine_Release();
}

void orbApplication::Exit()
{
    exit = true;
}

bool orbApplication::IsExit()
{
    return exit;
}

// --- frame --------------------------------------------------------------------------------------

bool orbApplication::Update(float delta)
{
    if (exit) return true;
    orbConsole& console = orbConsole::Instance();
    if (consoleEnabled) {
        if (consoleShow) {
            console.SetWidth(float(System_GetState(ORB_SCREEN_WIDTH)));
            const bool entered = GuardExport("orbApplication::Update", [&] { return console.ReadInput(delta); });
            if (entered) {
                OnCommand(console.GetText());
                console.Clear();
            }
        }
        if (Input_IsKeyDown(kScanF10)) {
            consoleShow = !consoleShow;
            console.SetEnabled(consoleShow);
            console.Clear();
        }
    }
    if (Input_IsKeyDown(kScanF11)) showFps = !showFps;

    OnUpdate(delta);
    OnPreRender();
    if (!Graph_BeginScene(nullptr)) return exit;
    OnRender();
    if (showFps && font) font->Printf(0, 0, "FPS:%d", Timer_GetFPS());
    if (consoleShow) console.OnRender();
    if (snapshotEnabled && Input_IsKeyDown(kScanF12)) Graph_Snapshot("snapshot.png", ORB_IMAGE_PNG);
    Graph_EndScene();
    return exit;
}

// --- settings -----------------------------------------------------------------------------------

void orbApplication::SwitchSimFullScreen(bool full)
{
    if (full == simFullScreen || System_GetState(ORB_FULLSCREEN)) return;
    // Linux has no desktop mode to change: the window covers the desktop instead. A window the game
    // handed in is the game's business, and before initiation there is no window.
    CEngine& engine = CEngine::Instance();
    if (!engine.IsInitiated() || engine.IsHosted() || !engine.Window()) return;
    simFullScreen = full;
    platform::ApplySimulatedFullscreen(engine.Window(), full, System_GetState(ORB_SCREEN_WIDTH),
                                       System_GetState(ORB_SCREEN_HEIGHT));
}

bool orbApplication::IsSimFullScreen()
{
    return simFullScreen;
}

void orbApplication::EnableSnapshot(bool on)
{
    snapshotEnabled = on;
}

void orbApplication::EnableConsole(bool on)
{
    consoleEnabled = on;
    if (!on) {
        orbConsole::Instance().SetEnabled(false);
        consoleShow = false;  // a console that no key can hide any more must not stay drawn
    }
}

bool orbApplication::IsConsoleShow()
{
    return consoleShow;
}

void orbApplication::WriteConsoleLog(const char* text)
{
    GuardExport("orbApplication::WriteConsoleLog", [&] { orbConsole::Instance().AddOutput(text); });
}

void orbApplication::EnableMiniDump()
{
    InstallCrashWriter(&orbApplication::MiniDumpHook);
}

}  // namespace orb
