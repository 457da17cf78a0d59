// Audio device: the sound output of the engine window and its settings (on/off, sample rate, bits).
// The engine core drives its lifecycle; sound buffers and mixing live beside it.
#pragma once

#include <orbanix/wintypes.h>

namespace orb {

class CAudioDevice {
public:
    static CAudioDevice& Instance();

    /// Audio on, 44100 Hz, 16 bits.
    void SetDefaults();
    /// Opens the output for `hwnd`; false when no output can be opened.
    bool Initiate(HWND hwnd);
    void Release();
    /// Stops every playing sound and piece of music.
    void StopAll();

    bool enabled = true;
    int frequency = 44100;
    int bits = 16;

private:
    CAudioDevice() = default;
    bool initiated_ = false;
};

}  // namespace orb
