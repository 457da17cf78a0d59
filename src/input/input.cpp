// Input object and the Input_ exports. Everything runs on the engine thread.
#include "input/input.h"

#include <orbanix/input.h>

#include <cstring>
#include <string>

#include "core/export_guard.h"
#include "core/log.h"
#include "graphics/render_device.h"
#include "platform/window.h"

namespace orb {

namespace {

// `value` truncated to a pixel from 0 to `max`; clamped while still a float, since a game's float may
// lie beyond the int range (NaN gives 0).
int ClampedPixel(float value, int max)
{
    // Bounds are tested while the value is still a float, so it never overflows on conversion:
    // with max 800, -3.5 and NaN give 0, 799.9 gives 799, and 1e12 gives 800.
    if (!(value > 0.0f)) return 0;
    if (value >= static_cast<float>(max)) return max;
    return static_cast<int>(value);
}

}  // namespace

CInput& CInput::Instance()
{
    // Function-local static: one object for the process, built on the first call. The constructor
    // is private, so this is the only instance.
    static CInput input;
    return input;
}

// --- lifecycle ---------------------------------------------------------------------------------

void CInput::Reset()
{
    // Every field returns to its constructed value except hwnd_, which Initiate sets again.
    attached_ = false;
    mouseX_ = mouseY_ = 0;
    mouseOver_ = captured_ = charsRead_ = false;
    wheel_ = wheelAccum_ = 0;
    std::memset(keyState_, 0, sizeof(keyState_));
    // The previous read and its events go too, so that an engine created again reports no key
    // released or pressed in an earlier run.
    std::memset(prevKeyState_, 0, sizeof(prevKeyState_));
    // Zeroing the count is enough for HasKeyEvent to see no records; the stored records themselves
    // are left as they were.
    keyEventCount_ = 0;
    std::memset(mouseButtons_, 0, sizeof(mouseButtons_));
    std::memset(buttonUp_, 0, sizeof(buttonUp_));
    std::memset(buttonDown_, 0, sizeof(buttonDown_));
    std::memset(chars_, 0, sizeof(chars_));
    charCount_ = 0;
    lastKey_ = -1;
    // Each controller slot returns to a default PadState, so no slot reports connected, added or
    // removed until ReadPads runs.
    for (platform::PadState& pad : pads_) pad = platform::PadState();
    padDeadZone_ = kDefaultPadDeadZone;
}

bool CInput::Initiate(HWND window)
{
    // The window is stored before attaching, even if attaching fails. Release, mouse capture and
    // SetMousePos all use it.
    hwnd_ = window;
    int x = 0, y = 0;
    // Seeds the position so that MouseX/MouseY are right before the first move message. If the
    // call fails, the previous values stay.
    if (platform::GetCursorClientPos(window, &x, &y)) {
        mouseX_ = x;
        mouseY_ = y;
    }
    // On failure attached_ stays false, so Release does not detach and mouseOver_ can come only
    // from captured_.
    if (!platform::InputSource().Attach(window)) {
        CLog::Instance().Error(diag::CreateInputFailed);
        return false;
    }
    attached_ = true;
    // Keyboard and mouse work without controllers; the log says why there are none.
    const std::string& padError = platform::InputSource().PadError();
    if (!padError.empty()) CLog::Instance().Write(diag::PadsUnavailable, padError.c_str());
    return true;
}

void CInput::Release()
{
    if (attached_) platform::InputSource().Detach(hwnd_);
    attached_ = false;
}

void CInput::Update()
{
    // The last read is saved before the new one, so IsKeyUp can compare two consecutive reads.
    std::memcpy(prevKeyState_, keyState_, sizeof(keyState_));
    platform::CInputSource& source = platform::InputSource();
    source.ReadMouseButtons(mouseButtons_);
    source.ReadKeyState(keyState_);
    // The source gets the 16-record capacity. The count it returns bounds the loop in HasKeyEvent.
    keyEventCount_ = source.ReadKeyEvents(keyEvents_, kKeyEventCapacity);
    ReadPads();
    // wheel_ holds the notches summed from this frame's wheel messages; the accumulator then
    // starts over for the next frame.
    wheel_ = wheelAccum_;
    wheelAccum_ = 0;
    // While a button holds the mouse, the pointer counts as over the window even when it is
    // outside.
    mouseOver_ = (attached_ && source.IsPointerInside()) || captured_;
    // Runs last, so characters, first key and button edges that arrived before this Update are
    // dropped. Only those arriving after it reach the next frame.
    ClearFrameInput();
}

void CInput::ClearFrameInput()
{
    // Writing the terminator empties the text without clearing the buffer. Resetting charsRead_
    // lets HandleChar store characters again.
    chars_[0] = 0;
    charCount_ = 0;
    charsRead_ = false;
    lastKey_ = -1;
    std::memset(buttonUp_, 0, sizeof(buttonUp_));
    std::memset(buttonDown_, 0, sizeof(buttonDown_));
}

// --- window procedure --------------------------------------------------------------------------

void CInput::HandleKeyDown(int virtualKey)
{
    // Only the first key-down of a frame is kept. Later ones are ignored until ClearFrameInput
    // sets -1 again.
    if (lastKey_ == -1) lastKey_ = virtualKey;
}

void CInput::HandleKeyUp()
{
    // A key-up that comes before any key-down this frame makes Key report 0. Any key-down later in
    // the same frame is then not recorded.
    if (lastKey_ == -1) lastKey_ = 0;
}

void CInput::HandleChar(char c)
{
    signed char value = static_cast<signed char>(c);
    // As a signed char, bytes 128 to 255 are negative, so multibyte text bytes pass; only bytes 0
    // to 31 are dropped.
    if (value >= 0 && value <= 31) return;  // control characters are not text
    // Once Chars has been read this frame, further characters are dropped. At most 1021 bytes are
    // stored, and the terminator always fits in the 1024-byte buffer.
    if (charsRead_ || charCount_ > kMaxChars - 1) return;
    chars_[charCount_++] = c;
    chars_[charCount_] = 0;
}

void CInput::ClampToScreen(int& x, int& y)
{
    const CRenderDevice& device = CRenderDevice::Instance();
    // The range is inclusive: x may equal Width(), one past the last pixel column.
    if (x < 0) x = 0;
    if (x > device.Width()) x = device.Width();
    if (y < 0) y = 0;
    if (y > device.Height()) y = device.Height();
}

void CInput::HandleMouseMove(int x, int y)
{
    ClampToScreen(x, y);
    mouseX_ = x;
    mouseY_ = y;
}

void CInput::HandleMouseButton(int button, bool down)
{
    // Buttons other than 0 to 2 are ignored completely, capture included.
    if (button < 0 || button > 2) return;
    // A button message discards wheel notches gathered so far this frame.
    wheelAccum_ = 0;
    // Each edge stays for the rest of the frame: a click shorter than a frame shows both.
    if (down) {
        buttonDown_[button] = true;
    } else {
        buttonUp_[button] = true;
    }
    // Capture follows the latest button message, whichever button sent it.
    captured_ = down;
    platform::SetMouseCapture(hwnd_, down);
}

void CInput::HandleMouseWheel(int delta)
{
    // Integer division drops part-notches per message: a delta of 60 with WHEEL_DELTA 120 adds 0.
    wheelAccum_ += delta / WHEEL_DELTA;
}

// --- queries -----------------------------------------------------------------------------------

void CInput::ShownPosition(int& x, int& y) const
{
    x = mouseX_;
    y = mouseY_;
    // Clamps again against the current device size, which matters if the device size changed after
    // the last move message.
    if (captured_) ClampToScreen(x, y);
}

float CInput::MouseX() const
{
    int x, y;
    ShownPosition(x, y);
    return static_cast<float>(x);
}

float CInput::MouseY() const
{
    int x, y;
    ShownPosition(x, y);
    return static_cast<float>(y);
}

void CInput::SetMousePos(float x, float y)
{
    const CRenderDevice& device = CRenderDevice::Instance();
    mouseX_ = ClampedPixel(x, device.Width());
    mouseY_ = ClampedPixel(y, device.Height());
    // The warp uses the clamped pixel, so the cursor and the stored position agree.
    platform::WarpMouse(hwnd_, mouseX_, mouseY_);
}

bool CInput::IsKeyPress(int key) const
{
    // Bit 0x80 of a key byte means held. Keys outside 0 to 255 give false instead of reading
    // outside the array.
    return key >= 0 && key <= 255 && (keyState_[key] & 0x80) != 0;
}

bool CInput::HasKeyEvent(int key, bool down) const
{
    for (std::uint32_t i = 0; i < keyEventCount_; ++i) {
        const platform::KeyEventRecord& record = keyEvents_[i];
        // Bit 0x80 of a record's data means the key went down. Records of the other direction are
        // skipped.
        if (((record.data & 0x80) != 0) != down) continue;
        // A key of -1 matches any record whose offset is at most 255.
        if (key == -1 ? record.offset <= 255 : record.offset == static_cast<std::uint32_t>(key)) return true;
    }
    return false;
}

bool CInput::IsKeyUp(int key) const
{
    if (key < 0 || key > 255) return false;
    // The release record also catches a tap shorter than a frame, which both states show as free.
    return ((prevKeyState_[key] & 0x80) != 0 && (keyState_[key] & 0x80) == 0) || HasKeyEvent(key, false);
}

bool CInput::IsKeyDown(int key) const
{
    // Comes from the buffered records only, so a key of -1 asks for any key that went down this
    // frame.
    return HasKeyEvent(key, true);
}

bool CInput::IsMousePress(int button) const
{
    return button >= 0 && button <= 2 && (mouseButtons_[button] & 0x80) != 0;
}

bool CInput::IsMouseUp(int button) const
{
    return button >= 0 && button <= 2 && buttonUp_[button];
}

bool CInput::IsMouseDown(int button) const
{
    // A button of -1 means any of the three buttons.
    if (button == -1) return buttonDown_[0] || buttonDown_[1] || buttonDown_[2];
    return button >= 0 && button <= 2 && buttonDown_[button];
}

const char* CInput::Chars()
{
    // Marks the frame's text as taken, so characters typed later in the same frame are dropped
    // rather than appended.
    charsRead_ = true;
    return chars_;
}

// --- exports -----------------------------------------------------------------------------------

ORB_API float Input_GetMousePosX()
{
    // Each export forwards to the single instance inside GuardExport, under the export's own name.
    return GuardExport("Input_GetMousePosX", [&]() -> float { return CInput::Instance().MouseX(); });
}
ORB_API float Input_GetMousePosY()
{
    return GuardExport("Input_GetMousePosY", [&]() -> float { return CInput::Instance().MouseY(); });
}
ORB_API void Input_SetMousePos(float x, float y)
{
    GuardExport("Input_SetMousePos", [&] { CInput::Instance().SetMousePos(x, y); });
}
ORB_API int Input_GetMouseWheel()
{
    return GuardExport("Input_GetMouseWheel", [&]() -> int { return CInput::Instance().MouseWheel(); });
}
ORB_API bool Input_IsMouseOver()
{
    return GuardExport("Input_IsMouseOver", [&]() -> bool { return CInput::Instance().IsMouseOver(); });
}
ORB_API bool Input_IsKeyPress(int key)
{
    return GuardExport("Input_IsKeyPress", [&]() -> bool { return CInput::Instance().IsKeyPress(key); });
}
ORB_API bool Input_IsKeyUp(int key)
{
    return GuardExport("Input_IsKeyUp", [&]() -> bool { return CInput::Instance().IsKeyUp(key); });
}
ORB_API bool Input_IsKeyDown(int key)
{
    return GuardExport("Input_IsKeyDown", [&]() -> bool { return CInput::Instance().IsKeyDown(key); });
}
ORB_API bool Input_IsMousePress(int button)
{
    return GuardExport("Input_IsMousePress", [&]() -> bool { return CInput::Instance().IsMousePress(button); });
}
ORB_API bool Input_IsMouseUp(int button)
{
    return GuardExport("Input_IsMouseUp", [&]() -> bool { return CInput::Instance().IsMouseUp(button); });
}
ORB_API bool Input_IsMouseDown(int button)
{
    return GuardExport("Input_IsMouseDown", [&]() -> bool { return CInput::Instance().IsMouseDown(button); });
}
ORB_API int Input_GetKey()
{
    return GuardExport("Input_GetKey", [&]() -> int { return CInput::Instance().Key(); });
}
ORB_API const char* Input_GetChar()
{
    return GuardExport("Input_GetChar", [&]() -> const char* { return CInput::Instance().Chars(); });
}

}  // namespace orb
