// Output provider choice and the pull provider.
#include "platform/audio_output.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace orb::platform {

// CreateAudioOutput uses this factory for every kind except Pull.
std::unique_ptr<IAudioOutput> CreateSdlAudioOutput();

namespace {

// Atomic so that setting and reading the kind from different threads is not a data race.
std::atomic<AudioOutputKind> g_kind{AudioOutputKind::System};

class CAudioOutputPull final : public IAudioOutput {
public:
    bool Start(char* deviceName, unsigned nameSize) override
    {
        // Writes "pull", truncated to fit nameSize. A null buffer or a size of zero is skipped.
        if (deviceName && nameSize) std::snprintf(deviceName, nameSize, "%s", "pull");
        return true;
    }
    bool Open(int frequency, int bits, unsigned, AudioRenderFunc render, void* user) override
    {
        // Rejects a non-positive frequency, sample sizes other than 8 or 16 bits, and a null
        // render. periodFrames is ignored.
        if (frequency <= 0 || (bits != 8 && bits != 16) || !render) return false;
        std::lock_guard<std::mutex> hold(lock_);
        render_ = render;
        user_ = user;
        return true;
    }
    void Close() override
    {
        std::lock_guard<std::mutex> hold(lock_);
        render_ = nullptr;
    }
    bool Pull(void* out, unsigned frames) override
    {
        // Close takes the same lock, so it waits for a running render call to finish. After Close,
        // Pull returns false.
        std::lock_guard<std::mutex> hold(lock_);
        if (!render_) return false;
        render_(user_, out, frames);
        return true;
    }
    // There is no failure path to report, so the message is always empty.
    const char* Error() const override { return ""; }

private:
    std::mutex lock_;
    AudioRenderFunc render_ = nullptr;
    void* user_ = nullptr;
};

}  // namespace

void SetAudioOutputKind(AudioOutputKind kind)
{
    g_kind = kind;
}
AudioOutputKind GetAudioOutputKind()
{
    return g_kind;
}

std::unique_ptr<IAudioOutput> CreateAudioOutput()
{
    if (g_kind == AudioOutputKind::Pull) return std::make_unique<CAudioOutputPull>();
    return CreateSdlAudioOutput();
}

}  // namespace orb::platform
