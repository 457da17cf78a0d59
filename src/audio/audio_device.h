// Audio device: the sound output of the engine and its settings (on/off, sample rate, bits). The
// engine core drives its lifecycle; the mixer plays what the sound buffers and music hand it.
#pragma once

#include <orbanix/wintypes.h>

#include <memory>

namespace orb {

namespace platform {
class IAudioOutput;
}

class CAudioDevice {
public:
    static CAudioDevice& Instance();

    /// What the game sets before initiation (ORB_AUDIO, ORB_AUDIO_FREQUENCY, ORB_AUDIO_BITS).
    struct Settings {
        bool enabled = true;
        int frequency = 44100;
        int bits = 16;
    };

    /// Back to the default settings: audio on, 44100 Hz, 16 bits.
    void SetDefaults() { settings = Settings(); }
    /// Names the device in the log, opens the output and starts the mixer; false (with the
    /// failure line) when no output can be opened.
    bool Initiate(HWND hwnd);
    /// Stops every sound and music and closes the output; loaded objects stay, silent.
    void Release();
    /// Stops every playing sound and piece of music.
    void StopAll();
    /// Audio is on and the output is open: sounds can load and play.
    bool IsPlayable() const;
    bool IsOpen() const;
    /// The output (tests pull frames from the pull provider through it); null when closed.
    platform::IAudioOutput* Output() { return output_.get(); }

    Settings settings;

private:
    CAudioDevice();
    ~CAudioDevice();
    std::unique_ptr<platform::IAudioOutput> output_;
    char deviceName_[256] = {};
};

}  // namespace orb
