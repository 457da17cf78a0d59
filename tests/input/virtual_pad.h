// A controller without hardware: an SDL virtual joystick of the game-controller type, which SDL maps to
// the standard layout (joystick button i is SDL controller button i, axes left x/y, right x/y, left and
// right trigger). Values set here reach the event queue at the next event pump, or at Latch.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

namespace orb::test {

class VirtualPad {
public:
    /// Plugs in a controller named `name`; with `rumble` it accepts rumble requests and records them.
    explicit VirtualPad(const char* name, bool rumble = true) : name_(name)
    {
        // Controller events then do not depend on which test window holds the keyboard focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        desc.name = name_.c_str();
        desc.userdata = this;
        if (rumble) desc.Rumble = Rumble;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index);
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    }
    ~VirtualPad()
    {
        Unplug();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void SetButton(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(joystick_, button, down);
    }
    /// Raw stick value -32768..32767.
    void SetStick(SDL_GameControllerAxis axis, int value)
    {
        SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
    }
    /// Trigger pulled by `fraction` 0..1 (the joystick axis runs over the whole range, SDL maps it to 0..32767).
    void SetTrigger(SDL_GameControllerAxis axis, double fraction)
    {
        SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(-32768 + fraction * 65535.0));
    }
    /// Turns the values set so far into events now, so that a later change is an event of its own.
    static void Latch() { SDL_JoystickUpdate(); }

    /// Removes the controller, as pulling its cable does.
    void Unplug()
    {
        if (!joystick_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }

    int rumbleLow = -1;
    int rumbleHigh = -1;

private:
    static int SDLCALL Rumble(void* self, Uint16 low, Uint16 high)
    {
        static_cast<VirtualPad*>(self)->rumbleLow = low;
        static_cast<VirtualPad*>(self)->rumbleHigh = high;
        return 0;
    }

    std::string name_;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace orb::test
