// Controller part of the input source: SDL's game controller layer maps each device to the standard
// layout; here controllers are opened into slots as they connect, closed as they go, and their button
// and axis events are kept as held state plus the edges since the last read.
#include <SDL.h>

#include "platform/input_source.h"
#include "platform/text_encoding.h"

namespace orb::platform {

namespace {

// SDL's standard buttons and axes in the order of ORB_PAD_BUTTON and ORB_PAD_AXIS.
constexpr SDL_GameControllerButton kSdlButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};
constexpr SDL_GameControllerAxis kSdlAxes[] = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};
static_assert(sizeof(kSdlButtons) / sizeof(kSdlButtons[0]) == ORB_PAD_BUTTON_COUNT);
static_assert(sizeof(kSdlAxes) / sizeof(kSdlAxes[0]) == ORB_PAD_AXIS_COUNT);

// Our number for an SDL button or axis; -1 for those outside the standard layout (paddles, touch pad).
template <class T, std::size_t N>
int OurIndex(const T (&table)[N], int sdlValue)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i] == sdlValue) return static_cast<int>(i);
    }
    return -1;
}

bool IsPadEvent(std::uint32_t type)
{
    switch (type) {
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: return true;
    default: return false;
    }
}

}  // namespace

void CInputSource::PadCloser::operator()(_SDL_GameController* device) const
{
    SDL_GameControllerClose(device);
}

// --- lifecycle ---------------------------------------------------------------------------------

void CInputSource::StartPads()
{
    if (padsStarted_) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        padError_ = SDL_GetError();
        return;
    }
    padsStarted_ = true;
    padError_.clear();
    OpenWaitingPads();
}

void CInputSource::StopPads()
{
    for (PadSlot& slot : pads_) slot = PadSlot();
    if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padsStarted_ = false;
}

void CInputSource::OpenWaitingPads()
{
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) OpenPad(i);
}

CInputSource::PadSlot* CInputSource::FindPad(std::int32_t instanceId)
{
    for (PadSlot& slot : pads_) {
        if (slot.device && slot.instanceId == instanceId) return &slot;
    }
    return nullptr;
}

void CInputSource::OpenPad(int deviceIndex)
{
    if (!padsStarted_ || !SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || FindPad(id)) return;  // SDL announces controllers present at start-up once more
    PadSlot* free = nullptr;
    for (PadSlot& slot : pads_) {
        if (!slot.device) {
            free = &slot;
            break;
        }
    }
    if (!free) return;  // waits for a slot (OpenWaitingPads after each removal)
    SDL_GameController* device = SDL_GameControllerOpen(deviceIndex);
    if (!device) return;
    free->device.reset(device);
    free->instanceId = id;
    PadState& state = free->state;
    state.connected = state.added = true;
    state.hasRumble = SDL_GameControllerHasRumble(device) == SDL_TRUE;
    const char* name = SDL_GameControllerName(device);
    state.name = Utf8ToApi(name ? name : "");
    // What is held at connection is state, not an edge.
    state.held = 0;
    for (int b = 0; b < ORB_PAD_BUTTON_COUNT; ++b) {
        if (SDL_GameControllerGetButton(device, kSdlButtons[b])) state.held |= 1u << b;
    }
    for (int a = 0; a < ORB_PAD_AXIS_COUNT; ++a) state.axes[a] = SDL_GameControllerGetAxis(device, kSdlAxes[a]);
}

void CInputSource::ClosePad(std::int32_t instanceId)
{
    PadSlot* slot = FindPad(instanceId);
    if (!slot) return;
    PadState& state = slot->state;
    // SDL releases held buttons before it reports the removal; whatever is still held goes up here.
    state.wentUp |= state.held;
    state.held = 0;
    for (std::int16_t& axis : state.axes) axis = 0;
    state.connected = state.hasRumble = false;
    state.removed = true;
    state.name.clear();
    slot->device.reset();
    slot->instanceId = -1;
}

// --- events ------------------------------------------------------------------------------------

void CInputSource::FeedPad(const SDL_Event& event)
{
    if (!padsStarted_ || !IsPadEvent(event.type)) return;
    switch (event.type) {
    // The device index of an arrival may be stale by the time the event is taken (indices shift as
    // devices go), so every arrival and removal opens whatever is connected and not yet open.
    case SDL_CONTROLLERDEVICEADDED: OpenWaitingPads(); return;
    case SDL_CONTROLLERDEVICEREMOVED:
        ClosePad(event.cdevice.which);
        OpenWaitingPads();
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        PadSlot* slot = FindPad(event.cbutton.which);
        const int button = OurIndex(kSdlButtons, event.cbutton.button);
        if (!slot || button < 0) return;
        const std::uint32_t bit = 1u << button;
        if (event.type == SDL_CONTROLLERBUTTONDOWN) {
            slot->state.held |= bit;
            slot->state.wentDown |= bit;
        } else {
            slot->state.held &= ~bit;
            slot->state.wentUp |= bit;
        }
        return;
    }
    case SDL_CONTROLLERAXISMOTION: {
        PadSlot* slot = FindPad(event.caxis.which);
        const int axis = OurIndex(kSdlAxes, event.caxis.axis);
        if (slot && axis >= 0) slot->state.axes[axis] = event.caxis.value;
        return;
    }
    default: return;
    }
}

// --- reads -------------------------------------------------------------------------------------

void CInputSource::ReadPad(int slot, PadState& out)
{
    if (slot < 0 || slot >= ORB_PAD_SLOTS) return;
    if (!window_) {
        out = PadState();
        return;
    }
    PadState& state = pads_[slot].state;
    out = state;
    state.wentDown = state.wentUp = 0;
    state.added = state.removed = false;
}

bool CInputSource::RumblePad(int slot, std::uint16_t low, std::uint16_t high, std::uint32_t durationMs)
{
    if (slot < 0 || slot >= ORB_PAD_SLOTS) return false;
    PadSlot& pad = pads_[slot];
    return pad.device && pad.state.hasRumble && SDL_GameControllerRumble(pad.device.get(), low, high, durationMs) == 0;
}

}  // namespace orb::platform
