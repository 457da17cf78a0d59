// Input object: one per-frame picture of keyboard, mouse and game controllers. Held keys, key events,
// held buttons and the controllers come from the input source read once per frame (Update); position,
// button edges, wheel, first key and typed text come from the engine window's messages as they arrive.
// Controller queries and the dead zone are in pad_input.cpp.
#pragma once

#include <orbanix/pad.h>
#include <orbanix/wintypes.h>

#include <cstdint>

#include "platform/input_source.h"

namespace orb {

class CInput {
public:
    static constexpr int kCharCapacity = 1024;
    static constexpr int kMaxChars = 1021;  // bytes of text kept per frame
    static constexpr std::uint32_t kKeyEventCapacity = 16;
    static constexpr float kDefaultPadDeadZone = 0.2f;

    static CInput& Instance();

    // --- lifecycle (engine) ---
    void Reset();
    bool Initiate(HWND window);
    void Release();
    /// Per-frame read after the frame function: devices, wheel, mouse-over, then clears the frame.
    void Update();

    // --- window procedure ---
    void HandleKeyDown(int virtualKey);
    void HandleKeyUp();
    void HandleChar(char c);
    void HandleMouseMove(int x, int y);
    void HandleMouseButton(int button, bool down);
    void HandleMouseWheel(int delta);
    /// Drops this frame's characters, first key and button edges.
    void ClearFrameInput();

    // --- queries (exports) ---
    float MouseX() const;
    float MouseY() const;
    void SetMousePos(float x, float y);
    int MouseWheel() const { return wheel_; }
    bool IsMouseOver() const { return mouseOver_; }
    bool IsKeyPress(int key) const;
    bool IsKeyUp(int key) const;
    bool IsKeyDown(int key) const;
    bool IsMousePress(int button) const;
    bool IsMouseUp(int button) const;
    bool IsMouseDown(int button) const;
    int Key() const { return lastKey_; }
    const char* Chars();

    // --- controller queries (exports; pad -1 means any slot where the export allows it) ---
    int PadCount() const;
    bool IsPadConnected(int pad) const;
    bool IsPadAdded(int pad) const;
    bool IsPadRemoved(int pad) const;
    const char* PadName(int pad) const;
    bool IsPadPress(int pad, int button) const;
    bool IsPadDown(int pad, int button) const;
    bool IsPadUp(int pad, int button) const;
    float PadAxis(int pad, int axis) const;
    bool SetPadDeadZone(float zone);
    float PadDeadZone() const { return padDeadZone_; }
    bool HasPadRumble(int pad) const;
    bool RumblePad(int pad, float low0to1, float high0to1, int durationMs);

private:
    CInput() = default;
    static void ClampToScreen(int& x, int& y);
    /// The position the getters report: clamped to the screen while a button holds the mouse.
    void ShownPosition(int& x, int& y) const;
    /// Some buffered key record of this frame is for `key` and went down (`down`) or up.
    bool HasKeyEvent(int key, bool down) const;
    /// Reads every controller slot and logs connections and removals.
    void ReadPads();
    /// The slot `pad`, null outside the slots.
    const platform::PadState* Pad(int pad) const;
    /// `test` holds for slot `pad`, or for some slot when `pad` is -1.
    template <class Test>
    bool AnyPad(int pad, Test test) const;

    HWND hwnd_ = nullptr;
    bool attached_ = false;
    platform::KeyEventRecord keyEvents_[kKeyEventCapacity] = {};
    std::uint32_t keyEventCount_ = 0;
    std::uint8_t keyState_[256] = {};
    std::uint8_t prevKeyState_[256] = {};
    std::uint8_t mouseButtons_[4] = {};
    int mouseX_ = 0;
    int mouseY_ = 0;
    bool captured_ = false;
    bool mouseOver_ = false;
    bool buttonUp_[3] = {};
    bool buttonDown_[3] = {};
    int wheelAccum_ = 0;
    int wheel_ = 0;
    char chars_[kCharCapacity] = {};
    int charCount_ = 0;
    bool charsRead_ = false;
    int lastKey_ = -1;
    platform::PadState pads_[ORB_PAD_SLOTS];
    float padDeadZone_ = kDefaultPadDeadZone;
};

}  // namespace orb
