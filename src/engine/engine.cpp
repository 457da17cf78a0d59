// Engine object: defaults, the create/initiate/start/release sequences, the window procedure and
// the system states. Runs entirely on the game's thread.
// Index: lifecycle · frame loop · window procedure · states.
#include "engine/engine.h"

#include <orbanix/random.h>

#include <cstdint>
#include <cstdio>

#include "audio/audio_device.h"
#include "core/log.h"
#include "core/timer.h"
#include "engine/capture.h"
#include "engine/startup_report.h"
#include "filesystem/hot_reload.h"
#include "graphics/render_device.h"
#include "gui/gui_manager.h"
#include "input/input.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/text_encoding.h"
#include "platform/window.h"
#include "resource/res_manager_registry.h"
#include "video/video_manager.h"

namespace orb {

namespace {
// While the window is inactive and pausing is on, each turn sleeps this long and runs no frame.
constexpr std::uint32_t kInactiveSleepMs = 100;
}  // namespace

CEngine& CEngine::Instance()
{
    static CEngine engine;
    return engine;
}

// --- lifecycle ---------------------------------------------------------------------------------

void CEngine::SetDefaults()
{
    // The window handle and all states are cleared, the API text encoding returns to GBK, and hot
    // reload is switched off with no handler.
    running_ = created_ = active_ = false;
    SetEngineInitiated(false);
    SetEngineHosted(false);
    hwnd_ = nullptr;
    states_ = States();
    platform::SetApiEncoding(platform::TextEncoding::Gbk);
    CHotReload::Instance().SetEnabled(false);
    CHotReload::Instance().SetHandler(nullptr);
}

bool CEngine::Create(int version)
{
    // A version mismatch is reported in a message box and returns false before anything else is
    // checked or changed.
    if (version != kVersion) {
        char text[1024];
        FormatDiag(text, sizeof(text), diag::VersionMismatch, kVersion, version);
        platform::ShowMessageBox(text, DiagText(diag::ErrorCaption));
        return false;
    }
    // A second Create without a Release in between returns false and leaves the first engine as it
    // is.
    if (created_) return false;
    SetDefaults();
    CTimer::Instance().SetFpsLimit(0);
    // If the render device fails, created_ stays false, so Create can be called again.
    if (!CRenderDevice::Instance().Create()) return false;
    CAudioDevice::Instance().SetDefaults();
    CInput::Instance().Reset();
    orbVideoManager::Instance().Reset();
    created_ = true;
    return true;
}

// Windowless (the null window kind) the engine runs with no window: hwnd_ stays null.
bool CEngine::CreateEngineWindow()
{
    // With the null window kind, this succeeds without registering a class or creating a window.
    if (platform::GetWindowKind() == platform::WindowKind::Null) return true;
    if (!platform::RegisterWindowClass(kWindowClass, &CEngine::WindowProc)) {
        CLog::Instance().Error(diag::RegisterWindowFailed);
        return false;
    }
    // The window starts at 0,0 with a 640x480 size and the title from the states.
    hwnd_ = platform::CreateClassWindow(kWindowClass, states_.title.c_str(), 0, 0, 640, 480);
    if (!hwnd_) {
        // The class is unregistered on failure so that a later attempt can register it again.
        platform::UnregisterWindowClass(kWindowClass);
        CLog::Instance().Error(diag::CreateWindowFailed);
        return false;
    }
    return true;
}

void CEngine::DestroyEngineWindow()
{
    platform::DestroyClassWindow(hwnd_);
    platform::UnregisterWindowClass(kWindowClass);
    hwnd_ = nullptr;
}

void CEngine::ReleaseSubsystems()
{
    CInput::Instance().Release();
    // The movie first: its decode thread writes into a mixer voice and its textures need the device.
    orbVideoManager::Instance().Release();
    CAudioDevice::Instance().Release();
    CRenderDevice::Instance().Release();
}

bool CEngine::Initiate()
{
    // Initiating twice (or without an engine) would reopen the log and make a second window.
    if (!created_ || IsEngineInitiated()) return false;
    // A seed of 0 makes Random_Seed take the tick count.
    Random_Seed(0);  // from the tick count
    CLog& log = CLog::Instance();
    log.Open();
    WriteStartupReport(states_.version);

    CRenderDevice& device = CRenderDevice::Instance();
    // A window handed over through the HWND state before initiation puts the engine in hosted
    // mode. It creates no window, pumps no messages, does not initiate input, and the device is
    // forced windowed.
    if (hwnd_) {
        SetEngineHosted(true);
        device.SetWindowed(true);
    }
    log.Write(diag::InitiateBegin);
    CCapture::Instance().Begin();  // before the window and the audio output are made
    if (!IsEngineHosted() && !CreateEngineWindow()) return false;

    bool ok = device.Initiate(hwnd_);
    if (ok) {
        CAudioDevice& audio = CAudioDevice::Instance();
        // A failed audio device does not fail initiation; sound is just switched off.
        if (audio.settings.enabled && !audio.Initiate(hwnd_)) audio.settings.enabled = false;
        // Input is initiated only for a window the engine made itself.
        if (!IsEngineHosted() && hwnd_) ok = CInput::Instance().Initiate(hwnd_);
    }
    // On failure, the initiated flag stays false, so System_Initiate may be called again.
    if (!ok) {
        ReleaseSubsystems();
        // The window and class go too, so that a later Engine_Create/System_Initiate can start again.
        if (!IsEngineHosted()) DestroyEngineWindow();
        return false;
    }
    // Game time starts here, after the devices are ready.
    CTimer::Instance().Start();
    log.Write(diag::InitiateDone);
    CCapture::Instance().LogSettings();
    SetEngineInitiated(true);
    return true;
}

void CEngine::Release()
{
    // Release without Create does nothing.
    if (!created_) return;
    CHotReload::Instance().SetEnabled(false);
    orbGuiManagerImp::Instance().Release();
    // If Start already ended the capture, this End returns at once.
    CCapture::Instance().End();  // a capture whose loop never ran
    ReleaseSubsystems();
    // A window left by an initiation whose loop never ran is destroyed here, so that nothing of
    // this engine outlives it.
    if (hwnd_ && !IsEngineHosted()) DestroyEngineWindow();
    // After this, Create can be called again.
    running_ = created_ = false;
    SetEngineInitiated(false);
    CLog::Instance().Write(diag::EngineReleased);
}

// --- frame loop --------------------------------------------------------------------------------

bool CEngine::Start()
{
    // Both checks fail with a log entry and return false without running any turn.
    if (!IsEngineInitiated()) {
        CLog::Instance().Error(diag::NotInitiated);
        return false;
    }
    if (!states_.frameFunc) {
        CLog::Instance().Error(diag::NoFrameFunc);
        return false;
    }
    // The window is taken as active when the loop starts; WM_ACTIVATEAPP changes that later.
    running_ = active_ = true;
    do {
        RunTurn();
    } while (running_);
    // The capture ends before the window is detached, so last.png still comes from the final
    // frame.
    CCapture::Instance().End();  // the last frame is still in the back buffer

    // The hosted window too: the game ends with the loop. GPU objects stay usable until Engine_Release.
    CRenderDevice::Instance().DetachWindow();
    DestroyEngineWindow();
    return true;
}

void CEngine::RunTurn()
{
    // In hosted mode, the host pumps its own messages.
    if (!IsEngineHosted()) platform::PumpWindowMessages(hwnd_);
    if (!active_ && states_.pauseInactive) {
        platform::SleepMs(kInactiveSleepMs);
        return;
    }
    // A false Tick means no frame is due under the FPS limit, so the turn does nothing more.
    if (!CTimer::Instance().Tick()) return;
    CHotReload::Instance().Update();  // before the frame draws anything, never inside it
    CResManagerRegistry::Instance().CollectAll();
    // A null frame function counts as "keep running".
    const bool gameEnds = states_.frameFunc && states_.frameFunc();
    // AfterFrame is called even on the frame where the game ends, so that frame is still counted
    // and its snapshot saved.
    const bool captureEnds = CCapture::Instance().AfterFrame();
    if (gameEnds || captureEnds) {
        running_ = false;
        return;
    }
    // Input is updated only when the loop continues and the engine owns the window.
    if (!IsEngineHosted()) CInput::Instance().Update();
}

// --- window procedure --------------------------------------------------------------------------

LRESULT CEngine::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The static procedure registered with the window class routes every message to the single
    // engine object.
    return Instance().HandleMessage(hwnd, msg, wParam, lParam);
}

