// The streaming half of a sound buffer: the ring, its refills and the worker (see sound_stream.h).
#include "audio/sound_stream.h"

#include <chrono>
#include <cstring>

#include "audio/mixer.h"

namespace orb {

namespace {

/// Longest a worker sleeps without a wake-up: bounds the cost of a wake-up it missed.
constexpr auto kWorkerTick = std::chrono::milliseconds(20);

}  // namespace

CSoundBuffer::CStream::CStream(CSoundBuffer& owner, std::unique_ptr<CWaveReader> reader, unsigned halfSize)
    : owner_(owner),
      reader_(std::move(reader)),
      halfSize_(halfSize),
      ring_(size_t(halfSize) * 2, owner.format_.bitsPerSample == 8 ? 0x80 : 0)
{
    thread_ = std::thread(&CStream::ThreadLoop, this);
}

CSoundBuffer::CStream::~CStream()
{
    Quit();
}

void CSoundBuffer::CStream::AttachRingLocked()
{
    const WaveFormat& format = owner_.format_;
    owner_.voice_.SetRing(ring_.data(), halfSize_ / format.blockAlign, format.channels, format.bitsPerSample, this);
}

void CSoundBuffer::CStream::FillFirst()
{
    writeOffset_ = 0;
    Fill();
}

void CSoundBuffer::CStream::Restart(bool loop, bool fromReader)
{
    pending_ = 0;   // notifications of an earlier playback are void,
    ++generation_;  // also those the worker has taken but not handled yet
    reader_->loopCount = loop ? -1 : 0;
    reader_->loopStart = 0;
    if (!fromReader) reader_->Seek(0);
    ended_ = stopNext_ = false;
    writeOffset_ = 0;
    {
        std::lock_guard<std::mutex> device(CMixer::Instance().DeviceLock());
        owner_.voice_.SetRingHalfReady(0, false);
        owner_.voice_.SetRingHalfReady(1, false);
        owner_.voice_.SetFrame(0);
    }
    Fill();
}

void CSoundBuffer::CStream::Quit()
{
    if (!thread_.joinable()) return;
    quit_ = true;
    {
        std::lock_guard<std::mutex> wake(wakeLock_);
    }
    wake_.notify_one();
    thread_.join();
}

void CSoundBuffer::CStream::OnRingNotification(int notification)
{
    pending_.fetch_or(1u << notification);
    wake_.notify_one();  // without the wake lock: the worker's timed wait covers a missed wake-up
}

void CSoundBuffer::CStream::ThreadLoop()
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
            std::lock_guard<std::mutex> hold(owner_.lock_);
            if (generation != generation_.load()) bits = 0;  // taken before a restart: void
            for (int n = 0; n < 2; ++n) {
                if (bits & (1u << n)) HandleNotification(n);
            }
        }
        busy_ = false;
    }
}

void CSoundBuffer::CStream::HandleNotification(int notification)
{
    if (!owner_.created_ || !owner_.playing_) return;  // a pending refill is still done while paused
    if (!stopNext_) {
        stopNext_ = ended_;
        writeOffset_ = notification == 0 ? halfSize_ : 0;
        Fill();
        return;
    }
    owner_.StopVoice();
    owner_.EndPlaybackLocked();
}

void CSoundBuffer::CStream::Fill()
{
    uint8_t* part = ring_.data() + writeOffset_;
    const int half = writeOffset_ == 0 ? 0 : 1;
    {
        // The mixer never reads a half while it is written.
        std::lock_guard<std::mutex> device(CMixer::Instance().DeviceLock());
        owner_.voice_.SetRingHalfReady(half, false);
    }
    if (ended_) {
        std::memset(part, owner_.format_.bitsPerSample == 8 ? 0x80 : 0, halfSize_);
    } else {
        ended_ = ReadInto(part, halfSize_);
    }
    fillOrder_.push_back(writeOffset_);
    if (fillOrder_.size() > 64) fillOrder_.erase(fillOrder_.begin());
    std::lock_guard<std::mutex> device(CMixer::Instance().DeviceLock());
    owner_.voice_.SetRingHalfReady(half, true);  // the device lock also publishes the written bytes
}

bool CSoundBuffer::CStream::ReadInto(uint8_t* part, unsigned length)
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
            std::memset(part + done, owner_.format_.bitsPerSample == 8 ? 0x80 : 0, length - done);
            return true;
        }
        if (reader_->loopCount != -1) --reader_->loopCount;
        reader_->Seek(reader_->GetLoopStart());
        rewoundEmpty = true;  // a rewind that yields nothing ends the data
    }
    return false;
}

void CSoundBuffer::CStream::WaitRefills() const
{
    while (pending_.load() != 0 || busy_.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace orb
