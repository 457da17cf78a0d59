// The mixer's wide loops (SSE2, and AVX2 where the processor has it) add exactly what the
// one-frame-at-a-time loops add, for every source layout, at many rates, start positions, gains
// and run lengths (tails included), and saturate exactly as one sample at a time does.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "audio/mix_kernels.h"
#include "audio_fixture.h"

namespace orb::test {
namespace {

// Length of every source buffer; resampling runs that would reach its end are skipped, and copy
// start indices are drawn below it minus the run length.
constexpr unsigned kSourceFrames = 400;
// Run lengths include 0 (an empty run) and values on and either side of multiples of 4, 8 and 16,
// so wide loops finish with leftover frames of several sizes.
const unsigned kRuns[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 64, 100};
// Left and right gain pairs: zero on one side, unequal sides, near-extreme and tiny values.
const struct {
    int left, right;
} kGains[] = {{65536, 65536}, {0, 65536}, {32768, 32767}, {65535, 1}, {40000, 12345}, {7, 65536}};
// Source frames advanced per output frame, turned into 32.32 fixed point below; 1.0 keeps the
// rate, values under 1 repeat frames, 9.3 skips many.
const double kSteps[] = {1.0, 0.37, 0.5, 1.0001, 2.7, 9.3};

/// A path under test: adds `frames` frames from `pos`, returns the position after.
template <unsigned Channels, bool Eight>
using ResampleRun = uint64_t (*)(const mix::SourceType<Eight>*, uint64_t, uint64_t, int, int, int32_t*, unsigned);

template <unsigned Channels, bool Eight>
std::vector<mix::SourceType<Eight>> RandomSource(std::mt19937& random)
{
    // The cast truncates each 32-bit random value to the sample type: 8-bit sources are unsigned
    // 0..255, 16-bit ones signed.
    std::vector<mix::SourceType<Eight>> pcm(kSourceFrames * Channels);
    for (auto& s : pcm) s = static_cast<mix::SourceType<Eight>>(random());
    pcm[0] = Eight ? 0 : -32768;  // the extremes meet every gain
    pcm[1] = Eight ? 255 : 32767;
    return pcm;
}

std::vector<int32_t> RandomMix(std::mt19937& random, unsigned frames)
{
    // Stereo accumulators start at random values in -100000..100000, beyond the 16-bit range, so
    // the kernels are checked adding onto existing mix rather than onto zero.
    std::vector<int32_t> mix(size_t(frames) * 2);
    for (int32_t& m : mix) m = int32_t(random() % 200001) - 100000;
    return mix;
}

// For each step, gain pair and run, both the one-frame reference and the path under test run on
// identical copies of the same mix; the returned end positions and every accumulator must be
// equal.
template <unsigned Channels, bool Eight>
void ExpectResamplingMatches(const char* path, ResampleRun<Channels, Eight> run)
{
    // A seed per layout keeps each failure reproducible.
    std::mt19937 random(Channels * 2 + Eight);
    const auto pcm = RandomSource<Channels, Eight>(random);
    for (const double stepFrames : kSteps) {
        // Example: a step of 0.5 becomes 2147483648, half a frame in the low 32 bits.
        const uint64_t step = uint64_t(stepFrames * 4294967296.0);
        for (const auto& g : kGains) {
            for (const unsigned frames : kRuns) {
                // The upper half is a whole frame index 0..2, the lower half a random fraction, so
                // runs start between frames.
                const uint64_t pos = (uint64_t(random() % 3) << 32) | random();
                // Keeps the whole frame reached at the end, plus the one after it, below
                // kSourceFrames; at step 9.3 a 100-frame run reaches about frame 930 and is
                // skipped, a 31-frame run reaches about 288 and is kept.
                if (((pos + step * frames) >> 32) + 1 >= kSourceFrames) continue;
                std::vector<int32_t> expected = RandomMix(random, frames), actual = expected;
                const uint64_t expectedEnd = mix::AddResampledFrames<Channels, Eight>(pcm.data(), pos, step, g.left,
                                                                                      g.right, expected.data(), frames);
                const uint64_t actualEnd = run(pcm.data(), pos, step, g.left, g.right, actual.data(), frames);
                const std::string what = std::string(path) + " channels " + std::to_string(Channels) +
                                         (Eight ? " 8" : " 16") + "-bit step " + std::to_string(stepFrames) +
                                         " gains " + std::to_string(g.left) + "/" + std::to_string(g.right) +
                                         " frames " + std::to_string(frames);
                ASSERT_EQ(actualEnd, expectedEnd) << what;
                ASSERT_EQ(actual, expected) << what;
            }
        }
    }
}

template <unsigned Channels, bool Eight>
uint64_t DispatchedResample(const mix::SourceType<Eight>* pcm, uint64_t pos, uint64_t step, int gl, int gr,
                            int32_t* out, unsigned frames)
{
    // The public entry, which chooses its own loop, is checked as well.
    return mix::AddResampled<Channels, Eight>(pcm, pos, step, gl, gr, out, frames);
}

#ifdef ORB_MIX_SSE2
template <unsigned Channels, bool Eight>
uint64_t Sse2Resample(const mix::SourceType<Eight>* pcm, uint64_t pos, uint64_t step, int gl, int gr, int32_t* out,
                      unsigned frames)
{
    // The wide loop advances pos through the pointer and returns how many frames it did; the
    // one-frame loop finishes the rest, so the whole run is compared.
    const unsigned done = mix::sse2::AddResampled<Channels, Eight>(pcm, &pos, step, gl, gr, out, frames);
    return mix::AddResampledFrames<Channels, Eight>(pcm, pos, step, gl, gr, out + 2 * done, frames - done);
}
#endif

#ifdef ORB_MIX_AVX2
template <unsigned Channels>
uint64_t Avx2Resample(const int16_t* pcm, uint64_t pos, uint64_t step, int gl, int gr, int32_t* out, unsigned frames)
{
    // Only 16-bit sources have AVX2 loops, one for mono and one for stereo.
    const unsigned done = Channels == 1 ? mix::avx2::AddResampledMono16(pcm, &pos, step, gl, gr, out, frames)
                                        : mix::avx2::AddResampledStereo16(pcm, &pos, step, gl, gr, out, frames);
    return mix::AddResampledFrames<Channels, false>(pcm, pos, step, gl, gr, out + 2 * done, frames - done);
}
#endif

template <unsigned Channels, bool Eight>
void ExpectEveryResamplingPathMatches()
{
    ExpectResamplingMatches<Channels, Eight>("dispatched", &DispatchedResample<Channels, Eight>);
#ifdef ORB_MIX_SSE2
    ExpectResamplingMatches<Channels, Eight>("sse2", &Sse2Resample<Channels, Eight>);
#endif
#ifdef ORB_MIX_AVX2
    if constexpr (!Eight) {
        // Checked at run time, so builds with AVX2 code still pass on processors without it.
        if (mix::avx2::Available()) ExpectResamplingMatches<Channels, false>("avx2", &Avx2Resample<Channels>);
    }
#endif
}

template <unsigned Channels, bool Eight>
void ExpectCopyingMatches()
{
    std::mt19937 random(Channels * 2 + Eight + 10);
    const auto pcm = RandomSource<Channels, Eight>(random);
    for (const auto& g : kGains) {
        for (const unsigned frames : kRuns) {
            // Copying has no fraction: the start is a whole index, drawn so index + frames stays
            // within the source.
            const size_t index = random() % (kSourceFrames - frames);
            std::vector<int32_t> expected = RandomMix(random, frames), actual = expected;
            mix::AddCopiedFrames<Channels, Eight>(pcm.data(), index, g.left, g.right, expected.data(), frames);
            mix::AddCopied<Channels, Eight>(pcm.data(), index, g.left, g.right, actual.data(), frames);
            ASSERT_EQ(actual, expected) << "channels " << Channels << (Eight ? " 8" : " 16") << "-bit gains " << g.left
                                        << "/" << g.right << " frames " << frames;
        }
    }
}

TEST_F(MixerTest, WideLoopsAddWhatOneFrameAtATimeAdds)
{
    ExpectEveryResamplingPathMatches<1, false>();
    ExpectEveryResamplingPathMatches<2, false>();
    ExpectEveryResamplingPathMatches<1, true>();
    ExpectEveryResamplingPathMatches<2, true>();
    ExpectCopyingMatches<1, false>();
    ExpectCopyingMatches<2, false>();
    ExpectCopyingMatches<1, true>();
    ExpectCopyingMatches<2, true>();
}

TEST_F(MixerTest, WideSaturationClampsEverySample)
{
    // Values at and around the 16-bit limits, the 256 step of the 8-bit output and the int32
    // extremes, followed by 37 random values in -65535..65535.
    std::vector<int32_t> mix = {INT32_MIN, -32769, -32768, -32767, -257,  -256,  -255,  -1,
                                0,         1,      255,    256,    32766, 32767, 32768, INT32_MAX};
    std::mt19937 random(5);
    for (int i = 0; i < 37; ++i) mix.push_back(int32_t(random() % 131071) - 65535);
    std::vector<int16_t> out16(mix.size());
    std::vector<uint8_t> out8(mix.size());
    mix::Saturate16(mix.data(), unsigned(mix.size()), out16.data());
    mix::Saturate8(mix.data(), unsigned(mix.size()), out8.data());
    for (size_t i = 0; i < mix.size(); ++i) {
        const int32_t clamped = std::clamp(mix[i], -32768, 32767);
        ASSERT_EQ(out16[i], clamped) << mix[i];
        // 8-bit output is the clamped value shifted right by 8 plus 128: -32768 gives 0, 32767
        // gives 255, -1 gives 127, -257 gives 126.
        ASSERT_EQ(out8[i], (clamped >> 8) + 128) << mix[i];
    }
}

}  // namespace
}  // namespace orb::test
