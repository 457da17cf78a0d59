// System clock: CLOCK_MONOTONIC counts from boot, which is what a tick count since system start means.
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace orb::platform {
namespace {

class CSystemClock final : public IClock {
public:
    std::uint32_t NowMs() override
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
        // Keeps the low 32 bits, so the count wraps about every 49.7 days: 4294967301 ms reads as
        // 5.
        return static_cast<std::uint32_t>(ms);
    }

    void SleepMs(std::uint32_t ms) override
    {
        timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
        // nanosleep stores the time still owed in left, so a signal interruption resumes with only
        // the remainder; any other failure ends the sleep.
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
};

CSystemClock& SystemClock()
{
    static CSystemClock clock;
    return clock;
}

// Returns the pointer itself by reference so SetClock can swap the clock that Clock() hands out.
IClock*& Current()
{
    static IClock* current = &SystemClock();
    return current;
}

}  // namespace

IClock& Clock()
{
    return *Current();
}

void SetClock(IClock* clock)
{
    Current() = clock ? clock : &SystemClock();
}

}  // namespace orb::platform
