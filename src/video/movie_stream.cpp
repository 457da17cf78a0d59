// Movie stream: decode thread and picture pool (see movie_stream.h).
#include "video/movie_stream.h"

#include <chrono>
#include <cstdlib>

namespace orb {

namespace {

// Rows start on 64-byte boundaries: the converter writes whole vectors and gets the last pixels of
// unaligned rows wrong.
constexpr size_t kRowAlignment = 64;

// How long the decode thread waits before offering sound to a full sink again.
constexpr auto kSoundRetry = std::chrono::milliseconds(5);

size_t PitchBytes(const platform::MovieInfo& info)
{
    // Rounds the row up to a multiple of 64 bytes: width 100 gives 400 bytes, padded to 448 (112
    // pixels).
    return (size_t(info.width) * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

}  // namespace

uint64_t CMovieStream::PoolBytes(const platform::MovieInfo& info)
{
    // With the 448-byte pitch and a height of 100, the pool is 448 * 100 * 4 = 179200 bytes.
    return uint64_t(PitchBytes(info)) * uint64_t(info.height) * kPoolSize;
}

CMovieStream::CMovieStream(std::unique_ptr<platform::IMovieDecoder> decoder) : decoder_(std::move(decoder)) {}

CMovieStream::~CMovieStream()
{
    Stop();
}

bool CMovieStream::AllocatePictures()
{
    const platform::MovieInfo& info = Info();
    const size_t pitchBytes = PitchBytes(info);
    const size_t pictureBytes = pitchBytes * size_t(info.height);
    // The pitch is a multiple of 64, so the size is too, as aligned_alloc needs; every picture and
    // row then starts on a 64-byte boundary.
    void* memory = std::aligned_alloc(kRowAlignment, size_t(PoolBytes(info)));
    if (!memory) return false;
    memory_ = {static_cast<uint8_t*>(memory), std::free};
    for (int i = 0; i < kPoolSize; ++i) {
        pool_[i].pixels = reinterpret_cast<uint32_t*>(memory_.get() + pictureBytes * size_t(i));
        pool_[i].pitchPixels = int(pitchBytes / 4);
        pool_[i].state = CMoviePicture::State::Free;
    }
    return true;
}

// ---- Decode thread ----
void CMovieStream::Start(IMovieSoundSink* sink)
{
    // The old thread must end before the decoder is rewound or shared with a new one; a fresh
    // decoder needs no rewind on its first run.
    Stop();
    if (hasRun_) decoder_->Rewind();
    hasRun_ = true;
    sink_ = sink;
    decoder_->SetSoundRate(sink ? sink->Rate() : 0);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (CMoviePicture& picture : pool_) picture.state = CMoviePicture::State::Free;
        stopRequested_ = false;
        decoderEnded_ = false;
        waitingForSound_ = false;
        lastPictureSeconds_ = -1;
    }
    // At -1 no picture is skipped as late before the engine's first TakeDue.
    clockSeconds_.store(-1, std::memory_order_relaxed);
    thread_ = std::thread([this] { Run(); });
}

void CMovieStream::Stop()
{
    // After a join the thread is no longer joinable, so a second Stop returns here.
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so the predicate waits in FeedSound and WaitUntilBuffered see it.
        stopRequested_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

CMoviePicture* CMovieStream::WaitForFreePicture()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stopRequested_) return nullptr;
        for (CMoviePicture& picture : pool_) {
            if (picture.state == CMoviePicture::State::Free) {
                // Claimed under the lock: from now on only the decode thread touches this entry
                // until it is marked Ready or Free.
                picture.state = CMoviePicture::State::Filling;
                return &picture;
            }
        }
        changed_.wait(lock);
    }
}

