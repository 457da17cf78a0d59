// Audio output: one stereo output stream whose callback asks the engine's mixer for the next frames.
// Providers: the system's sound device through SDL, and a pull provider that produces nothing by
// itself and hands the mixer's frames to whoever calls Pull (tests compare them sample for sample).
#pragma once

#include <memory>

namespace orb::platform {

/// Produces `frames` interleaved stereo frames into `out` (16-bit signed or 8-bit unsigned samples).
/// Runs on the output's own thread: it must not allocate, log or wait for a decoder.
using AudioRenderFunc = void (*)(void* user, void* out, unsigned frames);

class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;

    /// Starts the output subsystem and names the device that will play (empty when unknown).
    /// False when no output can be started; Error() then says why.
    virtual bool Start(char* deviceName, unsigned nameSize) = 0;
    /// Opens a stereo stream of `frequency` Hz and 8 or 16 bits with periods of about
    /// `periodFrames` frames and starts calling `render`. False when the device refuses.
    virtual bool Open(int frequency, int bits, unsigned periodFrames, AudioRenderFunc render, void* user) = 0;
    /// Stops calling `render` (returns after the last call has finished) and closes the stream.
    virtual void Close() = 0;
    /// Pull provider only: runs `render` for `frames` frames into `out`; false for a real device.
    virtual bool Pull(void* out, unsigned frames) = 0;
    virtual const char* Error() const = 0;
};

enum class AudioOutputKind {
    System,  ///< the sound device (SDL picks the driver; SDL_AUDIODRIVER chooses dummy or disk)
    Pull,    ///< frames are produced only when Pull is called
};

/// Chooses the provider the next CreateAudioOutput makes (System unless a test says otherwise).
void SetAudioOutputKind(AudioOutputKind kind);
AudioOutputKind GetAudioOutputKind();
std::unique_ptr<IAudioOutput> CreateAudioOutput();

}  // namespace orb::platform
