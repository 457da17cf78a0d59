// Engine object: system states, the start-up and release sequences, the engine window and its window
// procedure, and the frame loop. One per process; the System_ and Engine_ exports forward here.
#pragma once

#include <orbanix/system.h>

#include <string>

#include "core/engine_status.h"

namespace orb {

class CEngine {
public:
    /// The states a game sets before System_Initiate, with their defaults: Engine_Create resets them
    /// as a whole.
    struct States {
        orbBoolFunc frameFunc = nullptr;
        orbBoolFunc exitFunc = nullptr;
        orbBoolFunc focusLostFunc = nullptr;
        orbBoolFunc focusGainFunc = nullptr;
        orbMsgFunc msgFunc = nullptr;
        bool hideCursor = true;
        bool pauseInactive = false;
        int version = ORB_VERSION;
        int iconId = -1;  // no icon
        std::string title = "Orbanix Game Engine";
    };

    static constexpr int kVersion = ORB_VERSION;
    static constexpr const char* kWindowClass = "OrbanixEngine";

    static CEngine& Instance();

    bool Create(int version);
    void Release();
    bool Initiate();
    bool Start();

    // --- states ---
    void SetState(ORB_STATE_INT state, int value);
    void SetState(ORB_STATE_BOOL state, bool value);
    void SetState(ORB_STATE_CHAR state, const char* value);
    void SetState(ORB_STATE_HWND state, HWND value);
    void SetState(ORB_STATE_BOOL_FUN state, orbBoolFunc value);
    void SetState(ORB_STATE_MSG_FUN state, orbMsgFunc value);
    int GetState(ORB_STATE_INT state) const;
    bool GetState(ORB_STATE_BOOL state) const;
    const char* GetState(ORB_STATE_CHAR state) const;
    HWND GetState(ORB_STATE_HWND state) const;
    orbBoolFunc GetState(ORB_STATE_BOOL_FUN state) const;
    orbMsgFunc GetState(ORB_STATE_MSG_FUN state) const;

    bool IsCreated() const { return created_; }
    bool IsInitiated() const { return IsEngineInitiated(); }
    bool IsHosted() const { return IsEngineHosted(); }
    bool IsActive() const { return active_; }
    HWND Window() const { return hwnd_; }
    int Version() const { return states_.version; }

    /// Window procedure of the engine's own window.
    static LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    CEngine() = default;
    void SetDefaults();
    bool CreateEngineWindow();
    /// Destroys the window in `hwnd_` and unregisters the engine's window class.
    void DestroyEngineWindow();
    void ReleaseSubsystems();
    void RunTurn();
    LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleActivation(bool handled, WPARAM wParam);
    LRESULT HandleSysCommand(HWND hwnd, bool handled, WPARAM wParam, LPARAM lParam);
    static bool HandleInputMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    bool running_ = false;
    bool created_ = false;
    States states_;
    bool active_ = false;
    HWND hwnd_ = nullptr;
};

}  // namespace orb
