// Compressed WAV through libsndfile's virtual I/O over the memory block. Float data is read as
// float and scaled here (libsndfile's short reads do not scale it); formats that cannot seek (GSM in
// WAV) are reopened and decoded forward to the frame.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/compressed_wave.h"

namespace orb::platform {

namespace {

// Decodes a compressed WAV held in memory through libsndfile's virtual I/O. Only the pointer and
// size are kept, so the caller's block must stay valid for every later Read and Seek, including
// the reopen that Seek can do.
class CCompressedWaveSndfile final : public ICompressedWave {
public:
    ~CCompressedWaveSndfile() override { CloseFile(); }

    bool Open(const void* data, size_t size) override
    {
        data_ = static_cast<const unsigned char*>(data);
        size_ = size;
        // OpenFile parses the header from offset 0 and fills info_. A failed open leaves file_
        // null, and Read and Seek then return 0 or false.
        if (!OpenFile()) return false;
        const int sub = info_.format & SF_FORMAT_SUBMASK;
        float_ = sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
        // An empty stream (frames 0) still opens. A header with no channels or no sample rate is
        // refused, although file_ stays open until destruction.
        return info_.channels > 0 && info_.samplerate > 0 && info_.frames >= 0;
    }
    unsigned Channels() const override { return static_cast<unsigned>(info_.channels); }
    unsigned SampleRate() const override { return static_cast<unsigned>(info_.samplerate); }
    uint64_t Frames() const override { return static_cast<uint64_t>(info_.frames); }

    size_t Read(int16_t* out, size_t frames) override
    {
        if (!file_) return 0;
        if (!float_) {
            const sf_count_t n = sf_readf_short(file_, out, static_cast<sf_count_t>(frames));
            return n > 0 ? static_cast<size_t>(n) : 0;
        }
        // Float data goes through scratch_, which holds frames times channels floats. It only
        // grows, so one large read keeps its size for later calls.
        const size_t samples = frames * static_cast<size_t>(info_.channels);
        if (scratch_.size() < samples) scratch_.resize(samples);
        const sf_count_t n = sf_readf_float(file_, scratch_.data(), static_cast<sf_count_t>(frames));
        if (n <= 0) return 0;
        for (size_t i = 0; i < size_t(n) * size_t(info_.channels); ++i) {
            // Full scale is 1.0. For example, 1.0 gives 32768, which is clamped to 32767; -1.0
            // gives -32768; 0.5 gives 16384.
            const float v = std::clamp(scratch_[i] * 32768.0f, -32768.0f, 32767.0f);
            out[i] = static_cast<int16_t>(std::lrint(v));
        }
        return static_cast<size_t>(n);
    }

    bool Seek(uint64_t frame) override
    {
        if (!file_) return false;
        // A seek that libsndfile refuses on a seekable file also falls through to the
        // decode-forward path below.
        if (info_.seekable && sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET) >= 0) return true;
        // Not seekable: start again and decode up to the frame.
        CloseFile();
        if (!OpenFile()) return false;
        // The skip buffer holds 4096 frames of every channel, matching the chunk size asked for in
        // the loop.
        std::vector<int16_t> skip(4096 * static_cast<size_t>(info_.channels));
        while (frame > 0) {
            const size_t n = Read(skip.data(), static_cast<size_t>(std::min<uint64_t>(frame, 4096)));
            // The stream ended before `frame`, so false is returned with the file left open at its
            // end.
            if (n == 0) return false;
            // Read can return fewer frames than asked, so only the frames actually decoded are
            // counted down.
            frame -= n;
        }
        return true;
    }

private:
    bool OpenFile()
    {
        // pos_ is reset because a reopen must parse the header from the start of the block again.
        pos_ = 0;
        info_ = SF_INFO{};
        // One static table serves every instance; `this` is passed as the user pointer so each
        // callback reaches its own block and position.
        static SF_VIRTUAL_IO io = {&CCompressedWaveSndfile::Length, &CCompressedWaveSndfile::SeekIo,
                                   &CCompressedWaveSndfile::ReadIo, &CCompressedWaveSndfile::WriteIo,
                                   &CCompressedWaveSndfile::TellIo};
        file_ = sf_open_virtual(&io, SFM_READ, &info_, this);
        return file_ != nullptr;
    }
    void CloseFile()
    {
        if (file_) sf_close(file_);
        file_ = nullptr;
    }

    static sf_count_t Length(void* user)
    {
        return static_cast<sf_count_t>(static_cast<CCompressedWaveSndfile*>(user)->size_);
    }
    static sf_count_t SeekIo(sf_count_t offset, int whence, void* user)
    {
        auto* self = static_cast<CCompressedWaveSndfile*>(user);
        sf_count_t base = 0;
        if (whence == SEEK_CUR) base = static_cast<sf_count_t>(self->pos_);
        if (whence == SEEK_END) base = static_cast<sf_count_t>(self->size_);
        // As a file: a position past the end is allowed and reads nothing there (refusing it
        // makes libsndfile's chunk parser retry the same chunk forever).
        const sf_count_t target = base + offset;
        if (target < 0) return -1;
        self->pos_ = static_cast<size_t>(target);
        return target;
    }
    static sf_count_t ReadIo(void* out, sf_count_t count, void* user)
    {
        auto* self = static_cast<CCompressedWaveSndfile*>(user);
        // A read at or past the end returns 0. Otherwise the count is cut to what remains: for
        // example, size 100, pos_ 90 and count 32 copy 10 bytes.
        if (count <= 0 || self->pos_ >= self->size_) return 0;
        const size_t n = std::min(static_cast<size_t>(count), self->size_ - self->pos_);
        std::copy(self->data_ + self->pos_, self->data_ + self->pos_ + n, static_cast<unsigned char*>(out));
        self->pos_ += n;
        return static_cast<sf_count_t>(n);
    }
    // The stream is opened read-only, so a write reports that no bytes were written.
    static sf_count_t WriteIo(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t TellIo(void* user)
    {
        return static_cast<sf_count_t>(static_cast<CCompressedWaveSndfile*>(user)->pos_);
    }

    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    bool float_ = false;
    std::vector<float> scratch_;
};

}  // namespace

std::unique_ptr<ICompressedWave> CreateCompressedWave()
{
    return std::make_unique<CCompressedWaveSndfile>();
}

}  // namespace orb::platform
