// SDL2 audio output: the only place that talks to SDL's audio. The stream opens paused (SDL then
// writes silence) and is unpaused once the callback is in place. SDL converts when the device
// itself cannot take the requested format, so the mixer always sees the format it asked for.
#include <SDL.h>

#include <cstdio>

#include "platform/audio_output.h"

namespace orb::platform {

namespace {

class CAudioOutputSdl final : public IAudioOutput {
public:
    ~CAudioOutputSdl() override
    {
        Close();
        if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Start(char* deviceName, unsigned nameSize) override
    {
        if (!started_) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                SaveError();
                return false;
            }
            started_ = true;
        }
        // Linux has no "primary driver" pseudo-entry: the first device SDL lists plays, and a
        // driver without a device list (dummy, disk) is named by the driver.
        const char* name = SDL_GetNumAudioDevices(0) > 0 ? SDL_GetAudioDeviceName(0, 0) : nullptr;
        if (!name) name = SDL_GetCurrentAudioDriver();
        if (deviceName && nameSize) std::snprintf(deviceName, nameSize, "%s", name ? name : "");
        return true;
    }

    bool Open(int frequency, int bits, unsigned periodFrames, AudioRenderFunc render, void* user) override
    {
        Close();
        if (!started_ || frequency <= 0 || (bits != 8 && bits != 16) || !render) return false;
        render_ = render;
        user_ = user;
        bits8_ = bits == 8;
        SDL_AudioSpec want{};
        SDL_AudioSpec have{};
        want.freq = frequency;
        want.format = bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
        want.channels = 2;
        want.samples = static_cast<Uint16>(periodFrames);
        want.callback = &CAudioOutputSdl::Callback;
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            SaveError();
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Close() override
    {
        if (device_ == 0) return;
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
    }

    bool Pull(void*, unsigned) override { return false; }
    const char* Error() const override { return error_; }

private:
    static void SDLCALL Callback(void* user, Uint8* stream, int len)
    {
        auto* self = static_cast<CAudioOutputSdl*>(user);
        const unsigned frameBytes = self->bits8_ ? 2u : 4u;
        self->render_(self->user_, stream, static_cast<unsigned>(len) / frameBytes);
    }
    void SaveError() { std::snprintf(error_, sizeof(error_), "%s", SDL_GetError()); }

    bool started_ = false;
    bool bits8_ = false;
    SDL_AudioDeviceID device_ = 0;
    AudioRenderFunc render_ = nullptr;
    void* user_ = nullptr;
    char error_[256] = {};
};

}  // namespace

std::unique_ptr<IAudioOutput> CreateSdlAudioOutput()
{
    return std::make_unique<CAudioOutputSdl>();
}

}  // namespace orb::platform
