// Random generator: the exact seeded sequence, one step per call, range reduction and float scaling.
#include <gtest/gtest.h>

#include <orbanix/random.h>

#include <cstdint>

#include "core/random.h"
#include "platform/clock.h"

namespace orb {
namespace {

uint32_t Step(uint32_t state)
{
    return state * 214013u + 2531011u;
}

TEST(RandomTest, SeededSequenceIsExactAndReproducible)
{
    Random_Seed(1);
    EXPECT_EQ(Random_Int(0, 99), 79);
    EXPECT_EQ(RandomState(), 2745024u);

    // Independent model of the generator over a mixed sequence of calls.
    Random_Seed(-7);
    uint32_t model = static_cast<uint32_t>(-7);
    for (int i = 0; i < 200; ++i) {
        model = Step(model);
        if (i % 2 == 0) {
            const uint32_t r = model ^ (model >> 15);
            EXPECT_EQ(Random_Int(-50, 1000), -50 + static_cast<int>(r % 1051u));
        } else {
            const double f = (model >> 16) / 65535.0;
            EXPECT_NEAR(Random_Float(-1.0f, 3.0f), -1.0 + 4.0 * f, 1e-6);
        }
    }
    EXPECT_EQ(RandomState(), model);
}

TEST(RandomTest, SeedZeroTakesTheTickCount)
{
    class FixedClock : public platform::IClock {
    public:
        uint32_t NowMs() override { return 123456u; }
        void SleepMs(uint32_t) override {}
    } clock;
    platform::SetClock(&clock);
    Random_Seed(0);
    platform::SetClock(nullptr);
    EXPECT_EQ(RandomState(), 123456u);
}

TEST(RandomTest, IntRangeEdges)
{
    Random_Seed(12345);
    for (int i = 0; i < 100; ++i) {
        const uint32_t before = RandomState();
        EXPECT_EQ(Random_Int(5, 5), 5);
        EXPECT_EQ(RandomState(), Step(before));  // a one-value range still advances
    }
    // Reversed bounds: n = 2^32 - 8, so the result wraps and may leave both bounds.
    Random_Seed(1);
    const uint32_t r = 2744979u;
    EXPECT_EQ(Random_Int(10, 1), static_cast<int>(10u + r % 4294967288u));
    bool outside = false;
    for (int i = 0; i < 100; ++i) {
        const int v = Random_Int(10, 1);
        outside = outside || v > 10 || v < 1;
    }
    EXPECT_TRUE(outside);
    // The full 32-bit range is defined: the tempered state itself.
    Random_Seed(1);
    EXPECT_EQ(Random_Int(INT32_MIN, INT32_MAX), static_cast<int>(static_cast<uint32_t>(INT32_MIN) + r));
    // Extreme bounds do not overflow.
    Random_Seed(3);
    for (int i = 0; i < 100; ++i) {
        const int v = Random_Int(INT32_MAX - 2, INT32_MAX);
        EXPECT_GE(v, INT32_MAX - 2);
    }
}

TEST(RandomTest, FloatStaysWithinBounds)
{
    Random_Seed(99);
    EXPECT_EQ(Random_Float(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 2000; ++i) {
        const float f = Random_Float(0.0f, 1.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    // The largest high half lies just below 1; rounding to float may reach, but never pass, the top.
    uint32_t seed = 0;
    while ((Step(seed) >> 16) != 0xFFFFu) ++seed;
    RandomState() = seed;
    EXPECT_EQ(Random_Float(0.0f, 1000.0f), 1000.0f);
}

}  // namespace
}  // namespace orb
