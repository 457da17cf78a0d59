// System clock: CLOCK_MONOTONIC counts from boot, which is what a tick count since system start means.
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace orb::platform {
namespace {

#ifdef __EMSCRIPTEN__
constexpr clockid_t kCoarseClock = CLOCK_MONOTONIC;  // the browser has one monotonic clock
#else
constexpr clockid_t kCoarseClock = CLOCK_MONOTONIC_COARSE;
#endif

class CClockLinux final : public IClock {
public:
    std::uint32_t NowMs() override
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::uint64_t ms =
            static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
        return static_cast<std::uint32_t>(ms);
    }

    std::uint32_t NowMsCoarse() override
    {
        // The coarse clock costs a few nanoseconds instead of tens, at the kernel tick's resolution.
        timespec now{};
        clock_gettime(kCoarseClock, &now);
        std::uint64_t ms =
            static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
        return static_cast<std::uint32_t>(ms);
    }

    void SleepMs(std::uint32_t ms) override
    {
#ifdef __EMSCRIPTEN__
        emscripten_sleep(ms);  // the browser runs meanwhile (Asyncify unwinds and resumes the engine)
#else
        timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
#endif
    }
};

CClockLinux& SystemClock()
{
    static CClockLinux clock;
    return clock;
}

IClock*& Current()
{
    static IClock* current = &SystemClock();
    return current;
}

/// Wrap count of the 32-bit tick count, for TickCount64Ms.
struct WrapTracker {
    std::uint32_t lastMs = 0;
    std::uint64_t wraps = 0;
};

WrapTracker& Tracker()
{
    static WrapTracker tracker;
    return tracker;
}

}  // namespace

IClock& Clock()
{
    return *Current();
}

void SetClock(IClock* clock)
{
    Current() = clock ? clock : &SystemClock();
    Tracker() = WrapTracker{};
}

std::uint64_t TickCount64Ms(bool coarse)
{
    WrapTracker& tracker = Tracker();
    const std::uint32_t nowMs = coarse ? Clock().NowMsCoarse() : Clock().NowMs();
    // Only a step from the upper half of the range into the lower half is a wrap.
    if (nowMs < tracker.lastMs && tracker.lastMs >= 0x80000000u && nowMs < 0x80000000u) ++tracker.wraps;
    tracker.lastMs = nowMs;
    return (tracker.wraps << 32) + nowMs;
}

}  // namespace orb::platform
