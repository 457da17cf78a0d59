// Sound buffer: creation (a static buffer decodes its whole PCM here; a streaming one starts its
// CStream, sound_stream.cpp), duplicates of static buffers, and the play state both kinds share.
#include "audio/sound_buffer.h"

#include <algorithm>
#include <cstring>

#include "audio/sound_stream.h"

#include "audio/audio_units.h"
#include "audio/mixer.h"

namespace orb {

namespace {

// The sample-rate range, in Hz, that Playable accepts.
constexpr unsigned kMinRate = 100;
constexpr unsigned kMaxRate = 200000;

// Accepts mono or stereo at 8 or 16 bits, with a block align that matches them (stereo 16-bit
// needs 2*16/8 = 4) and a rate within the bounds above.
bool Playable(const WaveFormat& f)
{
    return (f.channels == 1 || f.channels == 2) && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec >= kMinRate &&
           f.samplesPerSec <= kMaxRate;
}

}  // namespace

CSoundBuffer::CSoundBuffer() = default;

CSoundBuffer::~CSoundBuffer()
{
    Destroy();
}

// A streaming buffer's ring holds two halves; a static buffer's halfSize_ is its whole PCM.
unsigned CSoundBuffer::BufferSize() const
{
    if (!created_) return 0;
    return stream_ ? halfSize_ * 2 : halfSize_;
}

bool CSoundBuffer::Create(const void* data, unsigned size, bool streaming)
{
    // A null reader, meaning the data was not recognised, fails the call.
    std::unique_ptr<CWaveReader> reader = OpenWaveReader(data, size);
    return reader && Create(std::move(reader), streaming);
}

bool CSoundBuffer::Create(std::unique_ptr<CWaveReader> reader, bool streaming)
{
    // Destroy runs first, so calling Create again releases the old voice and stream. Volume and
    // pan start at 0 units and the rate at the source rate, so earlier volume, pan and pitch
    // settings are lost until they are set again.
    Destroy();
    if (!reader) return false;
    format_ = reader->format;
    if (!Playable(format_)) return false;  // a buffer the device would refuse
    baseFrequency_ = frequency_ = format_.samplesPerSec;
    volumeUnits_ = panUnits_ = 0;
    return streaming ? CreateStreaming(std::move(reader)) : CreateStatic(std::move(reader));
}

bool CSoundBuffer::CreateStreaming(std::unique_ptr<CWaveReader> reader)
{
    // One second per half; a header's bytes-per-second claim is not trusted.
    halfSize_ = format_.samplesPerSec * format_.blockAlign;
    stream_ = std::make_unique<CStream>(*this, std::move(reader), halfSize_);
    CMixer& mixer = CMixer::Instance();
    {
        // The voice is set up under the device lock, which guards it. The device lock is released
        // before lock_ is taken, as in Destroy, so neither path ever holds the device lock while
        // waiting for lock_.
        std::lock_guard<std::mutex> device(mixer.DeviceLock());
        stream_->AttachRingLocked();
        voice_.SetRate(frequency_, unsigned(mixer.Frequency()));
        ApplyGainsLocked();
    }
    std::lock_guard<std::mutex> hold(lock_);
    created_ = true;
    stream_->FillFirst();
    return true;
}

bool CSoundBuffer::CreateStatic(std::unique_ptr<CWaveReader> reader)
{
    // Decode everything now. The PCM grows as it is decoded, so a header claiming more than the
    // data holds costs nothing.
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
    // For example, 10 bytes of stereo 16-bit PCM are cut to 8.
    pcm->resize(pcm->size() - pcm->size() % format_.blockAlign);
    if (pcm->empty()) return false;  // the device makes no empty buffer
    // For a static buffer, halfSize_ is the byte size of the whole PCM.
    halfSize_ = static_cast<unsigned>(pcm->size());
    pcm_ = std::move(pcm);
    // The static buffer owns its PCM: the reader (and the file data it points into) is not kept.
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

// Only created static buffers can be duplicated. The PCM is shared through pcm_, so it stays alive
// while the source or any duplicate still holds it.
bool CSoundBuffer::Duplicate(const CSoundBuffer& source)
{
    Destroy();
    if (!source.created_ || source.stream_) return false;
    format_ = source.format_;
    pcm_ = source.pcm_;
    halfSize_ = source.halfSize_;
    // The duplicate starts at the source's base rate, not its pitched one, and at zero volume and
    // pan. PlayDuplicate's PlayEx then sets all three.
    baseFrequency_ = frequency_ = source.baseFrequency_;
    volumeUnits_ = panUnits_ = 0;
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
    if (stream_) {
        StopVoice();
        stream_->Restart(loop, fromReader);
    }
    std::lock_guard<std::mutex> device(mixer.DeviceLock());
    // When the mixer refuses the voice, the call fails and the play state is left as it was.
    if (!mixer.AttachLocked(&voice_)) return false;
    if (!stream_) voice_.SetFrame(0);
    voice_.SetRate(frequency_, unsigned(mixer.Frequency()));
    voice_.ResetPlayed();
    voice_.Start(loop);
    playing_ = true;
    paused_ = false;
    loop_ = loop;
    if (stream_) stream_->Started();  // the play position is at the ring's start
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
    if (!created_ || !stream_ || !CMixer::Instance().IsOpen()) return false;
    std::lock_guard<std::mutex> hold(lock_);
    return StartLocked(loop, true);
}

// SetPitch leaves the pitch unchanged when PitchToRate rejects the value, so a bad pitch still
// plays at the last rate.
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
    // Stopping a buffer that is not playing does nothing.
    if (!playing_) return;
    StopVoice();
    if (stream_) stream_->DropPending();
    EndPlaybackLocked();
}

void CSoundBuffer::EndPlaybackLocked()
{
    playing_ = false;
    paused_ = false;
    if (stream_) stream_->ForgetEnd();
}

// Pause halts the voice but keeps its position. playing_ stays true, which is what lets Resume go
// on.
void CSoundBuffer::Pause()
{
    if (!created_) return;
    std::lock_guard<std::mutex> hold(lock_);
    if (!playing_ || paused_) return;
    // Locks are taken as lock_ then the device lock, the same order StartLocked and Resume use.
    if (!stream_ && !IsPlaying()) return;  // a finished static sound has nothing to pause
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
    if (!stream_ && !loop_ && voice_.Frame() >= halfSize_ / format_.blockAlign) return;
    if (!mixer.AttachLocked(&voice_)) return;
    voice_.SetRate(frequency_, unsigned(mixer.Frequency()));
    voice_.Start(stream_ || loop_);
}

// A stream reports its own play flag. A static voice stops itself at its end, so a finished static
// sound reads false without anyone calling Stop.
bool CSoundBuffer::IsPlaying() const
{
    if (!created_) return false;
    if (stream_) return playing_;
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

// Nothing changes before Create. frequency_ is kept so that StartLocked and Resume apply the
// pitched rate again.
void CSoundBuffer::SetPitch(float pitch)
{
    unsigned rate = 0;
    if (!created_ || !PitchToRate(pitch, baseFrequency_, &rate)) return;
    CMixer& mixer = CMixer::Instance();
    std::lock_guard<std::mutex> device(mixer.DeviceLock());
    frequency_ = rate;
    voice_.SetRate(rate, unsigned(mixer.Frequency()));
}

// For example, with volume -1000 units and pan 500, left gets -1500 and right gets -1000.
void CSoundBuffer::ApplyGainsLocked()
{
    // Pan attenuates one side: positive pan the left, negative pan the right.
    const int left = volumeUnits_ - std::max(panUnits_, 0);
    const int right = volumeUnits_ - std::max(-panUnits_, 0);
    voice_.SetGains(UnitsToGain(left), UnitsToGain(right));
}

void CSoundBuffer::Destroy()
{
    // The stream's worker is told to quit before the voice is detached. stream_ itself is reset
    // only at the end.
    if (stream_) stream_->Quit();
    {
        std::lock_guard<std::mutex> device(CMixer::Instance().DeviceLock());
        voice_.Stop();
        CMixer::Instance().DetachLocked(&voice_);  // the mixer never reads the memory below again
        voice_.SetSound(nullptr, 0, 1, 16);
    }
    std::lock_guard<std::mutex> hold(lock_);
    EndPlaybackLocked();
    created_ = false;
    pcm_.reset();
    stream_.reset();  // its worker has ended; the voice no longer points into its ring
}

// --- streaming ----------------------------------------------------------------------------------

CWaveReader* CSoundBuffer::Reader()
{
    return stream_ ? stream_->Reader() : nullptr;
}

void CSoundBuffer::WaitRefills() const
{
    if (stream_) stream_->WaitRefills();
    // Taking lock_ and dropping it at once waits until any call now holding it has finished.
    std::lock_guard<std::mutex> hold(lock_);
}

std::vector<unsigned> CSoundBuffer::FillOrder() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return stream_ ? stream_->FillOrder() : std::vector<unsigned>{};
}

}  // namespace orb
