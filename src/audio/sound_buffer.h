// One playable instance of a sound: static (the whole PCM decoded at creation, shareable with
// duplicates) or streaming (the ring and its refill worker, CStream in sound_stream.cpp). This class
// holds what both share: the mixer voice, the play state, volume and pan in hundredths of a decibel
// and pitch as a rate in Hz, as the mixer plays them.
//
// Locking: `lock_` (one per buffer) guards the play state and the stream's ring and reader; the
// stream's worker holds it while it decodes. The device lock guards the voice the mixer reads; it is
// taken inside `lock_` and never held while decoding. Every operation is called from the engine
// thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/pcm_voice.h"
#include "audio/wave_reader.h"

namespace orb {

class CSoundBuffer {
public:
    CSoundBuffer();
    ~CSoundBuffer();
    CSoundBuffer(const CSoundBuffer&) = delete;
    CSoundBuffer& operator=(const CSoundBuffer&) = delete;

    /// Builds the reader for the file at `data` (which must outlive a streaming buffer) and the
    /// buffer; a static buffer decodes everything now.
    bool Create(const void* data, unsigned size, bool streaming);
    /// The same with a reader already open (music uses it for its own decoders).
    bool Create(std::unique_ptr<CWaveReader> reader, bool streaming);
    /// Shares the PCM of a created static buffer.
    bool Duplicate(const CSoundBuffer& source);
    bool Play(bool loop);
    bool PlayEx(int volume, int pan, float pitch, bool loop);
    void Stop();
    void Pause();
    void Resume();
    bool IsPlaying() const;
    void SetVolume(int volume);
    void SetPan(int pan);
    void SetPitch(float pitch);
    void Destroy();

    bool IsCreated() const { return created_; }
    bool IsStreaming() const { return stream_ != nullptr; }
    bool IsPaused() const { return paused_; }
    /// Streaming: one second of PCM; static: the whole PCM size.
    unsigned HalfSize() const { return halfSize_; }
    /// Bytes of the buffer: the ring (2 x HalfSize) or the whole sound.
    unsigned BufferSize() const;
    unsigned BaseFrequency() const { return baseFrequency_; }
    unsigned Frequency() const { return frequency_; }
    int VolumeUnits() const { return volumeUnits_; }
    int PanUnits() const { return panUnits_; }
    /// Source frames the mixer has played since the last Play (or ResetPlayed).
    uint64_t PlayedFrames() const;
    /// Streaming: the reader, for callers that hold no lock and run no refill concurrently
    /// (music positions it while the buffer is stopped); null for a static buffer.
    CWaveReader* Reader();
    /// Plays a streaming buffer from the reader's current position (music resumes this way).
    bool PlayFromReader(bool loop);
    /// Waits until no refill is pending or running (tests make streaming deterministic with it).
    void WaitRefills() const;
    /// Byte offsets of the ring halves in the order they were filled (tests).
    std::vector<unsigned> FillOrder() const;

private:
    class CStream;  // the streaming half: ring, reader and refill worker

    bool CreateStatic(std::unique_ptr<CWaveReader> reader);
    bool CreateStreaming(std::unique_ptr<CWaveReader> reader);
    void ApplyGainsLocked();
    bool StartLocked(bool loop, bool fromReader);
    void StopVoice();
    /// Playback is over (the voice stops): the play flags go back to rest.
    void EndPlaybackLocked();

    bool created_ = false;
    std::atomic<bool> playing_{false};
    bool paused_ = false;
    bool loop_ = false;
    unsigned baseFrequency_ = 0;
    unsigned frequency_ = 0;
    unsigned halfSize_ = 0;
    int volumeUnits_ = 0;
    int panUnits_ = 0;
    WaveFormat format_{};
    std::shared_ptr<std::vector<uint8_t>> pcm_;  // static: the sound, shared with duplicates
    CPcmVoice voice_;
    mutable std::mutex lock_;
    std::unique_ptr<CStream> stream_;  // streaming buffers only
};

}  // namespace orb
