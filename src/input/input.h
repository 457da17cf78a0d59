// Input object: one per-frame picture of keyboard and mouse. Held keys, key-went-down events and
// held buttons come from the input source read once per frame (Update); position, button edges,
// wheel, first key and typed text come from the engine window's messages as they arrive.
#pragma once

#include <orbanix/wintypes.h>

#include <cstdint>

#include "platform/input_source.h"

namespace orb {

class CInput {
public:
    static constexpr int kCharCapacity = 1024;
    static constexpr int kMaxChars = 1021;  // bytes of text kept per frame
    static constexpr std::uint32_t kKeyEventCapacity = 16;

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

private:
    CInput() = default;
    static void ClampToScreen(int& x, int& y);
    /// The position the getters report: clamped to the screen while a button holds the mouse.
    void ShownPosition(int& x, int& y) const;
    /// Some buffered key record of this frame is for `key` and went down (`down`) or up.
    bool HasKeyEvent(int key, bool down) const;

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
};

}  // namespace orb
