// Controller side of the input object and the Input_ controller exports: the slots as the last read
// left them, the dead zone applied to axes, and rumble passed to the input source.
#include <orbanix/pad.h>

#include <algorithm>
#include <cmath>

#include "core/export_guard.h"
#include "core/log.h"
#include "input/input.h"

namespace orb {

namespace {

// Full-scale raw value. The int16 minimum, -32768, divides to about -1.00003, which Normalised
// clamps.
constexpr float kAxisFull = 32767.0f;
// Rumble durations are capped here: 100000 ms is sent as 65535.
constexpr int kMaxRumbleMs = 65535;

bool IsButton(int button)
{
    // Callers test this before ButtonBit, which shifts without checking its argument.
    return button >= 0 && button < ORB_PAD_BUTTON_COUNT;
}

std::uint32_t ButtonBit(int button)
{
    return 1u << button;
}

// A raw axis as -1..1 (the most negative raw value would give slightly below -1).
float Normalised(std::int16_t raw)
{
    // For example, raw 16384 gives about 0.5, and -32768 gives -1 rather than -1.00003.
    return std::max(-1.0f, static_cast<float>(raw) / kAxisFull);
}

// A deflection of `magnitude` (0..1) beyond `zone` mapped onto 0..1, so the output starts at 0 at the
// zone's edge instead of jumping to the zone's width.
float BeyondDeadZone(float magnitude, float zone)
{
    // With zone 0.2: magnitude 0.2 gives 0, 0.6 gives (0.6-0.2)/0.8 = 0.5, and 1.4 gives 1.
    // SetPadDeadZone keeps zone below 1, so the divisor is never 0.
    if (magnitude <= zone) return 0.0f;
    return std::min(1.0f, (magnitude - zone) / (1.0f - zone));
}

// 0..1 as a rumble motor strength; NaN gives 0.
std::uint16_t MotorStrength(float value0to1)
{
    // Values above 1 give 65535, and negative values give 0. For example, 0.5 gives
    // lround(32767.5) = 32768.
    if (!(value0to1 > 0.0f)) return 0;
    return static_cast<std::uint16_t>(std::lround(std::min(value0to1, 1.0f) * 65535.0f));
}

}  // namespace

// --- read ----------------------------------------------------------------------------------------

void CInput::ReadPads()
{
    platform::CInputSource& source = platform::InputSource();
    for (int slot = 0; slot < ORB_PAD_SLOTS; ++slot) {
        platform::PadState& pad = pads_[slot];
        // Every slot is read each frame. The added and removed flags of this read are logged at
        // verbose level.
        source.ReadPad(slot, pad);
        if (pad.removed) CLog::Instance().WriteVerbose(diag::PadRemoved, slot);
        if (pad.added) CLog::Instance().WriteVerbose(diag::PadAdded, slot, pad.name.c_str());
    }
}

// --- queries -------------------------------------------------------------------------------------

const platform::PadState* CInput::Pad(int pad) const
{
    // Any slot outside the range, -1 included, gives null; callers treat that as false, 0 or an
    // empty name.
    return pad >= 0 && pad < ORB_PAD_SLOTS ? &pads_[pad] : nullptr;
}

template <class Test>
bool CInput::AnyPad(int pad, Test test) const
{
    // A specific slot that is out of range gives false. Only -1 tests every slot.
    if (pad != -1) {
        const platform::PadState* state = Pad(pad);
        return state && test(*state);
    }
    return std::any_of(std::begin(pads_), std::end(pads_), test);
}

int CInput::PadCount() const
{
    // Counts the slots whose last read found a controller.
    return static_cast<int>(
        std::count_if(std::begin(pads_), std::end(pads_), [](const platform::PadState& p) { return p.connected; }));
}

bool CInput::IsPadConnected(int pad) const
{
    const platform::PadState* state = Pad(pad);
    return state && state->connected;
}

bool CInput::IsPadAdded(int pad) const
{
    const platform::PadState* state = Pad(pad);
    return state && state->added;
}

bool CInput::IsPadRemoved(int pad) const
{
    const platform::PadState* state = Pad(pad);
    return state && state->removed;
}

const char* CInput::PadName(int pad) const
{
    const platform::PadState* state = Pad(pad);
    // An out-of-range slot gives an empty string; otherwise the result points into the slot's
    // stored name.
    return state ? state->name.c_str() : "";
}

bool CInput::IsPadPress(int pad, int button) const
{
    return IsButton(button) &&
           AnyPad(pad, [&](const platform::PadState& p) { return (p.held & ButtonBit(button)) != 0; });
}

bool CInput::IsPadDown(int pad, int button) const
{
    // Only this query accepts button -1, which tests every bit. IsPadPress and IsPadUp reject it.
    if (button != -1 && !IsButton(button)) return false;
    const std::uint32_t bits = button == -1 ? ~0u : ButtonBit(button);
    return AnyPad(pad, [&](const platform::PadState& p) { return (p.wentDown & bits) != 0; });
}

bool CInput::IsPadUp(int pad, int button) const
{
    return IsButton(button) &&
           AnyPad(pad, [&](const platform::PadState& p) { return (p.wentUp & ButtonBit(button)) != 0; });
}

float CInput::PadAxis(int pad, int axis) const
{
    const platform::PadState* state = Pad(pad);
    // An out-of-range slot or axis gives 0.
    if (!state || axis < 0 || axis >= ORB_PAD_AXIS_COUNT) return 0.0f;
    if (axis == ORB_PAD_TRIGGERLEFT || axis == ORB_PAD_TRIGGERRIGHT) {
        // A trigger uses its own value. With zone 0.2, raw 16384 becomes (0.5-0.2)/0.8 = 0.375,
        // and negative raw values give 0.
        return BeyondDeadZone(Normalised(state->axes[axis]), padDeadZone_);
    }
    // A stick's dead zone is a circle: the distance from the centre decides, so a slight push along
    // one axis does not leak a jump into the other.
    const int first = axis - axis % 2;  // LEFTX/LEFTY and RIGHTX/RIGHTY are pairs
    const float x = Normalised(state->axes[first]), y = Normalised(state->axes[first + 1]);
    // For example, x 0.3 and y 0 give magnitude 0.3 and a scaled value of (0.3-0.2)/0.8 = 0.125.
    const float magnitude = std::hypot(x, y);
    const float scaled = BeyondDeadZone(magnitude, padDeadZone_);
    // Inside the zone this returns early, which also avoids dividing by a zero magnitude.
    if (scaled == 0.0f) return 0.0f;
    // Keeps the stick's direction and rescales its length. For x 0.3 and y 0, X gives
    // 0.3*0.125/0.3 = 0.125. A full diagonal, with magnitude 1.414, is capped at length 1.
    return (axis == first ? x : y) * scaled / magnitude;
}

bool CInput::SetPadDeadZone(float zone)
{
    // Rejects NaN and anything outside 0 to just under 1, keeping the previous zone. A zone of 1
    // would make BeyondDeadZone divide by zero.
    if (!(zone >= 0.0f && zone < 1.0f)) return false;
    padDeadZone_ = zone;
    return true;
}

bool CInput::HasPadRumble(int pad) const
{
    const platform::PadState* state = Pad(pad);
    // A slot may report hasRumble, but only a connected slot counts.
    return state && state->connected && state->hasRumble;
}

bool CInput::RumblePad(int pad, float low0to1, float high0to1, int durationMs)
{
    // Negative durations and slots without rumble are refused before the source is called.
    if (!HasPadRumble(pad) || durationMs < 0) return false;
    // A request without a duration would run until replaced: 0 ms means stop.
    if (durationMs == 0) low0to1 = high0to1 = 0.0f;
    // Both strengths are converted to 0..65535, and the duration is capped at 65535 ms.
    return platform::InputSource().RumblePad(pad, MotorStrength(low0to1), MotorStrength(high0to1),
                                             static_cast<std::uint32_t>(std::min(durationMs, kMaxRumbleMs)));
}

// --- exports -------------------------------------------------------------------------------------

ORB_API int Input_GetPadCount()
{
    // Each export forwards to the single instance inside GuardExport, under the export's own name.
    return GuardExport("Input_GetPadCount", [&]() -> int { return CInput::Instance().PadCount(); });
}
ORB_API bool Input_IsPadConnected(int pad)
{
    return GuardExport("Input_IsPadConnected", [&]() -> bool { return CInput::Instance().IsPadConnected(pad); });
}
ORB_API bool Input_IsPadAdded(int pad)
{
    return GuardExport("Input_IsPadAdded", [&]() -> bool { return CInput::Instance().IsPadAdded(pad); });
}
ORB_API bool Input_IsPadRemoved(int pad)
{
    return GuardExport("Input_IsPadRemoved", [&]() -> bool { return CInput::Instance().IsPadRemoved(pad); });
}
ORB_API const char* Input_GetPadName(int pad)
{
    return GuardExport("Input_GetPadName", [&]() -> const char* { return CInput::Instance().PadName(pad); });
}
ORB_API bool Input_IsPadPress(int pad, int button)
{
    return GuardExport("Input_IsPadPress", [&]() -> bool { return CInput::Instance().IsPadPress(pad, button); });
}
ORB_API bool Input_IsPadDown(int pad, int button)
{
    return GuardExport("Input_IsPadDown", [&]() -> bool { return CInput::Instance().IsPadDown(pad, button); });
}
ORB_API bool Input_IsPadUp(int pad, int button)
{
    return GuardExport("Input_IsPadUp", [&]() -> bool { return CInput::Instance().IsPadUp(pad, button); });
}
ORB_API float Input_GetPadAxis(int pad, int axis)
{
    return GuardExport("Input_GetPadAxis", [&]() -> float { return CInput::Instance().PadAxis(pad, axis); });
}
ORB_API bool Input_SetPadDeadZone(float zone)
{
    return GuardExport("Input_SetPadDeadZone", [&]() -> bool { return CInput::Instance().SetPadDeadZone(zone); });
}
ORB_API float Input_GetPadDeadZone()
{
    return GuardExport("Input_GetPadDeadZone", [&]() -> float { return CInput::Instance().PadDeadZone(); });
}
ORB_API bool Input_HasPadRumble(int pad)
{
    return GuardExport("Input_HasPadRumble", [&]() -> bool { return CInput::Instance().HasPadRumble(pad); });
}
ORB_API bool Input_RumblePad(int pad, float low0to1, float high0to1, int durationMs)
{
    return GuardExport("Input_RumblePad",
                       [&]() -> bool { return CInput::Instance().RumblePad(pad, low0to1, high0to1, durationMs); });
}

}  // namespace orb