void CMovieStream::FeedSound()
{
    int frames = 0;
    const int16_t* samples = decoder_->Sound(&frames);
    while (frames > 0) {
        const int taken = sink_->Write(samples, frames);
        // Samples are interleaved stereo, so each taken frame is two int16 values.
        samples += size_t(taken) * 2;
        frames -= taken;
        if (frames > 0) {
            std::unique_lock<std::mutex> lock(mutex_);
            // The flag lets WaitUntilBuffered return while the thread waits up to 5 ms for room,
            // or until a stop is requested.
            waitingForSound_ = true;
            changed_.notify_all();
            const bool stop = changed_.wait_for(lock, kSoundRetry, [this] { return stopRequested_; });
            waitingForSound_ = false;
            // On a stop, the rest of this sound block is dropped.
            if (stop) return;
        }
    }
}

void CMovieStream::Run()
{
    for (;;) {
        const platform::MovieData data = decoder_->DecodeNext();
        if (data == platform::MovieData::End) break;
        if (data == platform::MovieData::Sound) {
            if (sink_) FeedSound();
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopRequested_) return;
            continue;
        }
        // A picture whose successor is already due would never be shown: not worth converting.
        if (decoder_->PictureSeconds() + Info().frameSeconds <= clockSeconds_.load(std::memory_order_relaxed)) {
            continue;
        }
        CMoviePicture* picture = WaitForFreePicture();
        if (!picture) return;
        // The entry is ours while Filling: converted outside the lock.
        const bool converted =
            decoder_->ConvertPicture(picture->pixels, std::ptrdiff_t(picture->pitchPixels) * 4, true);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            picture->seconds = decoder_->PictureSeconds();
            // A failed conversion puts the entry back as Free instead of showing stale pixels.
            picture->state = converted ? CMoviePicture::State::Ready : CMoviePicture::State::Free;
            // Only grows, so EndSeconds uses the latest converted picture even if times arrive out
            // of order.
            if (converted && picture->seconds > lastPictureSeconds_) lastPictureSeconds_ = picture->seconds;
        }
        changed_.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        decoderEnded_ = true;
    }
    changed_.notify_all();
}

// ---- Engine thread ----
const CMoviePicture* CMovieStream::TakeDue(double seconds)
{
    // Published for the decode thread's late-picture skip.
    clockSeconds_.store(seconds, std::memory_order_relaxed);
    CMoviePicture* newest = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (CMoviePicture& picture : pool_) {
            // With ready pictures at 1.00, 1.04 and 1.08 and seconds 1.05, the 1.04 one is Taken,
            // 1.00 is freed and 1.08 waits.
            if (picture.state != CMoviePicture::State::Ready || picture.seconds > seconds) continue;
            if (!newest || picture.seconds >= newest->seconds) {
                if (newest) newest->state = CMoviePicture::State::Free;
                newest = &picture;
            } else {
                picture.state = CMoviePicture::State::Free;
            }
        }
        if (newest) newest->state = CMoviePicture::State::Taken;
    }
    // Wakes the decode thread if it waits for a Free entry.
    changed_.notify_all();
    return newest;
}

void CMovieStream::GiveBack(const CMoviePicture* picture)
{
    if (!picture) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The pointer came from pool_, which this object owns, so casting away const is allowed
        // here.
        const_cast<CMoviePicture*>(picture)->state = CMoviePicture::State::Free;
    }
    changed_.notify_all();
}

bool CMovieStream::IsFinished() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!decoderEnded_) return false;
    for (const CMoviePicture& picture : pool_) {
        // Taken pictures do not hold back the end; only Ready ones still to be shown do.
        if (picture.state == CMoviePicture::State::Ready) return false;
    }
    return true;
}

double CMovieStream::EndSeconds() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // For example, a last picture at 9.96 s with 0.04 s frames ends at 10.0; with no picture
    // converted, it is 0.
    return lastPictureSeconds_ < 0 ? 0 : lastPictureSeconds_ + Info().frameSeconds;
}

void CMovieStream::WaitUntilBuffered()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] {
        // Without a running thread the pool would never fill, so the wait ends at once.
        if (decoderEnded_ || stopRequested_ || waitingForSound_ || !thread_.joinable()) return true;
        for (const CMoviePicture& picture : pool_) {
            if (picture.state != CMoviePicture::State::Ready && picture.state != CMoviePicture::State::Taken) {
                return false;
            }
        }
        return true;
    });
}

}  // namespace orb
