// Compressed WAV decoder of the web build: none yet (libsndfile comes in a later step). Every file
// fails to open, so its sound load fails with the usual log line.
#include "platform/compressed_wave.h"

#include "platform/web/unavailable_web.h"

namespace orb::platform {

namespace {

class CCompressedWaveWeb final : public ICompressedWave {
public:
    bool Open(const void*, size_t) override
    {
        ReportUnavailableOnce("compressed WAV");
        return false;
    }
    unsigned Channels() const override { return 0; }
    unsigned SampleRate() const override { return 0; }
    uint64_t Frames() const override { return 0; }
    size_t Read(int16_t*, size_t) override { return 0; }
    bool Seek(uint64_t) override { return false; }
};

}  // namespace

std::unique_ptr<ICompressedWave> CreateCompressedWave()
{
    return std::make_unique<CCompressedWaveWeb>();
}

}  // namespace orb::platform
