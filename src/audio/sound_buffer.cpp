// Sound buffer: creation, the ring refills and the play state.
#include "audio/sound_buffer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "audio/audio_units.h"
#include "audio/mixer.h"

namespace orb {

namespace {

constexpr unsigned kMinRate = 100;
constexpr unsigned kMaxRate = 200000;
/// Longest a worker sleeps without a wake-up: bounds the cost of a wake-up it missed.
constexpr auto kWorkerTick = std::chrono::milliseconds(20);

bool Playable(const WaveFormat& f)
{
    return (f.channels == 1 || f.channels == 2) && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec >= kMinRate && f.samplesPerSec <= kMaxRate;
}

}  // namespace

CSoundBuffer::CSoundBuffer() = default;

CSoundBuffer::~CSoundBuffer() { Destroy(); }

unsigned CSoundBuffer::BufferSize() const
{
    if (!created_) return 0;
    return streaming_ ? halfSize_ * 2 : halfSize_;
}

bool CSoundBuffer::Create(const void* data, unsigned size, bool streaming)
{
    std::unique_ptr<CWaveReader> reader = OpenWaveReader(data, size);
    return reader && Create(std::move(reader), streaming);
}

bool CSoundBuffer::Create(std::unique_ptr<CWaveReader> reader, bool streaming)
{
    Destroy();
    if (!reader) return false;
    format_ = reader->format;
    if (!Playable(format_)) return false;  // a buffer the device would refuse
    streaming_ = streaming;
    baseFrequency_ = frequency_ = format_.samplesPerSec;
    volumeUnits_ = panUnits_ = 0;
    CMixer& mixer = CMixer::Instance();
    if (streaming) {
        // One second per half; a header's bytes-per-second claim is not trusted.
        halfSize_ = format_.samplesPerSec * format_.blockAlign;
        pcm_ = std::make_shared<std::vector<uint8_t>>(size_t(halfSize_) * 2, format_.bitsPerSample == 8 ? 0x80 : 0);
        reader_ = std::move(reader);
        {
            std::lock_guard<std::mutex> device(mixer.DeviceLock());
            voice_.SetRing(pcm_->data(), halfSize_ / format_.blockAlign, format_.channels, format_.bitsPerSample, this);
            voice_.SetRate(frequency_, unsigned(mixer.Frequency()));
            ApplyGainsLocked();
        }
        quit_ = false;
        thread_ = std::thread(&CSoundBuffer::ThreadLoop, this);
        std::lock_guard<std::mutex> hold(lock_);
        created_ = true;
        writeOffset_ = 0;
        Fill();
        return true;
    }
    // Static: decode everything now. The PCM grows as it is decoded, so a header claiming more
    // than the data holds costs nothing.
    const unsigned claimed = reader->GetSize();
    auto pcm = std::make_shared<std::vector<uint8_t>>();
    pcm->reserve(std::min<unsigned>(claimed, 1u << 24));
    uint8_t chunk[16384];
    while (pcm->size() < claimed) {
        unsigned got = 0;
        reader->Read(chunk, std::min<unsigned>(sizeof(chunk), claimed - unsigned(pcm->size())), &got);
        if (got == 0) break;
        pcm->insert(pcm->end(), chunk, chunk + got);
    }
    pcm->resize(pcm->size() - pcm->size() % format_.blockAlign);
    if (pcm->empty()) return false;  // the device makes no empty buffer
    halfSize_ = static_cast<unsigned>(pcm->size());
    pcm_ = std::move(pcm);
    // The static buffer owns its PCM: the reader (and the file data it points into) is not kept.
    {
        std::lock_guard<std::mutex> device(mixer.DeviceLock());
        voice_.SetSound(pcm_->data(), halfSize_ / format_.blockAlign, format_.channels, format_.bitsPerSample);
        voice_.SetRate(frequency_, unsigned(mixer.Frequency()));
        ApplyGainsLocked();
    }
    created_ = true;
    return true;
}

bool CSoundBuffer::Duplicate(const CSoundBuffer& source)
{
    Destroy();
    if (!source.created_ || source.streaming_) return false;
    format_ = source.format_;
    pcm_ = source.pcm_;
    halfSize_ = source.halfSize_;
    baseFrequency_ = frequency_ = source.baseFrequency_;
    volumeUnits_ = panUnits_ = 0;
    streaming_ = false;
    CMixer& mixer = CMixer::Instance();
    {
        std::lock_guard<std::mutex> device(mixer.DeviceLock());
        voice_.SetSound(pcm_->data(), halfSize_ / format_.blockAlign, format_.channels, format_.bitsPerSample);
        voice_.SetRate(frequency_, unsigned(mixer.Frequency()));
        ApplyGainsLocked();
    }
    created_ = true;
    return true;
}

// --- play state ----------------------------------------------------------------------------------

bool CSoundBuffer::StartLocked(bool loop, bool fromReader)
{
    CMixer& mixer = CMixer::Instance();
    if (streaming_) {
        StopVoice();
        pending_ = 0;  // notifications of an earlier playback are void,
        ++generation_;  // also those the worker has taken but not handled yet
        reader_->loopCount = loop ? -1 : 0;
        reader_->loopStart = 0;
        if (!fromReader) reader_->Seek(0);
        ended_ = stopNext_ = false;
        writeOffset_ = 0;
        {
            std::lock_guard<std::mutex> device(mixer.DeviceLock());
            voice_.SetRingHalfReady(0, false);
            voice_.SetRingHalfReady(1, false);
            voice_.SetFrame(0);
        }
        Fill();
    }
    std::lock_guard<std::mutex> device(mixer.DeviceLock());
    if (!mixer.AttachLocked(&voice_)) return false;
    if (!streaming_) voice_.SetFrame(0);
    voice_.SetRate(frequency_, unsigned(mixer.Frequency()));
    voice_.ResetPlayed();
    voice_.Start(loop);
    playing_ = true;
    paused_ = false;
    loop_ = loop;
    if (streaming_) OnRingNotification(0);  // the play position is at the ring's start
    return true;
}

bool CSoundBuffer::Play(bool loop)
{
    if (!created_ || !CMixer::Instance().IsOpen()) return false;
    std::lock_guard<std::mutex> hold(lock_);
    return StartLocked(loop, false);
}

bool CSoundBuffer::PlayFromReader(bool loop)
{
    if (!created_ || !streaming_ || !CMixer::Instance().IsOpen()) return false;
    std::lock_guard<std::mutex> hold(lock_);
    return StartLocked(loop, true);
}

bool CSoundBuffer::PlayEx(int volume, int pan, float pitch, bool loop)
{
    SetVolume(volume);
    SetPan(pan);
    SetPitch(pitch);
    return Play(loop);
}

void CSoundBuffer::StopVoice()
{
    std::lock_guard<std::mutex> device(CMixer::Instance().DeviceLock());
    voice_.Stop();
}

void CSoundBuffer::Stop()
{
    if (!created_) return;
    std::lock_guard<std::mutex> hold(lock_);
    if (!playing_) return;
    StopVoice();
    pending_ = 0;
    playing_ = false;
    paused_ = ended_ = stopNext_ = false;
}

void CSoundBuffer::Pause()
{
    if (!created_) return;
    std::lock_guard<std::mutex> hold(lock_);
    if (!playing_ || paused_) return;
    if (!streaming_ && !IsPlaying()) return;  // a finished static sound has nothing to pause
    StopVoice();
    paused_ = true;
}

void CSoundBuffer::Resume()
{
    if (!created_) return;
    std::lock_guard<std::mutex> hold(lock_);
    if (!playing_ || !paused_) return;
    CMixer& mixer = CMixer::Instance();
    std::lock_guard<std::mutex> device(mixer.DeviceLock());
    paused_ = false;
    // A static sound that ran to its end while paused stays finished.
    if (!streaming_ && !loop_ && voice_.Frame() >= halfSize_ / format_.blockAlign) return;
    if (!mixer.AttachLocked(&voice_)) return;
    voice_.SetRate(frequency_, unsigned(mixer.Frequency()));
    voice_.Start(streaming_ || loop_);
}

bool CSoundBuffer::IsPlaying() const
{
    if (!created_) return false;
    if (streaming_) return playing_;
    std::lock_guard<std::mutex> device(CMixer::Instance().DeviceLock());
    return voice_.IsPlaying();
}

uint64_t CSoundBuffer::PlayedFrames() const
{
    std::lock_guard<std::mutex> device(CMixer::Instance().DeviceLock());
    return voice_.Played();
}

void CSoundBuffer::SetVolume(int volume)
{
    std::lock_guard<std::mutex> device(CMixer::Instance().DeviceLock());
    volumeUnits_ = VolumeToUnits(volume);
    ApplyGainsLocked();
}

void CSoundBuffer::SetPan(int pan)
{
    std::lock_guard<std::mutex> device(CMixer::Instance().DeviceLock());
    panUnits_ = PanToUnits(pan);
    ApplyGainsLocked();
}

void CSoundBuffer::SetPitch(float pitch)
{
    unsigned rate = 0;
    if (!created_ || !PitchToRate(pitch, baseFrequency_, &rate)) return;
    CMixer& mixer = CMixer::Instance();
    std::lock_guard<std::mutex> device(mixer.DeviceLock());
    frequency_ = rate;
    voice_.SetRate(rate, unsigned(mixer.Frequency()));
}

void CSoundBuffer::ApplyGainsLocked()
{
    // Pan attenuates one side: positive pan the left, negative pan the right.
    const int left = volumeUnits_ - std::max(panUnits_, 0);
    const int right = volumeUnits_ - std::max(-panUnits_, 0);
    voice_.SetGains(UnitsToGain(left), UnitsToGain(right));
}

void CSoundBuffer::Destroy()
{
    if (thread_.joinable()) {
        quit_ = true;
        {
            std::lock_guard<std::mutex> wake(wakeLock_);
        }
        wake_.notify_one();
        thread_.join();
    }
    {
        std::lock_guard<std::mutex> device(CMixer::Instance().DeviceLock());
        voice_.Stop();
        CMixer::Instance().DetachLocked(&voice_);  // the mixer never reads the memory below again
        voice_.SetSound(nullptr, 0, 1, 16);
    }
    std::lock_guard<std::mutex> hold(lock_);
    playing_ = false;
    paused_ = ended_ = stopNext_ = false;
    created_ = false;
    reader_.reset();
    pcm_.reset();
    pending_ = 0;
}

// --- streaming -----------------------------------------------------------------------------------

void CSoundBuffer::OnRingNotification(int notification)
{
    pending_.fetch_or(1u << notification);
    wake_.notify_one();  // without the wake lock: the worker's timed wait covers a missed wake-up
}

void CSoundBuffer::ThreadLoop()
{
    for (;;) {
        unsigned bits = 0;
        unsigned generation = 0;
        {
            std::unique_lock<std::mutex> wait(wakeLock_);
            wake_.wait_for(wait, kWorkerTick, [this] { return quit_.load() || pending_.load() != 0; });
            if (quit_) return;
            busy_ = true;
            generation = generation_.load();
            bits = pending_.exchange(0);
        }
        if (bits) {
            std::lock_guard<std::mutex> hold(lock_);
            if (generation != generation_.load()) bits = 0;  // taken before a restart: void
            for (int n = 0; n < 2; ++n) {
                if (bits & (1u << n)) HandleNotification(n);
            }
        }
        busy_ = false;
    }
}

void CSoundBuffer::HandleNotification(int notification)
{
    if (!created_ || !playing_) return;  // a pending refill is still done while paused
    if (!stopNext_) {
        stopNext_ = ended_;
        writeOffset_ = notification == 0 ? halfSize_ : 0;
        Fill();
        return;
    }
    StopVoice();
    playing_ = false;
    paused_ = ended_ = stopNext_ = false;
}

void CSoundBuffer::Fill()
{
    uint8_t* part = pcm_->data() + writeOffset_;
    const int half = writeOffset_ == 0 ? 0 : 1;
    {
        // The mixer never reads a half while it is written.
        std::lock_guard<std::mutex> device(CMixer::Instance().DeviceLock());
        voice_.SetRingHalfReady(half, false);
    }
    if (ended_) {
        std::memset(part, format_.bitsPerSample == 8 ? 0x80 : 0, halfSize_);
    } else {
        ended_ = ReadInto(part, halfSize_);
    }
    fillOrder_.push_back(writeOffset_);
    if (fillOrder_.size() > 64) fillOrder_.erase(fillOrder_.begin());
    std::lock_guard<std::mutex> device(CMixer::Instance().DeviceLock());
    voice_.SetRingHalfReady(half, true);  // the device lock also publishes the written bytes
}

bool CSoundBuffer::ReadInto(uint8_t* part, unsigned length)
{
    unsigned done = 0;
    bool rewoundEmpty = false;
    while (done < length) {
        unsigned got = 0;
        reader_->Read(part + done, length - done, &got);
        if (got > 0) {
            done += got;
            rewoundEmpty = false;
            continue;
        }
        if (reader_->loopCount == 0 || rewoundEmpty) {
            std::memset(part + done, format_.bitsPerSample == 8 ? 0x80 : 0, length - done);
            return true;
        }
        if (reader_->loopCount != -1) --reader_->loopCount;
        reader_->Seek(reader_->GetLoopStart());
        rewoundEmpty = true;  // a rewind that yields nothing ends the data
    }
    return false;
}

void CSoundBuffer::WaitRefills() const
{
    while (pending_.load() != 0 || busy_.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::lock_guard<std::mutex> hold(lock_);
}

std::vector<unsigned> CSoundBuffer::FillOrder() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return fillOrder_;
}

}  // namespace orb
