// Random_ exports: state = state * 214013 + 2531011 (mod 2^32), one step per call.
// Random_Int tempers the state with a 15-bit right shift before reducing it to the range; Random_Float
// scales the high 16 bits into [0, 1).
#include "core/random.h"

#include <orbanix/random.h>

#include "core/export_guard.h"
#include "platform/clock.h"

namespace orb {

namespace {

constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;

uint32_t NextState()
{
    uint32_t& state = RandomState();
    state = state * kMultiplier + kIncrement;
    return state;
}

}  // namespace

uint32_t& RandomState()
{
    static uint32_t state = 0;
    return state;
}

void Random_Seed(int seed)
{
    GuardExport("Random_Seed",
                [&] { RandomState() = seed != 0 ? static_cast<uint32_t>(seed) : platform::TickCountMs(); });
}

int Random_Int(int min, int max)
{
    return GuardExport("Random_Int", [&]() -> int {
        const uint32_t state = NextState();
        const uint32_t r = state ^ (state >> 15);
        // The span and the sum are taken in unsigned 32-bit arithmetic, so reversed bounds wrap instead of
        // overflowing. A span of 0 is the full 32-bit range: every tempered value is a valid offset.
        const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
        const uint32_t offset = span != 0 ? r % span : r;
        return static_cast<int>(static_cast<uint32_t>(min) + offset);
    });
}

float Random_Float(float min, float max)
{
    return GuardExport("Random_Float", [&]() -> float {
        const uint32_t state = NextState();
        const double f = static_cast<double>(state >> 16) * 65537.0 / 4294967296.0;
        return static_cast<float>(min + (static_cast<double>(max) - min) * f);
    });
}

}  // namespace orb