LRESULT CEngine::HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The game's message function sees each message first. Its true return suppresses the engine's
    // own handling for the cases below, but input messages reach HandleInputMessage either way.
    bool handled = states_.msgFunc && states_.msgFunc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: return 0;
    case WM_DESTROY:
        // An unhandled WM_DESTROY posts a quit message.
        if (!handled) platform::PostQuitMessage(0);
        return 0;
    case WM_ACTIVATEAPP:
        // Before initiation, activation falls through to the default procedure unless the game
        // handled it.
        if (IsEngineInitiated()) return HandleActivation(handled, wParam);
        break;
    case WM_SETCURSOR:
        if (!handled) {
            // The cursor is hidden only while the window is active, the cursor is over the client
            // area, and the hide-cursor state is on.
            bool overClient = LOWORD_OF(static_cast<std::uintptr_t>(lParam)) == HTCLIENT;
            platform::SetCursorHidden(active_ && overClient && states_.hideCursor);
        }
        return 0;
    case WM_SYSCOMMAND: return HandleSysCommand(hwnd, handled, wParam, lParam);
    default:
        if (HandleInputMessage(msg, wParam, lParam)) return 0;
        break;
    }
    return handled ? 0 : platform::DefaultWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT CEngine::HandleActivation(bool handled, WPARAM wParam)
{
    if (handled) return 0;
    // A wParam of 1 means focus was gained. A message that repeats the current state is ignored,
    // so the focus callbacks fire only on a change.
    bool gained = wParam == 1;
    if (gained == active_) return 0;
    active_ = gained;
    if (gained) {
        if (states_.focusGainFunc) states_.focusGainFunc();
    } else if (states_.focusLostFunc) {
        states_.focusLostFunc();
        CInput::Instance().ClearFrameInput();
    }
    return 0;
}

