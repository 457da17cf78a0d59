// The frame input the GUI manager routes: mouse position, wheel, button edges and held state, first
// key and typed text. The engine's input object provides it; tests and benchmarks install a scripted
// source instead of pushing window events.
#pragma once

namespace orb {

class CGuiInput {
public:
    virtual ~CGuiInput() = default;
    virtual float MouseX() = 0;
    virtual float MouseY() = 0;
    virtual int Wheel() = 0;
    /// The button went down this frame (message edge).
    virtual bool IsMouseDown(int button) = 0;
    /// The button is held (device state).
    virtual bool IsMousePress(int button) = 0;
    /// The frame's first virtual-key code, -1 for none.
    virtual int Key() = 0;
    /// The frame's typed text, marked as fetched (later characters of the frame are dropped).
    virtual const char* FetchChars() = 0;
    /// The controller button (ORB_PAD_BUTTON) went down on any controller; none unless overridden.
    virtual bool IsPadDown(int button)
    {
        (void)button;
        return false;
    }
};

/// The source in use: the engine's input object unless a test installed another.
CGuiInput& GuiInput();
/// Installs `source` (null: back to the engine's input object). The caller keeps ownership.
void SetGuiInput(CGuiInput* source);

}  // namespace orb
