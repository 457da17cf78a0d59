// The GUI panels the benchmark compares: the same grid of mixed widgets (button, slider, text, edit
// box, list box) drawn by the engine's GUI and by Dear ImGui, with the mouse moving over it.
#pragma once

#include <memory>
#include <string>

namespace bench {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kWidgetKinds = 5;  // button, slider, text, edit box, list box

/// What one frame sent to GL.
struct FrameCounts {
    long drawCalls = 0;
    long textureSwitches = 0;  ///< for the engine: every device state change, textures included
};

/// Cell i of an n-widget grid filling the screen.
void CellOf(int i, int n, float* x, float* y, float* w, float* h);
/// The mouse position of frame f: a path over the whole panel.
void MouseAt(int frame, float* x, float* y);

class GuiPeer {
public:
    virtual ~GuiPeer() = default;
    virtual std::string Name() const = 0;
    /// Opens the window and builds the panel of `widgets` widgets; false when unavailable.
    virtual bool Open(int widgets) = 0;
    /// Routes the frame's input, draws the panel, presents and waits for GL.
    virtual void Frame(int frame) = 0;
    /// Routes the frame's input only (no drawing); false when the peer cannot separate it.
    virtual bool Route(int frame) = 0;
    virtual FrameCounts Counts() const = 0;
};

std::unique_ptr<GuiPeer> MakeEnginePeer();
std::unique_ptr<GuiPeer> MakeImGuiPeer();

}  // namespace bench
