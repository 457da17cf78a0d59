// orbColor: packing and unpacking, truncation and carry of GetColor, Clamp, Lerp and the operators.
#include <gtest/gtest.h>

#include <orbanix/color.h>

#include <cstddef>
#include <type_traits>

namespace orb {
namespace {

// Vertices and particle arrays rely on the field layout: r, g, b, a as four floats.
static_assert(sizeof(orbColor) == 16 && offsetof(orbColor, r) == 0 && offsetof(orbColor, a) == 12);
// The packed layout also needs plain copying, so that arrays of colours can be copied as bytes.
static_assert(std::is_trivially_copyable_v<orbColor>);

TEST(ColorTest, UnpacksAndRepacksEveryByteExactly)
{
    // The packing is ARGB: 0x80 is alpha 128, 0xFF is red, 0x40 is green 64, and 0x00 is blue.
    const orbColor c(0x80FF4000u);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 64.0f / 255.0f);
    EXPECT_EQ(c.b, 0.0f);
    // Every byte value survives the round trip in every position.
    for (unsigned int v = 0; v < 256; ++v) {
        // The four bytes hold v, 255 - v, v and 7v mod 256. Because 7 is odd, the last is a
        // permutation, so every position goes through all 256 values.
        const unsigned int packed = (v << 24) | ((255 - v) << 16) | (v << 8) | ((v * 7) & 0xFF);
        EXPECT_EQ(orbColor(packed).GetColor(), packed) << std::hex << packed;
    }
}

TEST(ColorTest, GetColorTruncatesAndCarriesOutOfRangeComponents)
{
    struct Case {
        orbColor color;
        unsigned int packed;
    };
    const Case cases[] = {
        {orbColor(0.5f, 0.0f, 0.0f, 0.0f), 0x007F0000u},    // 127.5 truncates to 127
        {orbColor(0.0f, 0.999f, 0.0f, 0.0f), 0x0000FE00u},  // 254.745 truncates to 254
        {orbColor(1.5f, 0.0f, 0.0f, 1.0f), 0x007E0000u},    // 382 << 16 carries past 32 bits
        {orbColor(0.0f, 0.0f, 2.0f, 0.0f), 0x000001FEu},    // 510 spills into green
        {orbColor(0.0f, 0.0f, -1.0f, 0.0f), 0xFFFFFF01u},   // -255 wraps
    };
    for (const Case& c : cases) EXPECT_EQ(c.color.GetColor(), c.packed) << std::hex << c.packed;
}

TEST(ColorTest, ClampLimitsEachComponentToUnitRange)
{
    orbColor c(-0.2f, 1.3f, 0.0f, 1.0f);
    c.Clamp();
    // Clamp acts on each component on its own, alpha included.
    EXPECT_EQ(c, orbColor(0.0f, 1.0f, 0.0f, 1.0f));
    c = orbColor(1.3f, -0.2f, 1.0f, -0.2f);
    c.Clamp();
    EXPECT_EQ(c, orbColor(1.0f, 0.0f, 1.0f, 0.0f));
    orbColor over(1.5f, 0.0f, 0.0f, 1.0f);
    over.Clamp();
    // Clamping first gives 0xFFFF0000, where the same colour unclamped carries into 0x007E0000.
    EXPECT_EQ(over.GetColor(), 0xFFFF0000u);
}

TEST(ColorTest, LerpInterpolatesExtrapolatesAndAllowsAliasing)
{
    orbColor black(0.0f, 0.0f, 0.0f, 0.0f), white(1.0f, 1.0f, 1.0f, 1.0f), out;
    // The factor is not limited: 2.0 extrapolates past `to`.
    EXPECT_EQ(out.Lerp(black, white, 0.5f), orbColor(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(out.Lerp(black, white, 2.0f), orbColor(2.0f, 2.0f, 2.0f, 2.0f));
    orbColor self(0.2f, 0.4f, 0.6f, 0.8f), target(0.4f, 0.8f, 1.0f, 0.0f);
    // Writing into `from` while reading it still gives the halfway point, for example (0.2 + 0.4)
    // / 2 = 0.3 for red.
    self.Lerp(self, target, 0.5f);
    EXPECT_FLOAT_EQ(self.r, 0.3f);
    EXPECT_FLOAT_EQ(self.g, 0.6f);
    EXPECT_FLOAT_EQ(self.b, 0.8f);
    EXPECT_FLOAT_EQ(self.a, 0.4f);
    target.Lerp(self, target, 1.0f);  // `to` aliased: unchanged
    EXPECT_EQ(target, orbColor(0.4f, 0.8f, 1.0f, 0.0f));
}

TEST(ColorTest, OperatorsWorkComponentWiseIncludingAlpha)
{
    const orbColor x(0.5f, 0.25f, 1.0f, 0.5f), y(0.25f, 0.5f, 0.5f, 0.25f);
    EXPECT_EQ(x + y, orbColor(0.75f, 0.75f, 1.5f, 0.75f));
    EXPECT_EQ(x - y, orbColor(0.25f, -0.25f, 0.5f, 0.25f));
    EXPECT_EQ(x * y, orbColor(0.125f, 0.125f, 0.5f, 0.125f));
    EXPECT_EQ(x * 2.0f, orbColor(1.0f, 0.5f, 2.0f, 1.0f));
    EXPECT_EQ(x / 2.0f, orbColor(0.25f, 0.125f, 0.5f, 0.25f));
    orbColor z = x;
    // The compound operators return the object itself, so they can be chained.
    EXPECT_EQ(&(z += y), &z);
    EXPECT_EQ(z, x + y);
    z -= y;
    EXPECT_EQ(z, x);
    z *= 4.0f;
    EXPECT_EQ(z, x * 4.0f);
    EXPECT_TRUE(x != y);
    EXPECT_FALSE(x != x);
    EXPECT_EQ(orbColor(), orbColor(0.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace orb