LRESULT CEngine::HandleSysCommand(HWND hwnd, bool handled, WPARAM wParam, LPARAM lParam)
{
    if (handled) return 0;
    if (wParam == SC_CLOSE) {
        // An exit function that returns false vetoes the close: 0 is returned without the default
        // procedure. Otherwise the loop is told to end and the default procedure runs.
        if (states_.exitFunc && !states_.exitFunc()) return 0;
        running_ = false;
    }
    return platform::DefaultWindowProc(hwnd, WM_SYSCOMMAND, wParam, lParam);
}

bool CEngine::HandleInputMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    CInput& input = CInput::Instance();
    // The coordinates are sign-extended 16-bit values, so a low word of 0xFFFF becomes -1 for a
    // point left of the client area.
    const int x = static_cast<std::int16_t>(lParam & 0xFFFF);
    const int y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
    // Each button event also updates the mouse position from the same message.
    auto button = [&](int index, bool down) {
        input.HandleMouseButton(index, down);
        input.HandleMouseMove(x, y);
    };
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: input.HandleKeyDown(static_cast<int>(wParam)); return true;
    case WM_KEYUP:
    case WM_SYSKEYUP: input.HandleKeyUp(); return true;
    // Only the low byte of the character code is passed on.
    case WM_CHAR: input.HandleChar(static_cast<char>(wParam & 0xFF)); return true;
    case WM_MOUSEMOVE: input.HandleMouseMove(x, y); return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: button(0, true); return true;
    case WM_LBUTTONUP: button(0, false); return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: button(1, true); return true;
    case WM_RBUTTONUP: button(1, false); return true;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: button(2, true); return true;
    case WM_MBUTTONUP: button(2, false); return true;
    // The wheel delta is the signed high word of wParam, for example 120 or -120.
    case WM_MOUSEWHEEL: input.HandleMouseWheel(static_cast<std::int16_t>((wParam >> 16) & 0xFFFF)); return true;
    default: return false;
    }
}

// --- states ------------------------------------------------------------------------------------

void CEngine::SetState(ORB_STATE_INT state, int value)
{
    CRenderDevice& device = CRenderDevice::Instance();
    CAudioDevice& audio = CAudioDevice::Instance();
    switch (state) {
    case ORB_ICON: states_.iconId = value; break;
    case ORB_FPS: CTimer::Instance().SetFpsLimit(value); break;
    case ORB_SCREEN_WIDTH: device.SetWidth(value); break;
    case ORB_SCREEN_HEIGHT: device.SetHeight(value); break;
    case ORB_SCREEN_BPP: device.SetBpp(value); break;
    case ORB_AUDIO_BITS:
        // Audio bits and frequency are taken only before initiation; later values are dropped.
        if (!IsEngineInitiated()) audio.settings.bits = value;
        break;
    case ORB_AUDIO_FREQUENCY:
        if (!IsEngineInitiated()) audio.settings.frequency = value;
        break;
    default: break;  // read-only or unknown
    }
}

int CEngine::GetState(ORB_STATE_INT state) const
{
    const CRenderDevice& device = CRenderDevice::Instance();
    const CAudioDevice& audio = CAudioDevice::Instance();
    switch (state) {
    case ORB_ICON: return states_.iconId;
    case ORB_FPS: return CTimer::Instance().FpsLimit();
    case ORB_SCREEN_WIDTH: return device.Width();
    case ORB_SCREEN_HEIGHT: return device.Height();
    case ORB_SCREEN_BPP: return device.Bpp();
    // The maximum texture size is read-only; SetState ignores it.
    case ORB_MAX_TEXTURE_SIZE: return device.MaxTextureWidth();
    case ORB_AUDIO_BITS: return audio.settings.bits;
    case ORB_AUDIO_FREQUENCY: return audio.settings.frequency;
    case ORB_PIXEL_SHADER: return device.PixelShaderLevel();
    default: return 0;
    }
}

