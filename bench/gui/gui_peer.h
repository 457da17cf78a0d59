// The GUI panels the benchmark compares: the same grid of mixed widgets (button, slider, text, edit
// box, list box) drawn by the engine's GUI and by Dear ImGui, with the mouse moving over it.
#pragma once

#include <memory>
#include <string>

namespace bench {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kWidgetKinds = 5;  // button, slider, text, edit box, list box

// The scene both sides draw, widget by widget: button = frame + caption; slider = frame + grab + value
// text; text = label; edit box = frame + text; list box = frame + the rows that fit (the first one
// selected, on a bar) + a scroll bar (track + grab), as its five items never fit, unless too low. The
// screen is cleared to the background colour. Both sides take their colours from this palette
// (0xAARRGGBB) so the pictures match.
constexpr unsigned kBackgroundColor = 0xFF0F0F0F;
constexpr unsigned kFrameColor = 0xFF233A5C;
constexpr unsigned kButtonColor = 0xFF2F5A8C;
constexpr unsigned kButtonHoverColor = 0xFF4296FA;
constexpr unsigned kGrabColor = 0xFF3D85E0;
constexpr unsigned kSelectionColor = 0xFF3A6EA5;
constexpr unsigned kScrollTrackColor = 0xFF050505;
constexpr unsigned kScrollGrabColor = 0xFF4F4F4F;
constexpr unsigned kTextColor = 0xFFFFFFFF;
constexpr int kGrabWidth = 10;       // slider grab
constexpr int kScrollbarWidth = 14;  // list box scroll bar
// ImGui fades a scroll bar out on a window lower than a text line and its padding (13 + 2 x 3 pixels
// in its default style); no list box that low gets one, on either side.
constexpr int kScrollbarMinHeight = 19;
constexpr const char* kListItems[] = {"one", "two", "three", "four", "five"};
constexpr int kListItemCount = int(sizeof kListItems / sizeof kListItems[0]);
constexpr const char* kSliderValueText = "50";  // the sliders' value, 50 of 0..100

/// What one frame sent to GL.
struct FrameCounts {
    long drawCalls = 0;
    long triangles = 0;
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
    virtual FrameCounts Counts() const = 0;
};

std::unique_ptr<GuiPeer> MakeEnginePeer();
std::unique_ptr<GuiPeer> MakeImGuiPeer();

}  // namespace bench
