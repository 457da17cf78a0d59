// Game values to buffer units: the volume, pan and pitch mappings at their edges, and the gains the
// mixer applies for them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio/audio_units.h"

namespace orb {
namespace {

TEST(AudioUnits, VolumeMapsToAttenuation)
{
    const struct { int volume, units; } cases[] = {
        {150, 0}, {101, 0}, {100, 0}, {99, -1}, {90, -100}, {50, -2499}, {1, -9800}, {0, -10000}, {-5, -10000},
    };
    for (const auto& c : cases) EXPECT_EQ(VolumeToUnits(c.volume), c.units) << "volume " << c.volume;
}

TEST(AudioUnits, PanMapsToUnits)
{
    const struct { int pan, units; } cases[] = {
        {1000, 10000}, {101, 10000}, {100, 10000}, {50, 2499}, {7, 48}, {1, 1}, {0, 0},
        {-1, -1}, {-50, -2499}, {-100, -10000}, {-101, -10000},
    };
    for (const auto& c : cases) EXPECT_EQ(PanToUnits(c.pan), c.units) << "pan " << c.pan;
}

TEST(AudioUnits, PitchMapsToRate)
{
    const struct { float pitch; unsigned base, rate; } cases[] = {
        {2.0f, 44100, 88200}, {10.0f, 44100, 200000}, {50.0f, 8000, 80000}, {0.0f, 44100, 100},
        {-3.0f, 44100, 100},  {1.0f, 44100, 44100},   {0.001f, 44100, 100},
        // 10^log10(0.5) in single precision is just below 0.5, and the rate is truncated.
        {0.5f, 22050, 11024},
    };
    for (const auto& c : cases) {
        unsigned rate = 0;
        ASSERT_TRUE(PitchToRate(c.pitch, c.base, &rate)) << c.pitch;
        EXPECT_EQ(rate, c.rate) << "pitch " << c.pitch << " of " << c.base;
    }
    unsigned rate = 12345;
    EXPECT_FALSE(PitchToRate(std::numeric_limits<float>::quiet_NaN(), 44100, &rate));
    EXPECT_EQ(rate, 12345u);
}

TEST(AudioUnits, AttenuationToGain)
{
    const struct { int units, gain; } cases[] = {
        {100, 65536}, {0, 65536}, {-1, 65461}, {-600, 32846}, {-2000, 6554}, {-2499, 3690}, {-10000, 0}, {-20000, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(UnitsToGain(c.units), c.gain) << c.units;
}

}  // namespace
}  // namespace orb