void CEngine::SetState(ORB_STATE_BOOL state, bool value)
{
    CRenderDevice& device = CRenderDevice::Instance();
    switch (state) {
    case ORB_FULLSCREEN: device.SetWindowed(!value); break;
    case ORB_HIDE_CURSOR:
        states_.hideCursor = value;
        // The state is stored for WM_SETCURSOR, and the cursor is also hidden or shown at once.
        platform::SetCursorHidden(value);
        break;
    case ORB_DEBUG_LOG: CLog::Instance().SetVerbose(value); break;
    case ORB_PAUSE_INACTIVE: states_.pauseInactive = value; break;
    case ORB_ZBUFFER: device.SetZBuffer(value); break;
    case ORB_AUDIO:
        CAudioDevice::Instance().settings.enabled = value;
        // Switching audio off also stops everything that is playing.
        if (!value) CAudioDevice::Instance().StopAll();
        break;
    case ORB_VSYNC: device.SetVSync(value); break;
    case ORB_LINEAR_FILTER: device.SetLinearFilter(value); break;
    case ORB_HOT_RELOAD: CHotReload::Instance().SetEnabled(value); break;
    case ORB_ENGLISH_DIAGNOSTICS: SetEnglishDiagnostics(value); break;
    case ORB_UTF8:
        // Diagnostics are prepared again after every encoding change.
        platform::SetApiEncoding(value ? platform::TextEncoding::Utf8 : platform::TextEncoding::Gbk);
        PrepareDiagnostics();
        break;
    default: break;
    }
}

bool CEngine::GetState(ORB_STATE_BOOL state) const
{
    const CRenderDevice& device = CRenderDevice::Instance();
    switch (state) {
    case ORB_FULLSCREEN: return !device.IsWindowed();
    case ORB_HIDE_CURSOR: return states_.hideCursor;
    case ORB_DEBUG_LOG: return CLog::Instance().GetVerbose();
    case ORB_PAUSE_INACTIVE: return states_.pauseInactive;
    case ORB_ZBUFFER: return device.IsZBuffer();
    case ORB_AUDIO: return CAudioDevice::Instance().settings.enabled;
    case ORB_VSYNC: return device.IsVSync();
    case ORB_LINEAR_FILTER: return device.IsLinearFilter();
    case ORB_HOT_RELOAD: return CHotReload::Instance().IsEnabled();
    case ORB_ENGLISH_DIAGNOSTICS: return IsEnglishDiagnostics();
    case ORB_UTF8: return platform::IsApiUtf8();
    default: return false;
    }
}

void CEngine::SetState(ORB_STATE_CHAR state, const char* value)
{
    // A null value is ignored for both the title and the log path.
    if (!value) return;
    if (state == ORB_TITLE) states_.title = value;
    if (state == ORB_LOGFILE) CLog::Instance().SetPath(value);
}

const char* CEngine::GetState(ORB_STATE_CHAR state) const
{
    if (state == ORB_TITLE) return states_.title.c_str();
    if (state == ORB_LOGFILE) return CLog::Instance().GetPath();
    return nullptr;
}

void CEngine::SetState(ORB_STATE_HWND, HWND value)
{
    // Swapping the window under a running engine would leave it pumping and destroying the wrong
    // window, so the hand-over is taken only before initiation.
    if (!IsEngineInitiated()) hwnd_ = value;
}

HWND CEngine::GetState(ORB_STATE_HWND) const
{
    return hwnd_;
}

void CEngine::SetState(ORB_STATE_BOOL_FUN state, orbBoolFunc value)
{
    switch (state) {
    // Clearing the frame function does not stop a running loop: RunTurn treats null as "keep
    // running". Start refuses to begin without one.
    case ORB_FRAMEFUNC: states_.frameFunc = value; break;
    case ORB_EXITFUNC: states_.exitFunc = value; break;
    case ORB_FOCUSLOSTFUNC: states_.focusLostFunc = value; break;
    case ORB_FOCUSGAINFUNC: states_.focusGainFunc = value; break;
    default: break;
    }
}

orbBoolFunc CEngine::GetState(ORB_STATE_BOOL_FUN state) const
{
    switch (state) {
    case ORB_FRAMEFUNC: return states_.frameFunc;
    case ORB_EXITFUNC: return states_.exitFunc;
    case ORB_FOCUSLOSTFUNC: return states_.focusLostFunc;
    case ORB_FOCUSGAINFUNC: return states_.focusGainFunc;
    default: return nullptr;
    }
}

void CEngine::SetState(ORB_STATE_MSG_FUN state, orbMsgFunc value)
{
    // Any other state is ignored.
    if (state == ORB_MSGFUNC) states_.msgFunc = value;
}

orbMsgFunc CEngine::GetState(ORB_STATE_MSG_FUN state) const
{
    return state == ORB_MSGFUNC ? states_.msgFunc : nullptr;
}

}  // namespace orb
