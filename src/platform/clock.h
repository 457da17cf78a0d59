// Millisecond tick clock and sleep, standing in for the multimedia timer. The clock is replaceable so
// that tests can drive frame pacing with time they control.
#pragma once

#include <cstdint>

namespace orb::platform {

/// Source of time for the engine: milliseconds since system start (wrapping at 2^32) and sleep.
class IClock {
public:
    virtual ~IClock() = default;
    virtual std::uint32_t NowMs() = 0;
    /// The same count read as cheaply as possible, a few milliseconds coarse at most (for stamps taken
    /// on hot paths); by default NowMs.
    virtual std::uint32_t NowMsCoarse() { return NowMs(); }
    virtual void SleepMs(std::uint32_t ms) = 0;
};

/// The current clock: CLOCK_MONOTONIC and nanosleep unless a replacement is installed.
IClock& Clock();

/// Installs `clock` (not owned) in place of the system clock; null restores the system clock.
void SetClock(IClock* clock);

/// The current clock's tick count carried on past its 32-bit wrap (counted from the wraps seen by calls
/// at least once per 24 days); starts anew when a clock is installed.
/// With `coarse`, read through NowMsCoarse.
std::uint64_t TickCount64Ms(bool coarse = false);

/// Shorthands for the current clock.
inline std::uint32_t TickCountMs()
{
    return Clock().NowMs();
}
inline void SleepMs(std::uint32_t ms)
{
    Clock().SleepMs(ms);
}

}  // namespace orb::platform
