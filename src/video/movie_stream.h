// Movie stream: the decode thread of one movie and the small pool of decoded pictures it fills.
// The thread reads, decodes and converts pictures (0xFFRRGGBB, bottom row first, 64-byte-aligned
// rows) into free pool entries and passes the sound track to a sound sink; it never touches GL.
// The engine thread takes the newest picture due by its clock, uploads it and gives the entry back.
#pragma once

#include "platform/movie_decoder.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace orb {

/// Where the decode thread puts the sound track (interleaved s16 stereo at the sink's rate).
class IMovieSoundSink {
public:
    virtual ~IMovieSoundSink() = default;
    /// Stereo frames per second the sink wants.
    virtual int Rate() const = 0;
    /// Takes up to `frames` frames; returns how many it took (0 when it is full for now).
    virtual int Write(const int16_t* samples, int frames) = 0;
};

/// One decoded picture of the pool.
struct CMoviePicture {
    enum class State { Free, Filling, Ready, Taken };
    uint32_t* pixels = nullptr;  // height rows of pitchPixels pixels, bottom row first
    int pitchPixels = 0;
    double seconds = 0;  // presentation time from the start of the movie
    State state = State::Free;
};

class CMovieStream {
public:
    /// Pictures decoded ahead of the clock.
    static constexpr int kPoolSize = 4;

    explicit CMovieStream(std::unique_ptr<platform::IMovieDecoder> decoder);
    ~CMovieStream();
    CMovieStream(const CMovieStream&) = delete;
    CMovieStream& operator=(const CMovieStream&) = delete;

    const platform::MovieInfo& Info() const { return decoder_->Info(); }
    /// Bytes of the pool for pictures of `info`'s size (kPoolSize pictures of 64-byte-aligned rows).
    static uint64_t PoolBytes(const platform::MovieInfo& info);
    /// Allocates the pool; false when memory is short.
    bool AllocatePictures();

    // ---- Decode thread ----
    /// Starts decoding from the start of the movie (rewinding when it has run before), with the sound
    /// track going to `sink` (not owned; null drops it).
    void Start(IMovieSoundSink* sink);
    /// Ends the decode thread and waits for it; pictures not taken are dropped.
    void Stop();

    // ---- Engine thread ----
    /// The newest ready picture whose time is at most `seconds`, or null; older ready pictures go
    /// back to the pool. Give the picture back with GiveBack.
    const CMoviePicture* TakeDue(double seconds);
    void GiveBack(const CMoviePicture* picture);
    /// The decoder has ended and every picture it made has been taken or dropped.
    bool IsFinished() const;
    /// The end of the last picture (its time plus one frame), once finished.
    double EndSeconds() const;
    /// Waits until the pool is full, the decoder has ended or waits for room in the sound sink (tests
    /// and benchmarks).
    void WaitUntilBuffered();

private:
    void Run();
    CMoviePicture* WaitForFreePicture();
    void FeedSound();

    std::unique_ptr<platform::IMovieDecoder> decoder_;
    CMoviePicture pool_[kPoolSize];
    std::unique_ptr<uint8_t, void (*)(void*)> memory_{nullptr, nullptr};
    IMovieSoundSink* sink_ = nullptr;
    bool hasRun_ = false;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopRequested_ = false;            // under mutex_
    bool decoderEnded_ = false;             // under mutex_
    bool waitingForSound_ = false;          // under mutex_: the sink is full and the thread waits for room
    double lastPictureSeconds_ = -1;        // under mutex_
    std::atomic<double> clockSeconds_{-1};  // the engine's clock at its last TakeDue
    std::thread thread_;
};

}  // namespace orb
