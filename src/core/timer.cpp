// Frame clock and the Timer_ exports.
#include "core/timer.h"

#include <orbanix/timer.h>

#include "core/export_guard.h"
#include "platform/clock.h"

namespace orb {

namespace {
// Example: with a 60 fps limit (16 ms interval), a 500 ms stall reports a delta of 0.016 s instead
// of 0.5 s.
constexpr float kMaxDeltaSeconds = 0.2f;       // longer stalls are not passed on to the game
constexpr float kUnlimitedStallDelta = 0.01f;  // frame length reported after a stall without a limit
constexpr std::uint32_t kSleepMarginMs = 3;    // never sleep when this close to the next frame
}  // namespace

CTimer& CTimer::Instance()
{
    static CTimer timer;
    return timer;
}

void CTimer::Reset()
{
    time_ = delta_ = 0.0f;
    lastFrameMs_ = fpsStartMs_ = 0;
    frameCount_ = 0;
    // Reset reports 1 until a full second of frames has been counted.
    fps_ = 1;
    SetFpsLimit(0);
}

void CTimer::Start()
{
    time_ = static_cast<float>(platform::TickCountMs() / 1000.0);
}

void CTimer::SetFpsLimit(int fps)
{
    fpsLimit_ = fps;
    // Example: 60 fps gives 1000 / 60 = 16.67, truncated to 16 ms. A limit of 0 or below gives an
    // interval of 0, which Tick treats as no limit.
    frameIntervalMs_ = fps > 0 ? static_cast<std::uint32_t>(1000.0 / fps) : 0;
}

bool CTimer::Tick()
{
    std::uint32_t now = platform::TickCountMs();
    // Unsigned subtraction still gives the right elapsed time when the millisecond counter wraps.
    // On the first Tick, lastFrameMs_ is 0, so the stall clamp catches the huge value.
    std::uint32_t elapsed = now - lastFrameMs_;
    if (frameIntervalMs_ > 0 && elapsed < frameIntervalMs_) {
        // Example: with a 16 ms interval, an elapsed time of 10 ms (10 + 3 < 16) sleeps 1 ms,
        // while 14 ms returns false at once, so the last few milliseconds are polled.
        if (elapsed + kSleepMarginMs < frameIntervalMs_) platform::SleepMs(1);
        return false;
    }
    delta_ = static_cast<float>(elapsed) / 1000.0f;
    if (delta_ > kMaxDeltaSeconds) {
        delta_ = frameIntervalMs_ > 0 ? static_cast<float>(frameIntervalMs_) / 1000.0f : kUnlimitedStallDelta;
    }
    time_ += delta_;
    lastFrameMs_ = platform::TickCountMs();
    // Frames are counted in one-second windows. When a second has passed since fpsStartMs_, fps_
    // takes the count and the new window starts with this frame counted as 1.
    if (lastFrameMs_ < fpsStartMs_ + 1000) {
        ++frameCount_;
    } else {
        fpsStartMs_ = lastFrameMs_;
        fps_ = frameCount_;
        frameCount_ = 1;
    }
    return true;
}

ORB_API float Timer_GetTime()
{
    return GuardExport("Timer_GetTime", [&]() -> float { return CTimer::Instance().Time(); });
}
ORB_API float Timer_GetDelta()
{
    return GuardExport("Timer_GetDelta", [&]() -> float { return CTimer::Instance().Delta(); });
}
ORB_API float Timer_GetRealTime()
{
    return GuardExport("Timer_GetRealTime",
                       [&]() -> float { return static_cast<float>(platform::TickCountMs() / 1000.0); });
}
ORB_API int Timer_GetFPS()
{
    return GuardExport("Timer_GetFPS", [&]() -> int { return CTimer::Instance().Fps(); });
}

}  // namespace orb
